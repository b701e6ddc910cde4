// Definitions: structures with their members, function definitions (K&R
// ones included) with their bodies, initialisers (nested and designated),
// and the constants that array sizes and enumerators take.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "checked_source.h"
#include "frontend/sema/variable.h"
#include "sema_test_support.h"

namespace norba {
namespace {

void expectMessages(const std::vector<SourceCase>& cases, CheckedSource::Language language,
                    const std::function<void(LanguageOptions&)>& adjust = nullptr) {
  expectSourceMessages(cases, language, CheckForm::forms, adjust);
}

// The type of the global `name` after checking.
std::string globalType(CheckedSource& source, const char* name) {
  Variable* v = source.env->findVariable(intern(name));
  return v ? v->type->toString().c_str() : "<none>";
}

TEST(DefinitionChecks, StructureDefinitions) {
  expectMessages(
      {
          {"a second definition", "struct S { int a; };\nstruct S { int b; };\n",
           {"error: struct S has already been defined"}},
          {"a forward declaration, then the definition", "struct S;\nstruct S { int a; };\n", {}},
          {"a structure redeclared as a union", "struct S { int a; };\nunion S { int b; };\n",
           {"error: there is already a struct S, but here you're defining a union S"}},
          {"nested structures and a member of the same name",
           "struct O { struct I { int x; } i; int x; };\nstruct I j;\n", {}},
          {"bit-fields and a flexible array",
           "struct B { unsigned a : 3, : 0, b : 5; int n; char data[]; };\n", {}},
          {"a structure's members",
           "struct U { int tag; };\nvoid f(struct U *u) { u->tag = 1; }\n", {}},
          {"an anonymous union's members join the structure",
           "struct U { int tag; union { int i; float f; }; };\n"
           "void f(struct U *u) { u->i = u->tag; }\n",
           {}},
          {"members of a structure are no globals", "struct S { int a; };\nint g = a;\n",
           {"error: there is no variable called `a'"}},
      },
      CheckedSource::C);

  expectMessages(
      {
          {"struct then class takes the new keyword", "struct S;\nclass S { int a; };\n", {}},
          {"a member with a storage class", "struct S { extern int a; };\n",
           {"error: class members cannot be marked `auto', `extern', or `register'"}},
          {"a member function sees later members",
           "struct S { int get() { return x; } int x; };\n", {}},
      },
      CheckedSource::CPLUSPLUS);

  CheckedSource source("struct S { int a; char b; struct S *next; };\n");
  source.checkAll();
  const TS_classSpec* spec =
      source.unit->topForms.first()->asTF_declC()->decl->spec->asTS_classSpecC();
  ASSERT_NE(spec->ctype, nullptr);
  EXPECT_FALSE(spec->ctype->forward);
  EXPECT_EQ(spec->ctype->dataMembers.count(), 3);
  EXPECT_EQ(spec->ctype->syntax, spec);
}

// A class is incomplete as a base until its definition has been checked:
// neither it nor a class made while its body is checked derives from it, and
// no class becomes a base of itself.
TEST(DefinitionChecks, AClassIsNoBaseOfItself) {
  const std::string incompleteD = "error: attempt to use as base class incomplete class `D'";
  expectMessages({{"a structure naming itself as its base", "struct D : D {};\n", {incompleteD}}},
                 CheckedSource::C);
  expectUnits({
      {"a class naming itself as its base", "struct D : D {};\n", {incompleteD}},
      {"a virtual base", "struct D : virtual D {};\n", {incompleteD}},
      {"a nested class deriving from its enclosing class", "struct A { struct B : A {}; };\n",
       {"error: attempt to use as base class incomplete class `A'"}},
      {"an instance made while the class is defined",
       "template <class T> struct X : T {};\nstruct D : X<D> {};\n",
       {incompleteD + " (inst from t.c:2:15)"}},
      {"an instance deriving from itself", "template <class T> struct D : D<int> {};\nD<int> d;\n",
       {incompleteD + " (inst from t.c:1:36)"}},
      {"a class defined again deriving from its derived class",
       "struct A {};\nstruct B : A {};\nstruct A : B {};\n",
       {"error: struct A has already been defined",
        "error: `B' derives from `A', so it cannot be a base class of it"}},
      {"a base reached twice is no cycle", "struct A {};\nstruct B : A {};\nstruct C : B, A {};\n",
       {}},
  });
}

TEST(DefinitionChecks, FunctionDefinitions) {
  expectMessages(
      {
          {"a K&R definition binds its parameters",
           "int f(a, b) int a; char b; { return a + b; }\n", {}},
          {"parameters live in the body only", "int f(int a) { return a; }\nint g = a;\n",
           {"error: there is no variable called `a'"}},
          {"__func__ is not declared under the initial options",
           "void f(void) { __func__; }\n", {"error: there is no variable called `__func__'"}},
          {"an incomplete parameter type", "struct S;\nvoid f(struct S s) { }\n",
           {"error: attempt to use as parameter type incomplete class `S'"}},
      },
      CheckedSource::C);

  CheckedSource withFunc("void f(void) { __func__[0]; }\n");
  withFunc.lang.predeclareFunc = true;
  withFunc.checkAll();
  EXPECT_EQ(withFunc.messages(), Messages());

  // Without body checks only the declaration is checked.
  CheckedSource noBodies("int f(int a) { return nowhere; }\n");
  noBodies.env->checkFunctionBodies = false;
  noBodies.checkAll();
  EXPECT_EQ(noBodies.messages(), Messages());
  EXPECT_EQ(globalType(noBodies, "f"), "int ()(int a)");

  // The definition is recorded on the function's variable.
  CheckedSource defined("int f(void);\nint f(void) { return 0; }\n");
  defined.checkAll();
  const Function* f = defined.unit->topForms.last()->asTF_funcC()->f;
  ASSERT_NE(f->nameAndParams->var, nullptr);
  EXPECT_EQ(f->nameAndParams->var->funcDefn, f);
}

TEST(DefinitionChecks, InitializersAndConstants) {
  expectMessages(
      {
          {"braces elided over an array of structures",
           "struct P { int x, y; } ps[2] = { 1, 2, 3, 4 };\n", {}},
          {"nested braces", "struct P { int x, y; } ps[2] = { { 1, 2 }, { 3, 4 } };\n", {}},
          {"designated members", "struct P { int x, y; } p = { .y = 1, .x = 2 };\n", {}},
          {"designated elements and a range", "int a[8] = { [1] = 5, [2 ... 3] = 6 };\n", {}},
          {"a subscript that is no constant", "int n;\nint a[4] = { [n] = 1 };\n",
           {"error: compile-time computation of range start designator array index fails"}},
          {"a range end that is no constant", "int n;\nint a[4] = { [0 ... n] = 1 };\n",
           {"error: compile-time computation of range end designator array index fails"}},
          {"an enumerator after INT_MAX", "enum E { X = 2147483647, Y };\n",
           {"error: overflow in enumeration values"}},
          {"an array size dividing by zero", "int a[1 / 0];\n", {"error: division by zero"}},
      },
      CheckedSource::C);

  CheckedSource sizes(
      "enum E { A = 1 << 3, B, C = B * 2, D = -1, E2 };\n"
      "int a[2 * 3 + 1]; int b[C - A]; char c[] = \"abc\"; int d[] = { 1, 2, [5] = 3 };\n"
      "int e[sizeof(int) * 2]; int f[A > B ? 1 : 4];\n");
  sizes.checkAll();
  EXPECT_EQ(sizes.messages(), Messages());
  const std::pair<const char*, const char*> expected[] = {
      {"A", "enum E"},  {"a", "int [7]"}, {"b", "int [10]"},
      {"c", "char [4]"}, {"e", "int [8]"}, {"f", "int [4]"},
  };
  for (const auto& e : expected) EXPECT_EQ(globalType(sizes, e.first), e.second) << e.first;
  std::vector<int> values;
  for (const char* name : {"A", "B", "C", "D", "E2"}) {
    values.push_back(sizes.env->findVariable(intern(name))->enumeratorValue());
  }
  EXPECT_EQ(values, std::vector<int>({8, 9, 18, -1, 0}));

  // The designator subscripts keep their values.
  CheckedSource ranges("int a[8] = { [1] = 5, [2 ... 3] = 6 };\n");
  ranges.checkAll();
  const IN_compound* list =
      ranges.unit->topForms.first()->asTF_declC()->decl->decllist->init->asIN_compoundC();
  std::vector<const Initializer*> elements;
  for (OwnerTailListIter<Initializer> it(list->inits); !it.isDone(); it.adv()) {
    elements.push_back(it.data());
  }
  ASSERT_EQ(elements.size(), 2u);
  const Initializer* second = elements[1];
  ASSERT_TRUE(second->isIN_designated());
  const SubscriptDesignator* range =
      second->asIN_designatedC()->designator_list->asSubscriptDesignatorC();
  EXPECT_EQ(range->indexValue, 2);
  EXPECT_EQ(range->indexValue2, 3);
}

}  // namespace
}  // namespace norba
