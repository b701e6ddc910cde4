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

// Runs a table of sources through expectSourceMessages with the form fixed to CheckForm::forms, so
// the tests below supply just the language and the cases. A case holds a label, the source text
// and the messages expected from it; an empty list stands for a source that must check without
// messages. Left at nullptr, adjust becomes an empty std::function.
void expectMessages(const std::vector<SourceCase>& cases, CheckedSource::Language language,
                    const std::function<void(LanguageOptions&)>& adjust = nullptr) {
  expectSourceMessages(cases, language, CheckForm::forms, adjust);
}

// The type of the global `name` after checking.
std::string globalType(CheckedSource& source, const char* name) {
  Variable* v = source.env->findVariable(intern(name));
  // An unknown name yields a text that equals no type, so a missing global shows up as a failed
  // comparison and not as a null dereference. The string behind c_str() lives until the end of the
  // return statement's expression, long enough to be copied into the result.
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

  // These rules need C++: struct and class are interchangeable in a redeclaration, and a member
  // function's body is checked against the complete class, so get() may return x although x is
  // declared after it.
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
  // The tree is entered from the top: the source's one declaration, its specifier, and from there
  // the class that checking attached to it.
  const TS_classSpec* spec =
      source.unit->topForms.first()->asTF_declC()->decl->spec->asTS_classSpecC();
  // The remaining checks dereference ctype, so a null one has to end the test here.
  ASSERT_NE(spec->ctype, nullptr);
  // The class was still incomplete while its own member next was declared as a pointer to it; once
  // the body is done the forward mark must be gone, with a, b and next counted as its three data
  // members.
  EXPECT_FALSE(spec->ctype->forward);
  EXPECT_EQ(spec->ctype->dataMembers.count(), 3);
  EXPECT_EQ(spec->ctype->syntax, spec);
}

// A class is incomplete as a base until its definition has been checked:
// neither it nor a class made while its body is checked derives from it, and
// no class becomes a base of itself.
TEST(DefinitionChecks, AClassIsNoBaseOfItself) {
  const std::string incompleteD = "error: attempt to use as base class incomplete class `D'";
  // The C checker goes through the base clause too and gives the same message as C++ does below.
  expectMessages({{"a structure naming itself as its base", "struct D : D {};\n", {incompleteD}}},
                 CheckedSource::C);
  // The position after "inst from" is where the instantiation was asked for: 2:15 is the closing
  // bracket of X<D> in the second line, and 1:36 that of D<int> in the template's own base clause.
  // A redefinition is reported but its base clause is still examined, which is why the case that
  // defines A twice expects two messages, the second because B already derives from A.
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

// A data member must be complete: no class holds an object of itself,
// directly, through an array, a nested class or another class, and an
// initialiser of such a class is checked to its end. Pointers to the class
// and flexible array members stay legal.
TEST(DefinitionChecks, NoClassHoldsAnObjectOfItself) {
  // One message covers the whole source: the bad member is reported where it is declared, and the
  // three initialisers of S2 that follow, one global, one local and one compound literal, must add
  // nothing to it.
  const char* const selfS2 = "error: member `s1' has incomplete type `struct S2'";
  // A class counts as incomplete until its closing brace, so a member that names it is refused at
  // any depth. Of two structures holding each other just the first is reported: B is unknown when
  // A asks for it, but A is complete by the time B holds it. Defining A again gets round that
  // test, as B is complete by then and already contains an A, so this case expects the separate
  // message about A holding an object of itself.
  expectMessages(
      {
          {"a structure holding itself, initialised",
           "struct S2 { struct S2 s1; int x; };\nstruct S2 g = { {1}, 2 };\n"
           "void f(void) { struct S2 l = { {1}, 2 }; (struct S2){ {1}, 2 }; }\n",
           {selfS2}},
          {"an array of itself", "struct S { struct S a[2]; int x; };\nstruct S g = { 1 };\n",
           {"error: member `a' has incomplete type `struct S [2]'"}},
          {"a flexible array of itself", "struct S { int n; struct S a[]; };\n",
           {"error: member `a' has incomplete type `struct S []'"}},
          {"through a nested structure",
           "struct S { struct { struct S s; int q; } in; int x; };\nstruct S g = { 1 };\n",
           {"error: member `s' has incomplete type `struct S'"}},
          {"through an anonymous union",
           "struct U { union { struct U u; int q; }; int x; };\nstruct U g = { 1 };\n",
           {"error: member `u' has incomplete type `struct U'"}},
          {"a union holding itself", "union V { union V v; int x; };\nunion V g = { 1 };\n",
           {"error: member `v' has incomplete type `union V'"}},
          {"itself through a typedef", "typedef struct T T;\nstruct T { T t; int y; };\nT g = { 1 };\n",
           {"error: member `t' has incomplete type `struct T'"}},
          {"two structures holding each other",
           "struct A { struct B b; };\nstruct B { struct A a; };\nstruct B g = { { 1 } };\n",
           {"error: member `b' has incomplete type `struct B'"}},
          {"a structure declared but defined later",
           "struct U;\nstruct W { struct U u; int x; };\nstruct U { int y; };\n"
           "struct W g = { 1 };\n",
           {"error: member `u' has incomplete type `struct U'"}},
          {"arrays of an incomplete structure",
           "struct U;\nstruct U a[3];\nstruct U b[] = { { 1 } };\n"
           "void f(void) { (struct U[]){ { 1 } }; }\n",
           {"error: attempt to create an object of incomplete type `struct U [3]'",
            "error: attempt to create an object of incomplete type `struct U []'",
            "error: attempt to create an object of incomplete type `struct U []'"}},
          {"a structure defined again to hold itself",
           "struct A { int x; };\nstruct B { struct A a; };\nstruct A { struct B b; };\n"
           "int n = sizeof(struct A);\nstruct A g = { 1 };\n",
           {"error: struct A has already been defined",
            "error: member `b' of type `struct B' would make `A' hold an object of itself"}},
          {"pointers to itself, flexible and complete arrays",
           "struct S { struct S *next; int x; struct S *two[2]; };\nstruct S g = { 0, 1 };\n"
           "struct F { int n; struct S s[2]; double d[]; };\nstruct F h = { 1, { 0, 2 } };\n",
           {}},
      },
      CheckedSource::C);

  // For templates the error sits in the pattern while "inst from" names the declarator that needed
  // the complete class: 2:8 is the x of B<int> x, and 2:19 the b of Box<S> b. Member function
  // bodies are checked with S complete, so S may be a parameter, a result, a local or a member of
  // the local class L there; the static member z takes no room in an S and is legal as well.
  expectUnits({
      {"a class holding itself", "struct S { ::S s; int x; };\nS g = { { 1 }, 2 };\n",
       {"error: member `s' has incomplete type `struct S'"}},
      {"an instance holding itself",
       "template <class T> struct B { B<T> b; int x; };\nB<int> x = { 1 };\n",
       {"error: member `b' has incomplete type `B<int>' (inst from t.c:2:8)"}},
      {"a nested class holding its enclosing class", "struct A { struct B { A a; } b; };\n",
       {"error: member `a' has incomplete type `struct A'"}},
      {"an instance holding the class being defined",
       "template <class T> struct Box { T t; };\nstruct S { Box<S> b; };\n",
       {"error: member `t' has incomplete type `struct S' (inst from t.c:2:19)"}},
      {"the class by value in its member functions and a static member",
       "struct S { int x; static S z; S copy(S s) { S t = s; return t; }\n"
       "  void f() { struct L { S s; } l; l.s.x = 1; } };\n",
       {}},
      {"a class defined again on a base holding it",
       "struct A { int x; };\nstruct B { A a; };\nstruct A : B {};\n",
       {"error: struct A has already been defined",
        "error: `B' holds an object of `A', so it cannot be a base class of it"}},
      {"a class defined again holding its derived class",
       "struct A { };\nstruct B : A { };\nstruct A { B b; };\n",
       {"error: struct A has already been defined",
        "error: member `b' of type `struct B' would make `A' hold an object of itself"}},
  });
}

TEST(DefinitionChecks, FunctionDefinitions) {
  // The K&R case takes the types of a and b from the declarations between the parameter list and
  // the body. A parameter's scope ends with the body, so the initialiser of g cannot see a. An
  // incomplete structure is refused as a parameter type of a definition even though the body is
  // empty.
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
  // The option has to be set before checkAll, since the body is checked there. Subscripting the
  // name then asks for more than its existence: its type must allow an index.
  withFunc.lang.predeclareFunc = true;
  withFunc.checkAll();
  EXPECT_EQ(withFunc.messages(), Messages());

  // Without body checks only the declaration is checked.
  CheckedSource noBodies("int f(int a) { return nowhere; }\n");
  // The body names an undeclared variable, so an empty message list shows that it was skipped.
  noBodies.env->checkFunctionBodies = false;
  noBodies.checkAll();
  EXPECT_EQ(noBodies.messages(), Messages());
  // The function must still be entered with its full type, parameter name included, so that
  // callers could be checked against it.
  EXPECT_EQ(globalType(noBodies, "f"), "int ()(int a)");

  // The definition is recorded on the function's variable.
  CheckedSource defined("int f(void);\nint f(void) { return 0; }\n");
  defined.checkAll();
  // The first top form is the plain declaration and the last is the definition, which is the one
  // that carries a Function.
  const Function* f = defined.unit->topForms.last()->asTF_funcC()->f;
  ASSERT_NE(f->nameAndParams->var, nullptr);
  EXPECT_EQ(f->nameAndParams->var->funcDefn, f);
}

TEST(DefinitionChecks, InitializersAndConstants) {
  // With the inner braces left out, 1, 2, 3, 4 fill ps[0].x, ps[0].y, ps[1].x and ps[1].y in turn.
  // Designator subscripts must be compile-time constants, with separate messages for the start and
  // the end of a range. Y would have to be 2147483648, one more than an int of 32 bits holds, and
  // 1 / 0 must end in a message and not in a division carried out by the checker.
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

  // Every form of initialiser together checks cleanly: nested and left-out
  // braces, designators (chained, nested, ranges), members of struct, union
  // and array type, strings, compound literals, a structure naming itself
  // through pointers, constructor arguments and overloaded names.
  expectMessages(
      {{"every C initialiser form",
        "struct P { int x, y; };\n"
        "struct Q { struct P p[2]; union { int i; float f; } u; int a[2][3]; struct P *self; };\n"
        "struct Q q1 = { { {1, 2}, {3, 4} }, { 5 }, { {1, 2, 3}, {4} }, 0 };\n"
        "struct Q q2 = { 1, 2, 3, 4, 5, 6, 7, 8 };\n"
        "struct Q q3 = { .p[1].y = 2, .u.f = 1.0f, .a = { [1] = { [2] = 9 } }, .self = &q1.p[0] };\n"
        "struct Q q4 = { .a[0][1] = 1, 2, .p = { [0 ... 1] = { 3 } } };\n"
        "int *ip = (int[]){ 1, 2, 3 };\nstruct P *pp = &(struct P){ .y = 1 };\n"
        "struct N { int v; struct N *next; } n2 = { 2, 0 }, n1 = { 1, &n2 };\n"
        "char s[] = \"ab\";\nchar t[2][3] = { \"ab\", { 'c' } };\n"
        "struct M { char name[4]; int k; } m = { \"abc\", 1 };\n"
        "int z = { 7 };\nstruct P e0 = {};\n"
        "union U { struct P p; int n[3]; } un = { { 1, 2 } }, un2 = { .n = { 1 } };\n"
        "void f(void) {\n  struct Q l = { .u = { .i = 1 } };\n"
        "  struct P lp[] = { [2] = { 1 }, 3, 4 };\n  l.p[0] = (struct P){ 5, 6 };\n"
        "  int k[] = { [0] = sizeof(struct Q), [1] = (struct P){ 1 }.x };\n}\n",
        {}}},
      CheckedSource::C);
  // The overloaded f is resolved by the element type of fp, a pointer to a function taking int,
  // both with and without the address operator. In d2 the elided braces give 1 and 2 to the array,
  // 3 to the nested structure and &d to self.
  expectUnits({{"every C++ initialiser form",
                "struct C { C(int a, int b); int v; };\nC c1(1, 2);\nC c2 = C(3, 4);\n"
                "struct D { int a[2]; struct In { int b; } in; D *self; } d = { { 1, 2 }, { 3 }, 0 };\n"
                "D d2 = { 1, 2, 3, &d };\nint f(int);\nint f(double);\n"
                "int (*fp[2])(int) = { f, &f };\n",
                {}}});

  // Worked through: A is 8, B follows as 9, C is 18, D is -1 and E2 follows as 0. So a has 2 * 3 +
  // 1 = 7 elements, b has 18 - 8 = 10, c has three letters and the terminating zero, e has 4 * 2 =
  // 8, and f has 4 because 8 > 9 is false.
  CheckedSource sizes(
      "enum E { A = 1 << 3, B, C = B * 2, D = -1, E2 };\n"
      "int a[2 * 3 + 1]; int b[C - A]; char c[] = \"abc\"; int d[] = { 1, 2, [5] = 3 };\n"
      "int e[sizeof(int) * 2]; int f[A > B ? 1 : 4];\n");
  sizes.checkAll();
  EXPECT_EQ(sizes.messages(), Messages());
  // Enumerators are found in the environment as variables too, which lets A be looked up like the
  // arrays; its type is the enumeration and not int.
  const std::pair<const char*, const char*> expected[] = {
      {"A", "enum E"},  {"a", "int [7]"}, {"b", "int [10]"},
      {"c", "char [4]"}, {"e", "int [8]"}, {"f", "int [4]"},
  };
  for (const auto& e : expected) EXPECT_EQ(globalType(sizes, e.first), e.second) << e.first;
  std::vector<int> values;
  for (const char* name : {"A", "B", "C", "D", "E2"}) {
    values.push_back(sizes.env->findVariable(intern(name))->enumeratorValue());
  }
  // D and E2 show that counting goes on from a negative value.
  EXPECT_EQ(values, std::vector<int>({8, 9, 18, -1, 0}));

  // A class that holds an object of itself (made by hand: no declaration
  // makes one) takes one element where the filling meets it again, so that
  // the walk ends.
  CheckedSource looped("int g = { { 1 }, 2, 3 };\n");
  // This source is parsed but not passed to checkAll, so its braces are never held against the
  // declared int; the list is checked by hand against L further down.
  Env& env = *looped.env;
  CompoundType* self = nullptr;
  // The call returns the type and hands the class itself back through its first argument, and both
  // are needed: the class to receive a member, the type to be that member's type.
  Type* selfType = env.makeClassType(self, env.innermostScope(), intern("L"), LOC_UNKNOWN,
                                     CompoundType::K_STRUCT, false);
  // This append closes the circle: L now has a data member l of type L.
  self->dataMembers.append(env.newVariable(LOC_UNKNOWN, intern("l"), selfType, DF_MEMBER));
  looped.unit->topForms.first()->asTF_decl()->decl->decllist->init->tcheck(env, selfType);
  EXPECT_EQ(looped.messages(), Messages());

  // The designator subscripts keep their values.
  CheckedSource ranges("int a[8] = { [1] = 5, [2 ... 3] = 6 };\n");
  ranges.checkAll();
  // The tree after checking is inspected, as the subscript values are stored on the designators by
  // the check.
  const IN_compound* list =
      ranges.unit->topForms.first()->asTF_declC()->decl->decllist->init->asIN_compoundC();
  std::vector<const Initializer*> elements;
  for (OwnerTailListIter<Initializer> it(list->inits); !it.isDone(); it.adv()) {
    elements.push_back(it.data());
  }
  // The range 2 ... 3 stays a single entry of the list and is not spread out into one per element,
  // so there are two entries. The count must hold before elements[1] is read.
  ASSERT_EQ(elements.size(), 2u);
  const Initializer* second = elements[1];
  ASSERT_TRUE(second->isIN_designated());
  const SubscriptDesignator* range =
      second->asIN_designatedC()->designator_list->asSubscriptDesignatorC();
  // Both ends of the range are kept as written, in two separate fields.
  EXPECT_EQ(range->indexValue, 2);
  EXPECT_EQ(range->indexValue2, 3);
}

}  // namespace
}  // namespace norba
