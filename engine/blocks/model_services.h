// What a block asks of the model root that holds it: the model's scope and
// types, the blocks by generated-code name, the connectivity table, the
// function interfaces, the signal and state members of the generated header
// and the function being built. The model root (engine/model/bz_model.h)
// implements it; the blocks see the model through it only, so this layer
// needs nothing of the layers above that the model root drives.
#ifndef DORVA_ENGINE_BLOCKS_MODEL_SERVICES_H
#define DORVA_ENGINE_BLOCKS_MODEL_SERVICES_H

#include <map>
#include <string>
#include <vector>

#include "engine/blocks/block_names.h"
#include "engine/blocks/bz_port.h"
#include "engine/blocks/connectivity.h"
#include "engine/ir/object.h"

namespace DVIR {

class BZBlock;
class BZInterface;
class BZModelInterface;
class ExpressionImpl;
class LObject;
class SymbolTable;
class TObject;

class ModelServices {
 public:
  // -- What the inspection was asked about.
  virtual std::string getCodeInfoFolder() const = 0;
  virtual std::string getTargetName() const = 0;
  virtual bool isNotTopModel() const = 0;

  // -- The model side's global scope (factory-owned; null until attached)
  // and the types it names.
  virtual SymbolTable* getSymbolTable() const = 0;
  // A built-in type name or one the symbol table (or a parent) declares.
  virtual bool isKnownTypeName(const std::string& typeName) const = 0;
  // The shared built-in type, the declared type, or else a new named type of
  // that name without underlying type (factory-owned).
  virtual TObject* typeForName(const std::string& typeName) const = 0;
  // The type that the symbol table (or a parent) declares for the name; null
  // when none or when the declared object is not a type.
  virtual TObject* declaredType(const std::string& name) const = 0;
  virtual TObject* declaredType(const NameRef& name) const = 0;

  // -- Blocks and their connections.
  // Blocks by generated-code name (the first registered keeps the name).
  // A key is the text of a block (factory-owned, kept until unload) or a
  // shared text (sharedText), never a caller's own.
  virtual BlockNames& getBlocksByKtxName() = 0;
  virtual Connectivity& getConnectivity() = 0;
  // Tags the expressions of a block's input assignment with the signal
  // (factory-owned) that it carries, so that verification results name the
  // connection.
  virtual void tagSignalExpressions(LObject* assignment, BZSignal* signal) = 0;

  // -- Function interfaces.
  // The output function's interface; null before the interfaces are built.
  virtual BZModelInterface* getOutputInterface() const = 0;
  // The interface that the blocks' statements of a code-information kind
  // are built with; null before the interfaces are built.
  virtual BZModelInterface* bindingInterface(int kind) const = 0;
  // The argument name that the interface (a model interface; not owned)
  // records for the root inport or outport of the BID; "" when none.
  virtual std::string identifierForBID(const std::string& bid, BZInterface* interface) const = 0;

  // -- The function being built.
  // The kind word of the function whose verification the body being built
  // joins ("output", "update", "initialize", "start" or "init"); "" outside
  // a build.
  virtual const std::string& functionBeingBuilt() const = 0;
  // One new member access per block signals member of the block path, on
  // the interface's first block I/O argument; none without either.
  virtual std::vector<ExpressionImpl*> signalFieldExpressions(const std::string& blockPath,
                                                              const BZInterface* interface) = 0;
  // The block's one state member as such an access on the first
  // work-variable argument; a new nop when it has none or several.
  virtual ExpressionImpl* dworkExpression(const std::string& blockPath, const BZInterface* interface) = 0;
  // The value that an input reads from a source outport (not owned) in the
  // function being built.
  virtual ExpressionImpl* sourceSignal(const BZPort* outport) = 0;

 protected:
  ModelServices() = default;
  ModelServices(const ModelServices&) = default;
  ModelServices& operator=(const ModelServices&) = default;
  ~ModelServices() = default;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_MODEL_SERVICES_H
