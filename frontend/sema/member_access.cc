// The checks of member access: s.f (E_fieldAcc) and p->f (E_arrow, which
// becomes (*p).f), with qualified member names (s.Q::f, s.::f), destructor
// names (s.~T) and the pseudo-destructor call x.~T() on an object that is
// not a class. A member is looked up in the class's scope, or in the scope
// a qualifier names; a name before "::" or after "~" is looked up both in
// the current scope and in the object's class, and the two must agree. A
// member's type is an lvalue when the object is one.
#include "frontend/base/exceptions.h"
#include "frontend/sema/env.h"
#include "frontend/sema/template_body_instantiation.h"
#include "frontend/sema/expression_checks.h"
#include "frontend/sema/operator_checks.h"
#include "frontend/sema/qualified_names.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_tcheck";

FeString quoted(const FeString& text) { return FeString("`") + text + "'"; }

// "struct S", "type `int'", "object of type `int'", ... as messages name a
// variable.
// The name with the scopes around it, without a leading "::".
FeString scopedName(const Variable* v) {
  if (!v->scope || v->scope->scopeKind == SK_GLOBAL) return v->name ? v->name : "";
  return v->scope->fullyQualifiedName(false) + "::" + (v->name ? v->name : "");
}

FeString describeVariable(const Variable* v) {
  if (v->hasFlag(DF_NAMESPACE)) return FeString("namespace ") + scopedName(v);
  if (v->hasFlag(DF_TYPEDEF)) {
    if (v->type->isCompoundType()) {
      return FeString(compoundKeywordName(v->type->asCompoundTypeC()->keyword)) + " " +
             scopedName(v);
    }
    return FeString("type ") + quoted(v->type->toString());
  }
  if (v->type->isFunctionType()) return FeString("function of type ") + quoted(v->type->toString());
  return FeString("object of type ") + quoted(v->type->toString());
}

// Members reached through a scope other than the class's own must belong to
// a single base subobject of it.
bool membersBelongToClass(Env& env, CompoundType* ct, const FoundVariableSet& found,
                          StringRef name) {
  for (FoundVariableIter it(found); !it.isDone(); it.adv()) {
    Variable* member = it.data();
    if (member->scope == ct) continue;
    if (!member->scope || !member->scope->isClassScope()) {
      env.error(FeString("field ") + quotedName(name) + " is not a class member", EF_NONE);
      return false;
    }
    CompoundType* owner = member->scope->curCompound;
    const int subobjects = ct->countBaseSubobjects(owner);
    if (subobjects == 0) {
      env.error(FeString("field ") + quotedName(name) + " is a member of " +
                    describeVariable(owner->typedefVar) + ", which is not a base class of " +
                    describeVariable(ct->typedefVar),
                EF_NONE);
      return false;
    }
    if (subobjects > 1 && !member->hasFlag(DF_STATIC)) {
      env.error(FeString("field ") + quotedName(name) +
                    " ambiguously refers to elements of multiple base class subobjects",
                EF_NONE);
      return false;
    }
  }
  return true;
}

// The scope a class typedef or a namespace names, or null.
Scope* denotedScope(Variable* v) {
  if (v->hasFlag(DF_NAMESPACE)) return v->scope;
  if (v->hasFlag(DF_TYPEDEF) && v->type->isCompoundType()) return v->type->asCompoundTypeC();
  return nullptr;
}

bool isClassTypedef(const Variable* v) {
  return v->hasFlag(DF_TYPEDEF) && v->type->isCompoundType();
}

bool hasDependentType(const Variable* v) { return v && v->type && v->type->isGeneralDependent(); }

// The scope that `v`, a class typedef or a namespace, names; for a
// `qualifier` with template arguments, the class template applied to them.
// Null after a reported error or, with `dependent` set, when the scope
// depends on a template parameter.
Scope* scopeNamed(Env& env, Variable* v, const PQ_qualifier* qualifier, bool& dependent) {
  if (!v || !qualifier || !qualifier->templArgs) return v ? denotedScope(v) : nullptr;
  return env.scopeOfNamedQualifier(v, qualifier, dependent, LF_NONE);
}

// A name written before "::" or after "~" in a member name, looked up in
// the current scope (with `currentFlags`) and in the object's class `ct`
// (with `classFlags`): it must name a class there (or, with
// `namespacesToo`, a namespace in the current scope), and one class or
// namespace when found in both; a `qualifier` with template arguments
// applies them to the class template it names. `chosen` receives the
// scope. Returns null to go on, or the type that ends the check: the
// dependent type, or the error type after a report.
Type* lookupInBothPlaces(Env& env, E_fieldAcc* access, CompoundType* ct, StringRef name,
                         LookupFlagSet currentFlags, LookupFlagSet classFlags,
                         bool namespacesToo, const PQ_qualifier* qualifier, Scope*& chosen) {
  Variable* current = env.findVariable(name, currentFlags);
  Variable* inClass = ct->lookupVariable(name, env, classFlags);
  if (hasDependentType(current) || hasDependentType(inClass)) return env.dependentType();

  const FeString accessText = access->exprToString();
  const FeString objectText = access->obj->exprToString();
  if (current && !(isClassTypedef(current) || (namespacesToo && current->hasFlag(DF_NAMESPACE)))) {
    return env.error(FeString("in ") + accessText + ", when " + name +
                         " is found in the current scope, it must be " +
                         (namespacesToo ? "a class or namespace" : "a class") + ", not " +
                         describeVariable(current),
                     EF_NONE);
  }
  if (inClass && !isClassTypedef(inClass)) {
    return env.error(FeString("in ") + accessText + ", when " + name + " is found in the class of " +
                         objectText + ", it must be a class, not " + describeVariable(inClass),
                     EF_NONE);
  }
  if (!current && !inClass) {
    return env.error(FeString(namespacesToo ? "no such scope " : "no such class ") +
                         quotedName(name),
                     EF_NONE);
  }
  // Arguments are applied once per class named: a failure is reported once.
  bool dependent = false;
  Scope* currentScope = scopeNamed(env, current, qualifier, dependent);
  if (dependent) return env.dependentType();
  if (current && !currentScope) return env.errorType();
  const bool sameName = current && inClass && denotedScope(current) == denotedScope(inClass);
  Scope* classScope = sameName ? currentScope : scopeNamed(env, inClass, qualifier, dependent);
  if (dependent) return env.dependentType();
  if (inClass && !classScope) return env.errorType();
  if (current && inClass && currentScope != classScope) {
    return env.error(FeString("in ") + accessText + ", " + name +
                         " was found in the current scope as " + describeVariable(current) +
                         ", and also in the class of " + objectText + " as " +
                         describeVariable(inClass) + ", but they must be the same",
                     EF_NONE);
  }
  chosen = current ? currentScope : classScope;
  return nullptr;
}

// Collects in `candidates` what the member name denotes in the class `ct`;
// returns null to go on, or the type that ends the check.
Type* lookupMemberName(Env& env, E_fieldAcc* access, CompoundType* ct, LookupFlagSet flags,
                       FoundVariableSet& candidates) {
  PQName* name = access->fieldName;
  const StringRef text = name->getName();
  if (name->isPQ_qualifier()) {
    PQ_qualifier* qualifier = name->asPQ_qualifier();
    if (!qualifier->qualifier) {
      env.lookupPQ(candidates, name, flags);
      return nullptr;
    }
    const LookupFlagSet scopeFlags = LF_SELFNAME | LF_TYPES_NAMESPACES;
    Scope* scope = nullptr;
    if (Type* stop = lookupInBothPlaces(env, access, ct, qualifier->qualifier, scopeFlags,
                                        scopeFlags, true, qualifier, scope)) {
      return stop;
    }
    env.lookupPQ(candidates, qualifier->rest, flags, scope);
    return nullptr;
  }
  if (text && text[0] == '~') {
    Scope* classScope = nullptr;
    if (Type* stop = lookupInBothPlaces(env, access, ct, env.stringTable.add(text + 1), flags,
                                        flags, false, nullptr, classScope)) {
      return stop;
    }
    CompoundType* named = classScope->curCompound;
    const StringRef destructor = env.stringTable.add((FeString("~") + named->name).c_str());
    Variable* found = named->lookupVariable(candidates, destructor, env, flags);
    if (found && candidates.isEmpty()) candidates.add(found);
    return nullptr;
  }
  // The set collects every overload only under LF_LOOKUP_SET; the first
  // hit is returned either way.
  Variable* found = ct->lookupPQ(candidates, name, env, flags);
  if (found && candidates.isEmpty()) candidates.add(found);
  return nullptr;
}

Type* accessClassMember(Env& env, E_fieldAcc* access, CompoundType* ct, LookupFlagSet flags,
                        FoundVariableSet& candidates) {
  Type* objectType = access->obj->type;
  if (!env.requireCompleteType("access a member of", ct->typedefVar->type)) {
    return env.errorType();
  }
  const StringRef text = access->fieldName->getName();
  if (Type* stop = lookupMemberName(env, access, ct, flags, candidates)) return stop;
  if (candidates.isEmpty()) {
    return env.errorForType(objectType->asRval(),
                            FeString("there is no member called ") + quotedName(text) + " in " +
                                quoted(objectType->asRval()->toString()));
  }
  if (!membersBelongToClass(env, ct, candidates, text)) return env.errorType();

  Variable* member = candidates.first();
  if (member->hasFlag(DF_TYPEDEF)) {
    return env.errorForType(objectType->asRval(),
                            FeString("member ") + quotedName(text) + " is a typedef!");
  }
  if (!(flags & LF_TEMPL_PRIMARY)) requireFunctionBody(env, member);
  requireStaticMemberInit(env, member);
  access->field = Env::followAliasesIfPlain(member);
  Type* fieldType = access->field->type;
  if (objectType->isReference() && !fieldType->isFunctionType()) {
    return lvalueType(env, fieldType);
  }
  return fieldType;
}

// The last qualifier of a qualified name.
PQ_qualifier* lastQualifier(PQName* name) {
  PQ_qualifier* last = nullptr;
  for (; name->isPQ_qualifier(); name = name->asPQ_qualifier()->rest) {
    last = name->asPQ_qualifier();
  }
  return last;
}

// The scope that the qualifiers of `name` before `stop` name, or null when
// one of them names no class or namespace. None before it: `noneScope`.
Scope* scopeBefore(Env& env, PQName* name, const PQ_qualifier* stop, Scope* noneScope) {
  Scope* scope = noneScope;
  for (; name != stop; name = name->asPQ_qualifier()->rest) {
    const PQ_qualifier* q = name->asPQ_qualifierC();
    if (!q->qualifier) {
      scope = env.globalScopeOnStack();
      continue;
    }
    Variable* v = env.lookupQualifierName(scope, q->qualifier, LF_NONE);
    scope = v ? denotedScope(v) : nullptr;
    if (!scope) return nullptr;
  }
  return scope;
}

// Q::...::t1::~T after an object of the non-class type `t`: t1 and T must
// name types, the same one. `typeVar` receives T's variable.
Type* checkQualifiedPseudoDestructor(Env& env, PQName* name, Type* t, StringRef typeName,
                                     LookupFlagSet flags, Variable*& typeVar) {
  PQ_qualifier* secondLast = lastQualifier(name);
  xassert(secondLast);
  if (secondLast->templArgs) {
    return env.error(
        "cannot have templatized qualifier as second-to-last element of RHS of . or -> when LHS "
        "is not a class",
        EF_NONE);
  }
  xassert(secondLast->qualifier);
  // t1 and T are looked up where the qualifiers before t1 lead, else from
  // the current scope.
  Scope* scope = scopeBefore(env, name, secondLast, nullptr);
  const bool enclosed = name != secondLast;
  Variable* t1 = nullptr;
  if (!enclosed || scope) {
    t1 = env.lookupQualifierName(scope, secondLast->qualifier, LF_NONE);
    typeVar = scope ? scope->lookupVariable(typeName, env, flags) : env.findVariable(typeName, flags);
  }
  if (!t1 || !t1->hasFlag(DF_TYPEDEF)) {
    return env.error(FeString("no such type: ") + quotedName(secondLast->qualifier), EF_NONE);
  }
  if (!typeVar || !typeVar->hasFlag(DF_TYPEDEF)) {
    return env.error(FeString("no such type: ") + quotedName(typeName), EF_NONE);
  }
  if (!t1->type->equalsUnderFlags(typeVar->type)) {
    return env.error(FeString("in . or -> expression, when LHS is non-class type (its type is `") +
                         t->toString() +
                         "'), a qualified RHS must be of the form Q :: t1 :: ~t2 where t1 and t2 "
                         "are the same type, but t1 is `" +
                         t1->type->toString() + "' and t2 is `" + typeVar->type->toString() + "'",
                     EF_NONE);
  }
  return nullptr;
}

// x.~T() on an object of a type that is no class: T must name that type.
Type* accessPseudoDestructor(Env& env, E_fieldAcc* access, Type* t, LookupFlagSet flags) {
  PQName* name = access->fieldName;
  const StringRef text = name->getName();
  if (!text || text[0] != '~' || !name->getUnqualifiedName()->isPQ_name()) {
    return env.errorForType(
        t, name->loc,
        FeString("RHS of . or -> must be of the form \"~ identifier\" if the LHS is not a "
                 "class; the LHS is `") +
            t->toString() + "'");
  }
  StringRef typeName = env.stringTable.add(text + 1);
  Variable* typeVar = nullptr;
  if (name->isPQ_qualifier()) {
    if (Type* stop = checkQualifiedPseudoDestructor(env, name, t, typeName, flags, typeVar)) {
      return stop;
    }
  } else {
    typeVar = env.findVariable(typeName, flags);
    if (!typeVar || !typeVar->hasFlag(DF_TYPEDEF)) {
      return env.error(FeString("no such type: ") + quotedName(typeName), EF_NONE);
    }
  }
  if (!t->equalsUnderFlags(typeVar->type, BaseType::EF_IGNORE_TOP_CV)) {
    return env.error(FeString("in . or -> expression, when LHS is non-class type, its type "
                              "must be the same (modulo cv qualifiers) as the RHS; but the "
                              "LHS type is `") +
                         t->toString() + "' and the RHS type is `" + typeVar->type->toString() +
                         "'",
                     EF_NONE);
  }
  return env.makeDestructorType(name->loc, nullptr);
}

}  // namespace

Type* checkFieldAccess(Env& env, E_fieldAcc* access, LookupFlagSet flags,
                       FoundVariableSet& candidates) {
  access->obj->tcheck(env, access->obj);
  tcheckPQName(env, access->fieldName, nullptr, LF_NO_DENOTED_SCOPE);
  const StringRef text = access->fieldName->getName();
  const bool destructorName = text && text[0] == '~';
  flags |= LF_SELFNAME;

  Type* objectType = access->obj->type;
  if (objectType->containsGeneralDependent()) {
    return destructorName ? env.getSimpleType(ST_VOID) : env.dependentType();
  }
  Type* t = objectType->asRval();
  if (t->isCompoundType()) {
    return accessClassMember(env, access, t->asCompoundTypeC(), flags, candidates);
  }
  return accessPseudoDestructor(env, access, t, flags);
}

Type* checkArrow(Env& env, Expression*& slot, LookupFlagSet flags,
                 FoundVariableSet& candidates) {
  E_arrow* arrow = slot->asE_arrow();
  // Readings of an ambiguous construct can share this node through different
  // parents; once one reading has turned it into a field access, another that
  // reaches it has nothing left to check and is rejected.
  if (arrow->obj == nullptr) return env.error("the member access belongs to another reading");
  arrow->obj->tcheck(env, arrow->obj);
  while (!arrow->obj->type->containsGeneralDependent()) {
    if (!tryUnaryOperatorOverload(env, arrow->obj, arrow->obj, OP_ARROW)) break;
  }
  // The field access takes over the object and the name; the arrow leaves
  // the tree.
  E_fieldAcc* access = new E_fieldAcc(new E_deref(arrow->obj), arrow->fieldName);
  arrow->obj = nullptr;
  arrow->fieldName = nullptr;
  slot = access;
  return checkFieldAccess(env, access, flags, candidates);
}

Type* E_fieldAcc::itcheck(Env& env, Expression*&) {
  FoundVariableSet candidates;
  return checkFieldAccess(env, this, LF_NONE, candidates);
}

Type* E_arrow::itcheck(Env& env, Expression*& replacement) {
  FoundVariableSet candidates;
  return checkArrow(env, replacement, LF_NONE, candidates);
}

}  // namespace norba
