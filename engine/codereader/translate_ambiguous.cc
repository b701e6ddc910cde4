#include "engine/codereader/translate_ambiguous.h"

#include <iostream>

#include "engine/codereader/translate_statements.h"
#include "engine/ir/verbose.h"
#include "frontend/ast/syntax_tree.h"

namespace DVIR {
namespace {

// The statement itself or its partner, when that one has the wanted form.
template <class Node, class Test>
Node* readingOf(Node* node, Test isWanted) {
  if (isWanted(node)) return node;
  if (node->ambiguity != nullptr && isWanted(node->ambiguity)) return node->ambiguity;
  return nullptr;
}

// Pairings beyond the quick rules need the type checker, which the translator
// does not run: the statement is translated by the form it was given.
bool unresolved() {
  if (verboseFlag) std::cout << "warning: ambiguity statements found" << std::endl;
  return false;
}

}  // namespace

bool translateAmbiguousStatement(norba::Statement* statement) {
  norba::Statement* expressionReading =
      readingOf(statement, [](norba::Statement* s) { return s->isS_expr(); });
  norba::Statement* partner = expressionReading == statement ? statement->ambiguity : statement;
  if (expressionReading == nullptr || partner == nullptr || !partner->isS_decl()) return unresolved();
  norba::FullExpression* full = expressionReading->asS_expr()->expr;
  norba::Expression* expression = full == nullptr ? nullptr : full->expr;
  if (expression != nullptr && expression->ambiguity != nullptr) {
    norba::Expression* call = readingOf(expression, [](norba::Expression* e) { return e->isE_funCall(); });
    norba::Expression* other = call == expression ? expression->ambiguity : expression;
    if (call == nullptr || other == nullptr || !other->isE_constructor()) return unresolved();
    expression = call;
  }
  emitExpressionStatement(expression, expressionReading->loc, "warning: unexpected expr ");
  return true;
}

}  // namespace DVIR
