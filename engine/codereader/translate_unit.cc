/*
 * Walks the top forms of a syntax tree in source order and builds one code root from them:
 * file-scope declarations fill the global table, and a function definition becomes a function
 * whose body table is chained to that global table. The current declaration scope, the block stack
 * and the recording target are shared state of the inspection, so they must be set before the
 * parts that rely on them are translated. What earlier units left behind is dropped before the
 * first form, and a null root gives a unit with no form translated.
 */
#include "engine/codereader/translate_unit.h"

#include <string>

#include "engine/codereader/access_types.h"
#include "engine/codereader/block_scopes.h"
#include "engine/codereader/boolean_storage.h"
#include "engine/codereader/checked_readings.h"
#include "engine/codereader/front_end_parse.h"
#include "engine/codereader/member_accesses.h"
#include "engine/codereader/memory_calls.h"
#include "engine/codereader/pointer_targets.h"
#include "engine/codereader/source_forms.h"
#include "engine/codereader/source_tag.h"
#include "engine/codereader/translate_declarations.h"
#include "engine/codereader/translate_statements.h"
#include "engine/codereader/translate_types.h"
#include "engine/codereader/untranslated_recorder.h"
#include "engine/ir/block_stack.h"
#include "engine/ir/cfunction.h"
#include "engine/ir/inspection_context.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/translation_unit.h"
#include "frontend/ast/syntax_tree.h"

namespace DVIR {

namespace {

struct DeclarationScope : InspectionContext::Part {
  SymbolTable* table = nullptr;
};

// After a failed body, closes what the body left open, so that the
// inspection's stacks do not lead the next translation into this unit.
void closeOpenStatements(std::size_t depth) {
  // The depth was taken before the function's own block was pushed, so that block is closed here
  // too. An open if goes through popIfStatement instead of the plain pop.
  while (blockStackDepth() > depth) {
    if (dynamic_cast<StatIfImpl*>(blockStackTop()) != nullptr) {
      popIfStatement();
    } else {
      blockStackPop();
    }
  }
}

// Records go to the function from its declarator to the end of its body.
class FunctionRecording {
 public:
  FunctionRecording(TranslationUnit& unit, CFunction* function) : unit_(unit) {
    recordUntranslatedInto(&unit, function);
  }
  // Runs on a throw as well as on a normal return. A function left as the target would receive the
  // records of the file-scope declarations that follow it.
  ~FunctionRecording() { recordUntranslatedInto(&unit_, nullptr); }
  FunctionRecording(const FunctionRecording&) = delete;
  FunctionRecording& operator=(const FunctionRecording&) = delete;

 private:
  TranslationUnit& unit_;
};

void translateFunction(norba::Function& definition, TranslationUnit& unit) {
  CFunction* function = makeCFunction(&unit);
  // Appended before anything is translated, so the function is already in the unit if its body
  // throws.
  unit.append(function);
  FunctionRecording recording(unit, function);
  // The return and parameter types name what file scope declares.
  setCurrentDeclarationScope(&unit.getGlobalScope());
  TObject* returnType = translateTypeSpecifier(definition.retspec);
  norba::Declarator* nameAndParams = definition.nameAndParams;
  translateDeclarator(nameAndParams->decl, nameAndParams->init, returnType, &function->getScope(), 0);
  SymbolTable* parameters = function->getParameters();
  SymbolTable& body = function->getBody().getScope();
  // The parameter table exists only once the declarator above has been translated, so the chain
  // body, parameters, globals is built after it.
  if (parameters != nullptr) {
    body.setParent(parameters);
    parameters->setParent(&unit.getGlobalScope());
  } else {
    // A name that did not get a function type (a grouped declarator): the
    // body sees the globals directly.
    body.setParent(&unit.getGlobalScope());
  }
  // Named types are resolved twice: here for the signature, before the body is translated, and
  // once more after the body for the types that it brought in.
  function->resolveTypes();
  setCurrentDeclarationScope(&body);
  resetMemberAccesses();
  const std::size_t depth = blockStackDepth();
  blockStackPush(&function->getBody());
  try {
    FunctionNames scope(body, parameters);
    translateFunctionBody(definition.body);
  } catch (...) {
    closeOpenStatements(depth);
    throw;
  }
  // A single pop is enough on the normal path because the statements have closed their own blocks
  // by then; only a failed body needs the loop above.
  blockStackPop();
  function->resolveTypes();
  resolvePointerTargets(*function);
}

// The objects of a file-scope declaration written const (not volatile) that
// received a value: their values hold in every function of the file.
void noteFileConstants(const norba::Declaration& declaration, TranslationUnit& unit) {
  const norba::TypeSpecifier* specifier = declaration.spec;
  // The initial value of a volatile object says nothing about later reads, and a typedef declares
  // no object, so neither is noted.
  if (specifier == nullptr || (specifier->cv & norba::CV_CONST) == 0 || (specifier->cv & norba::CV_VOLATILE) != 0 ||
      (declaration.dflags & norba::DF_TYPEDEF) != 0) {
    return;
  }
  SymbolTable& globals = unit.getGlobalScope();
  SymbolTable& constants = unit.getConstantScope();
  for (norba::Declarator* d = declaration.decllist; d != nullptr; d = d->next) {
    // The const of the specifier need not cover the declared name: in "const int *p" the int is
    // const, while p itself can be given another value.
    if (d->decl == nullptr || !declaresObjectItself(d->decl)) continue;
    const std::string name = nameText(d->decl->getDeclaredName());
    // A name already noted keeps its first value, and a declarator without a value in the global
    // table is passed over.
    if (name.empty() || !globals.hasValue(name) || constants.contains(name)) continue;
    constants.declare(name, globals.lookup(name));
    constants.setValue(name, globals.getValue(name));
  }
}

}  // namespace

SymbolTable* currentDeclarationScope() { return inspectionContext().part<DeclarationScope>().table; }

void setCurrentDeclarationScope(SymbolTable* scope) { inspectionContext().part<DeclarationScope>().table = scope; }

TranslationUnit* translateTranslationUnit(norba::TranslationUnit* root) {
  TranslationUnit* unit = makeTranslationUnit();
  CheckContextScope checking(root);
  resetBlockScopes();
  forgetBooleanStorage();
  // A struct tag kept from an earlier unit would count as defined here, and a member of that
  // incomplete type would no longer be rejected.
  forgetDefinedTags();
  forgetReadOnlyParameters();
  noteDefinedFunctions(root);
  // Must precede the loop below, whose records go to whatever target is set; the null function
  // sends them to the unit.
  recordUntranslatedInto(unit, nullptr);
  for (const SourceFinding& finding : takeSourceFindings()) {
    recordUntranslatedAt(finding.construct, finding.text,
                         sourceTagFromText(finding.file + ":" + std::to_string(finding.line) + ":1"));
  }
  // Tested only now, so that the source findings are recorded even when there is no tree.
  if (root == nullptr) return unit;
  for (norba::OwnerTailListIter<norba::TopForm> it(root->topForms); !it.isDone(); it.adv()) {
    norba::TopForm* form = it.data();
    // Called for the forms skipped below as well; those that are not function definitions pass
    // null.
    enterCheckedForm(form, form->isTF_func() ? form->asTF_func()->f : nullptr);
    if (form->isTF_decl()) {
      ConstructLocation at(form->loc);
      setCurrentDeclarationScope(&unit->getGlobalScope());
      translateDeclaration(form->asTF_decl()->decl, &unit->getGlobalScope());
      // Reads the values that translateDeclaration has just put into the global table, so the two
      // calls cannot change places.
      noteFileConstants(*form->asTF_decl()->decl, *unit);
    } else if (form->isTF_func()) {
      translateFunction(*form->asTF_func()->f, *unit);
    }
  }
  return unit;
}

TranslationUnit* translateParsedTree() {
  TranslationUnit* unit = translateTranslationUnit(syntaxTreeRoot());
  releaseSyntaxTrees();
  return unit;
}

std::string nameText(const norba::PQName* name) {
  if (name == nullptr || !name->isPQ_name()) return "";
  const char* text = name->asPQ_nameC()->name;
  // A std::string must not be built from a null pointer, so a name without text becomes the empty
  // one.
  return text == nullptr ? "" : text;
}

}  // namespace DVIR
