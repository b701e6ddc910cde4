/*
 * Counts ambiguous nodes by walking a tree with a visitor that adds one for each visited node
 * whose ambiguity link is set; the numAmbiguities overloads share one template, which starts a
 * fresh count per call.
 */
#include "frontend/actions/ambiguity_checker.h"

namespace norba {

namespace {

template <class Node>
int countAmbiguities(Node* node) {
  AmbiguityChecker checker;
  node->walk(checker);
  return checker.count;
}

}  // namespace

bool AmbiguityChecker::visitASTTypeId(ASTTypeId* node) {
  // The link is tested but not followed, so a visit adds one however many alternatives hang from
  // the node.
  if (node->ambiguity) count++;
  return true;
}

bool AmbiguityChecker::visitPQName(PQName* node) {
  // Only a PQ_qualifier is asked for the link; names of other kinds add nothing.
  if (node->isPQ_qualifier() && node->asPQ_qualifier()->ambiguity) count++;
  return true;
}

bool AmbiguityChecker::visitDeclarator(Declarator* node) {
  if (node->ambiguity) count++;
  return true;
}

bool AmbiguityChecker::visitStatement(Statement* node) {
  if (node->ambiguity) count++;
  return true;
}

bool AmbiguityChecker::visitExpression(Expression* node) {
  if (node->ambiguity) count++;
  return true;
}

bool AmbiguityChecker::visitTemplateArgument(TemplateArgument* node) {
  if (node->ambiguity) count++;
  return true;
}

int numAmbiguities(TranslationUnit* node) { return countAmbiguities(node); }
int numAmbiguities(Statement* node) { return countAmbiguities(node); }
int numAmbiguities(Expression* node) { return countAmbiguities(node); }
int numAmbiguities(Declarator* node) { return countAmbiguities(node); }
int numAmbiguities(ASTTypeId* node) { return countAmbiguities(node); }
int numAmbiguities(PQName* node) { return countAmbiguities(node); }
int numAmbiguities(TemplateArgument* node) { return countAmbiguities(node); }

}  // namespace norba
