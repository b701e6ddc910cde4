// The interface of one of the five generated functions of a model (output,
// update, initialize, start, init), read from the model's code information
// (engine/blocks/sub_model.h). The model root (engine/model/bz_model.h) makes five for the
// inspected model; interfaces are shared through the registry
// (interface_registry.h) by generated function name.
#ifndef DORVA_ENGINE_BLOCKS_BZ_MODEL_INTERFACE_H
#define DORVA_ENGINE_BLOCKS_BZ_MODEL_INTERFACE_H

#include <cstdint>
#include <map>
#include <string>

#include "engine/blocks/bz_interface.h"

namespace DVIR {

class BZModelInterface : public BZInterface {
 public:
  // kind: the code-information number of the function; typeScope as for
  // BZInterface; codeInfoFolder: where the code-information file is made
  // (ends in its separator); modelName: whose function this is.
  BZModelInterface(std::int32_t kind, SymbolTable* typeScope, std::string codeInfoFolder, std::string modelName);

  // Reads the code information. A function of the kind that exists fills the
  // arguments, names, defines and registers the interface; an absent one
  // leaves it empty. Always true; a code information that cannot be loaded
  // raises ERROR_CODE_INFO, an unknown type name ERROR_MISSING_TYPE.
  bool build() override;
  bool isModelInterface() const override { return true; }

  std::string getCodeInfoFolder() const { return codeInfoFolder_; }
  std::string getModelName() const { return modelName_; }
  // The argument name recorded for the BID of a root inport or outport; ""
  // when there is none.
  std::string getRootIOIdentifier(const std::string& bid) const;

  // "=== Model Interface ===", "IDENTIFIER TO ROOTI/O BLOCKS", one
  // "argument : BID" line per recorded BID, then the base print.
  void print(std::ostream& out) const override;

 private:
  std::map<std::string, std::string> rootIOIdentifiers_;
  std::string codeInfoFolder_;
  std::string modelName_;
};

// The generated name of the function of a code-information kind number (0
// output, 1 update, 2 initialize, 3 init, 4 start), "" when the code
// information has none. Loads the code information anew; raises
// ERROR_CODE_INFO when it cannot be loaded.
std::string generatedFunctionName(int kind, const std::string& codeInfoFolder, const std::string& modelName);

// The interface of the function of that kind: the registered one under its
// generated name (null when that is not a model interface), else a new one,
// built. Null when the factory yields no object. Raises ERROR_CODE_INFO when
// the code information cannot be loaded.
BZModelInterface* createModelInterface(std::int32_t kind, SymbolTable* typeScope, const std::string& codeInfoFolder,
                                       const std::string& modelName);

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_BZ_MODEL_INTERFACE_H
