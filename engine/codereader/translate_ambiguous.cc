#include "engine/codereader/translate_ambiguous.h"

#include <iostream>

#include "engine/codereader/declared_names.h"
#include "engine/codereader/translate_statements.h"
#include "engine/codereader/translate_unit.h"
#include "engine/codereader/untranslated_recorder.h"
#include "engine/ir/verbose.h"
#include "frontend/ast/syntax_tree.h"

namespace DVIR {
namespace {

// The type name of a declaration reading ("T" of "T *p;"); empty for other
// specifiers.
std::string declaredTypeName(const norba::S_decl& reading) {
  norba::TypeSpecifier* specifier = reading.decl == nullptr ? nullptr : reading.decl->spec;
  return specifier != nullptr && specifier->isTS_name() ? nameText(specifier->asTS_name()->name) : "";
}

// Whether some reading of the expression does something as a statement.
bool readsAsEffect(norba::Expression* expression) {
  for (norba::Expression* reading = expression; reading != nullptr; reading = reading->ambiguity) {
    norba::Expression* settled = reading->skipGroups();
    if (settled->isE_funCall() || settled->isE_assign() || settled->isE_effect()) return true;
  }
  return false;
}

}  // namespace

void translateAmbiguousStatement(norba::Statement* statement) {
  norba::Statement* expressionReading = nullptr;
  norba::Statement* declarationReading = nullptr;
  int readings = 0;
  for (norba::Statement* reading = statement; reading != nullptr; reading = reading->ambiguity, ++readings) {
    if (reading->isS_expr() && expressionReading == nullptr) expressionReading = reading;
    if (reading->isS_decl() && declarationReading == nullptr) declarationReading = reading;
  }
  if (readings != 2 || expressionReading == nullptr || declarationReading == nullptr) {
    if (verboseFlag) std::cout << "warning: ambiguity statements found" << std::endl;
    recordUntranslated("ambiguous statement", "");
    return;
  }
  norba::FullExpression* full = expressionReading->asS_expr()->expr;
  norba::Expression* expression = full == nullptr ? nullptr : full->expr;
  bool asDeclaration = false;
  switch (declaredAs(declaredTypeName(*declarationReading->asS_decl()))) {
    case DeclaredAs::Type:
      asDeclaration = true;
      break;
    case DeclaredAs::Object:
      break;
    case DeclaredAs::Nothing:
      asDeclaration = expression == nullptr || !readsAsEffect(expression);
      break;
  }
  if (asDeclaration) {
    translateStatementForm(*declarationReading);
  } else {
    emitExpressionStatement(expression, expressionReading->loc, "warning: unexpected expr ");
  }
}

}  // namespace DVIR
