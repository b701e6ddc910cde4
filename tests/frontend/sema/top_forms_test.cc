// Whole C++ units checked form by form: namespace definitions, aliases and
// using-directives, lookup through them (argument-dependent lookup seen
// through the overload test hooks), template parameter lists at file level,
// explicit instantiations and the asm hook.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checked_source.h"
#include "frontend/base/exceptions.h"
#include "frontend/sema/variable.h"

namespace norba {
namespace {

// Checks one unit of C++ text and returns its messages by value, since the CheckedSource that
// collected them is gone when the function returns.
Messages checkUnit(const std::string& text) {
  CheckedSource source(text, CheckedSource::CPLUSPLUS);
  source.checkUnit();
  return source.messages();
}

TEST(TopForms, NamespaceDefinitionsAndAliases) {
  // The same text is expected whether the name was an alias of another namespace or an ordinary
  // variable, so two rows share it.
  const char* const redefinedAlias =
      "error: redefinition of namespace alias `B' not allowed because the new definition "
      "isn't the same as the old";
  // What counts is the namespace an alias finally denotes, not how it is spelled. `C = B` followed
  // by `C = A` is therefore a repetition when B is an alias of A, and reopening B puts z into A,
  // where `A::z` finds it.
  expectUnits({
      {"reopening adds to the same scope",
       "namespace N { int a; }\nnamespace N { int b = a; }\nint c = N::a + N::b;\n", {}},
      {"a nested namespace is reached through its qualifier",
       "namespace N { namespace I { int a; } }\nnamespace N { namespace I { int b; } }\n"
       "int c = N::I::a + N::I::b;\n",
       {}},
      {"members of an unnamed namespace are visible outside it",
       "namespace { int hidden; }\nint c = hidden;\n", {}},
      {"a name used outside its namespace unqualified",
       "namespace N { int a; }\nint c = a;\n", {"error: there is no variable called `a'"}},
      {"an alias repeated with the same target is silent",
       "namespace A { int x; }\nnamespace B = A;\nnamespace B = A;\nint y = B::x;\n", {}},
      {"an alias of an alias denotes the same namespace",
       "namespace A { int x; }\nnamespace B = A;\nnamespace C = B;\nnamespace C = A;\n"
       "int y = C::x;\n",
       {}},
      {"reopening through an alias extends the aliased namespace",
       "namespace A { int x; }\nnamespace B = A;\nnamespace B { int z; }\nint y = A::z;\n", {}},
      {"an alias that changes its target",
       "namespace A {}\nnamespace D {}\nnamespace B = A;\nnamespace B = D;\n", {redefinedAlias}},
      {"an alias named like a variable", "int B;\nnamespace A {}\nnamespace B = A;\n",
       {redefinedAlias}},
      {"an alias of something that is no namespace", "int Q;\nnamespace B = Q;\n",
       {"error: could not find namespace `Q'"}},
      {"an alias of a missing qualified namespace", "namespace A {}\nnamespace B = A::Z;\n",
       {"error: could not find namespace `A::Z'"}},
  });
}

// A namespace's variable has no type: a later declaration of its name is
// another entity.
TEST(TopForms, DeclarationNamedLikeANamespaceConflicts) {
  // The position is that of the namespace, which opens the unit in the rows using this text. In
  // the nested case N starts at column 15, after `namespace A { `, so that row spells its message
  // out.
  const std::string conflict =
      "error: prior declaration of `N' at t.c:1:1 refers to a different entity, so it "
      "conflicts with the one being declared here";
  // Functions, arrays with initialisers and templates are listed apart from the plain variable so
  // that the conflict is covered for each of these kinds of declaration. A typedef gets another
  // message, about a type meeting a prior non-type.
  expectUnits({
      {"a variable", "namespace N { int a; }\nint N;\n", {conflict}},
      {"a function declaration", "namespace N { int a; }\nvoid N();\n", {conflict}},
      {"a function definition", "namespace N {}\nint N(int x) { return x; }\n", {conflict}},
      {"an initialised array", "namespace N {}\nint N[2] = {1, 2};\n", {conflict}},
      {"a function template", "namespace N {}\ntemplate <class T> void N(T);\n", {conflict}},
      {"a typedef",
       "namespace N {}\ntypedef int N;\n",
       {"error: prior declaration of N, at t.c:1:1, was not a type, but this one is a type"}},
      {"inside another namespace",
       "namespace A { namespace N {}\nint N; }\n",
       {"error: prior declaration of `N' at t.c:1:15 refers to a different entity, so it "
        "conflicts with the one being declared here"}},
  });
}

// The error must not make the body unreachable. Treated as an unnamed namespace, its members are
// visible outside, so `int b = a` adds no second message.
TEST(TopForms, NamespaceNamedLikeAVariableIsCheckedAsUnnamed) {
  CheckedSource source("int N;\nnamespace N { int a; }\nint b = a;\n", CheckedSource::CPLUSPLUS);
  source.checkUnit();
  EXPECT_EQ(source.messages(), Messages{"error: attempt to redefine `N' as a namespace"});
  // Form 0 is `int N;`, so form 1 is the namespace definition.
  const TopForm* form = source.unit->topForms.nth(1);
  ASSERT_TRUE(form->isTF_namespaceDefn());
  // The check itself clears the name in the syntax tree, so later readers of the tree also see an
  // unnamed namespace.
  EXPECT_EQ(form->asTF_namespaceDefnC()->name, nullptr);
}

TEST(TopForms, UsingDirectives) {
  // Nomination is transitive and works in either order. In the plain case the global scope sees
  // A's x through B. In the two `already nominated` rows the inner directive comes after the outer
  // one, and the unqualified `a` must still be found. The rows with a missing x or z show the
  // limits: a directive ends with its block, and a using-declaration brings in nothing but the
  // name it lists.
  expectUnits({
      {"a directive at file level", "namespace A { int x; }\nusing namespace A;\nint y = x;\n",
       {}},
      {"a directive lasts as long as its block",
       "namespace A { int x; }\nint f() { using namespace A; return x; }\n"
       "int g() { return x; }\n",
       {"error: there is no variable called `x'"}},
      {"directives are followed transitively",
       "namespace A { int x; }\nnamespace B { using namespace A; }\nusing namespace B;\n"
       "int y = x;\n",
       {}},
      // C is nominated by the global scope before C nominates A: every open
      // scope must be recomputed for the global scope to see A's members.
      {"a directive in a namespace that is already nominated",
       "namespace A { int a; }\nnamespace C { int c; }\nusing namespace C;\n"
       "namespace C { using namespace A; }\nint y = a + c;\n",
       {}},
      {"the same inside a nested namespace",
       "namespace A { int a; }\nnamespace O { namespace I { int i; } }\nusing namespace O::I;\n"
       "namespace O { namespace I { using namespace A; } }\nint y = a + i;\n",
       {}},
      {"a directive naming something that is no namespace", "int Q;\nusing namespace Q;\n",
       {"error: could not find namespace `Q'"}},
      {"a directive naming nothing", "using namespace Nowhere;\n",
       {"error: could not find namespace `Nowhere'"}},
      {"a using-declaration brings one name", "namespace A { int x, z; }\nusing A::x;\n"
       "int y = x + z;\n",
       {"error: there is no variable called `z'"}},
  });
}

// The declarations whose lines the overload hooks name (lines 1 to 12).
const char* const kNamespacedFunctions =
    "namespace N {\n"                                  // line 1
    "  struct S {};\n"                                 // line 2
    "  void f(S);\n"                                   // line 3
    "  void f(int);\n"                                 // line 4
    "  S operator+(S, S);\n"                           // line 5
    "  namespace In { struct T {}; void g(T); }\n"     // line 6
    "  S make();\n"                                    // line 7
    "}\n"                                              // line 8
    "void f(double);\n"                                // line 9
    "namespace M = N::In;\n"                           // line 10
    "int h(N::S);\n"                                   // line 11
    "int h(long);\n";                                  // line 12

// Each case has a hook that must pass, a variant that must fail, and the message of the failing
// one. The failing variant shows that the hook really compares and that a silent pass is not
// mistaken for success.
TEST(TopForms, LookupThroughNamespacesChoosesOverloads) {
  const std::vector<HookCase> cases = {
      // The argument's class brings N::f beside the global one.
      {"__testOverload(f(s), 3)", "__testOverload(f(s), 9)",
       "expected overload to choose function on line 9, but it chose line 3"},
      // An int argument has no namespace: only the global f is seen.
      {"__testOverload(f(1), 9)", "__testOverload(f(1), 4)",
       "expected overload to choose function on line 4, but it chose line 9"},
      // A class of a nested namespace, declared through an alias.
      {"__testOverload(g(t), 6)", "__testOverload(g(t), 3)",
       "expected overload to choose function on line 3, but it chose line 6"},
      {"__testOverload(h(s + s), 11)", "__testOverload(h(s + s), 12)",
       "expected overload to choose function on line 12, but it chose line 11"},
      {"__checkType(s + s, N::make())", "__checkType(s + s, s)",
       "checkType: `struct S' != `struct S &'"},
  };
  // The declarations come first so that their line numbers stay 1 to 12; anything placed before
  // them would shift the numbers the hooks expect. The body of test() is left open for the
  // statements to be checked.
  const std::string head = std::string(kNamespacedFunctions) + "void test() {\n  N::S s; M::T t;\n";
  expectHooks(head, cases, CheckForm::unit);

  // A using-directive in the body adds N::f(int), the better match for 1.
  EXPECT_EQ(checkUnit(head + "  using namespace N;\n  __testOverload(f(1), 4);\n}\n"),
            Messages());
}

TEST(TopForms, TemplatesAndExplicitInstantiations) {
  // An explicit instantiation without a declarator has to name a class, and that class has to be
  // an instance of a template. `template int;` breaks the first condition and `template class
  // Plain;` the second, each with its own message.
  expectUnits({
      {"a function template", "template <class T> T id(T t) { return t; }\n", {}},
      {"a non-type parameter", "template <class T, int N> T scaled(T t) { return t * N; }\n",
       {}},
      {"a template inside a namespace",
       "namespace N { template <class T> T id(T t) { return t; } }\n", {}},
      {"two type parameters of one name", "template <class T, class T> void f(T);\n",
       {"error: duplicate template parameter `T'"}},

      {"an instantiation of a class that is no template",
       "struct Plain {};\ntemplate class Plain;\n",
       {"error: explicit instantiation (without declarator) is only for class instantiations"}},
      {"an instantiation without a class", "template int;\n",
       {"error: explicit instantiation (without declarator) requires \"class ...\""}},
  });
}

// The template-id called in `int a = <call>;`, the last form of the unit,
// from the call reading of its initializer.
const PQ_template* calledTemplateId(const CheckedSource& source) {
  // The form of interest must be the last in the unit and a simple declaration with an expression
  // as initialiser, because the chain of casts relies on that shape.
  const TopForm* last = source.unit->topForms.last();
  const Expression* e = last->asTF_declC()->decl->decllist->init->asIN_exprC()->e;
  // `id<I>(3)` can also be read as two comparisons, `(id < I) > (3)`. Alternative readings are
  // linked through `ambiguity`, so the list is walked until one of them is a function call.
  for (; e; e = e->ambiguity) {
    if (e->isE_funCall()) return e->asE_funCallC()->func->asE_variableC()->name->asPQ_templateC();
  }
  // Null tells the caller that no call reading is present, and both callers assert on it before
  // looking at the template arguments.
  return nullptr;
}

TEST(TopForms, AmbiguousTemplateArgumentsAreSettled) {
  const char* const head = "template <class T> T id(T t) { return t; }\ntypedef int I;\n";
  // A typedef name reads as a type; what the call does next is not at issue.
  CheckedSource typeName(std::string(head) + "int a = id<I>(3);\n", CheckedSource::CPLUSPLUS);
  // An XUnimp thrown by the later handling of the call is ignored, since the argument has been
  // settled in the tree by then. Another kind of exception still fails the test.
  try {
    typeName.checkUnit();
  } catch (const XUnimp&) {
  }
  const PQ_template* id = calledTemplateId(typeName);
  ASSERT_NE(id, nullptr);
  ASSERT_TRUE(id->templArgs->isTA_type());
  // Settling drops the losing reading: a null `ambiguity` means that the type reading is the sole
  // one left.
  EXPECT_EQ(id->templArgs->ambiguity, nullptr);
  // `templArgs` is the syntax as written and `sargs` the evaluated arguments. Both have to agree
  // that the argument is a type.
  ASSERT_EQ(id->sargs.count(), 1);
  EXPECT_TRUE(id->sargs.first()->isType());

  // A constant reads as an expression whose value is the argument, which
  // the template's type parameter then refuses.
  CheckedSource constant(std::string(head) + "const int K = 2;\nint a = id<K>(3);\n",
                         CheckedSource::CPLUSPLUS);
  constant.checkUnit();
  // The message is searched for among the others instead of comparing the whole list, so further
  // messages about the same call do not matter here.
  EXPECT_NE(std::find(constant.messages().begin(), constant.messages().end(),
                      "error: call site name lookup failed to yield any candidates; last "
                      "candidate was removed because: incompatible explicit template args"),
            constant.messages().end())
      << ::testing::PrintToString(constant.messages());
  const PQ_template* idK = calledTemplateId(constant);
  ASSERT_NE(idK, nullptr);
  ASSERT_TRUE(idK->templArgs->isTA_nontype());
  ASSERT_EQ(idK->sargs.count(), 1);
  // K has been evaluated: the stored argument is the integer 2, the value of the constant, and not
  // a reference to the name.
  EXPECT_EQ(idK->sargs.first()->kind, STemplateArgument::STA_INT);
  EXPECT_EQ(idK->sargs.first()->value.i, 2);
}

TEST(TopForms, ExceptionSpecificationsListTheirTypesInOrder) {
  // Function k names an unknown type, which must give one message and leave the other declarations
  // intact. It is not among the cases below.
  CheckedSource source(
      "struct S {};\nvoid f() throw(int, S*);\nvoid g() throw();\nvoid h();\n"
      "void k() throw(nowhere);\n",
      CheckedSource::CPLUSPLUS);
  source.checkUnit();
  EXPECT_EQ(source.messages(), Messages{"error: there is no type called `nowhere'"});
  struct Case {
    const char* name;
    const char* type;
  };
  // `throw()` and no specification at all must stay distinct: g promises to throw nothing, while h
  // promises nothing and prints without a list.
  const Case cases[] = {
      {"f", "void ()() throw(int, struct S *)"},
      {"g", "void ()() throw()"},
      {"h", "void ()()"},
  };
  for (const Case& c : cases) {
    Variable* v = source.env->findVariable(intern(c.name));
    ASSERT_NE(v, nullptr) << c.name;
    EXPECT_STREQ(v->type->toString().c_str(), c.type) << c.name;
  }
}

TEST(TopForms, AsmHookSetsTheCollectedLookupText) {
  // `collected` is the text expected in the Env after the check, empty where the asm is not taken
  // as a hook.
  struct Case {
    const char* source;
    const char* collected;
  };
  // The first case has two adjacent pieces, which are joined, and the escape `\x34`, which is
  // decoded to the character `4`. The text therefore has to be processed as a string literal
  // before it is stored. In the last case a leading space is enough to stop the marker from being
  // recognised.
  const Case cases[] = {
      {"asm(\"collectLookupResults x:3\" \" y:\\x34\");\n", "collectLookupResults x:3 y:4"},
      {"asm(\"nop\");\n", ""},
      // The marker must open the first piece.
      {"asm(\" collectLookupResults x:3\");\n", ""},
  };
  for (const Case& c : cases) {
    CheckedSource source(c.source, CheckedSource::CPLUSPLUS);
    source.checkUnit();
    // An asm that is not a hook is still valid code, so the check stays silent in these cases too.
    EXPECT_EQ(source.messages(), Messages()) << c.source;
    EXPECT_STREQ(source.env->collectLookupResults.c_str(), c.collected) << c.source;
  }
}

}  // namespace
}  // namespace norba
