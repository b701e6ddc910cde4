// Name lookup through the environment: the scope stack, tags, qualified and
// destructor names, dependent qualifiers, completeness and the messages.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/sema/variable.h"
#include "sema_test_support.h"

namespace norba {
namespace {

// `last` behind the qualifiers (a null qualifier is the leading "::").
std::unique_ptr<PQName> qualified(std::initializer_list<const char*> qualifiers, PQName* last) {
  // Wraps from the inside out, hence the reverse walk: {"A", "B"} with m first makes B::m and then
  // A::B::m. With no qualifiers the returned pointer owns `last` itself, so `last` must come from
  // new.
  PQName* name = last;
  for (auto it = std::rbegin(qualifiers); it != std::rend(qualifiers); ++it) {
    name = new PQ_qualifier(LOC_UNKNOWN, *it ? intern(*it) : nullptr, nullptr, name);
  }
  return std::unique_ptr<PQName>(name);
}

std::unique_ptr<PQName> qualified(std::initializer_list<const char*> qualifiers, const char* last) {
  return qualified(qualifiers, new PQ_name(LOC_UNKNOWN, intern(last)));
}

// `env` serves nearly all tests and follows C rules for tags. The C++ options are kept for the
// destructor test, which builds its own environment from them.
class EnvLookupTest : public testing::Test {
 protected:
  EnvLookupTest() { cplusplus.setDefaultCplusplus(); }

  Variable* declare(Env& env, const char* name, Type* type, DeclFlagSet flags = DF_NONE) {
    // Enters the variable straight into the current scope, with no search for a prior declaration,
    // so it suits only names that are new there. A refused entry fails the test and prints the
    // name.
    Variable* v = env.newVariable(LOC_UNKNOWN, intern(name), type, flags);
    EXPECT_TRUE(env.enterVariable(v)) << name;
    return v;
  }
  Scope* enterNamespace(Env& env, const char* name) {
    Scope* ns = env.makeNamespace(LOC_UNKNOWN, intern(name));
    // The namespace stays open on return, so the declarations that follow go into it until the
    // caller pops it.
    env.pushExistingScope(ns);
    return ns;
  }
  // A struct declared where tags go.
  CompoundType* makeClass(Env& env, const char* name, bool forward = false) {
    // makeClassType fills this in. With `forward` set the class counts as declared but not yet
    // defined, which the completeness test needs.
    CompoundType* ct = nullptr;
    env.makeClassType(ct, env.tagAcceptingScope(), intern(name), LOC_UNKNOWN,
                      CompoundType::K_STRUCT, forward);
    return ct;
  }

  // Must stay ahead of `env`, which is constructed with it and destroyed before it.
  KeepingTypeFactory types;
  Type* intType = types.simple(ST_INT);
  TestEnv env{types};
  LanguageOptions cplusplus;
};

TEST_F(EnvLookupTest, NestedScopesShadowAndTheLeadingColonsReachTheGlobalScope) {
  Variable* outer = declare(env, "x", intType);
  Scope* block = env.openScope(SK_FUNCTION, "block");
  Variable* inner = declare(env, "x", intType);

  // Receives the scope in which the name was found, so the test can tell the block's x from the
  // global one by place as well as by pointer.
  Scope* foundIn = nullptr;
  EXPECT_EQ(env.findVariable(intern("x"), LF_NONE, foundIn), inner);
  EXPECT_EQ(foundIn, block);
  std::unique_ptr<PQName> plain = qualified({}, "x");
  EXPECT_EQ(env.lookupPQ(plain.get(), LF_NONE), inner);
  // The null qualifier starts the search at the global scope, which skips the x in the block.
  std::unique_ptr<PQName> global = qualified({nullptr}, "x");
  EXPECT_EQ(env.lookupPQ(global.get(), LF_NONE), outer);
  EXPECT_EQ(env.findVariable(intern("x"), LF_INNER_ONLY), inner);

  env.closeScope(block);
  // The same name object now gives the outer variable: the answer depends on the scopes open at
  // the time of the call, not on an earlier lookup.
  EXPECT_EQ(env.lookupPQ(plain.get(), LF_NONE), outer);
  EXPECT_EQ(env.findVariable(intern("nothing")), nullptr);
  EXPECT_TRUE(env.isEmpty());
}

TEST_F(EnvLookupTest, TagsLiveApartFromOrdinaryNames) {
  CompoundType* tag = makeClass(env, "S");
  // The variable and the tag share a name and a scope without conflict, because in C they are kept
  // in separate tables.
  Variable* object = declare(env, "S", intType);
  EXPECT_EQ(env.findClassTag(intern("S")), tag);
  EXPECT_EQ(env.findVariable(intern("S")), object);
  // In C a tag is no typedef name; as a type only the tag table answers.
  EXPECT_EQ(env.findVariable(intern("S"), LF_ONLY_TYPES), nullptr);
  std::unique_ptr<PQName> name = qualified({}, "S");
  // For types only, the int variable is passed over and the tag table is asked, which gives the
  // class's typedef variable. Without the flag the variable wins.
  EXPECT_EQ(env.lookupPQ(name.get(), LF_ONLY_TYPES), tag->typedefVar);
  EXPECT_EQ(env.lookupPQ(name.get(), LF_NONE), object);
  EXPECT_EQ(env.findPQClassTag(name.get(), LF_NONE), tag);
  // S exists as a tag but is a class, so the lookup reports the wrong kind as well as returning
  // null.
  EXPECT_EQ(env.findEnumTag(intern("S")), nullptr);
  EXPECT_EQ(env.newestMessage(), "`S' is not an enum");
}

TEST_F(EnvLookupTest, InnerOnlyTagLookupsPickTheirScopes) {
  // With inner types going outward, a class tag goes to (and is looked for
  // in) the enclosing non-class scope, an enum tag is looked for in place.
  CompoundType* holder = makeClass(env, "Holder");
  env.pushExistingScope(holder);
  EnumType* et = types.makeEnum("E");
  // The enum is placed in the class directly with addEnum, not through the environment, so its
  // typedef variable has to be supplied by hand.
  et->typedefVar = env.newVariable(LOC_UNKNOWN, et->name, types.typeOf(et), DF_TYPEDEF);
  ASSERT_TRUE(holder->addEnum(et));
  // Holder is the innermost scope here, yet the tag goes to the scope around it. The last check
  // confirms this by asking Holder itself, which does not know Nested.
  CompoundType* nested = makeClass(env, "Nested");
  EXPECT_EQ(env.findEnumTag(intern("E"), LF_INNER_ONLY), et);
  EXPECT_EQ(env.findClassTag(intern("Nested"), LF_INNER_ONLY), nested);
  EXPECT_EQ(holder->lookupCompound(intern("Nested"), env, LF_NONE), nullptr);
  env.popExistingScope(holder);
}

TEST_F(EnvLookupTest, FunctionsSeenThroughTwoDirectivesFormOneSetOrAreAmbiguous) {
  // Taken before a namespace is opened, while the innermost scope is still the global one.
  Scope* globalScope = env.innermostScope();
  Type* fn = types.function(intType);
  Scope* a = enterNamespace(env, "A");
  Variable* af = declare(env, "f", fn);
  env.popExistingScope(a);
  Scope* b = enterNamespace(env, "B");
  declare(env, "f", fn);
  env.popExistingScope(b);
  globalScope->addUsingEdge(a);
  globalScope->addUsingEdge(b);
  // The using edges were added to a scope that was already open, so what opening it brings in must
  // be worked out again before the lookups can see A and B.
  env.refreshScopeOpeningEffects();

  std::unique_ptr<PQName> f = qualified({}, "f");
  FoundVariableSet all;
  // With LF_TEMPL_PRIMARY the caller takes the functions as a set, so finding one in each
  // namespace is no error.
  env.lookupPQ(all, f.get(), LF_TEMPL_PRIMARY);
  EXPECT_EQ(all.count(), 2);
  EXPECT_TRUE(env.isEmpty());

  FoundVariableSet one;
  // Without the flag the context needs a single variable. The two candidates are reported as
  // ambiguous, and the one from A is kept so that the caller still has a result.
  env.lookupPQ(one, f.get(), LF_NONE);
  ASSERT_EQ(one.count(), 1);
  EXPECT_EQ(one.first(), af);
  EXPECT_EQ(env.newestMessage(), "ambiguous use of `f' in non-overloadable context");
}

TEST_F(EnvLookupTest, AnOverloadSetIsFoundWholeAndAnAliasOnlyOnce) {
  Type* fn = types.function(intType);
  Variable* f1 = declare(env, "f", fn);
  Variable* f2 =
      env.newVariable(LOC_UNKNOWN, intern("f"), types.function(intType, {intType}), DF_NONE);
  // The second function joins the first in a shared overload set instead of being entered as a new
  // name. The lookup then returns both, although the scope has one entry for f.
  env.addVariableWithOload(f1, f2);
  std::unique_ptr<PQName> f = qualified({}, "f");
  FoundVariableSet set;
  env.lookupPQ(set, f.get(), LF_TEMPL_PRIMARY);
  EXPECT_EQ(set.count(), 2);

  Scope* globalScope = env.innermostScope();
  Scope* n = enterNamespace(env, "N");
  Variable* x = declare(env, "x", intType);
  env.popExistingScope(n);
  Variable* alias = declare(env, "x", intType, DF_USING_ALIAS);
  // DF_USING_ALIAS only marks the variable; this call links it to its original. The link lets the
  // lookup see that both are the same entity.
  alias->setUsingAlias(x);
  globalScope->addUsingEdge(n);
  env.refreshScopeOpeningEffects();
  std::unique_ptr<PQName> xName = qualified({}, "x");
  FoundVariableSet once;
  // x is reachable twice, as the global alias and through the using edge to N. Both lead to N::x,
  // so one result is kept and no ambiguity is reported.
  env.lookupPQ(once, xName.get(), LF_NONE);
  EXPECT_EQ(once.count(), 1);
  EXPECT_TRUE(env.isEmpty());
}

TEST_F(EnvLookupTest, QualifiedNamesAndTheirMessages) {
  Scope* n = enterNamespace(env, "N");
  Variable* member = declare(env, "m", intType);
  CompoundType* tag = makeClass(env, "T");
  env.popExistingScope(n);

  // lookupPQ resolves the qualifier N by itself, so this name needs no preparation, unlike the
  // forms further down.
  std::unique_ptr<PQName> nm = qualified({"N"}, "m");
  EXPECT_EQ(env.lookupPQ(nm.get(), LF_NONE), member);

  // Unknown names and qualifiers find nothing and report nothing here.
  std::unique_ptr<PQName> missingMember = qualified({"N"}, "missing");
  EXPECT_EQ(env.lookupPQ(missingMember.get(), LF_NONE), nullptr);
  std::unique_ptr<PQName> missingQualifier = qualified({"Q"}, "m");
  EXPECT_EQ(env.lookupPQ(missingQualifier.get(), LF_NONE), nullptr);
  EXPECT_TRUE(env.isEmpty());

  // The qualifier-by-qualifier forms work on checked names.
  nm->asPQ_qualifier()->denotedScopeVar = n->namespaceVar;
  // findPQVariable does not look up N; it follows `denotedScopeVar`, which checking a name
  // normally fills in and the test sets by hand.
  EXPECT_EQ(env.findPQVariable(nm.get()), member);
  std::unique_ptr<PQName> nx = qualified({"N"}, "x");
  nx->asPQ_qualifier()->denotedScopeVar = n->namespaceVar;
  EXPECT_EQ(env.findPQVariable(nx.get()), nullptr);
  EXPECT_EQ(env.newestMessage(), "N:: has no member called `x'");
  std::unique_ptr<PQName> nt = qualified({"N"}, "T");
  nt->asPQ_qualifier()->denotedScopeVar = n->namespaceVar;
  EXPECT_EQ(env.findPQClassTag(nt.get(), LF_NONE), tag);
  // T is a class, so asking for an enum fails twice: once for the wrong kind of tag and once for
  // the missing enum. Counting the messages catches the first, which newestMessage would hide.
  const int before = env.count();
  EXPECT_EQ(env.findPQEnumTag(nt.get(), LF_NONE), nullptr);
  EXPECT_EQ(env.count(), before + 2);  // "`T' is not an enum", then the miss
  EXPECT_EQ(env.newestMessage(), "N:: has no enum called `T'");
  std::unique_ptr<PQName> nu = qualified({"N"}, "U");
  nu->asPQ_qualifier()->denotedScopeVar = n->namespaceVar;
  EXPECT_EQ(env.findPQClassTag(nu.get(), LF_NONE), nullptr);
  EXPECT_EQ(env.newestMessage(), "N:: has no class/struct/union called `U'");
  // The miss counts as a disambiguating error, so it can rule out one reading of an ambiguous
  // construct.
  EXPECT_TRUE(env.newest()->disambiguates());
  EXPECT_EQ(env.findPQEnumTag(nu.get(), LF_NONE), nullptr);
  EXPECT_EQ(env.newestMessage(), "N:: has no enum called `U'");
}

TEST_F(EnvLookupTest, QualifierVariablesAndTheScopesTheyDenote) {
  Scope* n = enterNamespace(env, "N");
  env.popExistingScope(n);
  Variable* intTypedef = declare(env, "I", intType, DF_TYPEDEF);

  PQ_qualifier global(LOC_UNKNOWN, nullptr, nullptr, nullptr);
  // A qualifier without a name is the leading "::" and is answered by the variable that stands for
  // the global scope.
  EXPECT_EQ(env.lookupQualifierVariable(nullptr, &global, LF_NONE), env.globalScopeVariable);
  // Template arguments on a nameless qualifier break a precondition. That is an internal failure
  // and not a user error, so the test compares the text of the failed condition.
  global.sargs.append(new STemplateArgument());
  EXPECT_EQ(failedCondition([&] { env.lookupQualifierVariable(nullptr, &global, LF_NONE); }),
            "qualifier->sargs.isEmpty()");

  PQ_qualifier missing(LOC_UNKNOWN, intern("Q"), nullptr, nullptr);
  // The result is null either way; LF_SUPPRESS_ERROR decides only whether the failure is reported.
  EXPECT_EQ(env.lookupQualifierVariable(nullptr, &missing, LF_SUPPRESS_ERROR), nullptr);
  EXPECT_TRUE(env.isEmpty());
  EXPECT_EQ(env.lookupQualifierVariable(nullptr, &missing, LF_NONE), nullptr);
  EXPECT_EQ(env.newestMessage(), "cannot find scope name `Q'");
  EXPECT_TRUE(env.newest()->disambiguates());

  // Both flags are outputs of scopeOfQualifier. They start false and are checked after the
  // erroneous calls, which must leave them so.
  bool dependent = false;
  bool denotesTemplate = false;
  STemplateArgumentList args;
  args.append(new STemplateArgument());
  args.first()->assignInt(1);
  // Surplus arguments, here <1>, are reported but do not spoil the result: the namespace, and
  // below it the plain class, still come back as the scope.
  EXPECT_EQ(env.scopeOfQualifier(n->namespaceVar, &args, dependent, denotesTemplate, LF_NONE), n);
  EXPECT_EQ(env.newestMessage(), "namespace `N' can't accept template args");
  // A typedef for int names no scope at all, so this error gives null.
  EXPECT_EQ(env.scopeOfQualifier(intTypedef, nullptr, dependent, denotesTemplate, LF_NONE),
            nullptr);
  EXPECT_EQ(env.newestMessage(),
            "typedef'd name `I' doesn't refer to a class, so it can't be used as a scope "
            "qualifier");
  CompoundType* plain = makeClass(env, "Plain");
  EXPECT_EQ(env.scopeOfQualifier(plain->typedefVar, &args, dependent, denotesTemplate, LF_NONE),
            plain);
  EXPECT_EQ(env.newestMessage(), "class `Plain' isn't a template");
  EXPECT_FALSE(dependent);
  EXPECT_FALSE(denotesTemplate);

  TypeParam t(types, "T");
  // Null again, but with `dependent` set and not because of an error: what T stands for is unknown
  // until the template is instantiated. Callers must test the flag to tell the two apart.
  EXPECT_EQ(env.scopeOfQualifier(t.var, nullptr, dependent, denotesTemplate, LF_NONE), nullptr);
  EXPECT_TRUE(dependent);
}

TEST_F(EnvLookupTest, ADependentQualifierGivesTheDependentPlaceholder) {
  Scope* params = env.openScope(SK_TEMPLATE_PARAMS, "params");
  TypeParam t(types, "T");
  // The parameter has to be entered in the open scope, or the qualifier T would be an unknown name
  // instead of a dependent one.
  ASSERT_TRUE(env.enterVariable(t.var));
  std::unique_ptr<PQName> name = qualified({"T"}, "member");
  // Members of T cannot be known yet, so a fixed placeholder variable is returned rather than
  // null, and nothing is reported.
  EXPECT_EQ(env.lookupPQ(name.get(), LF_NONE), env.dependentVar);
  EXPECT_TRUE(env.isEmpty());

  // Written as T::member<> without the keyword. In a dependent scope the "<" could also mean
  // less-than, which is why `template` is required.
  std::unique_ptr<PQName> templateId =
      qualified({"T"}, new PQ_template(LOC_UNKNOWN, intern("member"), nullptr));
  env.lookupPQ(templateId.get(), LF_NONE);
  EXPECT_EQ(env.newestMessage(), "dependent template scope name requires 'template' keyword");
  EXPECT_EQ(env.newest()->flags, unsigned(EF_DISAMBIGUATING | EF_UNCONDITIONAL));
  env.closeScope(params);
}

TEST_F(EnvLookupTest, DestructorNamesBehindAQualifier) {
  // Built here, after the fixture's constructor has set the C++ defaults.
  std::unique_ptr<Env> cpp = std::make_unique<Env>(globalStringTable(), cplusplus, types, nullptr);
  CompoundType* a = nullptr;
  cpp->makeClassType(a, cpp->acceptingScope(), intern("A"), LOC_UNKNOWN, CompoundType::K_CLASS,
                     false);
  Variable* dtor = cpp->newVariable(LOC_UNKNOWN, intern("~A"),
                                    cpp->makeDestructorType(LOC_UNKNOWN, a), DF_MEMBER);
  // The destructor is stored in the class under its written name, tilde included, and the lookup
  // of A::~A finds that entry.
  a->addVariableChecked(dtor);
  std::unique_ptr<PQName> name = qualified({"A"}, "~A");
  EXPECT_EQ(cpp->lookupPQ(name.get(), LF_NONE), dtor);

  // The namespace is made but not opened, which is enough for its name to work as a qualifier.
  cpp->makeNamespace(LOC_UNKNOWN, intern("N"));
  std::unique_ptr<PQName> missing = qualified({"N"}, "~X");
  FoundVariableSet set;
  // The name after the tilde is looked up as a class, so the message speaks of X and not of ~X,
  // and the set stays empty.
  cpp->lookupPQ(set, missing.get(), LF_NONE);
  EXPECT_TRUE(set.isEmpty());
  EXPECT_STREQ(cpp->newest()->msg.c_str(), "no such class `X'in scope `N'");
}

TEST_F(EnvLookupTest, CompletenessOfClassesAndArrays) {
  CompoundType* incomplete = makeClass(env, "Later", true);
  // The first argument is a phrase put into the message after "attempt to", so it has to read as a
  // verb phrase.
  EXPECT_FALSE(env.requireCompleteType("use as qualifier", types.typeOf(incomplete)));
  EXPECT_EQ(env.newestMessage(), "attempt to use as qualifier incomplete class `Later'");
  // Clearing `forward` is all it takes: completeness of a class is judged by that flag, not by
  // whether it has members.
  incomplete->forward = false;
  EXPECT_TRUE(env.requireCompleteClass("use as qualifier", incomplete));

  Type* unsized = types.makeArrayType(intType, ArrayType::NO_SIZE);
  EXPECT_TRUE(env.requireCompleteType("compute size of", types.makeArrayType(intType, 2)));
  EXPECT_FALSE(env.requireCompleteType("compute size of", unsized));
  EXPECT_EQ(env.newestMessage(), "attempt to compute size of incomplete type `int []'");
  // The option turns the same failure into success with a warning. The sized array above is
  // complete without it.
  env.lang.arrayWithoutSizeIsComplete = true;
  EXPECT_TRUE(env.requireCompleteType("compute size of", unsized));
  EXPECT_EQ(env.newestMessage(), "array of no size assumed to be a complete type");
  EXPECT_TRUE(env.newest()->isWarning());
}

TEST_F(EnvLookupTest, TemplateArgumentsOnANonTemplate) {
  Variable* plain = declare(env, "plain", intType);
  PQ_template written(LOC_UNKNOWN, intern("plain"), nullptr);
  // Here null means an error, since plain is an int variable and cannot take arguments.
  EXPECT_EQ(env.applyTemplateArguments(plain, &written, LF_NONE), nullptr);
  EXPECT_EQ(env.newestMessage(), "`plain' is not a template, but template arguments were supplied");
  EXPECT_TRUE(env.newest()->disambiguates());
  // LF_TEMPL_PRIMARY asks for the entity before arguments are applied, so the variable is returned
  // unchanged. The same holds for a name written without arguments.
  EXPECT_EQ(env.applyTemplateArguments(plain, &written, LF_TEMPL_PRIMARY), plain);
  PQ_name bare(LOC_UNKNOWN, intern("plain"));
  EXPECT_EQ(env.applyTemplateArguments(plain, &bare, LF_NONE), plain);

  std::unique_ptr<PQName> name =
      qualified({}, new PQ_template(LOC_UNKNOWN, intern("plain"), nullptr));
  // The full lookup makes its own check and words the message differently, so the two texts must
  // be kept apart.
  EXPECT_EQ(env.lookupPQ(name.get(), LF_NONE), nullptr);
  EXPECT_EQ(env.newestMessage(), "cannot apply template args to non-template `plain'");
}

}  // namespace
}  // namespace norba
