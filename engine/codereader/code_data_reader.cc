#include "engine/codereader/code_data_reader.h"

#include <set>
#include <string>

#include "engine/codereader/front_end_parse.h"
#include "engine/codereader/parse_driver.h"
#include "engine/codereader/translate_unit.h"
#include "engine/ir/inspection_context.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/translation_unit.h"
#include "engine/passes/scalarize_const.h"
#include "frontend/ast/syntax_tree.h"
#include "frontend/sema/sema_flags.h"

namespace DVIR {
namespace {

struct LastDataUnit : InspectionContext::Part {
  const TranslationUnit* unit = nullptr;
};

const TranslationUnit*& lastDataUnit() { return inspectionContext().part<LastDataUnit>().unit; }

// The names the file defines with internal linkage ("static"): another file
// cannot reach them, so a name of the model's code never means one of them.
std::set<std::string> internalNames(norba::TranslationUnit* root) {
  std::set<std::string> names;
  if (root == nullptr) return names;
  for (norba::OwnerTailListIter<norba::TopForm> it(root->topForms); !it.isDone(); it.adv()) {
    if (!it.data()->isTF_decl()) continue;
    const norba::Declaration* declaration = it.data()->asTF_decl()->decl;
    if (declaration == nullptr || (declaration->dflags & norba::DF_STATIC) == 0) continue;
    for (const norba::Declarator* d = declaration->decllist; d != nullptr; d = d->next) {
      if (d->decl != nullptr) names.insert(nameText(d->decl->getDeclaredName()));
    }
  }
  return names;
}

// The unit's global scope without the values of its internal names.
SymbolTable* externalScope(TranslationUnit& unit, const std::set<std::string>& internal) {
  SymbolTable& globals = unit.getGlobalScope();
  if (internal.empty()) return &globals;
  SymbolTable* external = makeSymbolTable();
  for (const SymbolTable::Declaration& declaration : globals.getDeclarations()) {
    const std::string& name = declaration.first.text();
    external->declare(name, declaration.second);
    external->setVariable(name, globals.getVariable(name));
    if (globals.hasValue(name) && internal.count(name) == 0) external->setValue(name, globals.getValue(name));
  }
  return external;
}

}  // namespace

SymbolTable* readCodeDataFile(const CodeDataFile& file) {
  if (!parseSourceFile(file.folder, file.baseName, file.headerFolders, withSeparator(file.tempFolder))) {
    return nullptr;
  }
  TranslationUnit* unit = translateTranslationUnit(syntaxTreeRoot());
  const std::set<std::string> internal = internalNames(syntaxTreeRoot());
  // The code IR holds all it needs of the tree, which takes more memory.
  releaseSyntaxTrees();
  if (unit == nullptr) return nullptr;
  lastDataUnit() = unit;
  return externalScope(*unit, internal);
}

const TranslationUnit* codeDataUnit() { return lastDataUnit(); }

void forgetCodeDataUnit() { lastDataUnit() = nullptr; }

void installCodeDataFileReader() { setCodeDataFileReader(readCodeDataFile); }

}  // namespace DVIR
