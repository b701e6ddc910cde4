/*
 * Holds the names declared in one scope and answers lookups for them in its own tables, along
 * using-directive edges and, for a class, in its base subobjects. Variables and type tags sit in
 * separate maps, and a successful add to either raises changeCount. Variable lookups collect hits
 * in a FoundVariableSet and report ambiguity through Env while still yielding one candidate.
 * Passive using edges serve qualified lookup; active edges serve unqualified lookup and are
 * recorded by the scope that scheduled them, for later removal. A template-parameter scope and the
 * class it parameterizes point at each other until the link is taken or the scope dies.
 */
#include "frontend/sema/scope.h"

#include <cstdio>
#include <ostream>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/env.h"
#include "frontend/sema/mangled_names.h"
#include "frontend/sema/template_info.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/enum_type.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_scope";

FeString qualifiedNameOf(const Variable* v) {
  return v->name ? v->qualifiedName() : FeString("/*anon*/");
}

FeString lineColOf(SourceLocation loc) {
  // Traces may be printed while no location manager is set up, hence the null test.
  return sourceLocManager ? sourceLocManager->lineColText(loc) : FeString("<noloc>");
}

const char* classNameOf(const CompoundType* ct) { return ct->name ? ct->name : "/*anonymous*/"; }

// The name of the last component of a possibly qualified name.
StringRef lastComponentName(const PQName* name) {
  while (name->isPQ_qualifier()) name = name->asPQ_qualifierC()->rest;
  // Only the unqualified tail is left here. An operator is looked up under its fakeName, and a
  // kind not listed yields null.
  switch (name->kind()) {
    case PQName::PQ_NAME:
      return name->asPQ_nameC()->name;
    case PQName::PQ_TEMPLATE:
      return name->asPQ_templateC()->name;
    case PQName::PQ_OPERATOR:
      return name->asPQ_operatorC()->fakeName;
    case PQName::PQ_VARIABLE:
      return name->asPQ_variableC()->var->name;
    default:
      return nullptr;
  }
}

// Whether `ancestor` is reached from `s` through parents (direct bases).
bool hasAncestor(const BaseClassSubobj* s, const BaseClassSubobj* ancestor) {
  // Compares addresses, so two separate subobjects of the same base class are distinct, and a
  // subobject is not its own ancestor.
  for (PtrListIter it(s->parents); !it.isDone(); it.adv()) {
    const BaseClassSubobj* parent = static_cast<const BaseClassSubobj*>(it.data());
    if (parent == ancestor || hasAncestor(parent, ancestor)) return true;
  }
  return false;
}

FeString ambiguousReference(StringRef name, const CompoundType* earlier,
                            const CompoundType* later) {
  return FeString("reference to `") + name + "' is ambiguous, because " +
         "it could either refer to " + classNameOf(earlier) + "::" + name + " or " +
         classNameOf(later) + "::" + name;
}

void traceFound(const CompoundType* ct, StringRef name) {
  traceStream("lookup") << "found " << classNameOf(ct) << "::" << name << std::endl;
}

// A depth-first walk of a class's subobject graph for one name. The first
// hit on a branch ends that branch; a hit in a subobject derived from the
// earlier hit's subobject replaces it, one in a base of it is dropped, and
// any other second hit is ambiguous.
class BaseSubobjectLookup {
 public:
  // What a class's own scope holds under the name, or null.
  typedef Variable* (*Finder)(CompoundType* ct, StringRef name, Env& env, LookupFlagSet flags);

  // `tracePrefix` goes in front of the DAG traces.
  BaseSubobjectLookup(Env& env, LookupFlagSet flags, Finder find, const char* tracePrefix)
      : env(env), flags(flags), find(find), tracePrefix(tracePrefix) {}

  // The visited marks live in the subobjects themselves, so callers run clearSubobjectVisits
  // first; marks left by an earlier walk would cut this one short. A subobject shared by several
  // paths is examined once.
  void walk(const PQName* name, BaseClassSubobj* subobj) {
    if (subobj->visited) return;
    subobj->visited = true;
    if (name->isPQ_qualifier()) {
      const PQ_qualifier* qualifier = name->asPQ_qualifierC();
      // Peels at most one qualifier per class, and only for this branch, since `name` is a local
      // pointer. For A::x walked from D, which derives from A, D's own scope is not asked; on
      // reaching A the name becomes x and A is searched.
      if (qualifier->qualifier && qualifier->qualifier == subobj->ct->name) name = qualifier->rest;
    }
    if (!name->isPQ_qualifier()) {
      const StringRef last = lastComponentName(name);
      if (Variable* v = find(subobj->ct, last, env, flags)) {
        traceFound(subobj->ct, last);
        reconcile(v, subobj, last);
        // Leaving here keeps the bases unvisited: a member of this class hides theirs.
        return;
      }
    }
    for (PtrListIter it(subobj->parents); !it.isDone(); it.adv()) {
      walk(name, static_cast<BaseClassSubobj*>(it.data()));
    }
  }

  // Null when nothing was found. After an ambiguity it still holds the earlier hit, so callers can
  // go on with an answer.
  Variable* result = nullptr;
  BaseClassSubobj* resultSubobj = nullptr;

 private:
  // Say B and C each derive non-virtually from A, and D from both. D then has two A subobjects
  // that yield the same Variable for a member s. That is one entity if s is static or a typedef,
  // but a non-static s is a different object in each, so it goes on to the ancestry tests and is
  // reported as ambiguous.
  void reconcile(Variable* v, BaseClassSubobj* subobj, StringRef name) {
    if (!result) {
      take(v, subobj);
    } else if (v == result && (v->flags & (DF_STATIC | DF_TYPEDEF))) {
      // one entity reached along two paths
    } else if (hasAncestor(subobj, resultSubobj)) {
      // Let V be a virtual base shared by C and B, with x declared in V and again in B. Walking
      // D's bases C then B hits V::x first and B::x second; V is an ancestor of B, so B::x hides
      // it and takes over.
      traceStream("lookup") << tracePrefix << "DAG ancestor conflict suppressed (v2 is lower)"
                            << std::endl;
      take(v, subobj);
    } else if (hasAncestor(resultSubobj, subobj)) {
      // The mirror case: with B walked before C, B::x already stands when V::x turns up through C,
      // and it is kept.
      traceStream("lookup") << tracePrefix << "DAG ancestor conflict suppressed (v1 is lower)"
                            << std::endl;
    } else {
      env.error(ambiguousReference(name, resultSubobj->ct, subobj->ct));
    }
  }

  void take(Variable* v, BaseClassSubobj* subobj) {
    result = v;
    resultSubobj = subobj;
  }

  Env& env;
  LookupFlagSet flags;
  Finder find;
  const char* tracePrefix;
};

Variable* findMember(CompoundType* ct, StringRef name, Env&, LookupFlagSet flags) {
  return filterVariable(static_cast<Variable*>(ct->variables.get(name)), flags);
}

Variable* findEnumTag(CompoundType* ct, StringRef name, Env& env, LookupFlagSet) {
  EnumType* et = ct->lookupEnum(name, env, LF_NONE);
  return et ? et->typedefVar : nullptr;
}

}  // namespace

// Access starts as public whatever the kind; names added later take curAccess as it stands at that
// moment.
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
  CompoundType* ct = parameterizedEntity->type->asCompoundTypeC();
  // takeDelegation clears only the class's side, so this scope may still name a class that has no
  // link, or a link to another scope. Only a link that still points here is cut, as the class
  // would otherwise keep a pointer to a dead scope.
  if (ct->parameterizingScope != this) return;
  traceStream("templateParams") << desc() << " removing delegation to " << ct->desc()
                                << std::endl;
  ct->parameterizingScope = nullptr;
  parameterizedEntity = nullptr;
}

// addVariable calls this only once a variable has really been stored, so refused duplicates and
// variables with broken types do not reach it.
void Scope::afterAddVariable(Variable*) {}

// ---- identity

bool Scope::isPermanentScope() const {
  // An unnamed class does not count. registerVariable uses this to decide whether a variable
  // records its scope.
  return isGlobalScope() || isNamespace() || (isClassScope() && curCompound->name);
}

bool Scope::isGlobalTemplateScope() const {
  return scopeKind == SK_TEMPLATE_PARAMS && parentScope && parentScope->isGlobalScope();
}

Variable* Scope::getTypedefName() const {
  if (isClassScope()) return curCompound->typedefVar;
  if (isNamespace()) return namespaceVar;
  return nullptr;
}

// The walk starts at `inner` itself, so a scope encloses itself; null gives false.
bool Scope::encloses(const Scope* inner) const {
  for (const Scope* s = inner; s; s = s->parentScope) {
    if (s == this) return true;
  }
  return false;
}

bool Scope::isWithinUninstTemplate() const {
  // Classes are tested all the way out, so a scope nested in a member function or inner class of a
  // parameterized template also answers true.
  for (const Scope* s = this; s; s = s->parentScope) {
    if (!s->curCompound) continue;
    const Variable* classVar = s->curCompound->typedefVar;
    const TemplateInfo* ti = classVar ? classVar->templateInfo() : nullptr;
    if (ti && ti->isParameterized()) return true;
  }
  return false;
}

bool Scope::isDelegated() const {
  // Only a class can be delegated to. A parameter scope tied to a function has an entity too, but
  // nothing points back at it.
  return parameterizedEntity && parameterizedEntity->type &&
         parameterizedEntity->type->isCompoundType();
}

Scope* Scope::delegatingScope() const {
  return isClassScope() ? curCompound->parameterizingScope : nullptr;
}

// Ties the scope once: a second call, or a class that already has a parameterizing scope, fails an
// assertion. The entity is also written into the parameters present now, so the scope has to be
// filled first; a parameter added later would not get it.
void Scope::setParameterizedEntity(Variable* entity) {
  xassert(!parameterizedEntity);
  xassert(isTemplateScope());
  parameterizedEntity = entity;
  if (CompoundType* ct = entity->type ? entity->type->ifCompoundType() : nullptr) {
    if (ct->parameterizingScope) xfailure("!curCompound->parameterizingScope");
    ct->parameterizingScope = this;
    traceStream("templateParams") << desc() << " now delegated to " << ct->desc() << std::endl;
  }
  for (PointerMapIter it(variables); !it.isDone(); it.adv()) {
    Variable* param = static_cast<Variable*>(it.value());
    xassert(!param->getParameterizedEntity());
    param->setParameterizedEntity(entity);
  }
}

// The class must have a parameter scope on entry, and delegatingScope answers null afterwards. The
// returned scope keeps its parameterizedEntity, which is why the destructor compares both sides.
Scope* Scope::takeDelegation() {
  xassert(isClassScope());
  Scope* ret = curCompound->parameterizingScope;
  xassert(ret);
  curCompound->parameterizingScope = nullptr;
  return ret;
}

// ---- texts

FeString Scope::desc() const {
  FeStringBuilder sb;
  const Variable* named = getTypedefName();
  if (isClassScope()) {
    sb << curCompound->toCString();
  } else if (named && named->name) {
    sb << scopeKindName(scopeKind) << ' ' << named->name;
  } else if (isGlobalScope()) {
    sb << "global scope";
  } else {
    sb << "anonymous " << scopeKindName(scopeKind) << " scope";
  }
  // The address tells apart scopes that share a name or have none.
  sb << " at ";
  sb.appendPointer(this);
  return sb.str();
}

void Scope::printDesc() const { std::printf("%s\n", desc().c_str()); }

// Recursion writes the outermost scope first, and the global scope contributes nothing, so class C
// in namespace N gives ::N::C. A scope on the way that is neither a class nor a namespace has no
// naming variable and fails an assertion.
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
    // Unnamed scopes are told apart by where they were declared.
    sb << "/*::anonymous@" << locationText(v->loc) << "*/";
  }

  const TemplateInfo* ti = isClassScope() ? v->templateInfo() : nullptr;
  if (ti) {
    if (ti->isPrimary()) {
      sb << ti->paramNamesToString();
    } else {
      auto appendArgs = [&](const STemplateArgumentList& args) {
        if (mangle) {
          appendMangledArgs(sb, args);
        } else {
          sb << templateArgsToString(args);
        }
      };
      // Two argument lists are written in this case, first those of the partial specialization it
      // came from and then its own.
      if (ti->isInstantiationOfPartialSpec()) {
        appendArgs(ti->instantiationOf->templateInfo()->arguments);
      }
      appendArgs(ti->arguments);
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
  // A kind assigned earlier is kept; only an unknown one is filled in.
  if (v->getScopeKind() == SK_UNKNOWN) v->setScopeKind(scopeKind);
  if (isPermanentScope()) v->scope = this;
  // addVariable prints this access in its trace, so registration comes before adding, as in
  // addVariableChecked.
  if (isClassScope()) v->setAccess(curAccess);
  // A template-parameter scope directly inside the global scope counts as global for what is
  // declared in it, but not for the template parameters themselves.
  if (isGlobalScope() || (isGlobalTemplateScope() && !v->hasFlag(DF_PARAMETER))) {
    v->setFlags(v->flags | DF_GLOBAL);
  }
}

// False means just one thing: the name is taken and forceReplace is off. A nameless variable skips
// that test and is not refused.
bool Scope::addVariable(Variable* v, bool forceReplace) {
  xassert(canAcceptNames);

  if (!v->hasFlag(DF_NAMESPACE)) {
    const bool broken = v->type->containsErrors();
    const char* kindWord = v->hasFlag(DF_TYPEDEF)       ? "typedef"
                           : v->type->isFunctionType() ? "function"
                                                        : "variable";
    if (isTracing("env")) {
      FeStringBuilder sb;
      if (broken) sb << "[cancel/error] ";
      sb << "added ";
      if (isClassScope()) sb << accessKeywordName(v->getAccess()) << " member ";
      sb << kindWord << " `" << (v->name ? v->name : "") << "' of type `" << v->type->toString()
         << "' at " << lineColOf(v->loc) << " to " << desc();
      traceStream("env") << sb << std::endl;
    }
    // Reports success although nothing is stored, so the caller sees no duplicate; a later lookup
    // here will not find the name through this variable.
    if (broken) return true;
  }

  if (!forceReplace && v->name && variables.get(v->name)) return false;
  variables.add(v->name, v);
  // Counts real insertions only, so comparing two counts shows whether a name was entered in
  // between. addTypeTag keeps the same rule.
  changeCount++;
  afterAddVariable(v);
  return true;
}

// For names that must be new: a duplicate fails the assertion instead of being reported. A
// variable with a broken type passes, though it is not stored.
void Scope::addVariableChecked(Variable* v) {
  registerVariable(v);
  const bool ok = addVariable(v, false);
  xassert(ok);
}

bool Scope::addCompound(CompoundType* ct) {
  xassert(canAcceptNames);
  xassert(ct->typedefVar);
  traceStream("env") << "added " << compoundKeywordName(ct->keyword) << " "
                     << (ct->name ? ct->name : "") << std::endl;
  // The class and its typedefVar each carry an access. addTypeTag sets the second from the same
  // curAccess, so the two agree.
  ct->access = curAccess;
  return addTypeTag(ct->typedefVar);
}

bool Scope::addEnum(EnumType* et) {
  xassert(canAcceptNames);
  xassert(et->typedefVar);
  traceStream("env") << "added enum " << (et->name ? et->name : "") << std::endl;
  et->access = curAccess;
  return addTypeTag(et->typedefVar);
}

bool Scope::addTypeTag(Variable* tag) {
  if (!tag->type->isEnumType() && !tag->type->isCompoundType()) {
    xfailure("tag->type->isEnumType() || tag->type->isCompoundType()");
  }
  tag->setAccess(curAccess);
  // Tags have their own map, so a struct and a function can share a name in one scope; only a
  // second tag of that name is refused.
  if (typeTags.get(tag->name)) return false;
  typeTags.add(tag->name, tag);
  changeCount++;
  return true;
}

// ---- looking up

Variable* Scope::lookupLocal(StringRef name, LookupFlagSet flags) const {
  // A tag query does not fall back to the variables. A types-only query tries the tags and then
  // the variables, where typedefs are kept. A plain query reads the variables alone, so a tag is
  // seen only if it was entered there too.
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

// True means ambiguous, and the caller stops. Under LF_LOOKUP_SET two different functions do not
// conflict: with f(int) from one namespace and f(char) from another, both go into the set while
// `found` keeps the first. The same entity reached twice is no conflict either.
bool Scope::mergeHit(FoundVariableSet& set, Variable*& found, Variable* v, Env& env,
                     LookupFlagSet flags) const {
  if (found && !Variable::isSameEntity(found, v)) {
    const bool overloads = (flags & LF_LOOKUP_SET) && found->type && v->type &&
                           found->type->isFunctionType() && v->type->isFunctionType();
    if (!overloads) {
      env.error(FeString("ambiguous lookup: `") + qualifiedNameOf(found) + "' vs. `" +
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
  // `found` may come in holding the scope's own hit, so a name made visible by a using directive
  // competes with the local one rather than being hidden by it.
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
      // A scope that has the name is not expanded. If A nominates B and B nominates C, a hit in B
      // keeps C out by this path, while a hit in another scope A nominates is still merged.
      continue;
    }
    for (int i = 0; i < s->usingEdges.length(); i++) {
      Scope* target = s->usingEdges[i];
      // Using directives may form cycles, so a scope is pushed only if it is neither visited nor
      // already waiting; without this the loop might not end.
      if (!onStack(visited, target) && !onStack(stack, target)) stack.push(target);
    }
  }
  return found;
}

Variable* Scope::lookupVariable(StringRef name, Env& env, LookupFlagSet flags) {
  FoundVariableSet set;
  return lookupVariable(set, name, env, flags);
}

Variable* Scope::lookupVariable(FoundVariableSet& set, StringRef name, Env& env,
                                LookupFlagSet flags) {
  // Inner-only lookup reads just this scope's variables, without using edges or bases. Other
  // lookups wrap the name in a temporary PQ_name and share lookupPQ.
  if (flags & LF_INNER_ONLY) {
    return filterAndCollect(set, static_cast<Variable*>(variables.get(name)), flags);
  }
  PQ_name unqualified(LOC_UNKNOWN, name);
  return lookupPQ(set, &unqualified, env, flags);
}

Variable* Scope::lookupPQ(const PQName* name, Env& env, LookupFlagSet flags) {
  FoundVariableSet set;
  return lookupPQ(set, name, env, flags);
}

Variable* Scope::lookupPQ(FoundVariableSet& set, const PQName* name, Env& env,
                          LookupFlagSet flags) {
  // A qualified name skips the scope's own map and edges. In a class its qualifiers are matched
  // against class names during the walk; in any other scope the result is null.
  if (!name->isPQ_qualifier()) {
    const StringRef last = lastComponentName(name);
    Variable* v = filterAndCollect(set, static_cast<Variable*>(variables.get(last)), flags);
    if (!(flags & LF_IGNORE_USING)) {
      // Qualified lookup follows edges only when the scope itself lacks the name. Unqualified
      // lookup consults the active edges even after a local hit, so that a clash is noticed.
      if (flags & LF_QUALIFIED) {
        if (!v && usingEdges.isNotEmpty()) v = searchUsingEdges(set, last, env, flags);
      } else if (activeUsingEdges.isNotEmpty()) {
        v = searchActiveUsingEdges(set, last, env, flags, v);
      }
    }
    if (v) return v;
  }
  if (!isClassScope()) return nullptr;

  curCompound->clearSubobjectVisits();
  BaseSubobjectLookup walk(env, flags, &findMember, "");
  walk.walk(name, &curCompound->subobj);
  // Added only after the walk, because a later hit can still replace an earlier one.
  if (walk.result) set.addExpandedIf(walk.result, flags);
  return walk.result;
}

Variable* Scope::lookupTypeTag(StringRef name, Env& env, LookupFlagSet flags) {
  Variable* tag = filterVariable(static_cast<Variable*>(typeTags.get(name)), flags);
  if (tag || (flags & LF_INNER_ONLY) || !isClassScope()) return tag;
  // Recursion through the direct bases stops in each at the first class that has the tag. Unlike
  // the subobject walks it compares the tags found, not subobjects, so one tag inherited along two
  // paths is no conflict. Two different tags are reported, and the first base's stays the answer.
  for (PtrListIter it(curCompound->bases.base()); !it.isDone(); it.adv()) {
    CompoundType* base = static_cast<BaseClass*>(it.data())->ct;
    Variable* hit = base->lookupTypeTag(name, env, flags);
    if (!hit) continue;
    if (!tag) {
      tag = hit;
    } else if (hit != tag) {
      env.error(FeString("ambiguous type tag: `") + qualifiedNameOf(tag) + "' vs. `" +
                              qualifiedNameOf(hit) + "'");
    }
  }
  return tag;
}

Variable* Scope::lookupTagOfKind(StringRef name, Env& env, LookupFlagSet flags,
                                 AtomicType::Tag kind, const char* notThatKind) {
  Variable* tag = lookupTypeTag(name, env, flags);
  // An absent tag gives null silently. A tag of the wrong kind gives null as well, but with an
  // error unless LF_SUPPRESS_ERROR is set.
  if (!tag || tag->type->isCVAtomicOfTag(kind)) return tag;
  if (!(flags & LF_SUPPRESS_ERROR)) env.error(FeString("`") + name + notThatKind);
  return nullptr;
}

CompoundType* Scope::lookupCompound(StringRef name, Env& env, LookupFlagSet flags) {
  Variable* tag = lookupTagOfKind(name, env, flags, AtomicType::T_COMPOUND,
                                  "' is not a struct/class/union");
  return tag ? tag->type->asCompoundTypeC() : nullptr;
}

EnumType* Scope::lookupEnum(StringRef name, Env& env, LookupFlagSet flags) {
  Variable* tag = lookupTagOfKind(name, env, flags, AtomicType::T_ENUM, "' is not an enum");
  return tag ? tag->type->asCVAtomicTypeC()->atomic->asEnumType() : nullptr;
}

EnumType* Scope::lookupPQEnum(const PQName* name, Env& env, LookupFlagSet flags) {
  if (!name->isPQ_qualifier()) {
    if (EnumType* et = lookupEnum(lastComponentName(name), env, flags)) return et;
  }
  if (!isClassScope()) return nullptr;

  curCompound->clearSubobjectVisits();
  BaseSubobjectLookup walk(env, flags, &findEnumTag, "(lookup enum) ");
  walk.walk(name, &curCompound->subobj);
  return walk.result ? walk.result->type->asCVAtomicTypeC()->atomic->asEnumType() : nullptr;
}

// The set has to be empty on entry: the assertion below ties a non-empty set to a hit made here.
void Scope::lookup(FoundVariableSet& set, StringRef name, Env& env, LookupFlagSet flags) {
  Variable* v = lookupLocal(name, flags);
  if (v) set.addExpanded(v);
  if (flags & LF_INNER_ONLY) return;

  if (!(flags & LF_IGNORE_USING)) {
    if (flags & LF_QUALIFIED) {
      if (!v && usingEdges.isNotEmpty()) {
        // LF_LOOKUP_SET is forced on so that overloads from several namespaces gather in the set
        // instead of being reported as ambiguous.
        v = searchUsingEdges(set, name, env, flags | LF_LOOKUP_SET);
      }
    } else if (activeUsingEdges.isNotEmpty()) {
      v = searchActiveUsingEdges(set, name, env, flags | LF_LOOKUP_SET, v);
    }
  }
  xassert((!!v) == set.isNotEmpty());
  if (set.isNotEmpty() || !isClassScope()) return;
  lookupInSubobjects(set, name, env, flags);
}

// Unlike BaseSubobjectLookup, this scan does not stop a branch at a hit, so hidden members of its
// bases come up too. If B derives from A and both declare f, B's f is met first and A's is then
// dropped, as A is an ancestor of B.
void Scope::lookupInSubobjects(FoundVariableSet& set, StringRef name, Env& env,
                               LookupFlagSet flags) {
  // Every subobject in turn, the class first, then its bases depth first.
  Variable* v = nullptr;
  PtrList subobjects;
  curCompound->collectSubobjects(subobjects);
  const BaseClassSubobj* foundIn = nullptr;
  for (PtrListIter it(subobjects); !it.isDone(); it.adv()) {
    const BaseClassSubobj* s = static_cast<const BaseClassSubobj*>(it.data());
    Variable* hit = s->ct->lookupLocal(name, flags | LF_LOOKUP_SET);
    if (!hit) continue;
    traceFound(s->ct, name);
    if (!v) {
      v = hit;
      foundIn = s;
    } else if (hit == v && (hit->flags & (DF_STATIC | DF_TYPEDEF | DF_ENUMERATOR))) {
      // one entity reached along two paths
    } else if (hasAncestor(s, foundIn)) {
      traceStream("lookup") << "DAG ancestor conflict suppressed (v2 is lower)" << std::endl;
      v = hit;
      foundIn = s;
    } else if (hasAncestor(foundIn, s)) {
      traceStream("lookup") << "DAG ancestor conflict suppressed (v is lower)" << std::endl;
    } else {
      env.error(ambiguousReference(name, foundIn->ct, s->ct));
      break;
    }
  }
  // Only the winner enters the set, after the scan, so hidden base members stay out. After an
  // ambiguity it is the earlier hit.
  if (v) set.addExpanded(v);
}

Variable* Scope::lookupSingle(StringRef name, Env& env, LookupFlagSet flags) {
  FoundVariableSet set;
  lookup(set, name, env, flags);
  // With several overloads in the set, the caller gets just the first.
  return set.isEmpty() ? nullptr : set.first();
}

// ---- using-directive edges

void Scope::addUsingEdge(Scope* target) {
  traceStream("using") << "added using-edge from " << desc() << " to " << target->desc()
                       << std::endl;
  // A passive edge is seen by qualified lookup and followed when closures are gathered; it affects
  // unqualified lookup only once active edges are made from it.
  usingEdges.push(target);
  target->usingEdgesRefct++;
}

void Scope::addActiveUsingEdge(Scope* target) {
  traceStream("using") << "added active-using-edge from " << desc() << " to " << target->desc()
                       << std::endl;
  // The same target may be added more than once. Each removal takes away one copy, so the target
  // stays visible until the last is gone.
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
      // The last edge fills the gap: removing A from [A, B, C] leaves [C, B]. The order of active
      // edges is therefore not preserved.
      activeUsingEdges[i] = activeUsingEdges.pop();
      return;
    }
  }
  xfailure("attempt to remove active-using edge not in the set");
}

void Scope::addActiveEdgesTo(Env& env, PtrList& targets) {
  for (PtrListIter it(targets); !it.isDone(); it.adv()) {
    Scope* target = static_cast<Scope*>(it.data());
    Scope* holder = env.findEnclosingScope(target);
    holder->addActiveUsingEdge(target);
    // The edge sits on the holder, but this scope keeps the record, so removeActiveUsingEdges can
    // undo exactly what this scope caused, even on holders that live on.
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

// Activates the target and whatever its using edges lead to. With edges from A to B, B to C and C
// to A, opening A gathers B and C; A is already in `seen`, which ends the cycle.
void Scope::addUsingEdgeTransitive(Env& env, Scope* target) {
  PtrTailList gathered;
  if (target != this) gathered.append(target);
  PtrList seen;
  seen.prepend(target);  // the target is not gathered again
  gatherUsingClosure(target, seen, gathered);
  addActiveEdgesTo(env, gathered);
}

// Activates this one target and does not follow its own using edges, unlike
// addUsingEdgeTransitive.
void Scope::scheduleActiveUsingEdge(Env& env, Scope* target) {
  PtrList single;
  single.append(target);
  addActiveEdgesTo(env, single);
}

void Scope::openScopeUsingEdges(Env& env) {
  // With the scope itself as target, the scopes its stored edges lead to become active, but the
  // scope gets no active edge to itself.
  if (usingEdges.isNotEmpty()) addUsingEdgeTransitive(env, this);
}

void Scope::removeActiveUsingEdges() {
  // Newest first, so that removeActiveUsingEdge often finds its edge at the end of the holder's
  // stack. The holders must still exist, and the destructor does not do this, so it has to be
  // called when the scope is closed.
  while (outstandingActiveEdges.isNotEmpty()) {
    const ActiveEdge edge = outstandingActiveEdges.pop();
    edge.holder->removeActiveUsingEdge(edge.target);
  }
}

}  // namespace norba
