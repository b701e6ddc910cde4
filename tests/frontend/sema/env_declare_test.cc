// Declaring names through the environment, and making classes, enums and
// aliases: the rules that the C sources of c_sources_test.cc do not reach.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/variable.h"
#include "frontend/types/enum_type.h"
#include "sema_test_support.h"

namespace norba {
namespace {

// Checks what an environment does with declared names by calling it directly, with types and
// variables built by hand instead of parsed from source. The fixture holds two environments over
// one type factory: `env`, which keeps class names out of ordinary lookup as C does, and
// `cplusplus`. `declare` and `makeClass` put names into the scope the environment picks, and the
// tests then compare pointers, because a redeclaration gives back the variable already there while
// a replacement or an overload gives a new one. Errors pile up in the environment as messages, so
// checks on the newest one must directly follow the call that caused it.
class EnvDeclareTest : public testing::Test {
 protected:
  EnvDeclareTest() { cplusplusOptions.setDefaultCplusplus(); }

  // Declares `name` in the accepting scope as the declaration checks do.
  Variable* declare(Env& env, const char* name, Type* type, DeclFlagSet flags = DF_NONE,
                    CompoundType* inClass = nullptr) {
    // The order is fixed: the flags choose the scope, the prior declaration is searched for in
    // that scope, and the overload set depends on the prior. declareName needs all three to decide
    // between adding, redeclaring, overloading and reporting.
    Scope* scope = env.acceptingScope(flags);
    Variable* prior = env.findForDeclaration(scope, intern(name), type, CV_NONE);
    OverloadSet* set = env.overloadSetForDeclaration(prior, type);
    return env.declareName(LOC_UNKNOWN, intern(name), type, flags, scope, inClass, prior, set);
  }
  CompoundType* makeClass(Env& env, const char* name) {
    // makeClassType hands the new class back through this pointer. A null `name` makes an
    // anonymous class, and the final false means the class is not just a forward declaration.
    CompoundType* ct = nullptr;
    env.makeClassType(ct, env.tagAcceptingScope(), name ? intern(name) : nullptr, LOC_UNKNOWN,
                      CompoundType::K_CLASS, false);
    return ct;
  }

  // Members are initialized in the order written and destroyed in reverse, so the factory has to
  // stay ahead of the two environments that use it, and the options ahead of `cplusplus`.
  KeepingTypeFactory types;
  Type* intType = types.simple(ST_INT);
  Type* doubleType = types.simple(ST_DOUBLE);
  TestEnv env{types};
  LanguageOptions cplusplusOptions;
  std::unique_ptr<Env> cplusplus =
      std::make_unique<Env>(globalStringTable(), cplusplusOptions, types, nullptr);
};

TEST_F(EnvDeclareTest, NothingIsAddedWhileARejectedAlternativeIsChecked) {
  DisambiguationErrorGuard guard(env);
  // One pending disambiguating error is enough to make the environment treat the current reading
  // as rejected, so the declarations below must leave the scopes as they were.
  env.error("rejects this reading", EF_DISAMBIGUATING);
  const int count = env.getChangeCount();
  // Tracing is on only around the calls under test and is switched off again, so that later tests
  // do not print. The trace goes to standard output, which is why that is captured.
  addTraceSystem("env");
  testing::internal::CaptureStdout();
  Variable* v = env.newVariable(LOC_UNKNOWN, intern("v"), intType, DF_NONE);
  // Success is reported although nothing was entered, so a caller does not mistake the skipped
  // step for a clash of names.
  EXPECT_TRUE(env.enterVariable(v));
  Variable* declared = declare(env, "w", intType);
  const std::string trace = testing::internal::GetCapturedStdout();
  traceRemoveSys("env");
  EXPECT_EQ(env.getChangeCount(), count);
  EXPECT_EQ(env.findVariable(intern("v")), nullptr);
  EXPECT_EQ(env.findVariable(intern("w")), nullptr);
  // The declaration still yields a variable, so checking the rest of the rejected reading can go
  // on without a null test.
  EXPECT_NE(declared, nullptr);
  EXPECT_NE(trace.find("not adding variable `v' because there are disambiguating errors"),
            std::string::npos);
  EXPECT_NE(trace.find("not adding D_name `w' because there are disambiguating errors"),
            std::string::npos);
  env.deleteAll();
}

TEST_F(EnvDeclareTest, OverloadingInCplusplus) {
  Env& cpp = *cplusplus;
  Variable* f1 = declare(cpp, "f", types.function(intType, {intType}));
  Variable* f2 = declare(cpp, "f", types.function(intType, {doubleType}));
  // f(int) and f(double) are two variables joined by one shared set. A function without overloads
  // has no set at all, as the end of ImplicitMembersFillWhatTheClassLacks shows.
  ASSERT_NE(f1, f2);
  ASSERT_NE(f1->overloadSet, nullptr);
  EXPECT_EQ(f1->overloadSet, f2->overloadSet);
  EXPECT_EQ(f1->overloadSet->count(), 2);
  // The same signature again redeclares its overload.
  EXPECT_EQ(declare(cpp, "f", types.function(intType, {doubleType})), f2);
  // main never overloads.
  Variable* main1 = declare(cpp, "main", types.function(intType));
  // A separate variable is passed so the test can see that the call leaves the prior declaration
  // in place: for main it still counts as the prior, even though the parameters differ.
  Variable* prior = main1;
  EXPECT_EQ(cpp.overloadSetForDeclaration(prior, types.function(intType, {intType})), nullptr);
  EXPECT_EQ(prior, main1);
  EXPECT_TRUE(cpp.isEmpty());
}

TEST_F(EnvDeclareTest, DefaultArgumentsMergeIntoThePriorDeclaration) {
  Env& cpp = *cplusplus;
  // One literal serves as every default, so a merged default can be recognized by its address.
  E_intLit one(intern("1"));
  // g(int, int, int), redeclared with defaults on the parameters listed.
  auto redeclared = [&](std::initializer_list<int> withDefaults) {
    // Each call builds a new function type with its own parameters, so a default can reach `first`
    // only by being merged. The indexes count from 0 but the messages count from 1: index 1 is
    // reported as parameter 2.
    FunctionType* ft = types.function(intType, {intType, intType, intType});
    for (int i : withDefaults) static_cast<Variable*>(ft->params.nth(i))->value = &one;
    return ft;
  };
  FunctionType* first = redeclared({});
  Variable* g = declare(cpp, "g", first);
  // Parameter 2 gets a default while parameter 3 has none, which is an error, yet the default is
  // merged all the same. The next step relies on that.
  EXPECT_EQ(declare(cpp, "g", redeclared({1})), g);
  EXPECT_EQ(static_cast<Variable*>(first->params.nth(1))->value, &one);
  EXPECT_STREQ(cpp.newest()->msg.c_str(),
               "declaration of `g' supplies some default arguments, but no default for later "
               "parameter 3 has been supplied");
  cpp.deleteAll();
  // Parameter 3 now gets its default. Parameter 2 already has one from before, so the list is
  // complete and nothing is reported.
  EXPECT_EQ(declare(cpp, "g", redeclared({2})), g);
  EXPECT_TRUE(cpp.isEmpty());
  // Only the repeated default for parameter 2 is at fault here. Parameter 3 is not called missing,
  // since its default from the earlier redeclaration counts, hence exactly one message.
  EXPECT_EQ(declare(cpp, "g", redeclared({1})), g);
  ASSERT_EQ(cpp.count(), 1);
  EXPECT_STREQ(cpp.newest()->msg.c_str(),
               "declaration of `g' supplies a redundant default argument for parameter 2");
}

TEST_F(EnvDeclareTest, RedeclarationsOfMain) {
  Variable* main = declare(env, "main", types.function(intType, {intType, intType}));
  // A shorter list is accepted when its parameters agree with the first ones of the prior.
  // Afterwards the type has the prior's two parameters instead of its own one.
  Type* fewer = types.function(intType, {intType});
  env.checkMainRedeclaration(LOC_UNKNOWN, main, fewer);
  ASSERT_TRUE(fewer->isFunctionType());
  EXPECT_EQ(fewer->asFunctionType()->params.count(), 2);
  EXPECT_TRUE(env.isEmpty());

  // Three parameters against two is the direction that is refused: an earlier declaration cannot
  // be extended by a later one.
  Type* more = types.function(intType, {intType, intType, intType});
  env.checkMainRedeclaration(LOC_UNKNOWN, main, more);
  EXPECT_EQ(env.newestMessage(),
            "prior declaration of main() at <noloc>:1:1 had 2 parameters, but this one has 3 "
            "parameters; we do allow the parameter lists of main() to vary, but only when the "
            "earliest declaration has the largest number of parameters");
  // The count of one would be allowed, but double does not match the prior's first int, so the
  // message shows both types instead of the counts.
  Type* other = types.function(intType, {doubleType});
  env.checkMainRedeclaration(LOC_UNKNOWN, main, other);
  EXPECT_EQ(env.newestMessage(),
            "prior declaration of main() at <noloc>:1:1 had type `int ()(int p0, int p1)', but "
            "this one uses `int ()(double p0)'");
  Type* object = intType;
  env.checkMainRedeclaration(LOC_UNKNOWN, main, object);
  EXPECT_EQ(env.newestMessage(), "global name `main' must be a function, not `int'");
}

TEST_F(EnvDeclareTest, ImplicitDeclarationsGiveWayToWrittenOnes) {
  // The implicit allocation functions are replaced by a written one.
  Variable* implicitNew = env.findVariable(intern("operator new"));
  Variable* written = declare(env, "operator new", types.function(intType));
  // A redeclaration would have returned the old pointer. A different one shows that the implicit
  // function was displaced and not merged with.
  EXPECT_NE(written, implicitNew);
  EXPECT_EQ(env.findVariable(intern("operator new")), written);

  // A class's implicit typedef is replaced by a variable of its name.
  Env& cpp = *cplusplus;
  CompoundType* s = makeClass(cpp, "S");
  // The class name is already an ordinary name in C++, so an int called S would clash with it if
  // the typedef had been written by the user. Because it is implicit, no error is reported.
  Variable* object = declare(cpp, "S", intType);
  EXPECT_NE(object, s->typedefVar);
  EXPECT_EQ(cpp.findVariable(intern("S")), object);
  EXPECT_TRUE(cpp.isEmpty());
}

TEST_F(EnvDeclareTest, MembersOfClasses) {
  Env& cpp = *cplusplus;
  CompoundType* k = makeClass(cpp, "K");
  // The class must be the innermost scope for the member declarations to land in it, and the same
  // scope has to be popped at the end.
  cpp.pushExistingScope(k);
  Variable* m = declare(cpp, "m", intType, DF_MEMBER, k);
  EXPECT_EQ(m->scope, k);
  // Outside a class the same name and type would simply redeclare; inside one it is an error. The
  // flags are exactly EF_UNCONDITIONAL, so it does not count as a disambiguating error.
  declare(cpp, "m", intType, DF_MEMBER, k);
  EXPECT_STREQ(cpp.newest()->msg.c_str(),
               "duplicate member declaration of `m' in class K; previous at <noloc>:1:1");
  EXPECT_EQ(cpp.newest()->flags, unsigned(EF_UNCONDITIONAL));
  // A member named like its class replaces the class's own name.
  Variable* sameName = declare(cpp, "K", intType, DF_MEMBER, k);
  // LF_SELFNAME lets the lookup see the class's own name entry, so getting the int member back
  // shows that the entry is gone and not merely hidden.
  EXPECT_EQ(k->lookupLocal(intern("K"), LF_SELFNAME), sameName);
  cpp.popExistingScope(k);
}

// ---------------------------------------------------------------- classes and enums

TEST_F(EnvDeclareTest, AnonymousNamesShareOneSequenceAndSkipVisibleNames) {
  const StringRef first = env.makeAnonymousName(TI_STRUCT);
  const std::string text = first;
  ASSERT_EQ(text.rfind("Anon_struct_", 0), 0u);
  // The prefix "Anon_struct_" is 12 characters long, so the number starts at index 12. It is read
  // rather than assumed, and the other names are worked out from it.
  const int n = std::stoi(text.substr(12));
  EXPECT_EQ(std::string(env.makeAnonymousName(TI_ENUM)), "Anon_enum_" + std::to_string(n + 1));
  // With n = 5 the names so far are Anon_struct_5 and Anon_enum_6. Declaring Anon_union_7 as a
  // variable occupies the next one, so the union gets Anon_union_8.
  declare(env, ("Anon_union_" + std::to_string(n + 2)).c_str(), intType);
  EXPECT_EQ(std::string(env.makeAnonymousName(TI_UNION)), "Anon_union_" + std::to_string(n + 3));
}

TEST_F(EnvDeclareTest, ClassesAreTagsAndInCplusplusAlsoNames) {
  CompoundType* c = makeClass(env, "C");
  EXPECT_EQ(env.findClassTag(intern("C")), c);
  // In C the class is reachable through its tag alone. It still has a typedef variable with a
  // scope, but ordinary lookup does not find it, and the class holds no entry for its own name.
  EXPECT_EQ(env.findVariable(intern("C")), nullptr);
  EXPECT_EQ(c->typedefVar->scope, env.innermostScope());
  EXPECT_EQ(c->lookupLocal(intern("C"), LF_SELFNAME), nullptr);
  EXPECT_EQ(c->parentScope, env.innermostScope());

  Env& cpp = *cplusplus;
  CompoundType* d = makeClass(cpp, "D");
  EXPECT_EQ(cpp.findVariable(intern("D")), d->typedefVar);
  // In C++ the class also contains its own name, as a typedef marked DF_SELFNAME, and `selfType`
  // is the type of that entry.
  Variable* self = d->lookupLocal(intern("D"), LF_SELFNAME);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->flags, DeclFlagSet(DF_TYPEDEF | DF_SELFNAME));
  EXPECT_EQ(d->selfType, self->type);

  // An anonymous class gets a typedef variable like others, but no scope records it, so the change
  // count stays the same.
  const int count = env.getChangeCount();
  CompoundType* anonymous = makeClass(env, nullptr);
  EXPECT_NE(anonymous->typedefVar, nullptr);
  EXPECT_EQ(env.getChangeCount(), count);
}

TEST_F(EnvDeclareTest, EnumsEnterTheirTagOnce) {
  EnumType* first = types.makeEnum("E");
  env.makeEnum(LOC_UNKNOWN, first);
  EXPECT_EQ(env.findEnumTag(intern("E")), first);
  EnumType* second = types.makeEnum("E");
  // The duplicate is reported and does not replace the tag, but the returned type still refers to
  // the second enum, so its declaration can be processed further.
  Type* secondType = env.makeEnum(LOC_UNKNOWN, second);
  EXPECT_EQ(env.newestMessage(), "multiply defined enum `E'");
  EXPECT_EQ(secondType->asCVAtomicTypeC()->atomic, second);
  EXPECT_EQ(env.findEnumTag(intern("E")), first);
}

TEST_F(EnvDeclareTest, TemplateParameterScopesSupplyTemplateInformation) {
  EXPECT_EQ(env.collectTemplateParams(false), nullptr);
  Scope* params = env.openScope(SK_TEMPLATE_PARAMS, "params");
  TypeParam t(types, "T");
  // The parameter is put on the scope's list by hand. collectTemplateParams copies its answer from
  // the innermost scopes and gives null when none of them holds template parameters.
  params->templateParams.append(t.var);
  std::unique_ptr<TemplateInfo> ti(env.collectTemplateParams(false));
  ASSERT_NE(ti, nullptr);
  EXPECT_EQ(ti->params.count(), 1);

  // A second parameter scope directly inside the first, with no class between them to use up the
  // outer one, is what triggers the message.
  Scope* twice = env.openScope(SK_TEMPLATE_PARAMS, "params again");
  std::unique_ptr<TemplateInfo> doubled(env.collectTemplateParams(false));
  EXPECT_EQ(env.newestMessage(), "too many template <...> declarations");
  env.closeScope(twice);
  env.closeScope(params);
}

TEST_F(EnvDeclareTest, QualifiedMemberNamesLoseTheirQualifiers) {
  auto* qualifiedName =
      new PQ_qualifier(LOC_UNKNOWN, intern("K"), nullptr, new PQ_name(LOC_UNKNOWN, intern("m")));
  // The declarator stands for `*K::m`: the name sits below a pointer, so the stripping has to
  // reach through the outer declarator to replace it.
  Declarator d(new D_pointer(LOC_UNKNOWN, CV_NONE, new D_name(LOC_UNKNOWN, qualifiedName)),
               nullptr);
  // The tolerance has to be set before the call. With TOL_WARN the qualifier is dropped with a
  // warning.
  env.lang.qualifiedMemberNames = TOL_WARN;
  env.stripMemberQualifiers(&d);
  ASSERT_TRUE(d.getDeclaredName()->isPQ_name());
  EXPECT_STREQ(d.getDeclaredName()->getName(), "m");
  EXPECT_EQ(env.newestMessage(),
            "qualified name is not allowed in member declaration (gcc bug accepts it)");
  EXPECT_TRUE(env.newest()->isWarning());
}

TEST_F(EnvDeclareTest, ImplicitMembersFillWhatTheClassLacks) {
  Env& cpp = *cplusplus;
  CompoundType* k = makeClass(cpp, "K");
  cpp.pushExistingScope(k);
  cpp.addImplicitMembers(LOC_UNKNOWN, k);
  // Constructors are stored under one special name and not under the class's name, so both
  // implicit ones form a single overload set there.
  Variable* ctor = k->lookupLocal(cpp.constructorSpecialName, LF_NONE);
  ASSERT_NE(ctor, nullptr);
  EXPECT_EQ(ctor->overloadCount(), 2);  // default and copy constructor
  Variable* assign = k->lookupLocal(intern("operator="), LF_NONE);
  ASSERT_NE(assign, nullptr);
  EXPECT_TRUE(cpp.isCopyAssignmentFor(assign, k));
  EXPECT_NE(k->lookupLocal(intern("~K"), LF_NONE), nullptr);
  cpp.popExistingScope(k);

  // A class with its own copy constructor gets no default constructor.
  CompoundType* own = makeClass(cpp, "Own");
  cpp.pushExistingScope(own);
  FunctionType* copy = types.makeFunctionType(types.typeOf(own));
  copy->flags = copy->flags | FF_CTOR;
  copy->addParam(types.param("other", types.makeReferenceType(types.typeOf(own, CV_CONST))));
  // The written copy constructor must be entered before addImplicitMembers runs, because that call
  // decides what to add by looking at what the class already has.
  Variable* ownCopy = cpp.newVariable(LOC_UNKNOWN, cpp.constructorSpecialName, copy, DF_MEMBER);
  cpp.enterVariable(ownCopy);
  EXPECT_TRUE(cpp.isCopyConstructorFor(ownCopy, own));
  cpp.addImplicitMembers(LOC_UNKNOWN, own);
  EXPECT_EQ(own->lookupLocal(cpp.constructorSpecialName, LF_NONE), ownCopy);
  // No overload set means the written constructor stands alone: neither a default constructor nor
  // a second copy constructor joined it.
  EXPECT_EQ(ownCopy->overloadSet, nullptr);
  cpp.popExistingScope(own);
}

TEST_F(EnvDeclareTest, UsingAliasesInClassesNeedABaseClass) {
  Env& cpp = *cplusplus;
  CompoundType* base = makeClass(cpp, "Base");
  Variable* member = types.makeVariable(LOC_UNKNOWN, intern("m"), intType, DF_MEMBER, nullptr);
  // Adding the variable to the class is what makes it a member; it was created without being
  // entered in a scope.
  base->addVariableChecked(member);
  CompoundType* unrelated = makeClass(cpp, "Unrelated");
  cpp.pushExistingScope(unrelated);
  EXPECT_EQ(cpp.declareUsingAlias(LOC_UNKNOWN, member), nullptr);
  EXPECT_STREQ(cpp.newest()->msg.c_str(),
               "bad alias `m': original must be in a base class of alias' scope");
  cpp.popExistingScope(unrelated);

  // With the class popped, the alias would land in a scope that is no class while the original is
  // a member, so a different rule rejects it.
  EXPECT_EQ(cpp.declareUsingAlias(LOC_UNKNOWN, member), nullptr);
  EXPECT_STREQ(cpp.newest()->msg.c_str(),
               "bad alias `m': alias and original must both be class members or both not "
               "members");

  CompoundType* derived = makeClass(cpp, "Derived");
  // The base has to be recorded before the alias is declared, since the inheritance is what the
  // rule tests.
  types.derive(derived, base);
  cpp.pushExistingScope(derived);
  Variable* alias = cpp.declareUsingAlias(LOC_UNKNOWN, member);
  ASSERT_NE(alias, nullptr);
  EXPECT_EQ(alias->usingAliasTarget(), member);
  EXPECT_TRUE(alias->hasFlag(DF_USING_ALIAS));
  cpp.popExistingScope(derived);
}

}  // namespace
}  // namespace norba
