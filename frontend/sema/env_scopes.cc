// The environment's scope stack: opening, closing, extending and retracting
// scopes, the scope that receives a declaration, the queries over the stack,
// and the scopes that the qualifiers of a name denote.
#include <cstdio>
#include <ostream>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/env.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_env";

bool isTemplateKind(ScopeKind kind) {
  return kind == SK_TEMPLATE_PARAMS || kind == SK_TEMPLATE_ARGS;
}

}  // namespace

void Env::traceScope(const char* action, const Scope* s, const char* purpose) {
  if (!isTracing("scope")) return;
  std::ostream& out = traceStream("scope");
  out << locationText(currentLocation()) << ": " << action << " " << s->desc();
  if (purpose) out << " for " << purpose;
  out << std::endl;
}

// ---------------------------------------------------------------- making, pushing, popping

Scope* Env::makeScope(ScopeKind kind) {
  return new Scope(kind, getChangeCount(), currentLocation());
}

// Call this before s goes on the stack. Once pushed, a non-template s would itself be the
// innermost non-template scope and could become its own parent. parentScope is set only when the
// surrounding scope is permanent.
void Env::attachToEnclosingScope(Scope* s) {
  Scope* enclosing = innermostNonTemplateScope();
  if (enclosing->isPermanentScope()) s->parentScope = enclosing;
}

// The new scope inherits curFunction from the scope that was innermost, so it is read before the
// prepend makes s the innermost one. The using edges are opened last, once s is on the stack. Pair
// with closeScope, which also frees the scope.
Scope* Env::openScope(ScopeKind kind, const char* purpose) {
  Function* curFunction = innermostScope()->curFunction;
  Scope* s = makeScope(kind);
  attachToEnclosingScope(s);
  scopes.prepend(s);
  s->curFunction = curFunction;
  traceScope("entered", s, purpose);
  s->openScopeUsingEdges(*this);
  return s;
}

// s must be the innermost scope. Its using edges are withdrawn while it is still on the stack, and
// it is deleted here, so the caller's pointer is dead afterwards.
void Env::closeScope(Scope* s) {
  s->removeActiveUsingEdges();
  traceScope("exited", s);
  Scope* f = static_cast<Scope*>(scopes.removeFirst());
  xassert(s == f);
  delete f;
}

void Env::pushExistingScope(Scope* s) {
  traceScope("extending", s);
  // setLocation records positions in the innermost scope, so the current one is read before s goes
  // on top and then copied into s, replacing whatever s held from earlier.
  const SourceLocation loc = currentLocation();
  scopes.prepend(s);
  s->curLoc = loc;
  s->openScopeUsingEdges(*this);
}

// Unlike closeScope, this does not delete s, which outlives its time on the stack.
void Env::popExistingScope(Scope* s) {
  traceScope("retracting", s);
  s->removeActiveUsingEdges();
  Scope* first = static_cast<Scope*>(scopes.removeFirst());
  xassert(first == s);
}

void Env::pushScopeSequence(const ScopeSequence& seq) {
  for (int i = 0; i < seq.length(); i++) pushExistingScope(seq[i]);
}

// Walks backwards because the last scope pushed is innermost, and popExistingScope accepts only
// the innermost one.
void Env::popScopeSequence(const ScopeSequence& seq) {
  for (int i = seq.length() - 1; i >= 0; i--) popExistingScope(seq[i]);
}

// Walks parentScope from v->scope out to stop, which is not pushed itself. For a variable in B,
// inside A, inside stop, the list becomes A, B, so B ends up innermost. Unlike pushExistingScope,
// this opens no using edges and leaves curLoc alone.
void Env::pushDeclarationScopes(Variable* v, Scope* stop) {
  PtrList outermostFirst;
  for (Scope* s = v->scope; s != stop; s = s->parentScope) {
    if (!s) xfailure("pushDeclarationScopes: missed 'stop' scope");
    outermostFirst.prepend(s);
  }
  for (PtrListIter it(outermostFirst); !it.isDone(); it.adv()) scopes.prepend(it.data());
}

// The push left v->scope on top, so walking outward meets the scopes in the order they come off.
// The parent links must not change between the two calls.
void Env::popDeclarationScopes(Variable* v, Scope* stop) {
  for (Scope* s = v->scope; s != stop; s = s->parentScope) {
    xassert(s);
    Scope* tmp = static_cast<Scope*>(scopes.removeFirst());
    xassert(tmp == s);
  }
}

// Removes the scopes inside bound, which must be on the stack since nothing else ends the loop.
// With C innermost, then B, then bound, list becomes B, C. restoreScopesAbove takes from the
// front, pushing B and then C, which rebuilds the old order. Using edges are left untouched.
void Env::setAsideScopesAbove(PtrList& list, Scope* bound) {
  xassert(bound);
  while (innermostScope() != bound) {
    Scope* s = static_cast<Scope*>(scopes.removeFirst());
    traceStream("scope") << "temporarily removing " << s->desc() << std::endl;
    list.prepend(s);
  }
}

void Env::restoreScopesAbove(PtrList& list, Scope* bound) {
  xassert(scopes.first() == bound);
  while (list.isNotEmpty()) {
    Scope* s = static_cast<Scope*>(list.removeFirst());
    traceStream("scope") << "restoring " << s->desc() << std::endl;
    scopes.prepend(s);
  }
}

// Withdraws the edges of the whole stack before reopening any, so no scope is reopened while old
// edges of another remain. Reopening runs outermost first, the order in which nested scopes are
// opened.
void Env::refreshScopeOpeningEffects() {
  traceStream("scope") << "refreshScopeOpeningEffects" << std::endl;
  for (PtrListIter it(scopes); !it.isDone(); it.adv()) {
    static_cast<Scope*>(it.data())->removeActiveUsingEdges();
  }
  // Outermost first.
  PtrList outermostFirst(scopes);
  outermostFirst.reverse();
  for (PtrListIter it(outermostFirst); !it.isDone(); it.adv()) {
    static_cast<Scope*>(it.data())->openScopeUsingEdges(*this);
  }
}

// ---------------------------------------------------------------- location

void Env::setLocation(SourceLocation loc) {
  if (isTracing("loc")) traceStream("loc") << "setLoc: " << locationText(loc) << std::endl;
  if (loc != LOC_UNKNOWN) innermostScope()->curLoc = loc;
}

// ---------------------------------------------------------------- receiving scope

Scope* Env::innermostAcceptingScope() {
  for (PtrListIter it(scopes); !it.isDone(); it.adv()) {
    Scope* s = static_cast<Scope*>(it.data());
    if (s->canAcceptNames) return s;
  }
  xfailure("could not find accepting scope");
}

// Under innerTypesToOuterScope, a typedef or enumerator declared in a class goes to the nearest
// scope outside classes, parameter lists and templates. Other declarations take the innermost
// scope that accepts names.
Scope* Env::acceptingScope(DeclFlagSet flags) {
  if (lang.innerTypesToOuterScope && (flags & (DF_TYPEDEF | DF_ENUMERATOR))) {
    return outerNonClassScope();
  }
  return innermostAcceptingScope();
}

Scope* Env::tagAcceptingScope() {
  return lang.innerTypesToOuterScope ? outerNonClassScope() : innermostAcceptingScope();
}

Scope* Env::outerNonClassScope() {
  for (PtrListIter it(scopes); !it.isDone(); it.adv()) {
    Scope* s = static_cast<Scope*>(it.data());
    if (s->scopeKind != SK_PARAMETER && s->scopeKind != SK_CLASS && !isTemplateKind(s->scopeKind)) {
      return s;
    }
  }
  xfailure("couldn't find the outer scope!");
}

Scope* Env::scopeBelowInnermost() {
  Scope* s = innermostScope();
  xassert(s->canAcceptNames);
  Scope* second = static_cast<Scope*>(scopes.nth(1));
  if (second->canAcceptNames) return second;
  // Reports the error but still returns the third scope, so the caller has somewhere to continue.
  error("did you try to make a templatized anonymous union (!), or am I confused?");
  return static_cast<Scope*>(scopes.nth(2));
}

// ---------------------------------------------------------------- queries

Scope* Env::innermostScopeOfKind(ScopeKind kind) {
  for (PtrListIter it(scopes); !it.isDone(); it.adv()) {
    Scope* s = static_cast<Scope*>(it.data());
    if (s->scopeKind == kind) return s;
  }
  return nullptr;
}

CompoundType* Env::innermostClass() {
  Scope* s = innermostScopeOfKind(SK_CLASS);
  return s ? s->curCompound : nullptr;
}

Scope* Env::innermostNonTemplateScope() {
  for (PtrListIter it(scopes); !it.isDone(); it.adv()) {
    Scope* s = static_cast<Scope*>(it.data());
    if (!isTemplateKind(s->scopeKind)) return s;
  }
  xfailure("no scope outside the template scopes");
}

bool Env::innermostScopeContains(const Scope* s) {
  return innermostNonTemplateScope()->encloses(s);
}

// The search starts innermost, so the result is the closest open scope that encloses target.
Scope* Env::findEnclosingScope(Scope* target) {
  for (PtrListIter it(scopes); !it.isDone(); it.adv()) {
    Scope* s = static_cast<Scope*>(it.data());
    if (s->encloses(target)) return s;
  }
  xfailure("findEnclosingScope: no scope encloses target!");
}

Scope* Env::globalScopeOnStack() { return innermostScopeOfKind(SK_GLOBAL); }

// Looks outward through template scopes, skipping class scopes and stopping at the first scope of
// another kind. A scope whose entity has v as its primary template wins at once. Otherwise the
// outermost scope with no entity yet is returned, since later finds overwrite remembered. With
// neither, an error is reported and the result is null.
Scope* Env::templateParamScopeFor(Variable* v) {
  Scope* remembered = nullptr;
  for (PtrListIter it(scopes); !it.isDone(); it.adv()) {
    Scope* s = static_cast<Scope*>(it.data());
    if (s->isClassScope()) continue;
    if (!s->isTemplateScope()) break;
    Variable* entity = s->getParameterizedEntity();
    if (!entity) {
      remembered = s;
      continue;
    }
    TemplateInfo* tinfo = entity->templateInfo();
    xassert(tinfo);
    Variable* ret = tinfo->getPrimaryC()->var;
    xassert(ret);
    if (ret == v) return s;
  }
  if (!remembered) {
    error(FeString("no template parameter list supplied for ") + quotedName(v->name));
  }
  return remembered;
}

// Collects scopes left to right: A::B::x gives A, B, the order pushScopeSequence needs to leave B
// innermost. An unqualified name succeeds with nothing added. On false, seq may already hold the
// leading scopes. dependent is only ever set to true, so the caller must initialise it.
bool Env::scopesOfQualifier(ScopeSequence& seq, const PQName* name, bool& dependent) {
  for (; name->isPQ_qualifier(); name = name->asPQ_qualifierC()->rest) {
    const Variable* qualVar = name->asPQ_qualifierC()->denotedScopeVar;
    if (!qualVar) return false;
    // For a namespace, the variable's scope field is the namespace's own scope, so it is pushed
    // directly.
    if (qualVar->hasFlag(DF_NAMESPACE)) {
      seq.push(qualVar->scope);
      continue;
    }
    const Type* dsvType = qualVar->type;
    if (dsvType->isDependent()) {
      dependent = true;
      return false;
    }
    xassert(dsvType->isCompoundType());
    seq.push(dsvType->asCompoundTypeC());
  }
  return true;
}

bool Env::scopesOfQualifier(ScopeSequence& seq, const PQName* name) {
  bool dependent = false;
  return scopesOfQualifier(seq, name, dependent);
}

// Gives the scope of the last qualifier, B for A::B::x. Null covers an unqualified name, an
// unresolved qualifier and a dependent one alike.
Scope* Env::scopeOfQualifiers(const PQName* name) {
  ScopeSequence seq;
  if (!scopesOfQualifier(seq, name) || seq.isEmpty()) return nullptr;
  return seq.pop();
}

// ---------------------------------------------------------------- debugging aids

void Env::dumpScopes() const {
  std::printf("Scopes and variables (no __-names), beginning with innermost\n");
  int index = 0;
  for (PtrListIter it(scopes); !it.isDone(); it.adv(), index++) {
    const Scope* s = static_cast<const Scope*>(it.data());
    std::printf("scope %d, %s\n", index, s->desc().c_str());
    if (s->isDelegated()) std::printf("  (DELEGATED)\n");
    for (PointerMapIter vars(s->variables); !vars.isDone(); vars.adv()) {
      const Variable* v = static_cast<const Variable*>(vars.value());
      const char* name = static_cast<const char*>(vars.key());
      if (name[0] == '_' && name[1] == '_') continue;
      // A namespace entry shows the scope it names instead of a type and address.
      if (v->hasFlag(DF_NAMESPACE)) {
        std::printf("  %s: %s\n", name, v->scope->desc().c_str());
      } else {
        std::printf("  %s: %s (%p)\n", name, v->toString().c_str(), static_cast<const void*>(v));
      }
    }
    if (s->isClassScope() && s->curCompound->parameterizingScope) {
      std::printf("  DELEGATES to %s\n", s->curCompound->parameterizingScope->desc().c_str());
    }
  }
}

FeString Env::scopeLocationsText() const {
  FeStringBuilder sb;
  for (PtrListIter it(scopes); !it.isDone(); it.adv()) {
    sb << "  " << locationText(static_cast<const Scope*>(it.data())->curLoc) << "\n";
  }
  return sb.str();
}

}  // namespace norba
