#include "engine/model/bz_model.h"

#include <iostream>
#include <memory>
#include <ostream>

#include "engine/inspect/errors.h"
#include "engine/inspect/model_configuration.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/verbose.h"
#include "engine/model/bz_model_interface.h"
#include "engine/verify/sub_model.h"

namespace DVIR {

namespace {

// The name as a file name within the current folder: separators and dots
// become "_", so a model name can neither leave the folder nor climb out.
std::string safeFileStem(std::string name) {
  for (char& c : name) {
    if (c == '/' || c == '\\' || c == '.') c = '_';
  }
  return name;
}

}  // namespace

std::string generatedFunctionName(int kind, const std::string& codeInfoFolder, const std::string& modelName) {
  const auto info = std::make_unique<SubModel>(modelName);
  const std::string error = info->loadCodeInfo(codeInfoFolder);
  if (!error.empty()) throwMessage(Dorva::dorva::ERROR_CODE_INFO(error));
  return info->hasFunction(kind) ? info->getFunctionName(kind) : std::string();
}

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
  if (!buildInterfaces()) throwMessage(Dorva::dorva::ERROR_BUILD_INTERFACE(name_));
  if (!readBlockSignalsTable() && verboseFlag) std::cout << "warning: failed building block signals table" << std::endl;
  if (!readBlockStatesTable() && verboseFlag) std::cout << "warning: failed building block states table" << std::endl;
  if (verboseFlag) writeObjectToFile(safeFileStem(name_) + "_expected.txt", this);
  return true;
}

bool BZModel::buildInterfaces() {
  const struct {
    int kind;
    BZModelInterface* BZModel::*field;
  } interfaces[] = {{CodeInfoOutput, &BZModel::outputInterface_},
                    {CodeInfoUpdate, &BZModel::updateInterface_},
                    {CodeInfoRegistration, &BZModel::initializeInterface_},
                    {CodeInfoStart, &BZModel::startInterface_},
                    {CodeInfoInitConditions, &BZModel::initInterface_}};
  bool all = true;
  for (const auto& item : interfaces) {
    this->*item.field = createModelInterface(item.kind, symbolTable_, codeInfoFolder_, name_);
    all = all && this->*item.field != nullptr;
  }
  return all;
}

std::string BZModel::getOutputFunctionName() const {
  return generatedFunctionName(CodeInfoOutput, codeInfoFolder_, name_);
}
std::string BZModel::getUpdateFunctionName() const {
  return generatedFunctionName(CodeInfoUpdate, codeInfoFolder_, name_);
}
std::string BZModel::getInitializeFunctionName() const {
  return generatedFunctionName(CodeInfoRegistration, codeInfoFolder_, name_);
}
std::string BZModel::getStartFunctionName() const {
  return generatedFunctionName(CodeInfoStart, codeInfoFolder_, name_);
}
std::string BZModel::getInitFunctionName() const {
  return generatedFunctionName(CodeInfoInitConditions, codeInfoFolder_, name_);
}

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
  out << "Connectivity table:\n";
  out << "dst   <=====  src\n";
  for (const BZModelInterface* interface :
       {outputInterface_, updateInterface_, initializeInterface_, startInterface_, initInterface_}) {
    printObject(out, interface);
  }
}

}  // namespace DVIR
