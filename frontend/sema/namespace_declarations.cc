// The checks of declarations that bring names of other scopes in. A
// namespace alias is a second namespace variable that denotes the same
// scope. A using-directive adds a using-edge from the innermost scope to the
// nominated namespace and makes the edges take effect on the open scopes. A
// using-declaration (at namespace scope or as a class member) names a
// qualified entity and declares an alias of every overload it finds, and
// of the type tag of the same name; a name behind a dependent qualifier
// becomes a dependent variable.
#include "frontend/base/exceptions.h"
#include "frontend/sema/env.h"
#include "frontend/sema/qualified_names.h"
#include "frontend/sema/scope.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_tcheck";

// The namespace variable that `name` names, or null after reporting that
// there is none. `assertText` names the internal check on what was found.
Variable* checkNamespaceName(Env& env, PQName*& name, const char* assertText) {
  tcheckPQName(env, name, nullptr, LF_NO_DENOTED_SCOPE);
  Variable* found = env.lookupPQ(name, LF_ONLY_NAMESPACES);
  if (!found) {
    env.error(FeString("could not find namespace `") + name->toString() + "'");
    return nullptr;
  }
  if (!found->hasFlag(DF_NAMESPACE)) xfailure(assertText);
  return found;
}

}  // namespace

// A namespace variable's `scope` is the scope it denotes, so an alias and
// the namespace it names share one scope.
void ND_alias::tcheck(Env& env) {
  Variable* origVar = checkNamespaceName(env, original, "origVar->isNamespace()");
  if (!origVar) return;
  Variable* prior = env.findVariable(alias, LF_INNER_ONLY);
  if (!prior) {
    Variable* v = env.newVariable(env.currentLocation(), alias, nullptr, DF_NAMESPACE);
    env.enterVariable(v);
    v->scope = origVar->scope;
    return;
  }
  if (prior->hasFlag(DF_NAMESPACE) && prior->scope == origVar->scope) return;
  env.error(FeString("redefinition of namespace alias `") + alias +
            "' not allowed because the new definition isn't the same as the old");
}

void ND_usingDir::tcheck(Env& env) {
  Variable* targetVar = checkNamespaceName(env, name, "targetVar->isNamespace()");
  if (!targetVar) return;
  Scope* target = targetVar->scope;
  Scope* here = env.innermostScope();
  here->addUsingEdge(target);
  if (here->usingEdgesRefct != 0) {
    // Scopes that nominate this one see the new target as well: recompute
    // what every open scope brings in.
    env.refreshScopeOpeningEffects();
  } else {
    here->addUsingEdgeTransitive(env, target);
  }
}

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
  for (FoundVariableIter it(found); !it.isDone(); it.adv()) {
    env.declareUsingAlias(name->loc, it.data());
  }
  Scope* scope = first->scope ? first->scope : env.innermostScopeOfKind(SK_GLOBAL);
  Variable* tag =
      scope->lookupSingle(first->name, env, LF_QUERY_TAGS | LF_SUPPRESS_ERROR | LF_QUALIFIED);
  if (tag) env.enterTypeTag(tag);
}

}  // namespace norba
