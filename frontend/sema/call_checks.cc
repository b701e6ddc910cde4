// The checks of calls and constructions and of the argument lists they
// share. In C a callee that is not declared is declared implicitly as a
// function returning int; a call through a pointer to function has the
// function's return type; a call of an object of class type calls its
// operator(). The C++ steps that need implicit conversions of classes
// (overload resolution, receivers) raise XUnimp until they are built.
#include "frontend/sema/call_checks.h"

#include <ostream>

#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/ambiguity_resolution.h"
#include "frontend/sema/arithmetic_conversions.h"
#include "frontend/sema/env.h"
#include "frontend/sema/expression_checks.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_tcheck";

[[noreturn]] void notBuilt(const char* what, int line = __builtin_LINE()) {
  throwUnimplemented(what, kAssertSource, line);
}

FeString typeText(const Type* t) { return FeString("`") + t->toString() + "'"; }

bool isArithmeticOrEnum(const Type* t) { return isArithmeticType(t) || t->isEnumType(); }

// Whether the argument converts to a parameter of `paramType`, for the
// conversions that need no class: the same type up to top-level cv, between
// arithmetic types (but not to an enum), the null pointer constant to a
// pointer, a pointer to bool (to no other arithmetic type), an array or
// function to the matching pointer; an rvalue binds to no reference to
// non-const. Every other pair needs the implicit conversions of classes and
// pointers, which are not made here: XUnimp, so that nothing passes
// unchecked.
bool argumentConverts(const ArgumentInfo& info, Type* paramType) {
  Type* from = info.type->asRval();
  Type* to = paramType->asRval();
  if (from->isError() || to->isError() || from->containsGeneralDependent() ||
      to->containsGeneralDependent()) {
    return true;
  }
  // An rvalue binds to a reference only when it refers to a const object.
  if (paramType->isReference() && !info.type->isReference() && !(to->getCVFlags() & CV_CONST)) {
    return false;
  }
  if (from->equalsUnderFlags(to, BaseType::EF_IGNORE_TOP_CV)) return true;
  if (isArithmeticOrEnum(from) && isArithmeticType(to)) return true;
  if (isArithmeticOrEnum(from) && to->isEnumType()) return false;
  if (to->isPointerType() && info.special == SE_ZERO) return true;
  const bool fromPointerLike = from->isPointerType() || from->isArrayType() ||
                               from->isFunctionType();
  if (isArithmeticOrEnum(to) && fromPointerLike) return to->isSimple(ST_BOOL);
  if (isArithmeticOrEnum(from) && to->isPointerType()) return false;
  if (to->isPointerType() && (from->isArrayType() || from->isFunctionType())) {
    Type* pointee = from->isArrayType() ? from->asArrayType()->eltType : from;
    if (pointee->equalsUnderFlags(to->asPointerType()->atType, BaseType::EF_IGNORE_TOP_CV)) {
      return true;
    }
  }
  notBuilt("the implicit conversion of a call argument");
}

// The callee without the parentheses around it. The parentheses nodes stay
// allocated: the parser may share them with other readings.
Expression* withoutGroupings(Expression* e) {
  while (e->isE_grouping()) e = e->asE_grouping()->expr;
  return e;
}

// The first two steps of a call's check: the callee, with the lookup flags
// of a called name.
void checkCallee(E_funCall* call, Env& env, FoundVariableSet& candidates) {
  call->func = withoutGroupings(call->func);
  LookupFlagSet flags = LF_TEMPL_PRIMARY | LF_FUNCTION_NAME | LF_NO_IMPL_THIS | LF_LOOKUP_SET;
  if (call->func->isE_variable() && !call->func->asE_variable()->name->isPQ_qualifier()) {
    flags |= LF_SUPPRESS_NONEXIST;
  }
  checkWithLookupFlags(env, call->func, flags, candidates);
}

bool isTestHook(Env& env, StringRef name) {
  return name == env.special_checkType || name == env.special_getStandardConversion ||
         name == env.special_getImplicitConversion || name == env.special_testOverload ||
         name == env.special_computeLUB || name == env.special_checkCalleeDefnLine;
}

// A type that brings no namespace or class into argument-dependent lookup:
// a simple type, or pointers and arrays of one.
bool addsNoLookupScopes(Type* t) {
  t = t->asRval();
  while (t->isPointerType() || t->isArrayType()) {
    t = t->isPointerType() ? t->asPointerType()->atType : t->asArrayType()->eltType;
  }
  return t->isCVSimpleType();
}

// The call names a single function that is no template, and no argument
// could bring in more candidates: the choice needs no overload resolution.
bool isSingleCandidateCall(E_funCall* call, E_variable* fvar, E_fieldAcc* facc,
                           const FoundVariableSet& candidates) {
  if (!fvar && !facc) return true;
  if (candidates.count() != 1 || candidates.first()->isTemplate() ||
      candidates.first()->overloadSet) {
    return false;
  }
  if (fvar && !fvar->name->isPQ_qualifier()) {
    for (ArgExpression* arg = call->args; arg; arg = arg->next) {
      if (!addsNoLookupScopes(arg->expr->type)) return false;
    }
  }
  return true;
}

// A call of an object of the class type `t`: a call of its operator(), which the
// callee becomes; the result is what that operator returns. Choosing among
// several operator() needs overload resolution.
Type* callObject(E_funCall* call, Env& env, E_variable* fvar, Type* t,
                 ArgumentInfoArray& argInfo) {
  if (fvar && fvar->var && fvar->var->hasFlag(DF_MEMBER) && !fvar->var->hasFlag(DF_STATIC)) {
    call->func = makeImplicitMemberAccess(env, fvar->var, fvar->name);
  }
  const StringRef name = env.operatorNames[OP_PARENS];
  Variable* op = t->asCompoundTypeC()->lookupVariable(name, env, LF_NONE);
  if (!op) {
    return env.error(FeString("object of type ") + typeText(t) +
                         " used as a function, but it has no operator() declared",
                     EF_NONE);
  }
  argInfo[0].special = getSpecial(call->func, env.lang);
  argInfo[0].type = call->func->type;
  if (op->overloadSet) notBuilt("overload resolution of a call of an object");
  op = Env::followAliasesIfPlain(op);

  const SourceLocation loc = env.currentLocation();
  E_fieldAcc* access =
      new E_fieldAcc(call->func, new PQ_operator(loc, new ON_operator(OP_PARENS), name));
  access->field = op;
  access->type = op->type;
  call->func = access;
  return op->type->asFunctionType()->retType;
}

// The rest of a call's check, after the callee: the arguments, the function
// called and the result type. The callee's candidates serve overload
// resolution.
Type* checkCallRest(E_funCall* call, Env& env, FoundVariableSet& candidates) {
  xassert(!call->func->isE_grouping());
  E_variable* fvar = call->func->isE_variable() ? call->func->asE_variable() : nullptr;
  E_fieldAcc* facc = call->func->isE_fieldAcc() ? call->func->asE_fieldAcc() : nullptr;
  Type* receiverType = facc ? facc->obj->type : env.receiverType();

  ArgumentInfoArray argInfo(countArguments(call->args) + 1);
  call->args = checkArgumentList(call->args, env, argInfo, receiverType);

  if (hasDependentArgument(call->args)) {
    if (fvar && fvar->savedVar) {
      traceStream("dependent") << env.currentLocationText() << ": killing the nondependency of "
                               << fvar->name->toString() << std::endl;
      fvar->savedVar = nullptr;
    }
    return env.dependentType();
  }
  if (facc && facc->type->isGeneralDependent()) return env.dependentType();

  const bool reusesLookup = env.inUninstantiatedTemplate && fvar && fvar->savedVar == fvar->var;
  Type* calleeType = call->func->type;
  if (env.lang.overloadResolution && !reusesLookup &&
      (calleeType->isSimple(ST_NOTFOUND) || calleeType->asRval()->isFunctionType())) {
    if (!isSingleCandidateCall(call, fvar, facc, candidates)) {
      notBuilt("overload resolution of a call");
    }
  }

  Type* t = calleeType->asRval();
  if (t->isCompoundType()) return callObject(call, env, fvar, t, argInfo);

  if (fvar && fvar->var) {
    if (isTestHook(env, fvar->var->name)) notBuilt("the type checker's test hooks");
    if (fvar->var->hasFlag(DF_MEMBER) && !fvar->var->hasFlag(DF_STATIC)) {
      notBuilt("an implicit member access as callee");
    }
    if (fvar->var->isInstantiation()) notBuilt("instantiating a function template's body");
  }
  if (facc && facc->field && facc->field->isInstantiation()) {
    notBuilt("instantiating a function template's body");
  }

  if (t->isPointerType()) t = t->asPointerType()->atType;
  if (t->isGeneralDependent()) return env.dependentType();
  if (t->isFunctionType()) {
    FunctionType* ft = t->asFunctionType();
    if (env.compareArgsToParams && ft->isMethod()) notBuilt("converting a call's receiver");
    checkArgsAgainstParams(env, ft, call->args, argInfo);
    return ft->retType;
  }
  return env.errorForType(t, FeString("you can't use an expression of type ") + typeText(t) +
                                 " as a function");
}

Variable* resolveConstructor(Env& env, Type* type, ArgumentInfoArray& argInfo) {
  for (int i = 1; i < argInfo.size(); i++) {
    if (argInfo[i].type && argInfo[i].type->containsGeneralDependent()) return nullptr;
  }
  if (!type->isCompoundType()) return nullptr;
  CompoundType* ct = type->asCompoundTypeC();
  Variable* ctor = ct->lookupVariable(env.constructorSpecialName, env, LF_INNER_ONLY);
  xassert(ctor);
  if (ctor->overloadSet) notBuilt("overload resolution of a constructor call");
  return ctor;
}

}  // namespace

Variable* checkConstructorCall(Env& env, Type* type, ArgExpression* args,
                               ArgumentInfoArray& argInfo) {
  Variable* ctor = Env::followAliases(resolveConstructor(env, type, argInfo));
  if (!ctor) return nullptr;
  if (ctor->isInstantiation()) notBuilt("instantiating a constructor's body");
  checkArgsAgainstParams(env, ctor->type->asFunctionType(), args, argInfo);
  return ctor;
}

namespace {

// The rest of a construction's check, after its type is known.
Type* checkConstructionRest(E_constructor* ctor, Env& env, Expression*& replacement, Type* type) {
  xassert(replacement == ctor);
  if (type->isError()) return type;

  if (type->isCompoundType() || type->isPseudoInstantiation() || type->isGeneralDependent()) {
    ArgumentInfoArray argInfo(countArguments(ctor->args) + 1);
    ctor->args = checkArgumentList(ctor->args, env, argInfo, nullptr);
    if (env.requireCompleteType("construct", type)) {
      ctor->ctorVar = checkConstructorCall(env, type, ctor->args, argInfo);
    }
    return type;
  }

  const int count = countArguments(ctor->args);
  if (count > 1) {
    FeStringBuilder msg;
    msg << "function-style cast to " << typeText(type)
        << " must have zere or one argument (not ";
    msg.appendInt(count);
    msg << ")";
    return env.error(msg.str(), EF_NONE);
  }
  // The type-id takes over the specifier, the cast the single operand; the
  // construction leaves the tree.
  TypeSpecifier* spec = ctor->spec;
  Expression* operand = ctor->args ? ctor->args->expr : new E_intLit(env.stringTable.add("0"));
  replacement = new E_cast(new ASTTypeId(spec, new Declarator(new D_name(spec->loc, nullptr),
                                                              nullptr)),
                           operand);
  replacement->tcheck(env, replacement);
  return replacement->type;
}

}  // namespace

// ---------------------------------------------------------------- argument lists

int countArguments(const ArgExpression* args) {
  int n = 0;
  for (; args; args = args->next) n++;
  return n;
}

ArgumentInfo& ArgumentInfoArray::operator[](int i) {
  xassertAt((unsigned)i < (unsigned)size(), "cc_tcheck");
  return entries[i];
}

void ArgumentInfoArray::ensureIndex(int i) {
  const int prevSz = size();
  if (i < prevSz) return;
  int newSz = prevSz ? prevSz : 1;
  while (newSz <= i) newSz *= 2;
  xassertAt(newSz > prevSz, "cc_tcheck");
  entries.resize(newSz);
}

void ArgumentInfoArray::truncate(int n) { entries.resize(n); }

void checkArgument(Env& env, Expression*& slot, ArgumentInfo& info) {
  FoundVariableSet candidates;
  checkWithLookupFlags(env, slot, LF_TEMPL_PRIMARY, candidates);
  Type* t = slot->type;
  const bool functionValued =
      t->isFunctionType() || (t->isPointerType() && t->asPointerType()->atType->isFunctionType());
  if (candidates.isNotEmpty() && functionValued &&
      (candidates.count() > 1 || candidates.first()->isTemplate())) {
    info.special = SE_NONE;
    info.overloadSet = candidates;
    return;
  }
  info.special = getSpecial(slot, env.lang);
  info.type = t;
}

ArgExpression* checkArgumentList(ArgExpression* args, Env& env, ArgumentInfoArray& argInfo,
                                 Type* receiverType) {
  ArgumentInfo& receiver = argInfo[0];
  receiver.special = SE_NONE;
  receiver.type = receiverType ? lvalueType(env, receiverType) : nullptr;

  ArgExpression* first = args;
  ArgExpression* previous = nullptr;
  int i = 1;
  for (ArgExpression* cell = args; cell; cell = cell->next, i++) {
    argInfo.ensureIndex(i);
    if (cell->ambiguity) {
      ArgExpression* const rest = cell->next;
      cell = resolveAmbiguity<ArgExpression>(
          cell, env, "ArgExpression", false, argInfo[i],
          [&](ArgExpression* alt, ArgumentInfo& info) { checkArgument(env, alt->expr, info); });
      // The readings of one argument need not share the rest of the list.
      cell->next = rest;
    } else {
      checkArgument(env, cell->expr, argInfo[i]);
    }
    if (previous) {
      previous->next = cell;
    } else {
      first = cell;
    }
    previous = cell;
  }
  argInfo.truncate(i);
  return first;
}

int checkArgsAgainstParams(Env& env, FunctionType* ft, ArgExpression* args,
                           ArgumentInfoArray& argInfo) {
  if (!env.compareArgsToParams || ft->hasFlag(FF_NO_PARAM_INFO)) return 0;
  PtrListIter param(ft->params);
  if (ft->isMethod()) param.adv();
  ArgExpression* arg = args;
  int i = 1;
  for (; !param.isDone() && arg; param.adv(), arg = arg->next, i++) {
    xassert(!argInfo[i].type || arg->expr->type == argInfo[i].type);
    if (argInfo[i].overloadSet.isNotEmpty()) notBuilt("the address of an overloaded function");
    Type* paramType = static_cast<Variable*>(param.data())->type;
    if (!argumentConverts(argInfo[i], paramType)) {
      FeStringBuilder msg;
      msg << "cannot convert argument type " << typeText(arg->expr->type) << " to parameter ";
      msg.appendInt(i);
      msg << " type " << typeText(paramType);
      env.errorForType(arg->expr->type, msg.str());
    }
  }
  if (!arg) {
    int defaulted = 0;
    for (; !param.isDone(); param.adv(), i++) {
      if (static_cast<Variable*>(param.data())->value) {
        defaulted++;
      } else {
        FeStringBuilder msg;
        msg << "no argument supplied for parameter ";
        msg.appendInt(i);
        env.error(msg.str(), EF_NONE);
      }
    }
    return defaulted;
  }
  if (!ft->acceptsVarargs()) env.error("too many arguments supplied", EF_NONE);
  return 0;
}

// ---------------------------------------------------------------- calls

Type* E_funCall::itcheck(Env& env, Expression*& replacement) {
  FoundVariableSet candidates;
  checkCallee(this, env, candidates);

  if (func->isE_fieldAcc()) {
    E_fieldAcc* access = func->asE_fieldAcc();
    Type* objectType = access->obj->type->asRval();
    while (objectType->isArrayType()) objectType = objectType->asArrayType()->eltType;
    const StringRef fieldName = access->fieldName->getName();
    if (fieldName && fieldName[0] == '~' && !objectType->isCompoundType()) {
      if (args) env.error("call to dtor must have no arguments", EF_NONE);
      ASTTypeId* voidType = new ASTTypeId(new TS_simple(access->fieldName->loc, ST_VOID),
                                          new Declarator(new D_name(access->fieldName->loc,
                                                                    nullptr),
                                                         nullptr));
      replacement = new E_cast(voidType, access->obj);
      replacement->tcheck(env, replacement);
      return replacement->type;
    }
  }
  return checkCallRest(this, env, candidates);
}

Type* E_constructor::itcheck(Env& env, Expression*& replacement) {
  Type* t = spec->tcheck(env, DF_NONE);
  return checkConstructionRest(this, env, replacement, t);
}

bool isCallConstructionPair(const Expression* expr) {
  const Expression* alt = expr->ambiguity;
  if (!alt || alt->ambiguity) return false;
  return (expr->isE_funCall() && alt->isE_constructor()) ||
         (expr->isE_constructor() && alt->isE_funCall());
}

void resolveCallOrConstruction(Env& env, Expression*& slot) {
  Expression* first = slot;
  E_funCall* call = first->isE_funCall() ? first->asE_funCall() : first->ambiguity->asE_funCall();
  E_constructor* ctor =
      first->isE_constructor() ? first->asE_constructor() : first->ambiguity->asE_constructor();
  const FeString loc = env.currentLocationText();
  std::ostream& trace = traceStream("disamb");
  trace << loc << ": ambiguous: E_funCall vs. E_constructor" << std::endl;

  ErrorList existing;
  existing.takeMessages(env.errors);

  traceStream("disamb") << loc << ": considering E_funCall" << std::endl;
  FoundVariableSet candidates;
  checkCallee(call, env, candidates);
  if (!env.hasDisambiguatingErrors()) {
    traceStream("disamb") << loc << ": selected E_funCall" << std::endl;
    env.takeMessagesAsOlder(existing);
    call->ambiguity = nullptr;
    slot = call;
    call->type = checkCallRest(call, env, candidates);
    return;
  }

  ErrorList callAttempt;
  callAttempt.takeMessages(env.errors);
  traceStream("disamb") << loc << ": considering E_constructor" << std::endl;
  Type* constructed = ctor->spec->tcheck(env, DF_NONE);
  if (!env.hasDisambiguatingErrors()) {
    traceStream("disamb") << loc << ": selected E_constructor" << std::endl;
    env.takeMessagesAsOlder(existing);
    ctor->ambiguity = nullptr;
    slot = ctor;
    Type* t = checkConstructionRest(ctor, env, slot, constructed);
    slot->type = t;
    return;
  }

  // Both readings fail: the call attempt's messages are the ones reported.
  env.deleteAll();
  env.takeMessages(existing);
  env.takeMessages(callAttempt);
  first->ambiguity = nullptr;
  first->type = env.errorType();
}

}  // namespace norba
