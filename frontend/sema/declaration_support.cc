// What the declaration checks ask of the expression side: whether an object
// of a type may be declared in a place, how an initializer completes the
// declared type, whether a declarator's name was written in parentheses, and
// the class whose members a constructor's initialiser list names.
#include "frontend/base/exceptions.h"
#include "frontend/sema/declaration_checks.h"
#include "frontend/sema/env.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_tcheck";

const char* creationVerb(DeclaratorContext context) {
  switch (context) {
    case DC_EXCEPTIONSPEC:
      return "name in exception spec";
    case DC_E_CAST:
    case DC_E_KEYWORDCAST:
      return "cast to";
    case DC_E_SIZEOFTYPE:
      return "compute size of";
    default:
      return "create an object of";
  }
}

// `type` made an array of `size` elements; a reference stays a reference.
Type* withArraySize(Env& env, Type* type, int size) {
  if (type->isReference()) {
    return env.makeReferenceType(withArraySize(env, type->asReferenceType()->atType, size));
  }
  return env.typeFactory.setArraySize(env.currentLocation(), type->asArrayType(), size);
}

bool isArrayWithoutSize(const Type* t) {
  const Type* r = t->asRval();
  return r->isArrayType() && !r->asArrayTypeC()->hasSize();
}

// Whether an object of `type` is complete: a class must have its body and
// must not be one whose definition is being checked, an array must have its
// size (unless `sizeWaived`, for the outermost one) and complete elements.
bool isCompleteObject(Env& env, Type* type, bool sizeWaived) {
  for (Type* t = type;; t = t->asArrayType()->eltType) {
    if (t->isCompoundType()) {
      CompoundType* ct = t->asCompoundTypeC();
      return env.hasClassBody(ct) && !env.isBeingDefined(ct);
    }
    if (!t->isArrayType()) return true;
    if (t->asArrayType()->size == ArrayType::NO_SIZE && !(sizeWaived && t == type)) return false;
  }
}

// A non-static data member must be complete, so that no class holds an
// object of itself; the outermost array may lack its size (a flexible array
// member) unless sizes must be positive. A class defined again must not
// come to hold itself through a member either.
bool checkMemberType(Env& env, Type* type, StringRef name) {
  const FeString member = FeString("member `") + (name ? name : "") + "'";
  if (!isCompleteObject(env, type, !env.lang.strictArraySizes)) {
    env.error(member + " has incomplete type `" + type->toString() + "'");
    return false;
  }
  Type* element = type;
  while (element->isArrayType()) element = element->asArrayType()->eltType;
  if (!element->isCompoundType()) return true;
  if (const CompoundType* held = env.heldClassDefinedAgain(element->asCompoundTypeC())) {
    env.error(member + " of type `" + type->toString() + "' would make " +
              quotedName(held->name) + " hold an object of itself");
    return false;
  }
  return true;
}

}  // namespace

bool checkObjectCreation(Env& env, DeclFlagSet dflags, DeclaratorContext context, Type* type,
                         bool hasInitializer, StringRef name) {
  if (context == DC_D_FUNC || context == DC_TA_TYPE) return true;
  if (dflags & (DF_TYPEDEF | DF_EXTERN)) return true;
  if ((dflags & DF_STATIC) && context == DC_MR_DECL) return true;
  if (context == DC_MR_DECL) return checkMemberType(env, type, name);
  // The elements of an array are complete wherever an object is made, even
  // where the array's own size may come later.
  if (type->isArrayType() && !isCompleteObject(env, type, true)) {
    env.error(FeString("attempt to ") + creationVerb(context) + " incomplete type `" +
              type->toString() + "'");
    return false;
  }
  if (context == DC_TF_DECL && !hasInitializer && env.lang.tentativeDefinitions) return true;
  if (type->isArrayType() && (hasInitializer || context == DC_E_COMPOUNDLIT)) return true;
  return env.requireCompleteType(creationVerb(context), type);
}

void checkDeclaratorInitializer(Env& env, Declarator* declarator) {
  Initializer* init = declarator->init;
  xassert(init);
  Variable* var = declarator->var;
  init->tcheck(env, var->type);

  if (init->isIN_expr()) var->value = init->asIN_expr()->e;
  if (isArrayWithoutSize(var->type) && init->isIN_compound()) {
    const int count = env.initializerCount(env.currentLocation(), var->type,
                                           init->asIN_compound());
    var->type = withArraySize(env, var->type, count);
  }
  if (isArrayWithoutSize(var->type) && init->isIN_expr()) {
    Type* source = init->asIN_expr()->e->type;
    Type* tgt_type = source ? source->asRval() : nullptr;
    if (tgt_type && tgt_type->isArrayType()) {
      xassert(tgt_type->asArrayType()->hasSize());
      var->type = withArraySize(env, var->type, tgt_type->asArrayType()->size);
    }
  }
  Type* varType = var->type->asRval();
  if (varType->isArrayType() && declarator->type && declarator->type->asRval()->isArrayType()) {
    declarator->type = withArraySize(env, declarator->type, varType->asArrayType()->size);
  }
}

bool isNameInGrouping(const IDeclarator* declarator) {
  bool inGrouping = false;
  for (const IDeclarator* d = declarator; d; d = d->getBase()) {
    if (d->isD_pointer() || d->isD_reference() || d->isD_ptrToMember()) inGrouping = false;
    if (d->isD_grouping()) inGrouping = true;
  }
  return inGrouping;
}

CompoundType* memberInitClass(Env& env, Function* function, const char* reason) {
  Variable* var = function->nameAndParams->var;
  Scope* scope = var ? var->scope : nullptr;
  if (!scope || !scope->isClassScope()) {
    env.error(FeString(reason) + " are only valid for class member " +
                  "functions (constructors in particular)",
              EF_DISAMBIGUATING);
    return nullptr;
  }
  if (var->name != env.constructorSpecialName) {
    env.error(FeString(reason) + " are only valid for constructors", EF_DISAMBIGUATING);
    return nullptr;
  }
  return scope->curCompound;
}

void checkMemberInits(Env& env, Function* function) {
  Variable* var = function->nameAndParams->var;
  const bool isConstructor = var && var->name == env.constructorSpecialName;
  if (!function->inits && !isConstructor) return;
  CompoundType* ct = memberInitClass(env, function, "ctor member inits");
  if (!ct) return;
  for (MemberInit* init = function->inits; init; init = init->next) init->tcheck(env, ct);
}

}  // namespace norba
