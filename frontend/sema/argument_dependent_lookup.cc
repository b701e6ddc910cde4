/*
 * Widens a call's candidate set with functions from the scopes that its argument types bring
 * along. It first gathers the scopes of all arguments into one duplicate-free list, walking each
 * type recursively, and only then looks the name up in each scope. Gathering can instantiate class
 * templates, so it may change more than the list.
 */
#include "frontend/sema/argument_dependent_lookup.h"

#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/env.h"
#include "frontend/sema/scope.h"
#include "frontend/sema/template_body_instantiation.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/enum_type.h"
#include "frontend/types/type.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "adl";

void addScope(PtrList& scopes, Scope* s) {
  // Enclosing scopes may be null and are then skipped. Keeping entries unique means that two
  // arguments from one namespace cause one lookup there, and a non-function found in it is
  // reported once.
  if (s) scopes.prependUnique(s);
}

// A class brings its own scope and its enclosing scope, and so does each of
// its bases, depth first. A union brings only its enclosing scope. A
// template instance brings its enclosing scope, not its own, and its bases
// as any class does: its body is made first to know them.
void collectClassScopes(Env& env, PtrList& scopes, CompoundType* ct) {
  if (ct->keyword == CompoundType::K_UNION) {
    addScope(scopes, ct->parentScope);
    return;
  }
  const bool instance = ct->isInstantiation();
  if (instance) {
    requireClassBody(env, ct);
    addScope(scopes, ct->parentScope);
  }
  PtrList subobjects;
  ct->collectSubobjects(subobjects);
  // The subobject list includes the class itself, which is how an ordinary class contributes its
  // own scope. For N::D derived from M::B, the scopes added are D, N, B and M.
  for (PtrListIter it(subobjects); !it.isDone(); it.adv()) {
    CompoundType* sub = static_cast<const BaseClass*>(it.data())->ct;
    // Leaves out the instance's own scope; its enclosing scope was already added above.
    if (instance && sub == ct) continue;
    addScope(scopes, sub);
    addScope(scopes, sub->parentScope);
  }
}

}  // namespace

// Compound types recurse down to their atomic parts: a pointer to a function taking N::A and
// returning int reaches A and N through the parameter, while int adds nothing.
void collectAssociatedScopes(Env& env, PtrList& scopes, Type* type) {
  switch (type->getTag()) {
    case BaseType::T_ATOMIC: {
      AtomicType* atomic = type->asCVAtomicType()->atomic;
      if (atomic->isCompoundType()) {
        collectClassScopes(env, scopes, atomic->asCompoundType());
      } else if (atomic->isEnumType()) {
        // The scope of an enumeration is known only through its typedef variable, so one without
        // it adds nothing.
        Variable* typedefVar = atomic->asEnumType()->typedefVar;
        if (typedefVar) addScope(scopes, typedefVar->scope);
      }
      return;
    }
    case BaseType::T_FUNCTION: {
      FunctionType* ft = type->asFunctionType();
      collectAssociatedScopes(env, scopes, ft->retType);
      for (PtrListIter it(ft->params); !it.isDone(); it.adv()) {
        collectAssociatedScopes(env, scopes, static_cast<Variable*>(it.data())->type);
      }
      return;
    }
    case BaseType::T_POINTERTOMEMBER: {
      PointerToMemberType* ptm = type->asPointerToMemberType();
      if (ptm->inClassNAT->isCompoundType()) addScope(scopes, ptm->inClass());
      collectAssociatedScopes(env, scopes, ptm->atType);
      return;
    }
    case BaseType::T_POINTER:
    case BaseType::T_REFERENCE:
    case BaseType::T_ARRAY:
      collectAssociatedScopes(env, scopes, type->getAtType());
      return;
    default:
      xfailure("bad type tag");
  }
}

void argumentDependentLookup(Env& env, FoundVariableSet& set, StringRef name,
                             const std::vector<Type*>& argumentTypes, LookupFlagSet flags) {
  // The flag is read on the first call and kept for the life of the process; switching it later
  // has no effect.
  static const bool disabled = isTracing("disableArgDepLookup");
  if (disabled) return;
  PtrList scopes;
  for (Type* t : argumentTypes) {
    // An argument with a null type contributes no scopes.
    if (t) collectAssociatedScopes(env, scopes, t);
  }
  for (PtrListIter it(scopes); !it.isDone(); it.adv()) {
    Scope* s = static_cast<Scope*>(it.data());
    if ((flags & LF_SKIP_CLASSES) && s->isClassScope()) continue;
    Variable* v = s->lookupVariable(name, env, flags | LF_IGNORE_USING);
    if (!v) continue;
    // A namespace found under this name has no type, hence the null tests here and in the message.
    // After an error the loop goes on, so functions in the remaining scopes are still added.
    if (v->type && v->type->isFunctionType()) {
      set.addExpanded(v);
      continue;
    }
    env.error(FeString("during argument-dependent lookup of `") + name +
                  "', found non-function of type `" +
                  (v->type ? v->type->toString() : FeString("<namespace>")) + "' in " +
                  s->desc(),
              EF_NONE);
  }
}

}  // namespace norba
