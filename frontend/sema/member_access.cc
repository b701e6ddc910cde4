// The checks of member access: s.f (E_fieldAcc) and p->f (E_arrow, which
// becomes (*p).f), with the pseudo-destructor call x.~T() on an object that
// is not a class. A member is looked up in the class's scope; its type is
// an lvalue when the object is one. Qualified member names raise XUnimp.
#include "frontend/base/exceptions.h"
#include "frontend/sema/env.h"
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
  for (PtrListIter it(found.entries()); !it.isDone(); it.adv()) {
    Variable* member = static_cast<Variable*>(it.data());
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

Type* accessClassMember(Env& env, E_fieldAcc* access, CompoundType* ct, LookupFlagSet flags,
                        FoundVariableSet& candidates) {
  Type* objectType = access->obj->type;
  if (!env.requireCompleteType("access a member of", ct->typedefVar->type)) {
    return env.errorType();
  }
  PQName* name = access->fieldName;
  const StringRef text = name->getName();
  if (name->isPQ_qualifier() || (text && text[0] == '~')) {
    throwUnimplemented("a qualified or destructor name after . or ->", kAssertSource, __LINE__);
  }
  // The set collects every overload only under LF_LOOKUP_SET; the first
  // hit is returned either way.
  Variable* found = ct->lookupPQ(candidates, name, env, flags);
  if (found && candidates.isEmpty()) candidates.add(found);
  if (!found) {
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
  if (!(flags & LF_TEMPL_PRIMARY) && member->isInstantiation()) {
    throwUnimplemented("instantiating a function template's body", kAssertSource, __LINE__);
  }
  access->field = Env::followAliasesIfPlain(member);
  Type* fieldType = access->field->type;
  if (objectType->isReference() && !fieldType->isFunctionType()) {
    return lvalueType(env, fieldType);
  }
  return fieldType;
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
  if (name->isPQ_qualifier()) {
    throwUnimplemented("a qualified pseudo-destructor name", kAssertSource, __LINE__);
  }
  StringRef typeName = env.stringTable.add(text + 1);
  Variable* typeVar = env.findVariable(typeName, flags);
  if (!typeVar || !typeVar->hasFlag(DF_TYPEDEF)) {
    return env.error(FeString("no such type: ") + quotedName(typeName), EF_NONE);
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
