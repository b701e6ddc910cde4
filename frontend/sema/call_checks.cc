// The checks of calls and constructions and of the argument lists they
// share. In C a callee that is not declared is declared implicitly as a
// function returning int; a call through a pointer to function has the
// function's return type. In C++ an overloaded name is resolved against
// the arguments (with argument-dependent lookup), the receiver and the
// arguments convert to the parameters, calls of the test hooks are
// compared with their expectations, an object of class type is called
// through its operator(), and a class object is made by the constructor
// that overload resolution chooses. A called function template becomes the
// instance for its explicit and deduced arguments. A method called through a
// pointer to member (.* and ->*) takes the object selected from as its
// receiver.
#include "frontend/sema/call_checks.h"

#include <ostream>

#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/address_of_overload.h"
#include "frontend/sema/ambiguity_resolution.h"
#include "frontend/sema/argument_dependent_lookup.h"
#include "frontend/sema/env.h"
#include "frontend/sema/expression_checks.h"
#include "frontend/sema/implicit_conversions.h"
#include "frontend/sema/overload_resolution.h"
#include "frontend/sema/template_body_instantiation.h"
#include "frontend/sema/template_deduction.h"
#include "frontend/sema/type_list_iter.h"
#include "frontend/sema/type_matching.h"
#include "frontend/sema/test_hooks.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_tcheck";

FeString typeText(const Type* t) { return FeString("`") + t->toString() + "'"; }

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

// The argument types that bring associated scopes into the lookup of a
// called name (the receiver excepted).
std::vector<Type*> argumentTypes(ArgumentInfoArray& argInfo) {
  std::vector<Type*> types;
  for (int i = 1; i < argInfo.size(); i++) types.push_back(argInfo[i].type);
  return types;
}

// Replaces each function template among the candidates by its instantiation
// for the call's explicit template arguments and argument types; removes the
// templates that fail and, when template arguments were written, the plain
// functions. False after reporting that nothing is left.
bool filterTemplateCandidates(Env& env, PQName* name, FoundVariableSet& candidates,
                              ArgumentInfoArray& argInfo) {
  PQName* finalName = name->getUnqualifiedName();
  const bool explicitArgs = finalName->isPQ_template();
  bool anyTemplate = explicitArgs;
  for (FoundVariableIter it(candidates); !it.isDone(); it.adv()) {
    if (it.data()->isTemplate(false)) anyTemplate = true;
  }
  if (!anyTemplate) return true;

  FeString lastReason = "(none removed yet)";
  FoundVariableSet kept;
  // The set lists its newest entry first; adding the survivors oldest first
  // keeps their order.
  std::vector<Variable*> entries;
  for (FoundVariableIter it(candidates); !it.isDone(); it.adv()) {
    entries.push_back(it.data());
  }
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    Variable* candidate = *it;
    if (!candidate->isTemplate(false)) {
      if (explicitArgs) {
        lastReason = "non-template given template arguments";
      } else {
        kept.add(candidate);
      }
      continue;
    }
    MatchTypes match(env.typeFactory, MatchTypes::MM_BIND, BaseType::EF_DEDUCTION);
    if (explicitArgs && !bindExplicitArguments(env, candidate,
                                               finalName->asPQ_template()->sargs, match, 0)) {
      lastReason = "incompatible explicit template args";
      continue;
    }
    TypeListIter_GrowArray argTypes(argInfo);
    if (!deduceFromCallArguments(env, candidate, argTypes, match, DEDUCE_WITH_RECEIVER)) {
      lastReason = "incompatible call site args";
      continue;
    }
    Variable* inst = instantiateFromBindings(env, name->loc, candidate, match);
    if (!inst) {
      lastReason = "could not deduce all template params";
      continue;
    }
    kept.add(inst);
  }
  candidates = kept;
  if (candidates.isNotEmpty()) return true;
  env.error(FeString("call site name lookup failed to yield any candidates; ") +
                "last candidate was removed because: " + lastReason,
            EF_NONE);
  return false;
}

// Picks the function a call of an overloadable name calls: the candidates
// of the lookup, with those of argument-dependent lookup for an unqualified
// name; false after reporting when there is none.
bool selectCalledFunction(E_funCall* call, Env& env, FoundVariableSet& candidates,
                          ArgumentInfoArray& argInfo) {
  E_variable* fvar = call->func->isE_variable() ? call->func->asE_variable() : nullptr;
  E_fieldAcc* facc = call->func->isE_fieldAcc() ? call->func->asE_fieldAcc() : nullptr;
  PQName* name = nullptr;
  if (fvar) {
    name = fvar->name;
    const bool foundMember = candidates.isNotEmpty() && candidates.first()->hasFlag(DF_MEMBER);
    if (!name->isPQ_qualifier() && !foundMember) {
      argumentDependentLookup(env, candidates, name->getName(), argumentTypes(argInfo),
                              LF_NONE);
    }
  } else if (facc && facc->field) {
    name = facc->fieldName;
  } else {
    return true;
  }

  if (candidates.isEmpty()) {
    env.error(name->loc,
              FeString("there is no function called `") + name->getName() + "'" +
                  env.nondependentLookupNote(),
              EF_NONE);
    call->func->type = env.errorType();
    return false;
  }
  if (!filterTemplateCandidates(env, name, candidates, argInfo)) {
    call->func->type = env.errorType();
    return false;
  }

  Variable* chosen = candidates.first();
  if (candidates.count() > 1) {
    chosen = resolveOverloadedCall(env, name, name->loc, name->toString(), argInfo, candidates);
  }
  if (!chosen) return false;
  chosen = Env::followAliases(chosen);
  if (fvar) {
    fvar->var = chosen;
    rememberNonDependentLookup(env, name->loc, fvar->savedVar, chosen);
  } else {
    facc->field = chosen;
  }
  call->func->type = chosen->type;
  return true;
}

// The object a method is called on: the object of a member access, the
// left operand of a callee written with .*, or what the left operand of ->*
// points at.
Type* receiverOfCallee(Env& env, Expression* callee) {
  if (callee->isE_fieldAcc()) return callee->asE_fieldAcc()->obj->type;
  const E_binary* selection = callee->isE_binary() ? callee->asE_binaryC() : nullptr;
  if (selection && selection->op == BIN_DOT_STAR) return selection->e1->type;
  if (selection && selection->op == BIN_ARROW_STAR) {
    Type* receiverType = selection->e1->type->asRval();
    xassert(receiverType->isPointerType());
    return env.makeReferenceType(receiverType->asPointerType()->atType);
  }
  xfailure("got to implicit receiver code; should not be possible!");
}

// The receiver of a method call converts to the method's receiver
// parameter.
void checkReceiver(Env& env, E_funCall* call, FunctionType* ft) {
  Type* receiver = receiverOfCallee(env, call->func);
  if (ft->hasFlag(FF_DTOR)) {
    Type* object = receiver->asRval();
    object = env.makeCVAtomicType(object->asCVAtomicType()->atomic, CV_NONE);
    receiver = receiver->isReference() ? env.makeReferenceType(object) : object;
  }
  Type* param = ft->getReceiver()->type;
  if (getImplicitConversion(env, SE_NONE, receiver, param, true).isNone()) {
    env.error(FeString("cannot convert argument type ") + typeText(receiver) +
                  " to receiver parameter type " + typeText(param),
              EF_NONE);
  }
}

// A callee naming a non-static member without an object becomes the
// member's access through "this" (`facc` from then on).
void makeImplicitMemberCallee(Env& env, E_funCall* call, E_variable*& fvar, E_fieldAcc*& facc) {
  if (!fvar || !fvar->var || !fvar->var->hasFlag(DF_MEMBER) || fvar->var->hasFlag(DF_STATIC)) {
    return;
  }
  PQName* name = fvar->name;
  fvar->name = nullptr;
  call->func = makeImplicitMemberAccess(env, fvar->var, name);
  facc = call->func->asE_fieldAcc();
  fvar = nullptr;
}

// A call of an object of class `ct`: its operator(), chosen among the
// overloads with the object as the receiver.
Type* callObject(Env& env, E_funCall* call, CompoundType* ct, ArgumentInfoArray& argInfo) {
  Variable* op = ct->lookupVariable(env.functionOperatorName, env, LF_NONE);
  if (!op) {
    return env.error(FeString("object of type ") + typeText(call->func->type->asRval()) +
                         " used as a function, but it has no operator() declared",
                     EF_NONE);
  }
  argInfo[0].special = getSpecial(call->func, env.lang);
  argInfo[0].type = call->func->type;
  Variable* chosen = op;
  if (op->overloadSet) {
    FoundVariableSet candidates;
    candidates.addExpanded(op);
    chosen = resolveOverloadedCall(env, nullptr, env.currentLocation(), env.functionOperatorName,
                                   argInfo, candidates);
    if (!chosen) return env.errorType();
  }
  chosen = Env::followAliases(chosen);
  PQ_operator* name =
      new PQ_operator(env.currentLocation(), new ON_operator(OP_PARENS), env.functionOperatorName);
  E_fieldAcc* access = new E_fieldAcc(call->func, name);
  access->field = chosen;
  access->type = chosen->type;
  call->func = access;
  return chosen->type->asFunctionType()->retType;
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
    if (!selectCalledFunction(call, env, candidates, argInfo)) return env.errorType();
  }

  Type* t = call->func->type->asRval();
  if (t->isCompoundType()) {
    makeImplicitMemberCallee(env, call, fvar, facc);
    return callObject(env, call, t->asCompoundTypeC(), argInfo);
  }

  if (fvar && fvar->var) {
    if (Type* hookResult = checkTestHook(env, fvar->var->name, call->args)) return hookResult;
    makeImplicitMemberCallee(env, call, fvar, facc);
    if (fvar) requireFunctionBody(env, fvar->var);
  }
  if (facc && facc->field) requireFunctionBody(env, facc->field);

  if (t->isPointerType()) t = t->asPointerType()->atType;
  if (t->isGeneralDependent()) return env.dependentType();
  if (t->isFunctionType()) {
    FunctionType* ft = t->asFunctionType();
    requireParamClassBodies(env, ft);
    if (env.compareArgsToParams && ft->isMethod()) checkReceiver(env, call, ft);
    const int defaulted = checkArgsAgainstParams(env, ft, call->args, argInfo);
    Variable* callee = fvar ? fvar->var : facc ? facc->field : nullptr;
    if (defaulted > 0 && callee) checkUsedDefaultArgs(env, callee, defaulted);
    return ft->retType;
  }
  return env.errorForType(t, FeString("you can't use an expression of type ") + typeText(t) +
                                 " as a function");
}

// The rest of a construction's check, after its type is known.
Type* checkConstructionRest(E_constructor* ctor, Env& env, Expression*& replacement, Type* type) {
  xassert(replacement == ctor);
  if (type->isError()) return type;

  if (type->isCompoundType() || type->isPseudoInstantiation() || type->isGeneralDependent()) {
    ArgumentInfoArray argInfo(countArguments(ctor->args) + 1);
    ctor->args = checkArgumentList(ctor->args, env, argInfo, nullptr);
    if (env.requireCompleteType("construct", type)) {
      ctor->ctorVar = checkConstructorCall(env, ctor->spec->loc, type, ctor->args, argInfo);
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
  return used <= kInlineCount ? inlineEntries[i] : spilled[i];
}

void ArgumentInfoArray::ensureIndex(int i) {
  const int prevSz = size();
  if (i < prevSz) return;
  int newSz = prevSz ? prevSz : 1;
  while (newSz <= i) newSz *= 2;
  xassertAt(newSz > prevSz, "cc_tcheck");
  resize(newSz);
}

void ArgumentInfoArray::resize(int n) {
  xassertAt(n >= 0, "cc_tcheck");
  if (n > kInlineCount) {
    if (used <= kInlineCount) {
      spilled.clear();
      for (int i = 0; i < used; i++) spilled.push_back(inlineEntries[i]);
    }
    spilled.resize(n);
  } else if (used > kInlineCount) {
    for (int i = 0; i < n; i++) inlineEntries[i] = spilled[i];
    spilled.clear();
  } else {
    for (int i = used; i < n; i++) {
      ArgumentInfo& fresh = inlineEntries[i];
      fresh.special = SE_NONE;
      fresh.type = nullptr;
      fresh.overloadSet.clear();
    }
  }
  used = n;
}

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
    Type* paramType = static_cast<Variable*>(param.data())->type;
    if (argInfo[i].overloadSet.isNotEmpty()) {
      resolveAddressOfOverload(env, arg->expr, paramType, argInfo[i].overloadSet);
    }
    Type* argType = arg->expr->type;
    if (argType->containsErrors() || paramType->containsErrors()) continue;
    if (getImplicitConversion(env, getSpecial(arg->expr, env.lang), argType, paramType)
            .isNone()) {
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

Variable* resolveConstructor(Env& env, SourceLocation loc, Type* type,
                             ArgumentInfoArray& argInfo) {
  for (int i = 1; i < argInfo.size(); i++) {
    if (argInfo[i].type && argInfo[i].type->containsGeneralDependent()) return nullptr;
  }
  if (!type->isCompoundType()) return nullptr;
  CompoundType* ct = type->asCompoundTypeC();
  Variable* ctor = ct->lookupVariable(env.constructorSpecialName, env, LF_INNER_ONLY);
  xassert(ctor);
  if (!ctor->overloadSet) return ctor;
  FoundVariableSet candidates;
  candidates.addExpanded(ctor);
  Variable* chosen = resolveOverloadedCall(env, nullptr, loc, ct->toCString(), argInfo,
                                           candidates);
  return chosen ? chosen : ctor;
}

namespace {

// Copy-initialisation of a class object from an object of another class,
// not derived from it, converts the source by one user-defined conversion: a
// converting constructor that takes it by a standard conversion, or a
// conversion function of its class. The constructor that makes the object is
// that converting constructor, or the one taking the function's result.
// False when the rule does not apply (other arguments, a derived or
// dependent source); true when it decides, with `ctor` null after an error
// for a source that has no such conversion or more than one.
bool copyInitConstructor(Env& env, SourceLocation loc, Type* type, ArgumentInfoArray& argInfo,
                         Variable*& ctor) {
  ctor = nullptr;
  if (argInfo.size() != 2 || !argInfo[1].type || !type->isCompoundType()) return false;
  Type* src = argInfo[1].type;
  CompoundType* srcClass = src->asRval()->ifCompoundType();
  if (!srcClass || src->containsGeneralDependent() || src->containsErrors()) return false;
  if (srcClass->hasBaseClass(type->asCompoundTypeC())) return false;
  const ImplicitConversion conversion = getImplicitConversion(env, argInfo[1].special, src, type);
  if (conversion.kind == ImplicitConversion::IC_AMBIGUOUS) {
    env.error(loc, "ambiguous overload or ambiguous conversion");
    return true;
  }
  if (conversion.kind != ImplicitConversion::IC_USER_DEFINED) {
    // No constructor takes the source by a standard conversion: offering
    // them so reports the failure as any call without a viable candidate.
    CompoundType* ct = type->asCompoundTypeC();
    Variable* ctors = ct->lookupVariable(env.constructorSpecialName, env, LF_INNER_ONLY);
    xassert(ctors);
    FoundVariableSet candidates;
    candidates.addExpanded(ctors);
    PtrList candidateList;
    candidates.appendTo(candidateList);
    bool wasAmbiguous = false;
    ctor = resolveOverload(env, loc, &env.errors, OF_RECEIVER_ARG | OF_STANDARD_ONLY,
                           candidateList, nullptr, argInfo, wasAmbiguous);
    return true;
  }
  FunctionType* converter = conversion.user->type->asFunctionType();
  if (converter->isConstructor()) {
    ctor = conversion.user;
    return true;
  }
  requireFunctionBody(env, conversion.user);
  ArgumentInfoArray result(2);
  result[1].type = converter->retType;
  ctor = resolveConstructor(env, loc, type, result);
  return true;
}

}  // namespace

Variable* checkConstructorCall(Env& env, SourceLocation loc, Type* type, ArgExpression* args,
                               ArgumentInfoArray& argInfo, bool copyInit) {
  Variable* ctor = nullptr;
  if (!copyInit || !copyInitConstructor(env, loc, type, argInfo, ctor)) {
    ctor = resolveConstructor(env, loc, type, argInfo);
  }
  ctor = Env::followAliases(ctor);
  if (!ctor) return nullptr;
  requireFunctionBody(env, ctor);
  const int defaulted = checkArgsAgainstParams(env, ctor->type->asFunctionType(), args, argInfo);
  if (defaulted > 0) checkUsedDefaultArgs(env, ctor, defaulted);
  return ctor;
}

Variable* resolveOverloadedCall(Env& env, PQName* finalName, SourceLocation loc,
                                const FeString& nameText, ArgumentInfoArray& argInfo,
                                const FoundVariableSet& candidates) {
  if (finalName && finalName->getName() == env.conversionOperatorName) {
    // A conversion function is named by its target type: the candidate
    // yielding exactly that type is the one called.
    Type* target = finalName->asPQ_operator()->o->asON_conversion()->type->getType();
    for (FoundVariableIter it(candidates); !it.isDone(); it.adv()) {
      Variable* candidate = it.data();
      if (candidate->type->asFunctionType()->retType->equalsUnderFlags(target)) return candidate;
    }
    env.error(FeString("cannot find conversion operator yielding `") + target->toString() + "'");
    return nullptr;
  }
  overloadTrace() << locationText(loc) << ": overloaded(" << candidates.count() << ") call to "
                  << nameText << std::endl;
  bool wasAmbiguous = false;
  PtrList candidateList;
  candidates.appendTo(candidateList);
  return resolveOverload(env, loc, &env.errors, OF_RECEIVER_ARG, candidateList, nullptr,
                         argInfo, wasAmbiguous);
}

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
  // The trace is formatted only for an open channel: calls are checked here by the
  // thousand.
  const bool tracing = isTracing("disamb");
  const FeString loc = tracing ? env.currentLocationText() : FeString();
  if (tracing) {
    traceStream("disamb") << loc << ": ambiguous: E_funCall vs. E_constructor" << std::endl;
  }

  ErrorList existing;
  existing.takeMessages(env.errors);

  if (tracing) traceStream("disamb") << loc << ": considering E_funCall" << std::endl;
  FoundVariableSet candidates;
  checkCallee(call, env, candidates);
  if (!env.hasDisambiguatingErrors()) {
    if (tracing) traceStream("disamb") << loc << ": selected E_funCall" << std::endl;
    env.takeMessagesAsOlder(existing);
    call->ambiguity = nullptr;
    slot = call;
    call->type = checkCallRest(call, env, candidates);
    return;
  }

  ErrorList callAttempt;
  callAttempt.takeMessages(env.errors);
  if (tracing) traceStream("disamb") << loc << ": considering E_constructor" << std::endl;
  Type* constructed = ctor->spec->tcheck(env, DF_NONE);
  if (!env.hasDisambiguatingErrors()) {
    if (tracing) traceStream("disamb") << loc << ": selected E_constructor" << std::endl;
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
