// The check of a function definition: its declaration part as a declarator
// in the definition context, then (when the environment checks bodies) the
// parameters bound in a scope of their own, the constructor's member
// initialisers, the function-name variables, the body and the handlers.
#include "frontend/base/exceptions.h"
#include "frontend/sema/declaration_checks.h"
#include "frontend/sema/env.h"
#include "frontend/sema/template_info.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

// Checks a function definition in two stages. Function::tcheck turns the return type and
// declarator into a variable and a function type, and calls tcheckBody only when the environment
// checks bodies. tcheckBody relies on both results: it opens the scopes that the body's names
// need, checks initialisers, body and handlers inside them, and closes them in reverse order. In
// the second pass over a class, the declarator is checked against the variable it already has.
constexpr const char* kAssertSource = "cc_tcheck";

// Under the extern-inline option an "extern inline" body is no definition:
// another translation unit supplies the definition that counts.
bool bodyIsNoDefinition(const Env& env, DeclFlagSet dflags) {
  const DeclFlagSet externInline = DF_EXTERN | DF_INLINE;
  // Both flags must be set; `extern` or `inline` alone still defines the function.
  return env.lang.externInlineNotDefinition && (dflags & externInline) == externInline;
}

// "__func__" and the GNU function names, each a static array of const char.
void declareFunctionNames(Env& env, SourceLocation loc) {
  // Room for the largest case: `__func__` plus the two GNU names.
  StringRef names[3];
  int count = 0;
  if (env.lang.predeclareFunc) names[count++] = env.string__func__;
  if (env.lang.functionNameKeywords == FNM_VARIABLES) {
    names[count++] = env.string__FUNCTION__;
    names[count++] = env.string__PRETTY_FUNCTION__;
  }
  for (int i = 0; i < count; i++) {
    Type* text = env.typeFactory.makeArrayType(env.getSimpleType(ST_CHAR, CV_CONST),
                                               ArrayType::NO_SIZE);
    env.enterVariable(env.newVariable(loc, names[i], text, DF_STATIC));
  }
}

}  // namespace

void Function::tcheck(Env& env, Variable* instV) {
  const bool checkBodies = env.checkFunctionBodies;
  if (env.inClassSecondPass) {
    xassert(!instV);
    xassert(nameAndParams->var);
    instV = nameAndParams->var;
    if (checkBodies) instV->addFlags(DF_DEFINITION);
  }
  // Set up before the return type is checked and in force until this method returns, so it covers
  // the body as well.
  TemplateModeGuard templateMode(env, env.innermostScope()->scopeKind == SK_TEMPLATE_PARAMS);

  Type* retType = retspec->tcheck(env, dflags);
  DeclFlagSet declaratorFlags = dflags;
  if (checkBodies && !bodyIsNoDefinition(env, dflags)) declaratorFlags |= DF_DEFINITION;

  DeclaratorTcheck dt(retType, declaratorFlags, DC_FUNCTION);
  dt.existingVar = instV;
  nameAndParams = nameAndParams->tcheck(env, dt);
  xassert(nameAndParams->var);
  xassert(dt.type->isFunctionType());
  // The declarator check builds on the type it was given: for `int f(char c)`, `dt.type` goes in
  // as int and comes out as the function type.
  funcType = dt.type->asFunctionType();

  // A mere declaration may use incomplete return and parameter types; only a definition needs them
  // complete.
  if (checkBodies) {
    env.requireCompleteType("use as return type", funcType->retType);
    for (PtrListIter it(funcType->params); !it.isDone(); it.adv()) {
      env.requireCompleteType("use as parameter type", static_cast<Variable*>(it.data())->type);
    }
  }
  if (TemplateInfo* info = nameAndParams->var->templateInfo()) {
    Scope* s = env.innermostNonTemplateScope();
    // The template information keeps this pointer after the check has ended, so the scope has to
    // be a lasting one.
    xassert(s->isPermanentScope());
    info->defnScope = s;
  }
  if (checkBodies) tcheckBody(env);
}

void Function::tcheckBody(Env& env) {
  finishDeferredCopy();
  const bool savedSecondPass = env.inClassSecondPass;
  // A function defined inside this body has no variable yet. With the flag still set,
  // Function::tcheck would take its second-pass branch and fail the assertion on
  // `nameAndParams->var`.
  env.inClassSecondPass = false;

  Variable* var = nameAndParams->var;
  ScopeSequence qualifierScopes;
  if (var->scope) {
    if (!env.innermostScopeContains(var->scope) && !(dflags & DF_FRIEND)) {
      env.error(FeString("function definition of `") + var->name +
                "' must appear in a namespace that encloses the original declaration");
    }
    env.scopesOfQualifier(qualifierScopes, nameAndParams->getDeclaredName());
    // Pushed before the parameter scope opens, so that in `void A::f(int x)` the parameter `x`
    // hides a member `x` of A.
    env.pushScopeSequence(qualifierScopes);
  }

  Scope* parameters = env.openScope(SK_PARAMETER, "function parameter bindings");
  parameters->curFunction = this;
  for (PtrListIter it(funcType->params); !it.isDone(); it.adv()) {
    Variable* param = static_cast<Variable*>(it.data());
    if (param->name) env.enterVariable(param);
  }
  if (funcType->isMethod()) receiver = funcType->getReceiver();
  if (var->name == env.constructorSpecialName) {
    CompoundType* inClass = var->scope ? var->scope->curCompound : nullptr;
    xassert(inClass);
    xassert(!receiver);
    // A constructor's function type supplies no receiver, so one is made here and entered by name,
    // which lets E_this find it.
    receiver = env.makeReceiverVariable(nameAndParams->getLoc(), inClass, CV_NONE, nullptr);
    xassert(receiver->type->isReference());
    env.enterVariable(receiver);
  }
  // Comes after the parameters and the receiver are bound, since initialisers may use both.
  checkMemberInits(env, this);
  declareFunctionNames(env, body->loc);

  Statement* checked = body->tcheck(env);
  xassert(checked == body);
  for (Handler* handler = handlers; handler; handler = handler->next) handler->tcheck(env);

  env.closeScope(parameters);
  env.popScopeSequence(qualifierScopes);
  env.inClassSecondPass = savedSecondPass;

  if (!bodyIsNoDefinition(env, dflags)) {
    // The same function may be checked again, but a variable never gets a second, different
    // definition.
    xassert(!var->funcDefn || var->funcDefn == this);
    var->funcDefn = this;
  }
}

}  // namespace norba
