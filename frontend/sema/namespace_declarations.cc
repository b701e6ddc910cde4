// The checks of declarations that bring names of other scopes in. A
// using-declaration (at namespace scope or as a class member) names a
// qualified entity and declares an alias of every overload it finds, and
// of the type tag of the same name; a name behind a dependent qualifier
// becomes a dependent variable.
#include "frontend/sema/env.h"
#include "frontend/sema/qualified_names.h"
#include "frontend/sema/variable.h"

namespace norba {

void ND_usingDecl::tcheck(Env& env) {
  if (!name->isPQ_qualifier()) {
    env.error("a using-declaration requires a qualified name");
    return;
  }
  if (name->getUnqualifiedName()->isPQ_template()) {
    env.error("you can't use a template-id (template name + template arguments) in a "
              "using-declaration");
    return;
  }
  tcheckPQName(env, name, nullptr, LF_NO_DENOTED_SCOPE);

  FoundVariableSet found;
  env.lookupPQ(found, name, LF_TEMPL_PRIMARY);
  if (found.isEmpty()) {
    env.error(FeString("undeclared identifier: `") + name->toString() + "'");
    return;
  }
  Variable* first = found.first();
  if (first == env.dependentVar) {
    Variable* dependent = env.newVariable(name->loc, name->getName(), first->type, DF_NONE);
    env.enterVariable(dependent, true);
    return;
  }
  for (PtrListIter it(found.entries()); !it.isDone(); it.adv()) {
    env.declareUsingAlias(name->loc, static_cast<Variable*>(it.data()));
  }
  Scope* scope = first->scope ? first->scope : env.innermostScopeOfKind(SK_GLOBAL);
  Variable* tag =
      scope->lookupSingle(first->name, env, LF_QUERY_TAGS | LF_SUPPRESS_ERROR | LF_QUALIFIED);
  if (tag) env.enterTypeTag(tag);
}

}  // namespace norba
