// Argument-dependent lookup: the functions of a name in the namespaces and
// classes that the argument types bring along.
#include "frontend/sema/argument_dependent_lookup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "checked_source.h"
#include "frontend/sema/variable.h"
#include "sema_test_support.h"

namespace norba {
namespace {

// namespace N { struct S; void f(S); int g; struct U : S; }
// namespace M { struct T; void f(T); }
class ArgumentDependentLookupTest : public testing::Test {
 protected:
  // The language options must be set before the environment is built from them, which is why `env`
  // is created here through a pointer. Each namespace is entered, filled and popped again, so the
  // tests start in the global scope, where neither f is visible by ordinary means.
  ArgumentDependentLookupTest() {
    cplusplus.setDefaultCplusplus();
    env.reset(new Env(globalStringTable(), cplusplus, types, nullptr));
    n = enterNamespace("N");
    s = makeClass("S");
    nf = declare("f", types.function(types.simple(ST_VOID), {types.typeOf(s)}));
    // A variable among the functions of N, for the test of what the lookup does with a
    // non-function.
    declare("g", types.simple(ST_INT));
    env->popExistingScope(n);
    m = enterNamespace("M");
    t = makeClass("T");
    mf = declare("f", types.function(types.simple(ST_VOID), {types.typeOf(t)}));
    env->popExistingScope(m);
  }

  // The returned variable lets a test compare by identity, which tells the two functions named f
  // apart.
  Variable* declare(const char* name, Type* type) {
    Variable* v = env->newVariable(LOC_UNKNOWN, intern(name), type, DF_NONE);
    EXPECT_TRUE(env->enterVariable(v)) << name;
    return v;
  }
  // Leaves the new namespace as the current scope; the caller has to pop it once its members are
  // declared.
  Scope* enterNamespace(const char* name) {
    Scope* ns = env->makeNamespace(LOC_UNKNOWN, intern(name));
    env->pushExistingScope(ns);
    return ns;
  }
  CompoundType* makeClass(const char* name) {
    CompoundType* ct = nullptr;
    // The class goes into whichever scope is current, so calling this between enterNamespace and
    // the pop makes it a member of that namespace.
    env->makeClassType(ct, env->tagAcceptingScope(), intern(name), LOC_UNKNOWN,
                       CompoundType::K_STRUCT, false);
    return ct;
  }
  // Starts from an empty set each time, so a result holds nothing from an earlier lookup.
  FoundVariableSet lookup(const char* name, const std::vector<Type*>& argumentTypes) {
    FoundVariableSet set;
    argumentDependentLookup(*env, set, intern(name), argumentTypes, LF_NONE);
    return set;
  }

  // `types` and `cplusplus` come before `env` because the environment is built on them and, being
  // declared later, is destroyed first.
  KeepingTypeFactory types;
  LanguageOptions cplusplus;
  std::unique_ptr<Env> env;
  Scope* n;
  Scope* m;
  CompoundType* s;
  CompoundType* t;
  Variable* nf;
  Variable* mf;
};

TEST_F(ArgumentDependentLookupTest, FunctionsOfTheArgumentTypesNamespaces) {
  Type* sType = types.typeOf(s);
  FoundVariableSet fromS = lookup("f", {sType});
  // An ASSERT, because first() is called on the set right after.
  ASSERT_EQ(fromS.count(), 1);
  EXPECT_EQ(fromS.first(), nf);

  // A pointer to a pointer to S brings N as S does; two arguments of N
  // search it once.
  Type* sPtrPtr = types.makePointerType(CV_NONE, types.makePointerType(CV_NONE, sType));
  FoundVariableSet twice = lookup("f", {sPtrPtr, types.makeReferenceType(sType)});
  ASSERT_EQ(twice.count(), 1);
  EXPECT_EQ(twice.first(), nf);

  // S contributes the f of N, int contributes nothing, and T contributes the f of M, which makes
  // two.
  FoundVariableSet both = lookup("f", {sType, types.simple(ST_INT), types.typeOf(t)});
  EXPECT_EQ(both.count(), 2);
  EXPECT_TRUE(both.contains(nf));
  EXPECT_TRUE(both.contains(mf));

  // A simple type brings no scope.
  EXPECT_TRUE(lookup("f", {types.simple(ST_INT)}).isEmpty());
  // The environment also serves as the list of messages, so this says that none of the lookups
  // above reported anything.
  EXPECT_TRUE(env->isEmpty());
}

TEST_F(ArgumentDependentLookupTest, ANonFunctionIsReportedAndLeftOut) {
  FoundVariableSet set = lookup("g", {types.typeOf(s)});
  EXPECT_TRUE(set.isEmpty());
  ASSERT_EQ(env->count(), 1);
  // The message goes on with " at " and a location, so the comparison stops before that part.
  const std::string message = env->newest()->msg.c_str();
  EXPECT_EQ(message.substr(0, message.find(" at ")),
            "during argument-dependent lookup of `g', found non-function of type `int' in "
            "namespace N");
}

TEST_F(ArgumentDependentLookupTest, ABaseClassBringsItsNamespace) {
  CompoundType* derivedInM = nullptr;
  // M is made current first so that D lands there, while its base S belongs to N. A single
  // argument of type D then has to find the f of both namespaces.
  env->pushExistingScope(m);
  env->makeClassType(derivedInM, env->tagAcceptingScope(), intern("D"), LOC_UNKNOWN,
                     CompoundType::K_STRUCT, false);
  derivedInM->addBaseClass(new BaseClass(s, AK_PUBLIC, false));
  env->popExistingScope(m);
  FoundVariableSet set = lookup("f", {types.typeOf(derivedInM)});
  EXPECT_EQ(set.count(), 2);
  EXPECT_TRUE(set.contains(nf));
  EXPECT_TRUE(set.contains(mf));
}

// A class template instance brings its enclosing namespace and, its body
// made on the way, the namespaces of its bases.
TEST(ArgumentDependentLookupOfInstances, BasesOfAnInstanceBringTheirNamespaces) {
  // The hooks name functions by their line in this text, so a line put in or taken out shifts the
  // numbers expected below.
  const char* const head =
      "namespace N { struct S {}; int f(const S &); }\n"                      // line 1
      "namespace P {\n"                                                       // line 2
      "  template <class T> struct W : N::S {};\n"                            // line 3
      "  template <class T> struct Bare {};\n"                                // line 4
      "  int g(const W<long> &);\n"                                           // line 5
      "  int h(const Bare<int> &);\n"                                         // line 6
      "}\n"
      "int f(int);\n"                                                         // line 8
      "P::W<int> &wi(); P::W<long> &wl(); P::W<char> *wcp(); P::Bare<int> bare();\n"
      "void test() {\n";
  expectHooks(head,
              {
                  {"__testOverload(f(wi()), 1)", "__testOverload(f(wi()), 8)",
                   "expected overload to choose function on line 8, but it chose line 1"},
                  {"__testOverload(f(*wcp()), 1)", "__testOverload(f(*wcp()), 5)",
                   "expected overload to choose function on line 5, but it chose line 1"},
                  {"__testOverload(g(wl()), 5)", "__testOverload(g(wl()), 1)",
                   "expected overload to choose function on line 1, but it chose line 5"},
                  {"__testOverload(h(bare()), 6)", "__testOverload(h(bare()), 5)",
                   "expected overload to choose function on line 5, but it chose line 6"},
              },
              CheckForm::unit);
}

}  // namespace
}  // namespace norba
