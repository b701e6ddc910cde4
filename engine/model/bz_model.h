// The model root: what the model reader learns about the one model that is
// inspected, and the per-function verification entries that compare it with
// the generated code. The entry (engine/inspect/entry.h) holds it for one
// inspection.
//
// So far the root reads the model's configuration set and takes the code's
// global scope; the function interfaces, blocks, bodies and the verification
// join as the model reader and the verification layers are built: until then
// the generated function names are empty and the verification entries count
// no failures.
#ifndef DORVA_ENGINE_MODEL_BZ_MODEL_H
#define DORVA_ENGINE_MODEL_BZ_MODEL_H

#include <cstdint>
#include <string>

#include "engine/ir/object.h"

namespace DVIR {

class CFunction;
class ModelConfiguration;
class SymbolTable;

class BZModel : public Object {
 public:
  BZModel(std::string name, std::string codeFolder, std::string codeInfoFolder, std::string targetName,
          bool notTopModel);
  BZModel(const BZModel&) = delete;
  BZModel& operator=(const BZModel&) = delete;

  // Makes the model's global scope a copy of the code's global scope.
  void attachSymbolTable(SymbolTable* codeGlobals);

  // Reads the configuration set and builds the model. Gives true; a failure
  // raises a message-identified error.
  bool buildModel();

  // The generated name of each function ("" when the code has none).
  std::string getOutputFunctionName() const;
  std::string getUpdateFunctionName() const;
  std::string getInitializeFunctionName() const;
  std::string getStartFunctionName() const;
  std::string getInitFunctionName() const;

  // The per-function verification entries: the code function of that kind
  // (null when the code lacks it) and the kind word; the failure count.
  std::uint32_t verifyOutput(CFunction* code, const std::string& kind);
  std::uint32_t verifyUpdate(CFunction* code, const std::string& kind);
  std::uint32_t verifyInitialize(CFunction* code, const std::string& kind);
  std::uint32_t verifyStart(CFunction* code, const std::string& kind);
  std::uint32_t verifyInit(CFunction* code, const std::string& kind);

  const std::string& getName() const { return name_; }
  std::string getCodeInfoFolder() const { return codeInfoFolder_; }
  std::string getTargetName() const { return targetName_; }
  bool isNotTopModel() const { return notTopModel_; }
  // Null until buildModel; factory-owned.
  ModelConfiguration* getConfiguration() const { return configuration_; }
  // The model side's global scope; null until attachSymbolTable; factory-owned.
  SymbolTable* getSymbolTable() const { return symbolTable_; }

  // "model" and the name, then the configuration options.
  void print(std::ostream& out) const override;

 private:
  // The generated name of the function of a code-information kind number.
  std::string generatedName(int kind) const;
  std::uint32_t verifyFunction(CFunction* code, const std::string& kind);

  std::string name_;
  std::string codeFolder_;
  std::string codeInfoFolder_;
  std::string targetName_;
  bool notTopModel_;
  ModelConfiguration* configuration_ = nullptr;
  SymbolTable* symbolTable_ = nullptr;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_MODEL_BZ_MODEL_H
