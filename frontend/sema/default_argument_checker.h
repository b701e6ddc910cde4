// DefaultArgumentChecker: a syntax-tree visitor (frontend/ast) that handles
// the default arguments of the function declarators it meets. In a template
// instantiation it moves each default's expression into its parameter's
// Variable; elsewhere it checks each default with the environment (env.h)
// and keeps it as the parameter's value.
#ifndef NORBA_FRONTEND_SEMA_DEFAULT_ARGUMENT_CHECKER_H
#define NORBA_FRONTEND_SEMA_DEFAULT_ARGUMENT_CHECKER_H

#include "frontend/ast/syntax_tree.h"

namespace norba {

class Env;

class DefaultArgumentChecker : public ASTVisitor {
 public:
  // `env` must outlive the checker.
  DefaultArgumentChecker(Env& env, bool isInstantiation);
  DefaultArgumentChecker(const DefaultArgumentChecker&) = delete;
  DefaultArgumentChecker& operator=(const DefaultArgumentChecker&) = delete;

  // Always continues into the children.
  bool visitIDeclarator(IDeclarator* declarator) override;

 private:
  Env& env;
  bool isInstantiation;
};

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_DEFAULT_ARGUMENT_CHECKER_H
