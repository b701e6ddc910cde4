/*
 * Puts the values of constants into one function body, in two rounds of NormConst: first with the
 * constants of the function's own file, then with the global scope of the code data file. The data
 * file is read through an installed callback, and the resulting scope is held in the inspection
 * context, so later runs in that context reuse it instead of reading again. The second round is
 * reached only with a configuration that has all four file options, and with either a kept scope
 * or a reader that delivers one.
 */
#include "engine/passes/scalarize_const.h"

#include <ostream>
#include <utility>

#include "engine/inspect/model_configuration.h"
#include "engine/ir/factory.h"
#include "engine/ir/inspection_context.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/passes/norm_const.h"

namespace DVIR {

namespace {

// A function-local static is built on first use, so a reader can be installed during static
// initialisation without depending on the order of source files.
CodeDataFileReader& installedReader() {
  static CodeDataFileReader reader;
  return reader;
}

// Null doubles as the mark that no data file has been read yet, which is what run tests.
struct CodeDataGlobals : InspectionContext::Part {
  SymbolTable* globals = nullptr;
};

SymbolTable*& dataGlobals() { return inspectionContext().part<CodeDataGlobals>().globals; }

// Tested in this order; all four must be present.
const char* const kDataFileOptions[] = {"CodeDataFileName", "CodeHeaderPath", "CCodePath", "TempDir"};

}  // namespace

void setCodeDataFileReader(CodeDataFileReader reader) { installedReader() = std::move(reader); }

SymbolTable* codeDataGlobals() { return dataGlobals(); }

void resetCodeDataGlobals() { dataGlobals() = nullptr; }

ScalarizeConst::ScalarizeConst(StatementImpl* root, SymbolTable* table, ModelConfiguration* configuration,
                               TagHandler* handler, SymbolTable* fileConstants)
    : Transform("ScalarizeConst", handler),
      root_(root),
      table_(table),
      configuration_(configuration),
      fileConstants_(fileConstants) {}

void ScalarizeConst::print(std::ostream& out) const { printObject(out, root_); }

void ScalarizeConst::run() {
  if (fileConstants_ != nullptr && !fileConstants_->getDeclarations().empty()) {
    NormConst constants(root_, fileConstants_, configuration_, getTagHandler());
    constants.run();
  }
  if (configuration_ == nullptr) return;
  // Passing this loop is what allows the getOption results below to be dereferenced without a
  // test.
  for (const char* option : kDataFileOptions) {
    if (!configuration_->hasOption(option)) return;
  }
  if (dataGlobals() == nullptr) {
    const CodeDataFileReader& reader = installedReader();
    if (!reader) return;
    // The values follow the field order of CodeDataFile, not the order of the option table; all
    // four are strings, so a swapped pair would still compile.
    const CodeDataFile file{configuration_->getOption("CCodePath")->getStringValue(),
                            configuration_->getOption("CodeDataFileName")->getStringValue(),
                            configuration_->getOption("CodeHeaderPath")->getStringValue(),
                            configuration_->getOption("TempDir")->getStringValue()};
    SymbolTable* globals = reader(file);
    if (globals == nullptr) return;
    dataGlobals() = globals;
    adoptDeclarations(globals);
  }
  NormConst values(root_, dataGlobals(), configuration_, getTagHandler());
  values.run();
}

void ScalarizeConst::adoptDeclarations(SymbolTable* globals) {
  if (table_ == nullptr) return;
  // Only names already in the data file's scope are visited, so the function's other variables are
  // not added to it. The contains test comes first so that lookup is asked only for names that
  // resolve.
  for (const SymbolTable::Declaration& declaration : globals->getDeclarations()) {
    if (table_->contains(declaration.first.text())) globals->redeclare(declaration.first.text(), table_->lookup(declaration.first.text()));
  }
}

ScalarizeConst* makeScalarizeConst(StatementImpl* root, SymbolTable* table, ModelConfiguration* configuration,
                                   TagHandler* handler, SymbolTable* fileConstants) {
  return Factory::instance()->create<ScalarizeConst>(root, table, configuration, handler, fileConstants);
}

}  // namespace DVIR
