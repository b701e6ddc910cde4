// Settling ambiguous statements and type-ids: a statement read both as a
// declaration and as an expression tries the declaration first; a reading
// with an omitted type specifier ("implicit int") is decided by whether the
// declared name is a typedef before any reading is checked.
#include "frontend/sema/ambiguity_resolution.h"

#include "frontend/base/exceptions.h"
#include "frontend/sema/declaration_checks.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "implint";

bool isImplicitInt(const TypeSpecifier* spec) {
  return spec->isTS_simple() && spec->asTS_simpleC()->id == ST_IMPLICIT_INT;
}

StringRef declaredNameText(const Declarator* d) {
  const PQName* name = d->getDeclaredName();
  return name ? name->getName() : nullptr;
}

// `implInt`, a reading of the chain from `first` with an omitted type
// specifier whose first declarator is `declarator`, is the answer unless the
// name it declares is a typedef; then the chain without it is.
template <class Node>
Node* narrowByImplicitInt(Env& env, Node* first, Node* implInt, Declarator* declarator) {
  xassert(declarator);
  xassert(env.lang.allowImplicitInt);
  const StringRef name0 = declaredNameText(declarator);
  xassert(name0);
  for (Declarator* alt = declarator->ambiguity; alt; alt = alt->ambiguity) {
    const StringRef name1 = declaredNameText(alt);
    xassert(name0 == name1);
  }

  Variable* found = env.findVariable(name0, LF_NONE);
  if (!found || !found->hasFlag(DF_TYPEDEF)) {
    implInt->ambiguity = nullptr;
    return implInt;
  }
  if (implInt == first) return first->ambiguity;
  Node* s0 = first;
  while (s0->ambiguity && s0->ambiguity != implInt) s0 = s0->ambiguity;
  Node* s2 = s0;
  xassert(s2->ambiguity == implInt);
  s2->ambiguity = implInt->ambiguity;
  return first;
}

Statement* resolveDeclarationFirst(Env& env, S_decl* decl) {
  int unused = 0;
  return resolveAmbiguity<Statement>(decl, env, "Statement", true, unused,
                                     [&](Statement* alt, int&) { alt->itcheck(env); });
}

}  // namespace

Statement* resolveImplicitIntAmbiguity(Env& env, Statement* first) {
  for (Statement* s = first; s; s = s->ambiguity) {
    if (!s->isS_decl() || !isImplicitInt(s->asS_decl()->decl->spec)) continue;
    return narrowByImplicitInt(env, first, s, s->asS_decl()->decl->decllist);
  }
  return nullptr;
}

ASTTypeId* resolveImplicitIntAmbiguity(Env& env, ASTTypeId* first) {
  for (ASTTypeId* t = first; t; t = t->ambiguity) {
    if (!isImplicitInt(t->spec)) continue;
    return narrowByImplicitInt(env, first, t, t->decl);
  }
  return nullptr;
}

Statement* Statement::tcheck(Env& env) {
  Statement* s = this;
  for (;;) {
    env.setLocation(s->loc);
    if (!s->ambiguity) {
      s->itcheck(env);
      return s;
    }
    Statement* narrowed = resolveImplicitIntAmbiguity(env, s);
    if (!narrowed) break;
    s = narrowed;
  }

  Statement* alt = s->ambiguity;
  if (s->isS_decl() && alt->isS_expr() && !alt->ambiguity) {
    return resolveDeclarationFirst(env, s->asS_decl());
  }
  if (s->isS_expr() && alt->isS_decl() && !alt->ambiguity) {
    alt->ambiguity = s;
    s->ambiguity = nullptr;
    return resolveDeclarationFirst(env, alt->asS_decl());
  }
  failAssertion("unknown statement ambiguity", "cc_tcheck", __LINE__);
}

ASTTypeId* resolveAndCheckTypeId(Env& env, ASTTypeId* typeId, TypeIdTcheck& tc) {
  while (typeId->ambiguity) {
    typeId = resolveImplicitIntAmbiguity(env, typeId);
    if (!typeId) failAssertion("unexpected ASTTypeId ambiguity", "cc_tcheck", __LINE__);
  }
  return typeId->tcheck(env, tc);
}

ASTTypeId* tcheckTypeId(Env& env, ASTTypeId* typeId, TypeIdTcheck& tc) {
  if (!typeId->ambiguity) return typeId->tcheck(env, tc);
  ASTTypeId* narrowed = resolveImplicitIntAmbiguity(env, typeId);
  if (!narrowed) failAssertion("unexpected ASTTypeId ambiguity", "cc_tcheck", __LINE__);
  return resolveAndCheckTypeId(env, narrowed, tc);
}

}  // namespace norba
