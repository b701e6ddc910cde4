#include "engine/model/bz_model.h"

#include <ostream>

#include "engine/inspect/errors.h"
#include "engine/inspect/model_configuration.h"
#include "engine/ir/symbol_table.h"

namespace DVIR {

BZModel::BZModel(std::string name, std::string codeFolder, std::string codeInfoFolder, std::string targetName,
                 bool notTopModel)
    : name_(std::move(name)),
      codeFolder_(std::move(codeFolder)),
      codeInfoFolder_(std::move(codeInfoFolder)),
      targetName_(std::move(targetName)),
      notTopModel_(notTopModel) {}

void BZModel::attachSymbolTable(SymbolTable* codeGlobals) {
  symbolTable_ = makeSymbolTable();
  if (symbolTable_ != nullptr && codeGlobals != nullptr) symbolTable_->assign(*codeGlobals);
}

bool BZModel::buildModel() {
  configuration_ = createModelConfiguration(name_);
  if (configuration_ == nullptr) throwMessage(Dorva::dorva::ERROR_BUILD_INTERFACE(name_));
  return true;
}

std::string BZModel::generatedName(int) const { return std::string(); }

std::string BZModel::getOutputFunctionName() const { return generatedName(0); }
std::string BZModel::getUpdateFunctionName() const { return generatedName(1); }
std::string BZModel::getInitializeFunctionName() const { return generatedName(2); }
std::string BZModel::getStartFunctionName() const { return generatedName(4); }
std::string BZModel::getInitFunctionName() const { return generatedName(3); }

std::uint32_t BZModel::verifyFunction(CFunction*, const std::string&) { return 0; }

std::uint32_t BZModel::verifyOutput(CFunction* code, const std::string& kind) { return verifyFunction(code, kind); }
std::uint32_t BZModel::verifyUpdate(CFunction* code, const std::string& kind) { return verifyFunction(code, kind); }
std::uint32_t BZModel::verifyInitialize(CFunction* code, const std::string& kind) { return verifyFunction(code, kind); }
std::uint32_t BZModel::verifyStart(CFunction* code, const std::string& kind) { return verifyFunction(code, kind); }
std::uint32_t BZModel::verifyInit(CFunction* code, const std::string& kind) { return verifyFunction(code, kind); }

void BZModel::print(std::ostream& out) const {
  out << "model" << name_ << "\n";
  out << "=== Configuration Options ===\n";
  printObject(out, configuration_);
}

}  // namespace DVIR
