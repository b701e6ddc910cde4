// Counts the ambiguous nodes left in a syntax tree: a diagnostic for trees
// after the parse (parse_env.h holds the parse-time state).
#ifndef NORBA_FRONTEND_ACTIONS_AMBIGUITY_CHECKER_H
#define NORBA_FRONTEND_ACTIONS_AMBIGUITY_CHECKER_H

#include "frontend/ast/syntax_tree.h"

namespace norba {

// Adds one for each type-id, qualified name, declarator, statement,
// expression and template argument that has an ambiguity alternative.
class AmbiguityChecker : public ASTVisitor {
 public:
  int count = 0;

  bool visitASTTypeId(ASTTypeId* node) override;
  bool visitPQName(PQName* node) override;
  bool visitDeclarator(Declarator* node) override;
  bool visitStatement(Statement* node) override;
  bool visitExpression(Expression* node) override;
  bool visitTemplateArgument(TemplateArgument* node) override;
};

int numAmbiguities(TranslationUnit* node);
int numAmbiguities(Statement* node);
int numAmbiguities(Expression* node);
int numAmbiguities(Declarator* node);
int numAmbiguities(ASTTypeId* node);
int numAmbiguities(PQName* node);
int numAmbiguities(TemplateArgument* node);

}  // namespace norba

#endif  // NORBA_FRONTEND_ACTIONS_AMBIGUITY_CHECKER_H
