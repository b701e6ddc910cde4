/*
 * Builds small class hierarchies by hand and checks what a class scope finds in them: members
 * through base classes, qualified names, nested tags, the access an added tag takes, and the
 * printed names of class templates. Nothing is parsed: the fixture makes classes, members and
 * enums straight from its type factory and hangs the classes under one global scope. Lookups
 * report into the environment the fixture holds. A test therefore reads the newest message after a
 * lookup and empties the environment before the next lookup whose messages it wants to see on
 * their own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "sema_test_support.h"

namespace norba {
namespace {

// Classes declared in one global scope, with members and tags. Public: the
// hierarchy builders of the table below use it.
class ClassScopeLookupTest : public testing::Test {
 public:
  ClassScopeLookupTest() : global(SK_GLOBAL, 0, LOC_UNKNOWN), intType(types.simple(ST_INT)) {}

  // Sets the scope on both the class and its typedef variable, which is what lets names print as
  // `::B1::E'. The class is not entered in the global scope's tables here, so two classes may have
  // the same name, as the template test needs.
  CompoundType* cls(const char* name) {
    CompoundType* ct = types.makeClass(name);
    ct->parentScope = &global;
    ct->typedefVar->scope = &global;
    return ct;
  }
  // Every member is an int, since these tests look members up by name. `flags` replaces the
  // default instead of adding to it, so a static member passes DF_MEMBER as well.
  Variable* member(CompoundType* ct, const char* name, DeclFlagSet flags = DF_MEMBER) {
    Variable* v = types.makeVariable(LOC_UNKNOWN, intern(name), intType, flags, nullptr);
    ct->addVariableChecked(v);
    return v;
  }
  // An enum tag declared in `ct`.
  EnumType* enumIn(CompoundType* ct, const char* name) {
    // The typedef variable has to be in place before addEnum, which asserts that it is there.
    EnumType* et = types.makeEnum(name);
    et->typedefVar = new Variable(LOC_UNKNOWN, et->name, types.typeOf(et), DF_TYPEDEF);
    et->typedefVar->scope = ct;
    EXPECT_TRUE(ct->addEnum(et));
    return et;
  }
  // Runs `lookup` with the trace channel "lookup" on; returns the trace.
  std::string traced(const std::function<void()>& lookup) {
    // The trace goes to standard output, so it is captured around the call. The channel is
    // switched off again afterwards to keep the other lookups quiet.
    addTraceSystem("lookup");
    testing::internal::CaptureStdout();
    lookup();
    const std::string out = testing::internal::GetCapturedStdout();
    traceRemoveSys("lookup");
    return out;
  }

  // Declared before intType and env because both are made from it; members are constructed in this
  // order and destroyed in reverse.
  KeepingTypeFactory types;
  Scope global;
  Type* intType;
  TestEnv env{types};
};

// One class hierarchy below D and what an unqualified lookup of x in D gives.
struct Hierarchy {
  // Names the case in a failure message through SCOPED_TRACE.
  const char* what;
  // Builds the classes; returns D and sets the member expected.
  std::function<CompoundType*(ClassScopeLookupTest&, Variable*& expected)> build;
  const char* error;           // the reported error, or "" for none
  // Both trace texts are searched for as substrings. An empty one is found in every string, so
  // such a case demands nothing of the trace.
  const char* memberTrace;     // expected in the trace of the member walk
  const char* subobjectTrace;  // expected in the trace of the subobject scan
};

// Sends each hierarchy through two separate lookups: lookupVariable, which returns one variable,
// and lookup, which fills a set. Both must agree on the member and on the error. An ambiguous name
// still gives a member, the one from the first base, along with its error.
TEST_F(ClassScopeLookupTest, UnqualifiedMembersThroughBaseClasses) {
  const Hierarchy cases[] = {
      {"unrelated bases",
       [](ClassScopeLookupTest& f, Variable*& expected) {
         // Neither base derives from the other, so neither x hides the other. B1 is derived from
         // first, hence B1::x is the result beside the error.
         CompoundType *b1 = f.cls("B1"), *b2 = f.cls("B2"), *d = f.cls("D");
         expected = f.member(b1, "x");
         f.member(b2, "x");
         f.types.derive(d, b1);
         f.types.derive(d, b2);
         return d;
       },
       "reference to `x' is ambiguous, because it could either refer to B1::x or B2::x", "",
       ""},
      {"the second base derives from the first, shared",
       [](ClassScopeLookupTest& f, Variable*& expected) {
         // B1 is a shared base of both B2 and D, so D holds a single B1 and B2::x hides B1::x. The
         // direct base B1 comes first here, so the winner is the x met second.
         CompoundType *b1 = f.cls("B1"), *b2 = f.cls("B2"), *d = f.cls("D");
         f.member(b1, "x");
         expected = f.member(b2, "x");
         f.types.derive(b2, b1, true);
         f.types.derive(d, b1, true);
         f.types.derive(d, b2);
         return d;
       },
       "", "DAG ancestor conflict suppressed (v2 is lower)",
       "DAG ancestor conflict suppressed (v2 is lower)"},
      {"the first base derives from the second, shared",
       [](ClassScopeLookupTest& f, Variable*& expected) {
         // The same classes with D's bases swapped: the winner B2::x is now met first and must not
         // be displaced by B1::x. The two lookups word this trace differently, v1 in one and v in
         // the other.
         CompoundType *b1 = f.cls("B1"), *b2 = f.cls("B2"), *d = f.cls("D");
         f.member(b1, "x");
         expected = f.member(b2, "x");
         f.types.derive(b2, b1, true);
         f.types.derive(d, b2);
         f.types.derive(d, b1, true);
         return d;
       },
       "", "DAG ancestor conflict suppressed (v1 is lower)",
       "DAG ancestor conflict suppressed (v is lower)"},
      {"a static member of a repeated base",
       [](ClassScopeLookupTest& f, Variable*& expected) {
         // A is not shared, so D contains it twice. Its static x exists only once however it is
         // reached, so there is nothing to choose between.
         CompoundType *a = f.cls("A"), *b1 = f.cls("B1"), *b2 = f.cls("B2"), *d = f.cls("D");
         expected = f.member(a, "x", DF_MEMBER | DF_STATIC);
         f.types.derive(b1, a);
         f.types.derive(b2, a);
         f.types.derive(d, b1);
         f.types.derive(d, b2);
         return d;
       },
       "", "", ""},
      {"a data member of a repeated base",
       [](ClassScopeLookupTest& f, Variable*& expected) {
         // The same shape as the static case, but each of the two A parts now has an x of its own.
         // Both paths lead to the same Variable, which is why the message names A::x twice.
         CompoundType *a = f.cls("A"), *b1 = f.cls("B1"), *b2 = f.cls("B2"), *d = f.cls("D");
         expected = f.member(a, "x");
         f.types.derive(b1, a);
         f.types.derive(b2, a);
         f.types.derive(d, b1);
         f.types.derive(d, b2);
         return d;
       },
       "reference to `x' is ambiguous, because it could either refer to A::x or A::x", "", ""},
      {"the class's own member hides the bases'",
       [](ClassScopeLookupTest& f, Variable*& expected) {
         CompoundType *b1 = f.cls("B1"), *d = f.cls("D");
         f.member(b1, "x");
         expected = f.member(d, "x");
         f.types.derive(d, b1);
         return d;
       },
       "", "", ""},
  };
  // The cases reuse names such as B1 and D in one fixture; each build makes new classes, so they
  // do not mix.
  for (const Hierarchy& c : cases) {
    SCOPED_TRACE(c.what);
    Variable* expected = nullptr;
    CompoundType* d = c.build(*this, expected);
    const StringRef x = intern("x");

    Variable* found = nullptr;
    const std::string memberTrace =
        traced([&] { found = d->lookupVariable(x, env, LF_NONE); });
    EXPECT_EQ(found, expected);
    EXPECT_EQ(env.newestMessage(), c.error);
    EXPECT_NE(memberTrace.find(c.memberTrace), std::string::npos) << memberTrace;
    // Dropped so that the second lookup has to produce the error itself.
    env.deleteAll();

    FoundVariableSet set;
    const std::string subobjectTrace = traced([&] { d->lookup(set, x, env, LF_NONE); });
    // One entry even when the name is ambiguous or reached by two paths. The assertion ends the
    // test on a different count, before first() is called.
    ASSERT_EQ(set.count(), 1);
    EXPECT_EQ(set.first(), expected);
    EXPECT_EQ(env.newestMessage(), c.error);
    EXPECT_NE(subobjectTrace.find(c.subobjectTrace), std::string::npos) << subobjectTrace;
    env.deleteAll();
  }
}

// A plain x in D would be ambiguous here. The qualifier picks one base, so B2::x is found without
// an error.
TEST_F(ClassScopeLookupTest, QualifiedMembersNameTheirBase) {
  CompoundType *b1 = cls("B1"), *b2 = cls("B2"), *d = cls("D");
  member(b1, "x");
  Variable* x2 = member(b2, "x");
  types.derive(d, b1);
  types.derive(d, b2);

  PQ_qualifier viaB2(LOC_UNKNOWN, intern("B2"), nullptr, new PQ_name(LOC_UNKNOWN, intern("x")));
  FoundVariableSet set;
  // With LF_LOOKUP_SET the variable is both returned and put into the set.
  EXPECT_EQ(d->lookupPQ(set, &viaB2, env, LF_LOOKUP_SET), x2);
  EXPECT_TRUE(env.isEmpty());
  EXPECT_EQ(set.count(), 1);

  // A qualifier naming the class itself, and one naming no base.
  Variable* own = member(d, "y");
  PQ_qualifier viaD(LOC_UNKNOWN, intern("D"), nullptr, new PQ_name(LOC_UNKNOWN, intern("y")));
  EXPECT_EQ(d->lookupPQ(&viaD, env, LF_NONE), own);
  PQ_qualifier viaNone(LOC_UNKNOWN, intern("Z"), nullptr, new PQ_name(LOC_UNKNOWN, intern("x")));
  EXPECT_EQ(d->lookupPQ(&viaNone, env, LF_NONE), nullptr);
  // Only the own table with LF_INNER_ONLY; a non-class scope has no bases.
  EXPECT_EQ(d->lookupVariable(intern("x"), env, LF_INNER_ONLY), nullptr);
  EXPECT_EQ(global.lookupPQ(&viaB2, env, LF_NONE), nullptr);
  // Covers the four lookups since the last such check: the ones that find nothing return null
  // without a message.
  EXPECT_TRUE(env.isEmpty());
}

TEST_F(ClassScopeLookupTest, TypeTagsThroughBaseClasses) {
  CompoundType *b1 = cls("B1"), *b2 = cls("B2"), *d = cls("D");
  EnumType* e1 = enumIn(b1, "E");
  EnumType* e2 = enumIn(b2, "E");
  types.derive(d, b1);
  types.derive(d, b2);
  const StringRef e = intern("E");

  // As with members, the first base's tag is returned together with the error. The message gives
  // both tags with their full scope.
  EXPECT_EQ(d->lookupTypeTag(e, env, LF_NONE), e1->typedefVar);
  EXPECT_EQ(env.newestMessage(), "ambiguous type tag: `::B1::E' vs. `::B2::E'");
  env.deleteAll();
  // D declares no E itself, and with this flag the bases are not consulted, so there is no
  // ambiguity to report either.
  EXPECT_EQ(d->lookupTypeTag(e, env, LF_INNER_ONLY), nullptr);
  EXPECT_EQ(b1->lookupEnum(e, env, LF_NONE), e1);

  PQ_qualifier viaB2(LOC_UNKNOWN, intern("B2"), nullptr, new PQ_name(LOC_UNKNOWN, e));
  EXPECT_EQ(d->lookupPQEnum(&viaB2, env, LF_NONE), e2);
  EXPECT_TRUE(env.isEmpty());

  // A tag reached twice through a shared base is one tag.
  CompoundType *v1 = cls("V1"), *v2 = cls("V2"), *bottom = cls("Bottom");
  EnumType* shared = enumIn(v1, "S");
  types.derive(v2, v1, true);
  types.derive(bottom, v1, true);
  types.derive(bottom, v2);
  EXPECT_EQ(bottom->lookupEnum(intern("S"), env, LF_NONE), shared);
  EXPECT_TRUE(env.isEmpty());
}

TEST_F(ClassScopeLookupTest, TagsOfTheWrongKind) {
  CompoundType* holder = cls("H");
  enumIn(holder, "E");
  CompoundType* nested = cls("N");
  // Replaces the global scope that cls set, since N is to be a member class of H.
  nested->parentScope = holder;
  EXPECT_TRUE(holder->addCompound(nested));
  // A second tag of the same name is refused with false.
  EXPECT_FALSE(holder->addCompound(nested));

  struct Case {
    const char* name;
    bool wantEnum;
    LookupFlagSet flags;
    const char* error;
  };
  // Asking for the wrong kind gives null and an error, unless LF_SUPPRESS_ERROR is set. A name
  // that is not there at all gives null without an error.
  const Case cases[] = {
      {"E", false, LF_NONE, "`E' is not a struct/class/union"},
      {"N", true, LF_NONE, "`N' is not an enum"},
      {"E", false, LF_SUPPRESS_ERROR, ""},
      {"missing", true, LF_NONE, ""},
  };
  for (const Case& c : cases) {
    const StringRef name = intern(c.name);
    if (c.wantEnum) {
      EXPECT_EQ(holder->lookupEnum(name, env, c.flags), nullptr) << c.name;
    } else {
      EXPECT_EQ(holder->lookupCompound(name, env, c.flags), nullptr) << c.name;
    }
    EXPECT_EQ(env.newestMessage(), c.error) << c.name;
    env.deleteAll();
  }
  EXPECT_EQ(holder->lookupCompound(intern("N"), env, LF_NONE), nested);
}

TEST_F(ClassScopeLookupTest, AddedTagsTakeTheScopesAccess) {
  CompoundType* holder = cls("H");
  // The class starts out private, and both kinds of tag added below must take that value.
  EXPECT_EQ(holder->curAccess, AK_PRIVATE);
  CompoundType* nested = cls("N");
  EnumType* colour = enumIn(holder, "Colour");
  ASSERT_TRUE(holder->addCompound(nested));
  EXPECT_EQ(nested->access, AK_PRIVATE);
  EXPECT_EQ(nested->typedefVar->getAccess(), AK_PRIVATE);
  EXPECT_EQ(colour->access, AK_PRIVATE);
  // One change for Colour, added inside enumIn, and one for N.
  EXPECT_EQ(holder->getChangeCount(), 2);

  // Unlike cls, this leaves the class without a typedef variable. The condition text expected
  // below is that of the assertion in addCompound.
  CompoundType* unnamed = types.makeCompoundType(CompoundType::K_STRUCT, intern("U"));
  EXPECT_EQ(failedCondition([&] { holder->addCompound(unnamed); }), "ct->typedefVar");
  EnumType* bare = types.makeEnum("Bare");
  EXPECT_EQ(failedCondition([&] { holder->addEnum(bare); }), "et->typedefVar");
  // Comes last, since the scope takes no more names after it. N is already in the scope, yet the
  // expected failure is the flag's, so the flag is tested before the duplicate is noticed.
  holder->canAcceptNames = false;
  EXPECT_EQ(failedCondition([&] { holder->addCompound(nested); }), "canAcceptNames");
}

TEST_F(ClassScopeLookupTest, QualifiedNamesOfClassTemplates) {
  TypeParam t(types, "T");
  TypeParam nameless(types, nullptr, 1);
  CompoundType* primary = cls("C");
  auto* primaryInfo = new TemplateInfo(LOC_UNKNOWN);
  primaryInfo->params.append(t.var);
  primaryInfo->params.append(nameless.var);
  primary->setTemplateInfo(primaryInfo);

  // The instantiation C<int> and its member.
  CompoundType* inst = cls("C");
  auto* instInfo = new TemplateInfo(LOC_UNKNOWN);
  instInfo->arguments.append(new STemplateArgument);
  instInfo->arguments.first()->assignType(types.simple(ST_INT));
  inst->setTemplateInfo(instInfo);
  primaryInfo->addInstantiation(inst->typedefVar);
  Variable* x = member(inst, "x");

  EXPECT_STREQ(primary->fullyQualifiedName(false).c_str(), "::C<T, /*anon*/>");
  EXPECT_STREQ(inst->fullyQualifiedName(false).c_str(), "::C<int>");
  EXPECT_STREQ(x->qualifiedName().c_str(), "::C<int>::x");
  // With true, the argument is printed with its kind in front, so int becomes TYPE-int.
  EXPECT_STREQ(inst->fullyQualifiedName(true).c_str(), "::C<TYPE-int>");
}

}  // namespace
}  // namespace norba
