#include "frontend/sema/scope.h"

#include <cstdio>
#include <ostream>

#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/front_end_links.h"
#include "frontend/sema/template_info.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_scope";

FeString qualifiedNameOf(const Variable* v) {
  return v->name ? v->qualifiedName() : FeString("/*anon*/");
}

FeString lineColOf(SourceLocation loc) {
  return sourceLocManager ? sourceLocManager->lineColText(loc) : FeString("<noloc>");
}

}  // namespace

Scope::Scope(ScopeKind kind, int count, SourceLocation loc)
    : changeCount(count),
      canAcceptNames(true),
      parentScope(nullptr),
      scopeKind(kind),
      namespaceVar(nullptr),
      usingEdgesRefct(0),
      curCompound(nullptr),
      curAccess(AK_PUBLIC),
      curFunction(nullptr),
      curLoc(loc),
      parameterizedEntity(nullptr),
      usingEdges(0),
      activeUsingEdges(0),
      outstandingActiveEdges(0) {
  xassert(kind != SK_UNKNOWN);
}

// A destructor must not throw: a broken delegation link is left alone rather
// than checked by an assertion.
Scope::~Scope() {
  if (!isDelegated()) return;
  CompoundType* ct = asCompoundTypeOrNull(parameterizedEntity->type);
  Scope*& delegated = compoundParameterizingScope(ct);
  if (delegated != this) return;
  traceStream("templateParams") << desc() << " removing delegation to "
                                << compoundScope(ct)->desc() << std::endl;
  delegated = nullptr;
  parameterizedEntity = nullptr;
}

void Scope::afterAddVariable(Variable*) {}

// ---- identity

bool Scope::isPermanentScope() const {
  return isGlobalScope() || isNamespace() || (isClassScope() && compoundName(curCompound));
}

bool Scope::isGlobalTemplateScope() const {
  return scopeKind == SK_TEMPLATE_PARAMS && parentScope && parentScope->isGlobalScope();
}

Variable* Scope::getTypedefName() const {
  if (isClassScope()) return compoundTypedefVar(curCompound);
  if (isNamespace()) return namespaceVar;
  return nullptr;
}

bool Scope::encloses(const Scope* inner) const {
  for (const Scope* s = inner; s; s = s->parentScope) {
    if (s == this) return true;
  }
  return false;
}

bool Scope::isWithinUninstTemplate() const {
  for (const Scope* s = this; s; s = s->parentScope) {
    if (!s->curCompound) continue;
    const Variable* classVar = compoundTypedefVar(s->curCompound);
    const TemplateInfo* ti = classVar ? classVar->templateInfo() : nullptr;
    if (ti && ti->isParameterized()) return true;
  }
  return false;
}

bool Scope::isDelegated() const {
  return parameterizedEntity && parameterizedEntity->type &&
         asCompoundTypeOrNull(parameterizedEntity->type);
}

Scope* Scope::delegatingScope() const {
  return isClassScope() ? compoundParameterizingScope(curCompound) : nullptr;
}

void Scope::setParameterizedEntity(Variable* entity) {
  xassert(!parameterizedEntity);
  xassert(isTemplateScope());
  parameterizedEntity = entity;
  if (CompoundType* ct = entity->type ? asCompoundTypeOrNull(entity->type) : nullptr) {
    Scope*& delegated = compoundParameterizingScope(ct);
    if (delegated) xfailure("!curCompound->parameterizingScope");
    delegated = this;
    traceStream("templateParams") << desc() << " now delegated to "
                                  << compoundScope(ct)->desc() << std::endl;
  }
  for (PointerMapIter it(variables); !it.isDone(); it.adv()) {
    Variable* param = static_cast<Variable*>(it.value());
    xassert(!param->getParameterizedEntity());
    param->setParameterizedEntity(entity);
  }
}

Scope* Scope::takeDelegation() {
  xassert(isClassScope());
  Scope*& delegated = compoundParameterizingScope(curCompound);
  Scope* ret = delegated;
  xassert(ret);
  delegated = nullptr;
  return ret;
}

// ---- texts

FeString Scope::desc() const {
  FeStringBuilder sb;
  const Variable* named = getTypedefName();
  if (isClassScope()) {
    sb << compoundText(curCompound);
  } else if (named && named->name) {
    sb << scopeKindName(scopeKind) << ' ' << named->name;
  } else if (isGlobalScope()) {
    sb << "global scope";
  } else {
    sb << "anonymous " << scopeKindName(scopeKind) << " scope";
  }
  sb << " at ";
  sb.appendPointer(this);
  return sb.str();
}

void Scope::printDesc() const { std::printf("%s\n", desc().c_str()); }

FeString Scope::fullyQualifiedName(bool mangle) const {
  if (isGlobalScope()) return FeString();
  if (!parentScope) {
    xfailure("fullyQualifiedName called on scope that doesn't terminate in the global scope");
  }
  FeStringBuilder sb;
  if (!parentScope->isGlobalScope()) sb << parentScope->fullyQualifiedName(mangle);

  xassert(hasName());
  const Variable* v = getTypedefName();
  xassert(v);
  if (v->name) {
    sb << "::" << v->name;
  } else {
    sb << "/*::anonymous@" << locationText(v->loc) << "*/";
  }

  const TemplateInfo* ti = isClassScope() ? v->templateInfo() : nullptr;
  if (ti) {
    if (ti->isPrimary()) {
      sb << ti->paramNamesToString();
    } else {
      if (ti->isInstantiationOfPartialSpec()) {
        sb << templateArgsToString(ti->instantiationOf->templateInfo()->arguments);
      }
      sb << templateArgsToString(ti->arguments);
    }
  }
  return sb.str();
}

void Scope::dump() const {
  std::printf("Scope dump\n%s\nVariables\n", desc().c_str());
  auto entries = [](const PointerMap& map) {
    for (PointerMapIter it(map); !it.isDone(); it.adv()) {
      const Variable* v = static_cast<const Variable*>(it.value());
      std::printf("\t'%s'->'%s'\n", static_cast<const char*>(it.key()), v->toString().c_str());
    }
  };
  entries(variables);
  std::printf("Type tags\n");
  entries(typeTags);
}

// ---- adding names

void Scope::registerVariable(Variable* v) {
  if (v->getScopeKind() == SK_UNKNOWN) v->setScopeKind(scopeKind);
  if (isPermanentScope()) v->scope = this;
  if (isClassScope()) v->setAccess(curAccess);
  if (isGlobalScope() || (isGlobalTemplateScope() && !v->hasFlag(DF_PARAMETER))) {
    v->setFlags(v->flags | DF_GLOBAL);
  }
}

bool Scope::addVariable(Variable* v, bool forceReplace) {
  xassert(canAcceptNames);

  if (!v->hasFlag(DF_NAMESPACE)) {
    const bool broken = typeContainsErrors(v->type);
    const char* kindWord = v->hasFlag(DF_TYPEDEF)         ? "typedef"
                           : isFunctionType(v->type) ? "function"
                                                          : "variable";
    FeStringBuilder sb;
    if (broken) sb << "[cancel/error] ";
    sb << "added ";
    if (isClassScope()) sb << accessKeywordName(v->getAccess()) << " member ";
    sb << kindWord << " `" << (v->name ? v->name : "") << "' of type `" << typeToString(v->type)
       << "' at " << lineColOf(v->loc) << " to " << desc();
    traceStream("env") << sb << std::endl;
    if (broken) return true;
  }

  if (!forceReplace && v->name && variables.get(v->name)) return false;
  variables.add(v->name, v);
  changeCount++;
  afterAddVariable(v);
  return true;
}

void Scope::addVariableChecked(Variable* v) {
  registerVariable(v);
  const bool ok = addVariable(v, false);
  xassert(ok);
}

bool Scope::addTypeTag(Variable* tag) {
  if (!isEnumType(tag->type) && !asCompoundTypeOrNull(tag->type)) {
    xfailure("tag->type->isEnumType() || tag->type->isCompoundType()");
  }
  tag->setAccess(curAccess);
  if (typeTags.get(tag->name)) return false;
  typeTags.add(tag->name, tag);
  changeCount++;
  return true;
}

// ---- looking up

Variable* Scope::lookupLocal(StringRef name, LookupFlagSet flags) const {
  if (flags & LF_QUERY_TAGS) return filterVariable(static_cast<Variable*>(typeTags.get(name)), flags);
  if (flags & LF_ONLY_TYPES) {
    if (Variable* tag = filterVariable(static_cast<Variable*>(typeTags.get(name)), flags)) {
      return tag;
    }
  }
  return filterVariable(static_cast<Variable*>(variables.get(name)), flags);
}

Variable* Scope::filterAndCollect(FoundVariableSet& set, Variable* v, LookupFlagSet flags) const {
  v = filterVariable(v, flags);
  if (v) set.addExpandedIf(v, flags);
  return v;
}

bool Scope::mergeHit(FoundVariableSet& set, Variable*& found, Variable* v, Env& env,
                     LookupFlagSet flags) const {
  if (found && !Variable::isSameEntity(found, v)) {
    const bool overloads = (flags & LF_LOOKUP_SET) && found->type && v->type &&
                           isFunctionType(found->type) && isFunctionType(v->type);
    if (!overloads) {
      envReportError(env, FeString("ambiguous lookup: `") + qualifiedNameOf(found) + "' vs. `" +
                              qualifiedNameOf(v) + "'");
      return true;
    }
  }
  if (!found) found = v;
  set.addExpandedIf(v, flags);
  return false;
}

Variable* Scope::searchActiveUsingEdges(FoundVariableSet& set, StringRef name, Env& env,
                                        LookupFlagSet flags, Variable* found) const {
  for (int i = 0; i < activeUsingEdges.length(); i++) {
    Variable* v = activeUsingEdges[i]->lookupLocal(name, flags);
    if (v && mergeHit(set, found, v, env, flags)) return v;
  }
  return found;
}

Variable* Scope::searchUsingEdges(FoundVariableSet& set, StringRef name, Env& env,
                                  LookupFlagSet flags) {
  GrowableStack<Scope*> stack(10);
  GrowableStack<Scope*> visited(10);
  auto onStack = [](const GrowableStack<Scope*>& s, const Scope* scope) {
    for (int i = 0; i < s.length(); i++) {
      if (s[i] == scope) return true;
    }
    return false;
  };

  Variable* found = nullptr;
  stack.push(this);
  while (stack.isNotEmpty()) {
    Scope* s = stack.pop();
    visited.push(s);
    if (Variable* v = s->lookupLocal(name, flags)) {
      if (mergeHit(set, found, v, env, flags)) return v;
      continue;
    }
    for (int i = 0; i < s->usingEdges.length(); i++) {
      Scope* target = s->usingEdges[i];
      if (!onStack(visited, target) && !onStack(stack, target)) stack.push(target);
    }
  }
  return found;
}

Variable* Scope::lookupVariable(StringRef name, Env& env, LookupFlagSet flags) {
  FoundVariableSet set;
  return lookupVariable(set, name, env, flags);
}

// The unqualified case of a lookup by name; the walk through base classes
// joins here once class types exist.
Variable* Scope::lookupVariable(FoundVariableSet& set, StringRef name, Env& env,
                                LookupFlagSet flags) {
  Variable* v = filterAndCollect(set, static_cast<Variable*>(variables.get(name)), flags);
  if (flags & LF_INNER_ONLY) return v;

  if (!(flags & LF_IGNORE_USING)) {
    if (flags & LF_QUALIFIED) {
      if (v) return v;
      if (usingEdges.isNotEmpty()) v = searchUsingEdges(set, name, env, flags);
    } else if (activeUsingEdges.isNotEmpty()) {
      v = searchActiveUsingEdges(set, name, env, flags, v);
    }
  }
  return v;
}

Variable* Scope::lookupTypeTag(StringRef name, Env&, LookupFlagSet flags) {
  return filterVariable(static_cast<Variable*>(typeTags.get(name)), flags);
}

CompoundType* Scope::lookupCompound(StringRef name, Env& env, LookupFlagSet flags) {
  Variable* tag = lookupTypeTag(name, env, flags);
  if (!tag) return nullptr;
  CompoundType* ct = asCompoundTypeOrNull(tag->type);
  if (!ct && !(flags & LF_SUPPRESS_ERROR)) {
    envReportError(env, FeString("`") + name + "' is not a struct/class/union");
  }
  return ct;
}

void Scope::lookup(FoundVariableSet& set, StringRef name, Env& env, LookupFlagSet flags) {
  Variable* v = lookupLocal(name, flags);
  if (v) set.addExpanded(v);
  if (flags & LF_INNER_ONLY) return;

  if (!(flags & LF_IGNORE_USING)) {
    if (flags & LF_QUALIFIED) {
      if (!v && usingEdges.isNotEmpty()) {
        v = searchUsingEdges(set, name, env, flags | LF_LOOKUP_SET);
      }
    } else if (activeUsingEdges.isNotEmpty()) {
      v = searchActiveUsingEdges(set, name, env, flags | LF_LOOKUP_SET, v);
    }
  }
  xassert((!!v) == set.isNotEmpty());
}

Variable* Scope::lookupSingle(StringRef name, Env& env, LookupFlagSet flags) {
  FoundVariableSet set;
  lookup(set, name, env, flags);
  return set.isEmpty() ? nullptr : set.first();
}

// ---- using-directive edges

void Scope::addUsingEdge(Scope* target) {
  traceStream("using") << "added using-edge from " << desc() << " to " << target->desc()
                       << std::endl;
  usingEdges.push(target);
  target->usingEdgesRefct++;
}

void Scope::addActiveUsingEdge(Scope* target) {
  traceStream("using") << "added active-using-edge from " << desc() << " to " << target->desc()
                       << std::endl;
  activeUsingEdges.push(target);
}

void Scope::removeActiveUsingEdge(Scope* target) {
  traceStream("using") << "removing active-using-edge from " << desc() << " to "
                       << target->desc() << std::endl;
  const int last = activeUsingEdges.length() - 1;
  if (last >= 0 && activeUsingEdges[last] == target) {
    activeUsingEdges.pop();
    return;
  }
  for (int i = 0; i < last; i++) {
    if (activeUsingEdges[i] == target) {
      activeUsingEdges[i] = activeUsingEdges.pop();
      return;
    }
  }
  xfailure("attempt to remove active-using edge not in the set");
}

void Scope::addActiveEdgesTo(Env& env, PtrList& targets) {
  for (PtrListIter it(targets); !it.isDone(); it.adv()) {
    Scope* target = static_cast<Scope*>(it.data());
    Scope* holder = envFindEnclosingScope(env, target);
    holder->addActiveUsingEdge(target);
    outstandingActiveEdges.push(ActiveEdge{holder, target});
  }
}

// Walks the using-edges from `s` depth first, appending each scope not seen.
void Scope::gatherUsingClosure(Scope* s, PtrList& seen, PtrTailList& gathered) {
  for (int i = 0; i < s->usingEdges.length(); i++) {
    Scope* next = s->usingEdges[i];
    if (seen.contains(next)) continue;
    seen.prepend(next);
    gathered.append(next);
    gatherUsingClosure(next, seen, gathered);
  }
}

void Scope::addUsingEdgeTransitive(Env& env, Scope* target) {
  PtrTailList gathered;
  if (target != this) gathered.append(target);
  PtrList seen;
  seen.prepend(target);  // the target is not gathered again
  gatherUsingClosure(target, seen, gathered);
  addActiveEdgesTo(env, gathered);
}

void Scope::scheduleActiveUsingEdge(Env& env, Scope* target) {
  PtrList single;
  single.append(target);
  addActiveEdgesTo(env, single);
}

void Scope::openScopeUsingEdges(Env& env) {
  if (usingEdges.isNotEmpty()) addUsingEdgeTransitive(env, this);
}

void Scope::removeActiveUsingEdges() {
  while (outstandingActiveEdges.isNotEmpty()) {
    const ActiveEdge edge = outstandingActiveEdges.pop();
    edge.holder->removeActiveUsingEdge(edge.target);
  }
}

}  // namespace norba
