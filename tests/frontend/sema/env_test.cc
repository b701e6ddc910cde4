// The type-check environment: what construction declares, the scope stack
// and the diagnostics protocol.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/variable.h"
#include "sema_test_support.h"

namespace norba {
namespace {

// Runs `action` with the trace channel on; returns what it printed.
template <class Action>
std::string traced(const char* channel, Action action) {
  // `action` has to return normally: the capture is ended and the channel removed by the plain
  // statements after it, so leaving early would carry both over into later tests.
  addTraceSystem(channel);
  testing::internal::CaptureStdout();
  action();
  const std::string out = testing::internal::GetCapturedStdout();
  traceRemoveSys(channel);
  return out;
}

// gtest builds a new fixture for each test, so a test starts with an environment that holds just
// the global scope and no diagnostics, and may leave either changed.
class EnvTest : public testing::Test {
 protected:
  // An environment over `lang`, which must live as long as it.
  std::unique_ptr<Env> makeEnv(LanguageOptions& lang) {
    // Uses the fixture's type factory and the global string table, so a test can destroy this
    // environment and still examine what the factory keeps. The null last argument is passed for
    // each environment made here.
    return std::make_unique<Env>(globalStringTable(), lang, types, nullptr);
  }
  Variable* global(Env& env, const char* name, LookupFlagSet flags = LF_NONE) {
    // Searches the global scope alone and gives null when the name is missing. Class tags such as
    // `bad_alloc` are found only when `flags` has LF_QUERY_TAGS.
    return env.globalScopeOnStack()->lookupLocal(intern(name), flags);
  }

  // Declared before `env` because members are destroyed in reverse order: the environment refers
  // to this factory and has to go first.
  KeepingTypeFactory types;
  TestEnv env{types};
};

// ---------------------------------------------------------------- construction

TEST_F(EnvTest, ConstructionDeclaresTheImplicitNamesInTheGlobalScopeOnly) {
  ASSERT_EQ(env.scopes.count(), 1);
  Scope* globalScope = env.innermostScope();
  EXPECT_EQ(globalScope->scopeKind, SK_GLOBAL);
  EXPECT_TRUE(env.constructionFinished);

  // These names are found by a plain lookup under the fixture's options, without any option being
  // switched on.
  for (const char* name :
       {"std", "operator new", "operator new[]", "operator delete", "operator delete[]",
        "__builtin_next_arg", "__checkType", "__getStandardConversion", "__getImplicitConversion",
        "__testOverload", "__computeLUB", "__checkCalleeDefnLine"}) {
    EXPECT_NE(global(env, name), nullptr) << name;
  }
  // The names in angle brackets belong to variables reached through fields of the environment, as
  // `errorTypeVar` is below, and not by lookup. `bad_alloc` sits in `std`, while `_Bool` and
  // `__builtin_va_list` appear only when options ask for them.
  for (const char* name : {"<dependentTypeVar>", "<dependentVar>", "<errorTypeVar>", "<errorVar>",
                           "<globalScope>", "bad_alloc", "_Bool", "__builtin_va_list"}) {
    EXPECT_EQ(global(env, name), nullptr) << name;
  }
  EXPECT_EQ(env.special_checkType, intern("__checkType"));
  // The table is indexed by operator code. Two entries are sampled, an ordinary operator and the
  // GNU maximum operator.
  EXPECT_EQ(env.operatorNames[OP_ASSIGN], intern("operator="));
  EXPECT_EQ(env.operatorNames[OP_MAXIMUM], intern("operator>?"));
  EXPECT_EQ(env.globalScopeVariable->scope, globalScope);
  EXPECT_EQ(env.errorCompoundType->typedefVar, env.errorTypeVar);

  Variable* newVar = global(env, "operator new");
  const FunctionType* newType = newVar->type->asFunctionTypeC();
  // A null `exnSpec` means no exception specification, which differs from an empty one. `operator
  // new` lists one type, as in `throw(std::bad_alloc)`; `operator delete` has a specification with
  // an empty list, as in `throw()`. Hence the null checks before the lists are read.
  EXPECT_TRUE(newType->hasFlag(FF_DEFAULT_ALLOC));
  ASSERT_NE(newType->exnSpec, nullptr);
  EXPECT_EQ(newType->exnSpec->types.count(), 1);
  const FunctionType* deleteType = global(env, "operator delete")->type->asFunctionTypeC();
  ASSERT_NE(deleteType->exnSpec, nullptr);
  EXPECT_TRUE(deleteType->exnSpec->types.isEmpty());
  EXPECT_TRUE(global(env, "__checkType")->type->asFunctionTypeC()->acceptsVarargs());
}

// The list is filled during construction only. Parameters of the built-in functions are made then
// too, but must stay out of it.
TEST_F(EnvTest, PreloadedVariablesHoldWhatConstructionMadeButNoParameters) {
  ASSERT_GT(env.preloadedVariables.length(), 0);
  bool hasNew = false;
  for (int i = 0; i < env.preloadedVariables.length(); i++) {
    const Variable* v = env.preloadedVariables[i];
    EXPECT_FALSE(v->hasFlag(DF_PARAMETER)) << v->name;
    // Compares variable pointers, not names, so the entry has to be the very variable that lookup
    // finds.
    hasNew = hasNew || v == global(env, "operator new");
  }
  EXPECT_TRUE(hasNew);
  // Once construction has finished, `newVariable` no longer records what it makes, so the length
  // stays as it was.
  const int before = env.preloadedVariables.length();
  env.newVariable(LOC_UNKNOWN, intern("later"), env.getSimpleType(ST_INT), DF_NONE);
  EXPECT_EQ(env.preloadedVariables.length(), before);
}

TEST_F(EnvTest, BadAllocIsATagOfStdUnlessTheOptionPutsItInTheGlobalScope) {
  Scope* stdScope = global(env, "std")->scope;
  EXPECT_NE(stdScope->lookupCompound(intern("bad_alloc"), env, LF_NONE), nullptr);
  // The search starts at the global scope, where the tag is not visible without its `std`
  // qualifier.
  EXPECT_EQ(env.findClassTag(intern("bad_alloc")), nullptr);

  // `lang` is declared ahead of the environment that refers to it, so it is destroyed after it.
  // The other tests that call `makeEnv` keep the same order.
  LanguageOptions lang;
  lang.badAllocInGlobalScope = true;
  std::unique_ptr<Env> withGlobal = makeEnv(lang);
  Variable* tag = global(*withGlobal, "bad_alloc", LF_QUERY_TAGS);
  ASSERT_NE(tag, nullptr);
  EXPECT_TRUE(tag->hasFlag(DF_USING_ALIAS));
  // The global entry is an alias for the tag in `std`, not a second class. Following it has to
  // reach the same variable, or the two spellings would name different types.
  EXPECT_EQ(Env::followAliases(tag),
            global(*withGlobal, "std")->scope->lookupLocal(intern("bad_alloc"), LF_QUERY_TAGS));
}

TEST_F(EnvTest, OptionsSwitchTheBoolTypedefTheGnuBuiltinsAndArgumentComparison) {
  // The fixture's options leave all of these features off, which gives the baseline for the
  // comparison with `rich`.
  EXPECT_FALSE(env.compareArgsToParams);
  EXPECT_EQ(env.builtinConstantPVariable, nullptr);

  LanguageOptions lang;
  lang.setDefaultCplusplus();
  lang.predeclareBool = true;
  lang.predeclareBuiltins = true;
  std::unique_ptr<Env> rich = makeEnv(lang);
  EXPECT_TRUE(rich->compareArgsToParams);
  Variable* boolVar = global(*rich, "_Bool");
  ASSERT_NE(boolVar, nullptr);
  // The mask drops unrelated flags, so others on the variable do not matter. The literal ties this
  // check to the numeric values of the three flags, so renumbering them means changing it as well.
  EXPECT_EQ(boolVar->flags & (DF_TYPEDEF | DF_GLOBAL | DF_BUILTIN), DeclFlagSet(0x2a00));
  EXPECT_EQ(rich->builtinConstantPVariable, global(*rich, "__builtin_constant_p"));
  EXPECT_TRUE(global(*rich, "__builtin_va_list")->hasFlag(DF_TYPEDEF));
  Variable* float128 = global(*rich, "_Float128");
  ASSERT_NE(float128, nullptr);
  EXPECT_TRUE(float128->hasFlag(DF_TYPEDEF));
  // `_Float128` is only another name for an existing type, so printing the type shows `long
  // double` and not the typedef's name.
  EXPECT_EQ(float128->type->toString(), "long double");
  const FunctionType* strchr = global(*rich, "__builtin_strchr")->type->asFunctionTypeC();
  EXPECT_EQ(strchr->params.count(), 2);
  const FunctionType* printfType = global(*rich, "__builtin_printf")->type->asFunctionTypeC();
  // `__builtin_printf` gets the type of an implicitly declared function, whereas
  // `__builtin_strchr` above has its two parameters spelled out.
  EXPECT_TRUE(Env::isImplicitlyDeclaredFunctionType(printfType));
  EXPECT_NE(global(*rich, "__builtin_parityll"), nullptr);
}

TEST_F(EnvTest, SmallTypeOperations) {
  Type* intType = env.getSimpleType(ST_INT);
  Type* array = types.makeArrayType(intType, 3);
  Type* function = types.function(intType);
  Type* ref = types.makeReferenceType(array);

  // Compared by structure because the pointer type is built on demand and need not be the same
  // object: an array of 3 `int` becomes `int *`, and the bound is dropped.
  EXPECT_TRUE(env.decayedType(array)->equalsUnderFlags(env.makePointerType(CV_NONE, intType)));
  // The reference is stripped before the array decays, so `ref` gives the same `int *` as `array`.
  EXPECT_TRUE(env.decayedType(ref)->equalsUnderFlags(env.makePointerType(CV_NONE, intType)));
  // A function type decays to a pointer whose target is that same type object, and a type that
  // does not decay comes back unchanged. Both can therefore be checked by identity.
  EXPECT_EQ(env.decayedType(function)->asPointerTypeC()->atType, function);
  EXPECT_EQ(env.decayedType(intType), intType);
  Type* error = env.errorType();
  // A pointer to the error type is the error type itself, so code that tests `isError` still
  // recognises it after the wrapping.
  EXPECT_EQ(env.pointerTo(error), error);
  EXPECT_TRUE(env.pointerTo(intType)->isPointerType());

  EXPECT_EQ(env.errorVariableFor(LF_ONLY_TYPES), env.errorTypeVar);
  EXPECT_EQ(env.errorVariableFor(LF_QUERY_TAGS), env.errorTypeVar);
  EXPECT_EQ(env.errorVariableFor(LF_NONE), env.errorVar);

  FunctionType* dtor = env.makeDestructorType(LOC_UNKNOWN, types.makeClass("K"));
  EXPECT_TRUE(dtor->hasFlag(FF_DTOR));
  EXPECT_TRUE(dtor->isMethod());
  EXPECT_TRUE(dtor->retType->isVoid());
}

TEST_F(EnvTest, TypeInfoNeedsTheDeclaration) {
  LanguageOptions lang;
  lang.setDefaultCplusplus();
  std::unique_ptr<Env> cplusplus = makeEnv(lang);
  // Without `std::type_info` the call records a diagnostic and returns the error type instead of
  // null. The failure is not remembered, so the second call below on the same environment can
  // succeed.
  EXPECT_TRUE(cplusplus->typeInfoReference()->isError());
  EXPECT_STREQ(cplusplus->newest()->msg.c_str(), "must #include <typeinfo> before using typeid");

  CompoundType* typeInfo = nullptr;
  // Declaring a bare class with this name in `std` is enough; no header is read. `typeInfo`
  // receives the new class, which is compared with the result further down.
  cplusplus->makeClassType(typeInfo, global(*cplusplus, "std")->scope, intern("type_info"),
                           LOC_UNKNOWN, CompoundType::K_CLASS, false);
  Type* found = cplusplus->typeInfoReference();
  ASSERT_TRUE(found->isReference());
  // The result has to be `const std::type_info &`, so the reference, the class below it and the
  // const qualifier are checked in turn.
  EXPECT_EQ(found->getAtType()->asCVAtomicTypeC()->atomic, typeInfo);
  EXPECT_TRUE(found->getAtType()->isConst());
}

TEST_F(EnvTest, SyntaxBuilders) {
  // The builders return new syntax nodes that the caller must free, which is why the results here
  // are put into `unique_ptr`.
  std::unique_ptr<E_intLit> literal(env.buildIntLiteral(42));
  EXPECT_STREQ(literal->text, "42");

  Scope* outer = env.makeNamespace(LOC_UNKNOWN, intern("Outer"));
  // `makeNamespace` puts the new namespace into the current scope, so `Outer` has to be on the
  // stack while `Inner` is made. Without the push, `Inner` would be a direct member of the global
  // scope.
  env.pushExistingScope(outer);
  Scope* inner = env.makeNamespace(LOC_UNKNOWN, intern("Inner"));
  env.popExistingScope(outer);
  std::unique_ptr<PQName> qualified(
      env.makeFullyQualifiedName(inner, new PQ_name(LOC_UNKNOWN, intern("x"))));
  EXPECT_STREQ(qualified->toString().c_str(), "::Outer::Inner::x");

  std::unique_ptr<ASTTypeId> typeId(env.buildTypeId(env.getSimpleType(ST_INT)));
  // The type is wrapped directly in a specifier node instead of being spelled out as the keyword
  // `int`.
  EXPECT_TRUE(typeId->spec->isTS_type());

  STemplateArgumentList args;
  args.append(new STemplateArgument());
  // The integer argument 7 has to come back as a non-type argument whose expression is a literal
  // with the text "7". The kind is asserted first because the cast below depends on it.
  args.first()->assignInt(7);
  std::unique_ptr<TemplateArgument> built(env.buildTemplateArguments(args));
  ASSERT_TRUE(built->isTA_nontype());
  EXPECT_STREQ(built->asTA_nontype()->expr->asE_intLit()->text, "7");
}

// ---------------------------------------------------------------- scope stack

TEST_F(EnvTest, OpeningAndClosingKeepTheChangeCountAndLocation) {
  const SourceLocation here = sourceLocManager->encodeStatic("t.c", 0, 4, 2);
  env.setLocation(here);
  // An unknown location is ignored, so `here` stays current. Code without a position of its own
  // therefore does not wipe out the last useful one.
  env.setLocation(LOC_UNKNOWN);
  EXPECT_EQ(env.currentLocation(), here);

  const int before = env.getChangeCount();
  Scope* block = env.openScope(SK_FUNCTION, "block");
  // A new scope takes over the current location when it is opened.
  EXPECT_EQ(block->curLoc, here);
  // Opening an empty scope is not a change, entering a variable adds one, and closing the scope
  // takes its changes out again. From `before` the count goes to `before`, `before + 1` and back
  // to `before`.
  EXPECT_EQ(env.getChangeCount(), before);
  env.enterVariable(env.newVariable(here, intern("local"), env.getSimpleType(ST_INT), DF_NONE));
  EXPECT_EQ(env.getChangeCount(), before + 1);
  env.closeScope(block);
  EXPECT_EQ(env.getChangeCount(), before);
}

TEST_F(EnvTest, ScopeTracesNameTheAction) {
  const std::string trace = traced("scope", [&] {
    Scope* block = env.openScope(SK_FUNCTION, "a test");
    env.closeScope(block);
  });
  // Only fragments are searched for, because the trace also holds text in front of them and a
  // location in the middle. The words after `for` are the second argument of `openScope`.
  EXPECT_NE(trace.find(": entered anonymous function scope at "), std::string::npos) << trace;
  EXPECT_NE(trace.find(" for a test\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find(": exited anonymous function scope at "), std::string::npos) << trace;
}

TEST_F(EnvTest, ScopesInsideTemplateParametersHangBelowTheFirstPermanentScope) {
  Scope* globalScope = env.innermostScope();
  Scope* params = env.openScope(SK_TEMPLATE_PARAMS, "params");
  Scope* body = env.openScope(SK_FUNCTION, "body");
  // A template parameter scope is passed over when the parent is chosen, so `body` gets the global
  // scope and not `params`, although `params` lies directly beneath it on the stack.
  EXPECT_EQ(body->parentScope, globalScope);
  Scope* nested = env.openScope(SK_FUNCTION, "nested");
  EXPECT_EQ(nested->parentScope, nullptr);  // a block is not permanent
  // Scopes have to be closed in the reverse order of opening, since `closeScope` insists that its
  // argument is the innermost one.
  env.closeScope(nested);
  env.closeScope(body);
  env.closeScope(params);
}

TEST_F(EnvTest, ReceivingScopes) {
  Scope* globalScope = env.innermostScope();
  Scope* params = env.openScope(SK_PARAMETER, "params");
  // Under the fixture's options, typedefs, enumerators and tags move out of a parameter scope to
  // the global scope. Ordinary names stay with the parameters.
  EXPECT_EQ(env.acceptingScope(DF_TYPEDEF), globalScope);
  EXPECT_EQ(env.acceptingScope(DF_ENUMERATOR), globalScope);
  EXPECT_EQ(env.acceptingScope(DF_NONE), params);
  EXPECT_EQ(env.tagAcceptingScope(), globalScope);

  params->canAcceptNames = false;
  // A scope that accepts no names is passed over, so even an ordinary name now goes to the global
  // scope.
  EXPECT_EQ(env.acceptingScope(), globalScope);
  Scope* block = env.openScope(SK_FUNCTION, "block");
  // Directly below `block` lies `params`, which no longer accepts names, so the global scope is
  // returned. Having to pass over a scope here also records the diagnostic checked next.
  EXPECT_EQ(env.scopeBelowInnermost(), globalScope);
  EXPECT_EQ(env.newestMessage(),
            "did you try to make a templatized anonymous union (!), or am I confused?");
  env.closeScope(block);
  env.closeScope(params);

  LanguageOptions lang;
  lang.setDefaultCplusplus();
  std::unique_ptr<Env> cplusplus = makeEnv(lang);
  Scope* cplusplusParams = cplusplus->openScope(SK_PARAMETER, "params");
  // With the C++ options the same typedef and tag stay in the parameter scope.
  EXPECT_EQ(cplusplus->acceptingScope(DF_TYPEDEF), cplusplusParams);
  EXPECT_EQ(cplusplus->tagAcceptingScope(), cplusplusParams);
  cplusplus->closeScope(cplusplusParams);
}

TEST_F(EnvTest, RemovingAScopeThatIsNotInnermostFails) {
  Scope* outer = env.openScope(SK_FUNCTION, "outer");
  Scope* inner = env.openScope(SK_FUNCTION, "inner");
  // `failedCondition` yields the text of the condition that failed. `closeScope` takes the
  // innermost scope off before comparing it with its argument, so a failed call still changes the
  // stack.
  EXPECT_EQ(failedCondition([&] { env.closeScope(outer); }), "s == f");
  // The failed close popped `inner`; put it back for the next check.
  env.scopes.prepend(inner);

  // `kept` was not pushed at all. `popExistingScope` also removes the innermost scope before it
  // checks, so `inner` has to be put back a second time before the regular closes.
  CompoundType* kept = types.makeClass("Kept");
  EXPECT_EQ(failedCondition([&] { env.popExistingScope(kept); }), "first == s");
  env.scopes.prepend(inner);
  env.closeScope(inner);
  env.closeScope(outer);
}

TEST_F(EnvTest, DeclarationScopesArePushedOutermostFirst) {
  Scope* globalScope = env.innermostScope();
  Scope* a = env.makeNamespace(LOC_UNKNOWN, intern("A"));
  env.pushExistingScope(a);
  Scope* b = env.makeNamespace(LOC_UNKNOWN, intern("B"));
  env.popExistingScope(a);
  Variable* member = env.newVariable(LOC_UNKNOWN, intern("m"), env.getSimpleType(ST_INT), DF_NONE);
  // Set by hand because the variable is not entered into a scope; `pushDeclarationScopes` starts
  // its walk outward from this field.
  member->scope = b;

  // The walk runs from `B` through `A` to the stop scope, which is already on the stack and is not
  // pushed again. Pushing `A` first leaves `B` innermost, so the stack reads `B`, `A`, global.
  env.pushDeclarationScopes(member, globalScope);
  EXPECT_EQ(env.scopes.nth(0), b);
  EXPECT_EQ(env.scopes.nth(1), a);
  EXPECT_EQ(env.scopes.nth(2), globalScope);
  // Has to get the same variable and stop scope as the push, so that the same two scopes come off
  // and only the global one is left.
  env.popDeclarationScopes(member, globalScope);
  EXPECT_EQ(env.scopes.count(), 1);

  // `stray` does not enclose `member`, so the walk outward runs out of scopes without meeting it
  // and must fail instead of stopping silently.
  Scope* stray = env.makeNamespace(LOC_UNKNOWN, nullptr);
  EXPECT_EQ(failedCondition([&] { env.pushDeclarationScopes(member, stray); }),
            "pushDeclarationScopes: missed 'stop' scope");
}

TEST_F(EnvTest, UsingEdgesAreWithdrawnAndAppliedAgainOnRefresh) {
  Scope* globalScope = env.innermostScope();
  Scope* n = env.makeNamespace(LOC_UNKNOWN, intern("N"));
  // Adding the edge only records it; the refresh is what makes it active.
  globalScope->addUsingEdge(n);
  env.refreshScopeOpeningEffects();
  ASSERT_EQ(globalScope->numActiveUsingEdges(), 1);
  EXPECT_EQ(globalScope->activeUsingEdge(0), n);
  // A refresh first withdraws the active edges and then applies them again. Without the
  // withdrawal, the second one would leave `N` active twice.
  env.refreshScopeOpeningEffects();
  EXPECT_EQ(globalScope->numActiveUsingEdges(), 1);

  // An anonymous namespace is nominated by the scope that holds it.
  Scope* anonymous = env.makeNamespace(LOC_UNKNOWN, nullptr);
  // The edge to `N` was the first, so the anonymous namespace has index 1. It is active at once,
  // without another refresh.
  EXPECT_EQ(globalScope->numUsingEdges(), 2);
  EXPECT_EQ(globalScope->activeUsingEdge(1), anonymous);
}

TEST_F(EnvTest, QualifierScopesComeFromTheDenotedVariables) {
  Scope* a = env.makeNamespace(LOC_UNKNOWN, intern("A"));
  CompoundType* c = types.makeClass("C");
  // Builds `A::C::x` by hand from the inside out. `last` stays a raw pointer into the chain so
  // that its denoted variable can be changed later in the test.
  auto* last =
      new PQ_qualifier(LOC_UNKNOWN, intern("C"), nullptr, new PQ_name(LOC_UNKNOWN, intern("x")));
  std::unique_ptr<PQ_qualifier> name(new PQ_qualifier(LOC_UNKNOWN, intern("A"), nullptr, last));

  ScopeSequence seq;
  EXPECT_FALSE(env.scopesOfQualifier(seq, name.get()));  // not checked yet
  // The function reads only these fields and does no lookup of its own, so each qualifier must
  // have been resolved beforehand. A namespace is denoted by its `namespaceVar`, a class by its
  // `typedefVar`.
  name->denotedScopeVar = a->namespaceVar;
  last->denotedScopeVar = c->typedefVar;
  ASSERT_TRUE(env.scopesOfQualifier(seq, name.get()));
  ASSERT_EQ(seq.length(), 2);
  // The sequence runs from the outermost qualifier inward, and `scopeOfQualifiers` gives the scope
  // at its inner end.
  EXPECT_EQ(seq[0], a);
  EXPECT_EQ(seq[1], c);
  EXPECT_EQ(env.scopeOfQualifiers(name.get()), c);

  TypeParam t(types, "T");
  // A type parameter has no scope to list, so the call fails as it does for an unresolved
  // qualifier. The `dependent` output is what lets a caller tell the two cases apart.
  last->denotedScopeVar = t.var;
  ScopeSequence dependentSeq;
  bool dependent = false;
  EXPECT_FALSE(env.scopesOfQualifier(dependentSeq, name.get(), dependent));
  EXPECT_TRUE(dependent);
}

TEST_F(EnvTest, TemplateParameterScopeOfAVariable) {
  Variable* f =
      env.newVariable(LOC_UNKNOWN, intern("f"), types.function(env.getSimpleType(ST_INT)), DF_NONE);
  // Asking is not free of side effects: when no template parameter scope is open, the call returns
  // null and also records a diagnostic.
  EXPECT_EQ(env.templateParamScopeFor(f), nullptr);
  EXPECT_EQ(env.newestMessage(), "no template parameter list supplied for `f'");

  Scope* params = env.openScope(SK_TEMPLATE_PARAMS, "params");
  EXPECT_EQ(env.templateParamScopeFor(f), params);
  env.closeScope(params);
}

// ---------------------------------------------------------------- diagnostics

TEST_F(EnvTest, ErrorsAreTracedWithTheirKindAndRecorded) {
  std::string trace = traced("error", [&] {
    EXPECT_TRUE(env.error("plain")->isError());
    env.error("rejects", EF_DISAMBIGUATING);
    env.warning("careful");
  });
  // An unknown location prints as `<noloc>:1:1`. A disambiguating error is marked `[d]` in the
  // trace, and the warning is traced without a location.
  EXPECT_NE(trace.find("%%% error: <noloc>:1:1: plain\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("%%% error: [d] <noloc>:1:1: rejects\n"), std::string::npos) << trace;
  EXPECT_NE(trace.find("%%% error: warning: careful\n"), std::string::npos) << trace;
  // Warnings and disambiguating errors share one list with plain errors, so the count is 3
  // although only two entries are errors.
  ASSERT_EQ(env.count(), 3);
  EXPECT_EQ(env.numWarnings(), 1);
  EXPECT_TRUE(env.hasDisambiguatingErrors());
  // A disambiguating error has been recorded, but no disambiguation is in progress, and this query
  // needs both. The guard test below covers the opposite case.
  EXPECT_FALSE(env.disambiguatingErrorsWhileDisambiguating());
}

TEST_F(EnvTest, ErrorsInUninstantiatedTemplatesAreDroppedOnlyWhenPermissive) {
  // The setter returns the previous mode, which lets a caller restore it later.
  EXPECT_FALSE(env.setUninstantiatedTemplateMode(true));
  env.error("kept");
  EXPECT_EQ(env.count(), 1);
  EXPECT_EQ(env.unconditionalFlags(), unsigned(EF_UNCONDITIONAL));

  // The permissive setting is read while the environment is constructed. The channel can therefore
  // be removed straight afterwards, and the fixture's `env`, built earlier, is unaffected.
  addTraceSystem("permissive");
  LanguageOptions lang;
  std::unique_ptr<Env> permissive = makeEnv(lang);
  traceRemoveSys("permissive");
  permissive->setUninstantiatedTemplateMode(true);
  EXPECT_EQ(permissive->unconditionalFlags(), unsigned(EF_ERROR_AS_WARNING));
  const std::string trace = traced("error", [&] {
    // In permissive mode an error inside an uninstantiated template is not recorded, yet it still
    // shows in the trace as suppressed. EF_UNCONDITIONAL gets an error past this, so one of the
    // two messages remains.
    permissive->error("dropped");
    permissive->error("kept", EF_UNCONDITIONAL);
  });
  EXPECT_NE(trace.find("(suppressed) <noloc>:1:1: dropped"), std::string::npos) << trace;
  ASSERT_EQ(permissive->count(), 1);
  EXPECT_STREQ(permissive->newest()->msg.c_str(), "kept");
}

TEST_F(EnvTest, InstantiationContextIsAddedInnermostFirst) {
  env.instantiationLocations.push(sourceLocManager->encodeStatic("t.c", 0, 10, 1));
  env.instantiationLocations.push(sourceLocManager->encodeStatic("t.c", 0, 20, 1));
  env.error("inside");
  EXPECT_STREQ(env.newest()->contextText.c_str(), " (inst from t.c:20:1) (inst from t.c:10:1)");
}

TEST_F(EnvTest, ErrorsForTypesAndBySetting) {
  Type* dependent = env.dependentType();
  // A dependent type or an error type is handed back without a diagnostic, since the first cannot
  // be judged yet and the second marks an earlier failure. The empty list below confirms that
  // neither call recorded anything.
  EXPECT_EQ(env.errorForType(dependent, "no"), dependent);
  EXPECT_TRUE(env.errorForType(env.errorType(), "no")->isError());
  EXPECT_TRUE(env.isEmpty());
  env.errorForType(env.getSimpleType(ST_INT), "yes");
  EXPECT_EQ(env.count(), 1);

  // Accepting records nothing, so the `int` error above, the warning and the new error make 3
  // entries. The flags of the last call are carried into its record.
  env.reportBySetting(TOL_ACCEPT, LOC_UNKNOWN, "silent");
  env.reportBySetting(TOL_WARN, LOC_UNKNOWN, "a warning");
  env.reportBySetting(TOL_ERROR, LOC_UNKNOWN, "an error", EF_DISAMBIGUATING);
  ASSERT_EQ(env.count(), 3);
  EXPECT_STREQ(env.newest()->msg.c_str(), "an error");
  EXPECT_TRUE(env.newest()->disambiguates());
  EXPECT_EQ(env.numWarnings(), 1);
}

TEST_F(EnvTest, UnimplementedPrintsWithoutATraceFlag) {
  // Captured directly and not through `traced`, since no channel may be needed. Comparing the
  // whole output also shows that nothing else is printed.
  testing::internal::CaptureStdout();
  env.unimplemented("frobbing");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "<noloc>:1:1: unimplemented: frobbing\n");
  EXPECT_EQ(env.newestMessage(), "unimplemented: frobbing");
}

TEST_F(EnvTest, TheGuardSetsDiagnosticsAsideAndReturnsThemAsNewer) {
  env.error("before");
  {
    DisambiguationErrorGuard outer(env);
    // The guard has moved "before" out of the environment, so disambiguation starts with an empty
    // list and its own errors can be judged alone.
    EXPECT_TRUE(env.isEmpty());
    EXPECT_EQ(env.disambiguationNestingLevel, 1);
    ErrorList* outerList = env.setAsideErrors;
    ASSERT_NE(outerList, nullptr);
    env.error("during");
    {
      DisambiguationErrorGuard inner(env);
      // A nested guard leaves this pointer at the outermost guard's list, where the diagnostics
      // from before any disambiguation are held.
      EXPECT_EQ(env.setAsideErrors, outerList);
      env.error("rejected", EF_DISAMBIGUATING);
      EXPECT_TRUE(env.disambiguatingErrorsWhileDisambiguating());
    }
    // Closing the inner guard gives back "during" next to "rejected", while "before" is still held
    // by the outer guard.
    EXPECT_EQ(env.count(), 2);
  }
  EXPECT_EQ(env.disambiguationNestingLevel, 0);
  EXPECT_EQ(env.setAsideErrors, nullptr);
  ASSERT_EQ(env.count(), 3);
  // "before" was reported first but counts as newest, because set-aside messages return on the
  // newer side of those recorded under the guard.
  EXPECT_EQ(env.newestMessage(), "before");
}

// ---------------------------------------------------------------- lifetime

TEST_F(EnvTest, DestructionLeavesClassScopesOnTheStackAlone) {
  CompoundType* outlives = types.makeClass("Outlives");
  {
    LanguageOptions lang;
    std::unique_ptr<Env> scoped = makeEnv(lang);
    // The environment does not own a class scope that was pushed onto its stack. It is destroyed
    // here with both this class and a block still open, and must leave the class untouched.
    scoped->pushExistingScope(outlives);
    scoped->openScope(SK_FUNCTION, "left open");
  }
  // The class and its scope are still usable.
  EXPECT_TRUE(outlives->addVariable(types.param("p", env.getSimpleType(ST_INT))));
}

// The variables of a run outlive its environment; so do the global and
// namespace scopes they point at, which the type factory keeps.
TEST_F(EnvTest, GlobalAndNamespaceScopesStayWithTheTypeFactory) {
  // Declared outside the block so that the pointers are still at hand after the environment is
  // gone.
  Variable* inNamespace = nullptr;
  Variable* atGlobalScope = nullptr;
  {
    LanguageOptions lang;
    std::unique_ptr<Env> scoped = makeEnv(lang);
    Type* intType = scoped->getSimpleType(ST_INT);
    atGlobalScope = scoped->newVariable(LOC_UNKNOWN, intern("g"), intType, DF_NONE);
    scoped->enterVariable(atGlobalScope);
    Scope* ns = scoped->makeNamespace(LOC_UNKNOWN, intern("N"));
    // `enterVariable` puts a variable into the current scope, so `N` is pushed around the second
    // call to make `x` its member and not a global.
    scoped->pushExistingScope(ns);
    inNamespace = scoped->newVariable(LOC_UNKNOWN, intern("x"), intType, DF_NONE);
    scoped->enterVariable(inNamespace);
    scoped->popExistingScope(ns);
  }
  ASSERT_NE(inNamespace->scope, nullptr);
  // Looking the variable up through its own scope shows that the scope's name table still works,
  // not merely that the pointer is set.
  EXPECT_EQ(inNamespace->scope->lookupLocal(intern("x"), LF_NONE), inNamespace);
  EXPECT_EQ(inNamespace->scope->namespaceVar->name, intern("N"));
  ASSERT_NE(atGlobalScope->scope, nullptr);
  EXPECT_TRUE(atGlobalScope->scope->isGlobalScope());
  EXPECT_EQ(atGlobalScope->scope->lookupLocal(intern("g"), LF_NONE), atGlobalScope);
  EXPECT_EQ(atGlobalScope->scope->lookupLocal(intern("N"), LF_NONE),
            inNamespace->scope->namespaceVar);
}

}  // namespace
}  // namespace norba
