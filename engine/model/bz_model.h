// The model root: what the model reader learns about the one model that is
// inspected, and the per-function verification entries that compare it with
// the generated code. The entry (engine/inspect/entry.h) holds it for one
// inspection. Its neighbours: the function interfaces
// (bz_model_interface.h) and the signal and state tables of the generated
// header (header_tables.cc).
//
// So far the root reads the model's configuration set, its five function
// interfaces from the code information and the header tables, and takes the
// code's global scope; blocks, their bodies and the verification join as the
// model reader and the verification layers are built: until then the
// verification entries count no failures.
#ifndef DORVA_ENGINE_MODEL_BZ_MODEL_H
#define DORVA_ENGINE_MODEL_BZ_MODEL_H

#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "engine/ir/object.h"

namespace DVIR {

class BZModelInterface;
class CFunction;
class ModelConfiguration;
class SymbolTable;

// Block path -> member names of a structure of the generated header, in
// declaration order.
using HeaderTable = std::map<std::string, std::vector<std::string>>;

// The generated name of the function of a code-information kind number (0
// output, 1 update, 2 initialize, 3 init, 4 start), "" when the code
// information has none. Loads the code information anew; raises
// ERROR_CODE_INFO when it cannot be loaded.
std::string generatedFunctionName(int kind, const std::string& codeInfoFolder, const std::string& modelName);

class BZModel : public Object {
 public:
  // codeFolder and codeInfoFolder end in "/".
  BZModel(std::string name, std::string codeFolder, std::string codeInfoFolder, std::string targetName,
          bool notTopModel);
  BZModel(const BZModel&) = delete;
  BZModel& operator=(const BZModel&) = delete;

  // Makes the model's global scope a copy of the code's global scope.
  void attachSymbolTable(SymbolTable* codeGlobals);

  // Reads the configuration set, the five interfaces and the header tables;
  // with the verbose switch writes the listing "<name>_expected.txt" into
  // the current folder. Gives true; a failure raises a message-identified
  // error.
  bool buildModel();
  // Makes the five interfaces (output, update, initialize, start, init);
  // true when all five exist.
  bool buildInterfaces();

  // The generated name of each function ("" when the code has none); each
  // call loads the code information anew.
  std::string getOutputFunctionName() const;
  std::string getUpdateFunctionName() const;
  std::string getInitializeFunctionName() const;
  std::string getStartFunctionName() const;
  std::string getInitFunctionName() const;

  // -- Header tables: the block signals and block states structures of
  // "<codeFolder><name>.h". False only when the header cannot be opened.
  bool readBlockSignalsTable();
  bool readBlockStatesTable();
  // Reads lines until one holds a match of the expression; false at the end.
  static bool skipToMatchingLine(const std::string& expression, std::istream& stream);
  // Reads the structure that follows (up to its closing brace) and enters
  // each member line under the block path of its comment.
  static void parseStructMembers(std::istream& stream, HeaderTable& table);
  // The blocks grow the tables by an empty entry for a path they lack.
  HeaderTable& getSignalsTable() { return signalsTable_; }
  HeaderTable& getStatesTable() { return statesTable_; }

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
  // The five interfaces; null until buildInterfaces; factory-owned.
  BZModelInterface* getOutputInterface() const { return outputInterface_; }
  BZModelInterface* getUpdateInterface() const { return updateInterface_; }
  BZModelInterface* getInitializeInterface() const { return initializeInterface_; }
  BZModelInterface* getStartInterface() const { return startInterface_; }
  BZModelInterface* getInitInterface() const { return initInterface_; }

  // "model" and the name, the configuration options, the connectivity table
  // and the five interfaces.
  void print(std::ostream& out) const override;

 private:
  bool readHeaderTable(const char* startExpression, HeaderTable& table) const;
  std::uint32_t verifyFunction(CFunction* code, const std::string& kind);

  std::string name_;
  std::string codeFolder_;
  std::string codeInfoFolder_;
  std::string targetName_;
  bool notTopModel_;
  ModelConfiguration* configuration_ = nullptr;
  BZModelInterface* outputInterface_ = nullptr;
  BZModelInterface* updateInterface_ = nullptr;
  BZModelInterface* initializeInterface_ = nullptr;
  BZModelInterface* startInterface_ = nullptr;
  BZModelInterface* initInterface_ = nullptr;
  HeaderTable signalsTable_;
  HeaderTable statesTable_;
  SymbolTable* symbolTable_ = nullptr;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_MODEL_BZ_MODEL_H
