// The statement side of the type checker: the operations the statement,
// condition and declarator checks share. The per-kind checks of statements,
// conditions, handlers and full expressions are operations of the syntax
// tree (frontend/ast/syntax_tree.nodes) defined in statement_checks.cc;
// `Statement::tcheck`, which resolves a statement's alternatives before its
// kind's check runs, is in ambiguity_resolution.cc.
#ifndef NORBA_FRONTEND_SEMA_STATEMENT_CHECKS_H
#define NORBA_FRONTEND_SEMA_STATEMENT_CHECKS_H

#include "frontend/ast/syntax_tree.h"

namespace norba {

class Env;

// Wraps the statement in the slot into a new S_compound of its own when it is
// not one, so that a branch or body always is a block.
void ensureCompoundBody(Statement*& slot);

// Evaluates a checked expression as an integral constant. False after
// reporting when it is not one (the evaluation's message, or "expected
// integral-typed constant expression"); `dependent` tells that the value
// depends on a template parameter, and `value` is then not set.
bool constEvalInt(Env& env, const Expression* expr, int& value, bool& dependent);
bool constEvalInt(Env& env, const Expression* expr, int& value);

// Checks every node of the list in order with `check(node)`, which returns
// the node that stays in the tree; each cell receives it. The list is whole
// again when a check throws.
template <class Node, class Check>
void checkEachInList(OwnerTailList<Node>& list, Check check) {
  PtrTailList& cells = list.base();
  PtrTailList checked;
  try {
    while (cells.isNotEmpty()) {
      Node* kept = check(static_cast<Node*>(cells.first()));
      cells.moveFirstTo(checked, kept);
    }
  } catch (...) {
    checked.concat(cells);
    cells.concat(checked);
    throw;
  }
  cells.concat(checked);
}

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_STATEMENT_CHECKS_H
