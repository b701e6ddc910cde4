// Declaring names: entering variables and tags into scopes, deciding whether
// a declaration introduces, redeclares or overloads an entity or conflicts
// with one, and merging redeclarations (definitions, array sizes, default
// arguments, the declarations of main).
#include <ostream>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/text_utils.h"
#include "frontend/base/trace.h"
#include "frontend/sema/declaration_checks.h"
#include "frontend/sema/default_argument_checker.h"
#include "frontend/sema/env.h"
#include "frontend/sema/variable.h"
#include "frontend/types/enum_type.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_env";

// A null name prints as an empty string, so messages and traces can be built for unnamed
// declarations.
const char* nameOf(StringRef name) { return name ? name : ""; }

FeString typeText(const Type* t) { return FeString("`") + t->toString() + "'"; }

// The test for a null type comes first because a namespace is a Variable without a type. Callers
// can therefore ask this of whatever prior a lookup returns.
bool isFunction(const Variable* v) { return v->type && v->type->isFunctionType(); }

// isArrayType() must be tested before the cast to reach the size.
bool isUnsizedArray(const Type* t) {
  return t->isArrayType() && t->asArrayTypeC()->size == ArrayType::NO_SIZE;
}

}  // namespace

// ---------------------------------------------------------------- entering

bool Env::addingBlocked(const char* what, StringRef name) {
  // True means the caller must leave the scope alone. While an ambiguity is being resolved, a
  // reading that already has disambiguating errors may be dropped, and names it entered would stay
  // behind for the other reading.
  if (!disambiguatingErrorsWhileDisambiguating()) return false;
  traceStream("env") << "not adding " << what << " " << quotedName(name)
                     << " because there are disambiguating errors" << std::endl;
  return true;
}

// True when entering is blocked as well as on success, so a caller that reports a collision on
// false stays silent during disambiguation. The variable is not in the scope in that case.
bool Env::enterVariable(Variable* v, bool forceReplace) {
  if (addingBlocked("variable", v->name)) return true;
  return enterVariableInScope(acceptingScope(v->flags), v, forceReplace);
}

// Registration comes first and happens even if the name then collides. False means the name is
// taken and forceReplace did not displace it; variableAdded runs only for a variable that really
// went in.
bool Env::enterVariableInScope(Scope* s, Variable* v, bool forceReplace) {
  s->registerVariable(v);
  if (!s->addVariable(v, forceReplace)) return false;
  variableAdded(s, v);
  return true;
}

// Without a prior the variable is entered normally, and a collision is an internal failure,
// because the caller has just said that the name is free. With a prior, v is reached through the
// overload set the two now share: it is registered in its scope but not added under its name.
void Env::addVariableWithOload(Variable* prior, Variable* v) {
  if (!prior) {
    if (!enterVariable(v)) xfailure("collision in addVariableWithOload");
    return;
  }
  OverloadSet* set = prior->getOrCreateOverloadSet(typeFactory);
  set->addMember(v);
  v->overloadSet = set;
  acceptingScope(v->flags)->registerVariable(v);
  traceStream("ovl") << "overloaded " << quotedName(prior->name) << ": " << typeText(prior->type)
                     << " and " << typeText(v->type) << std::endl;
}

// Tags go to the scope that accepts tags, which is asked for separately from the one that accepts
// variables. As in enterVariable, a blocked entry reports true.
bool Env::enterClassTag(CompoundType* ct) {
  if (addingBlocked("compound", ct->name)) return true;
  return tagAcceptingScope()->addCompound(ct);
}

bool Env::enterEnumTag(EnumType* et) {
  if (addingBlocked("enum", et->name)) return true;
  return tagAcceptingScope()->addEnum(et);
}

bool Env::enterTypeTag(Variable* tag) {
  if (addingBlocked("type tag", tag->name)) return true;
  return tagAcceptingScope()->addTypeTag(tag);
}

// ---------------------------------------------------------------- overloads

OverloadSet* Env::overloadSetForDeclaration(Variable*& prior, Type* type) {
  // A null result means that the declaration does not overload, and prior is then left as it was
  // for the redeclaration checks. The global main is excluded by name, so a second main is handled
  // as a redeclaration even when its parameters differ.
  if (!lang.overloadResolution || !prior) return nullptr;
  if (prior->name == mainName && prior->hasFlag(DF_GLOBAL)) return nullptr;
  if (!isFunction(prior) || !type->isFunctionType()) return nullptr;

  // Conversion operators share one name and differ in the type they convert to, so their types
  // must match exactly. A looser comparison could take two different operators for the same one.
  const BaseType::EqFlags flags = prior->name == conversionOperatorName
                                      ? BaseType::EF_EXACT
                                      : static_cast<BaseType::EqFlags>(43);
  // Equivalent types normally mean a redeclaration. The exception is a pair of which just one is a
  // template: with prior `void f(int)` and a new declaration inside a template parameter scope,
  // the flags are false and true, they differ, and the new function overloads.
  if (equivalentTypes(prior->type, type, flags)) {
    const TemplateInfo* ti = prior->templateInfo();
    const bool priorParameterized = ti && ti->isParameterized();
    const bool inTemplateParams = innermostScope()->scopeKind == SK_TEMPLATE_PARAMS;
    if (priorParameterized == inTemplateParams) return nullptr;
  }
  traceStream("ovl") << "overloaded " << quotedName(prior->name) << ": " << typeText(prior->type)
                     << " and " << typeText(type) << std::endl;
  OverloadSet* set = prior->getOrCreateOverloadSet(typeFactory);
  // Clearing the caller's prior is what makes declareName skip redeclarationOf and put the new
  // variable into the returned set.
  prior = nullptr;
  return set;
}

Variable* Env::matchingOverload(OverloadSet* set, FunctionType* ft, CvQualifiers receiverCV) {
  // Inside an uninstantiated template the comparison uses one more flag bit than elsewhere, so the
  // same two types can compare differently in the two modes.
  const BaseType::EqFlags flags =
      static_cast<BaseType::EqFlags>(inUninstantiatedTemplate ? 15 : 14);
  for (PtrListIter it(set->members()); !it.isDone(); it.adv()) {
    Variable* member = static_cast<Variable*>(it.data());
    FunctionType* memberType = member->type->asFunctionType();
    // The receiver's cv-qualifiers are compared apart from the types, so `f()` and `f() const`
    // remain two members. The first match wins, and null means that the set holds no such
    // signature.
    if (equivalentTypes(memberType, ft, flags) && memberType->getReceiverCV() == receiverCV) {
      return member;
    }
  }
  return nullptr;
}

Variable* Env::matchingOverload(OverloadSet* set, FunctionType* ft) {
  return matchingOverload(set, ft, ft->getReceiverCV());
}

// Looks in s alone, not in enclosing scopes. If the name is overloaded but no member has this
// signature, the variable found by name is returned, so a non-null result does not prove that the
// types agree.
Variable* Env::findForDeclaration(Scope* s, StringRef name, Type* type, CvQualifiers receiverCV) {
  Variable* prior = s->lookupVariable(name, *this, LF_INNER_ONLY | LF_SELFNAME);
  if (prior && prior->overloadSet && type->isFunctionType()) {
    if (Variable* match =
            matchingOverload(prior->overloadSet, type->asFunctionType(), receiverCV)) {
      prior = match;
    }
  }
  return prior;
}

// ---------------------------------------------------------------- declaring

Variable* Env::declareImplicitFunction(StringRef name) {
  // Builds `int name()` with its parameters marked as unknown. isImplicitlyDeclaredFunctionType
  // recognises exactly this shape, and typesMayDiffer also needs the DF_FORWARD given below, so
  // the three have to change together.
  FunctionType* ft = makeFunctionType(getSimpleType(ST_INT));
  ft->flags = ft->flags | FF_NO_PARAM_INFO;
  finishParameters(ft);
  // The function goes into the global scope whatever scope the call is in. The null prior skips
  // all redeclaration checks, so the caller must already know that the name is undeclared.
  return declareName(currentLocation(), name, ft, DF_FORWARD, globalScopeOnStack(), nullptr,
                     nullptr, nullptr);
}

// Tests and also records: an initialized redeclaration marks the prior as initialized. With
// tentative definitions on, `int x;` followed by `int x = 3;` returns true and sets the mark, and
// a further `int x = 4;` then returns false. Call it once per declaration, and only when both
// sides are definitions.
bool Env::globalsMayBeRedefined(Variable* prior, DeclFlagSet dflags) {
  if (!lang.tentativeDefinitions || !prior->hasFlag(DF_GLOBAL)) return false;
  if (dflags & DF_INITIALIZED) {
    if (prior->hasFlag(DF_INITIALIZED)) return false;
    prior->addFlags(DF_INITIALIZED);
  }
  return !isFunction(prior);
}

// When just one of two arrays has a size, only the element types count, so `int a[]` agrees with
// `int a[10]`. With sizes on both sides, or on neither, the full comparison below decides. That
// one ignores cv-qualifiers on parameters: `void f(const int)` redeclares `void f(int)`.
bool Env::declarationTypesEquivalent(Type* a, Type* b, BaseType::EqFlags flags) {
  if (a->isArrayType() && b->isArrayType() && isUnsizedArray(a) != isUnsizedArray(b)) {
    return equivalentTypes(a->asArrayType()->eltType, b->asArrayType()->eltType);
  }
  return equivalentTypes(a, b, flags | BaseType::EF_IGNORE_PARAM_CV);
}

bool Env::isImplicitlyDeclaredFunctionType(const FunctionType* ft) {
  return ft->retType->isSimple(ST_INT) && ft->params.isEmpty() && ft->hasFlag(FF_NO_PARAM_INFO);
}

Variable* Env::declareName(SourceLocation loc, StringRef name, Type* type, DeclFlagSet dflags,
                           Scope* scope, CompoundType* enclosingClass, Variable* prior,
                           OverloadSet* overloadSet) {
  // With no prior the name is new, or the caller has chosen an overload set, and the code goes
  // straight to creating the variable. Otherwise redeclarationOf classifies the pair and has
  // reported any error by the time it returns.
  bool forceReplace = false;
  if (prior) {
    switch (redeclarationOf(loc, prior, type, dflags, scope, enclosingClass)) {
      case Redeclaration::SAME_ENTITY:
        return mergeRedeclaration(loc, prior, type, dflags);
      case Redeclaration::REPLACES_PRIOR:
        forceReplace = true;
        break;
      case Redeclaration::ALIAS_TAKEN_OVER:
        return prior;
      case Redeclaration::CONFLICT: {
        // After a conflict the caller still gets a variable of the declared type to work with. It
        // is registered but not added under its name, so lookups go on finding the prior.
        Variable* stray = newVariable(loc, name, type, dflags);
        scope->registerVariable(stray);
        return stray;
      }
    }
  }

  Variable* v = newVariable(loc, name, type, dflags);
  scope->registerVariable(v);
  // The member and the set must point at each other, since matchingOverload walks the set while
  // findForDeclaration starts from a variable's overloadSet. The scope's entry for the name is
  // left alone because it already leads to the set.
  if (overloadSet) {
    overloadSet->addMember(v);
    v->overloadSet = overloadSet;
    traceStream("ovl") << "overload set for " << nameOf(name) << " now has " << overloadSet->count()
                       << " elements" << std::endl;
  } else if (!type->isError()) {
    // Reached only for types other than the error type; a variable of error type is returned
    // without its name being entered. The same holds while disambiguating errors are present, so a
    // returned variable is not proof that the name can be looked up.
    if (disambiguatingErrorsWhileDisambiguating()) {
      traceStream("env") << "not adding D_name " << quotedName(name)
                         << " because there are disambiguating errors" << std::endl;
    } else if (scope->addVariable(v, forceReplace)) {
      variableAdded(scope, v);
    }
  }
  return v;
}

Env::Redeclaration Env::redeclarationOf(SourceLocation loc, Variable* prior, Type* type,
                                        DeclFlagSet dflags, Scope* scope,
                                        CompoundType* enclosingClass) {
  // The order of the tests below matters: definitions and class members come first, then the cases
  // where the prior gives way, and the types are compared last. Moving the type comparison up
  // would report differences for priors that are simply to be replaced.
  const bool priorIsType = prior->hasFlag(DF_TYPEDEF);
  const bool newIsType = (dflags & DF_TYPEDEF) != 0;
  const FeString priorLoc = locationText(prior->loc);

  // Two typedefs skip the duplicate checks, so `typedef int T;` may be repeated and is judged by
  // its type alone.
  if (!(priorIsType && newIsType)) {
    // globalsMayBeRedefined stands last because it can mark the prior as initialized; it must run
    // only when both declarations are definitions.
    if (prior->hasFlag(DF_DEFINITION) && (dflags & DF_DEFINITION) &&
        !globalsMayBeRedefined(prior, dflags)) {
      error(FeString("duplicate definition for ") + quotedName(prior->name) + " of type " +
                typeText(prior->type) + "; previous at " + priorLoc,
            unconditionalFlags());
      return Redeclaration::CONFLICT;
    }
    // A prior of dependent type cannot be compared yet. The new declaration is kept out without a
    // message.
    if (prior->type && prior->type->isSimple(ST_DEPENDENT)) return Redeclaration::CONFLICT;
    const bool priorIsImplicitTypedef = priorIsType && prior->hasFlag(DF_IMPLICIT);
    // Within a class body a member may be declared once, so any repetition is an error. Exempt are
    // the second pass over the class, which meets the same members again, and a prior that is only
    // the implicit typedef of a nested tag: after `struct B {};` a member `int B;` gets past here
    // and replaces the typedef further down.
    if (enclosingClass && !inClassSecondPass && !priorIsImplicitTypedef) {
      if (prior->usingAliasTarget()) {
        traceStream("env") << "hiding imported alias " << nameOf(prior->name) << std::endl;
        // The alias variable is turned into the new member in place, so the scope's entry for the
        // name stays valid. Every trace of the imported entity has to go, including its function
        // definition and alias link, or the member would still resolve to the target.
        prior->loc = loc;
        prior->type = type;
        prior->setFlags(dflags);
        prior->funcDefn = nullptr;
        prior->setUsingAlias(nullptr);
        scope->registerVariable(prior);
        return Redeclaration::ALIAS_TAKEN_OVER;
      }
      if (prior->hasFlag(DF_SELFNAME) && lang.memberNamedLikeClass) {
        traceStream("env") << "allowing member " << quotedName(prior->name)
                           << " with same name as class" << std::endl;
        return Redeclaration::REPLACES_PRIOR;
      }
      error(FeString("duplicate member declaration of ") + quotedName(prior->name) + " in " +
                enclosingClass->toCString() + "; previous at " + priorLoc,
            unconditionalFlags());
      return Redeclaration::CONFLICT;
    }
  }

  // A built-in allocation function gives way to the user's declaration. This comes before the type
  // comparison, so the two types need not agree.
  if (isFunction(prior) && prior->type->asFunctionType()->hasFlag(FF_DEFAULT_ALLOC)) {
    traceStream("env") << "replacing default declaration `" << prior->toString() << "' with "
                       << typeText(type) << std::endl;
    return Redeclaration::REPLACES_PRIOR;
  }

  if (priorIsType != newIsType) {
    // A tag's implicit typedef yields to a variable or function of the same name, as in `struct
    // stat {...}; int stat(...);`. An explicit typedef does not, and falls through to the error.
    if (priorIsType && prior->hasFlag(DF_IMPLICIT)) {
      xassert(!(dflags & DF_TYPEDEF));
      traceStream("env") << "replacing implicit typedef of " << nameOf(prior->name) << " at "
                         << priorLoc << " with new decl at " << locationText(loc) << std::endl;
      return Redeclaration::REPLACES_PRIOR;
    }
    error(loc, FeString("prior declaration of ") + nameOf(prior->name) + ", at " + priorLoc +
                   ", was " + (priorIsType ? "a" : "not a") + " type, but this one " +
                   (newIsType ? "is" : "is not") + " a type");
    return Redeclaration::CONFLICT;
  }

  // A namespace has no type to compare: whatever else the name declares is
  // another entity.
  if (prior->hasFlag(DF_NAMESPACE)) {
    reportDifferentEntity(prior, type);
    return Redeclaration::CONFLICT;
  }
  // typesMayDiffer runs only when the types differ, and it reports its own decision, so no message
  // is needed here.
  if (!declarationTypesEquivalent(prior->type, type, BaseType::EF_EXACT) &&
      !typesMayDiffer(prior, type, dflags, scope)) {
    return Redeclaration::CONFLICT;
  }

  // An alias stands for its target, so the target's scope is the one compared. A target without a
  // scope counts as the same entity only if the new scope is not a permanent one; otherwise both
  // must be the very same scope.
  Variable* target = followAliases(prior);
  if ((!target->scope && !scope->isPermanentScope()) || target->scope == scope) {
    return Redeclaration::SAME_ENTITY;
  }
  reportDifferentEntity(prior, type);
  return Redeclaration::CONFLICT;
}

void Env::reportDifferentEntity(Variable* prior, Type* type) {
  // Going through errorForType keeps this quiet when the new type is dependent or already contains
  // an error.
  errorForType(type, FeString("prior declaration of ") + quotedName(prior->name) + " at " +
                         locationText(prior->loc) +
                         " refers to a different entity, so it conflicts with the one being "
                         "declared here");
}

// Whether a redeclaration whose type differs from the prior's is still
// taken as the same entity; reports what it decides.
bool Env::typesMayDiffer(Variable* prior, Type* type, DeclFlagSet dflags, Scope* scope) {
  const FeString priorLoc = locationText(prior->loc);
  const bool sameTypedefness = prior->hasFlag(DF_TYPEDEF) == ((dflags & DF_TYPEDEF) != 0);
  const FeString typesText = FeString(" at ") + priorLoc + " had type " + typeText(prior->type) +
                             ", but this one uses " + typeText(type);

  // Each exception below is tried in turn, and the first that applies accepts the redeclaration.
  // For extern "C" functions a difference in the exception specification alone is tolerated with a
  // warning, if the language setting allows it.
  if (lang.externCExceptionSpecVariation && prior->hasFlag(DF_EXTERN_C) && sameTypedefness &&
      isFunction(prior) && equivalentTypes(prior->type, type, BaseType::EF_IGNORE_EXN_SPEC)) {
    warning(FeString("allowing nonstandard variation in exception specs (conflicting decl at ") +
            priorLoc + ") due to extern-C");
    return true;
  }
  // The prior may come from declareImplicitFunction, whose `int f()` was only a guess. Accepting
  // the difference keeps that guessed type: mergeRedeclaration returns the prior without taking
  // over the new function type.
  if (lang.implicitFunctionDecls != TOL_ERROR && prior->hasFlag(DF_FORWARD) && isFunction(prior) &&
      isImplicitlyDeclaredFunctionType(prior->type->asFunctionTypeC())) {
    warning(FeString("prior declaration of function ") + quotedName(prior->name) + typesText +
            ". This is most likely due to the prior declaration being implied by a call to a "
            "function before it was declared.  Keeping the implied, weaker declaration; THIS "
            "IS UNSOUND.");
    return true;
  }
  // Nothing is reported for the global main, whose parameter lists may vary.
  // checkMainRedeclaration is where they are compared.
  if (prior->name == mainName && scope->isGlobalScope()) return true;

  const FeString msg = FeString("prior declaration of ") + quotedName(prior->name) + typesText;
  // In C an equal number of parameters is enough for a mere warning: `int f(int)` followed by `int
  // f(long)` passes, while `int f(int, int)` is an error.
  if (!lang.isCplusplus && isFunction(prior) && type->isFunctionType() &&
      prior->type->asFunctionTypeC()->params.count() == type->asFunctionTypeC()->params.count()) {
    warning(msg);
    return true;
  }
  errorForType(type, msg);
  return false;
}

Variable* Env::mergeRedeclaration(SourceLocation loc, Variable* prior, Type* type,
                                  DeclFlagSet dflags) {
  // The prior remains the one object for the entity, so earlier uses that point at it also see the
  // definition. Its location moves to the definition, and the extern and forward marks go because
  // they no longer hold.
  if (dflags & DF_DEFINITION) {
    traceStream("odr") << "def'n of " << nameOf(prior->name) << " at " << locationText(loc)
                       << " overrides decl at " << locationText(prior->loc) << std::endl;
    prior->loc = loc;
    prior->addFlags(DF_DEFINITION);
    prior->clearFlags(DF_EXTERN | DF_FORWARD);
  }
  // Completes an array declared without a size: `extern int a[];` followed by `int a[10];` leaves
  // the prior with size 10. An array that already has a size is not touched.
  if (isUnsizedArray(prior->type) && type->isArrayType()) {
    prior->type =
        typeFactory.setArraySize(loc, prior->type->asArrayType(), type->asArrayType()->size);
  }
  if (lang.isCplusplus && type->isFunctionType()) {
    combineDefaultArguments(loc, prior, type->asFunctionType());
  }
  return prior;
}

// ---------------------------------------------------------------- merging

void Env::combineDefaultArguments(SourceLocation loc, Variable* prior, FunctionType* newFt) {
  // The parameter lists of main may differ in length, which would trip the assertion after the
  // loop.
  if (prior->name == mainName && prior->hasFlag(DF_GLOBAL)) return;
  FunctionType* priorFt = prior->type->asFunctionType();
  PtrListIter priorParam(priorFt->params);
  PtrListIter newParam(newFt->params);
  bool defaultSupplied = false;
  // Both lists are walked in step; n starts at 1 because it appears in messages as the parameter's
  // position.
  for (int n = 1; !priorParam.isDone() && !newParam.isDone();
       priorParam.adv(), newParam.adv(), n++) {
    Variable* p = static_cast<Variable*>(priorParam.data());
    Variable* q = static_cast<Variable*>(newParam.data());
    FeStringBuilder number;
    number.appendInt(n);
    // Defaults accumulate in the prior. With prior `f(int a, int b = 2)` and new `f(int a = 1, int
    // b)`, a receives 1 and b passes because the prior has its default. Had the prior given none
    // for b, parameter 2 would be reported. When both sides supply one, that is an error and the
    // prior's is kept.
    if (q->value) {
      defaultSupplied = true;
      if (p->value) {
        error(loc, FeString("declaration of ") + quotedName(prior->name) +
                       " supplies a redundant default argument for parameter " + number.str());
      } else {
        p->value = q->value;
      }
    } else if (defaultSupplied && !p->value) {
      error(loc, FeString("declaration of ") + quotedName(prior->name) +
                     " supplies some default arguments, but no default for later parameter " +
                     number.str() + " has been supplied");
    }
  }
  xassert(priorParam.isDone() && newParam.isDone());
}

void Env::checkMainRedeclaration(SourceLocation loc, Variable* prior, Type*& newType) {
  // newType is passed by reference: the only change made to it is the completion at the end, and
  // after an error the caller's type is left as it was.
  if (!newType->isFunctionType()) {
    error(loc, FeString("global name `main' must be a function, not ") + typeText(newType));
    return;
  }
  if (!isFunction(prior)) return;

  FunctionType* priorFt = prior->type->asFunctionType();
  FunctionType* newFt = newType->asFunctionType();
  PtrListIter priorParam(priorFt->params);
  PtrListIter newParam(newFt->params);
  // Compares only the parameters both lists have. Top-level cv-qualifiers are ignored, so `char
  // **` and `char ** const` agree; the first real difference ends the check.
  for (; !priorParam.isDone() && !newParam.isDone(); priorParam.adv(), newParam.adv()) {
    const Type* priorParamType = static_cast<Variable*>(priorParam.data())->type;
    const Type* newParamType = static_cast<Variable*>(newParam.data())->type;
    if (!priorParamType->equalsUnderFlags(newParamType, BaseType::EF_IGNORE_TOP_CV)) {
      error(loc, FeString("prior declaration of main() at ") + locationText(prior->loc) +
                     " had type " + typeText(prior->type) + ", but this one uses " +
                     typeText(newType));
      return;
    }
  }

  const int priorCount = priorFt->params.count();
  const int newCount = newFt->params.count();
  // The earliest declaration must have the most parameters: `main(int, char**)` may be followed by
  // `main(int)`, but not the other way round. The message is withheld if the new type contains
  // errors or type variables.
  if (newCount > priorCount) {
    if (!newType->containsErrors() && !newType->containsVariables()) {
      error(loc, FeString("prior declaration of main() at ") + locationText(prior->loc) + " had " +
                     countWithNoun(priorCount, "parameter") + ", but this one has " +
                     countWithNoun(newCount, "parameter") +
                     "; we do allow the parameter lists of main() to vary, but only when the "
                     "earliest declaration has the largest number of parameters");
    }
    return;
  }
  if (newCount == priorCount) return;

  // Fewer parameters: the prior's remaining ones complete the new list.
  FunctionType* completed = makeFunctionType(newFt->retType);
  // The new declaration keeps its own return type, flags and leading parameters. With one new and
  // two prior parameters, the second loop runs for i = 1 alone and appends the prior's second one.
  // Those Variable objects are shared with the prior's type, and finishParameters must wait until
  // the list is complete.
  completed->flags = newFt->flags;
  for (PtrListIter it(newFt->params); !it.isDone(); it.adv()) {
    completed->addParam(static_cast<Variable*>(it.data()));
  }
  for (int i = newCount; i < priorCount; i++) {
    completed->addParam(static_cast<Variable*>(priorFt->params.nth(i)));
  }
  finishParameters(completed);
  newType = completed;
}

// ---------------------------------------------------------------- default arguments

DefaultArgumentChecker::DefaultArgumentChecker(Env& env, bool isInstantiation)
    : env(env), isInstantiation(isInstantiation) {}

bool DefaultArgumentChecker::visitIDeclarator(IDeclarator* declarator) {
  // Both exits return true, so the traversal continues into nested declarators, where further
  // function declarators may have default arguments of their own.
  if (!declarator->isD_func()) return true;
  for (ASTTypeId* param = declarator->asD_func()->params; param; param = param->next) {
    Declarator* d = param->decl;
    if (!d->init) continue;
    if (isInstantiation) {
      // For an instantiation the default expression moves to the parameter's variable, and the
      // initializer's pointer is cleared so that the expression is not reachable from two places.
      // Only expression initializers can be moved this way, hence the assertion.
      xassert(d->init->isIN_expr());
      IN_expr* init = d->init->asIN_expr();
      d->var->value = init->e;
      init->e = nullptr;
    } else {
      // The parameter keeps its default, which calls may take.
      checkDeclaratorInitializer(env, d);
    }
  }
  return true;
}

}  // namespace norba
