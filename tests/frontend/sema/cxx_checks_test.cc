// The C++ forms of the checks that need no overload resolution: keyword
// casts, new, delete, throw and typeid; constructor-style initialisers and
// member initialisers; the declaration rules of operators;
// using-declarations and templates as class members; qualified and
// destructor names after . and ->. A form that would need overload resolution stops with
// XUnimp instead of passing unchecked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checked_source.h"
#include "frontend/base/exceptions.h"
#include "frontend/sema/template_info.h"
#include "frontend/sema/variable.h"

namespace norba {
namespace {

// Feeds short C++ snippets to the checker and compares what it reports. Rows of a table give a
// snippet with the type text or messages expected of it, and a helper runs each row on a fresh
// source, so rows share no declarations. Where type and messages can't tell what was recorded, a
// test goes on to open the checked tree or looks names up in the environment. That second step
// relies on the check having run first and, for most sources, on its having left no messages.
const auto CPP = CheckedSource::CPLUSPLUS;

struct ExpressionCase {
  const char* what;
  const char* globals;
  const char* expression;
  // Text of the type after checking. Some mistakes give "<error>" for the whole expression, while
  // others leave the type intact beside a message: delete i is reported and still has type void.
  const char* type;
  // Compared as a whole, so an additional message fails the row just as a missing one does. An
  // empty list demands that the check reports nothing.
  Messages messages;
};

// Uses EXPECT and not ASSERT, so a failing row doesn't hide the rows after it. The text in what is
// the only thing that tells which row failed, and should therefore stay distinct within a table.
void expectExpressions(const std::vector<ExpressionCase>& cases) {
  for (const ExpressionCase& c : cases) {
    CheckedExpression checked(c.globals, c.expression, CPP);
    EXPECT_EQ(checked.type(), c.type) << c.what;
    EXPECT_EQ(checked.messages(), c.messages) << c.what;
  }
}

// Fixes the language to C++ for tables that look at messages alone. Rows with an expected type go
// through expectExpressions instead.
void expectMessages(const std::vector<SourceCase>& cases) { expectSourceMessages(cases, CPP); }

// Starts with a table of types and messages, then looks at what those can't show: the class typeid
// refers to, the size kept by new[], and the constructor chosen for new and for initialisers.
TEST(CxxChecks, KeywordCastsNewDeleteThrowTypeid) {
  const char* const globals =
      "struct B { int b; }; struct D : B { int d; };\n"
      "int i; const int *cp; B *pb; int n;\n";
  // An error in an operand doesn't spoil the type of a cast or a new, since the target is written
  // out: const_cast<int *>(nowhere) is still int *. A wrong target does, as with the struct
  // defined inside static_cast. The two static_cast rows on i differ in the reference: the target
  // int gives a plain int, the target int & keeps the reference.
  expectExpressions({
      {"static_cast gives its target", globals, "static_cast<long>(i)", "long int", {}},
      {"a keyword cast keeps no lvalue", globals, "static_cast<int>(i)", "int", {}},
      {"a cast to a reference", globals, "static_cast<int &>(i)", "int &", {}},
      {"const_cast", globals, "const_cast<int *>(cp)", "int *", {}},
      {"reinterpret_cast", globals, "reinterpret_cast<char *>(pb)", "char *", {}},
      {"dynamic_cast", globals, "dynamic_cast<D *>(pb)", "struct D *", {}},
      {"a type defined in a keyword cast", globals, "static_cast<struct S { int a; } *>(0)",
       "<error>", {"error: cannot define types in a static_cast"}},
      {"the operand is checked", globals, "const_cast<int *>(nowhere)", "int *",
       {"error: there is no variable called `nowhere'"}},
      {"new of a scalar", globals, "new int", "int *", {}},
      {"new with an initial value", globals, "new int(3)", "int *", {}},
      {"new of an array of run-time size", globals, "new int[n]", "int *", {}},
      {"placement arguments are checked", globals, "new (pb, nowhere) int", "int *",
       {"error: there is no variable called `nowhere'"}},
      {"new of an array of pointers", globals, "new B *[4]", "struct B **", {}},
      {"new of an incomplete class", "struct S;\n", "new S", "<error>",
       {"error: attempt to create an object of incomplete class `S'"}},
      {"delete of a pointer", globals, "delete pb", "void", {}},
      {"delete[] of a pointer", globals, "delete[] pb", "void", {}},
      {"delete of an int", globals, "delete i", "void",
       {"error: can only delete pointers, not `int'"}},
      {"throw with an operand", globals, "throw i", "void", {}},
      {"a rethrow", globals, "throw", "void", {}},
      {"typeid without type_info", globals, "typeid(i)", "<error>",
       {"error: must #include <typeinfo> before using typeid"}},
      {"typeid of a type without type_info", globals, "typeid(int)", "<error>",
       {"error: must #include <typeinfo> before using typeid"}},
      {"type_info must live in std", "class type_info;\n", "typeid(int)", "<error>",
       {"error: must #include <typeinfo> before using typeid"}},
  });

  // With std::type_info declared, both forms of typeid refer to it.
  CheckedSource withTypeInfo(
      "struct B; int i;\nvoid f(void) {\n  typeid(i + 1);\n  typeid(B *);\n}\n", CPP);
  // The source text declares no namespace std, so the one found here comes from the environment
  // itself. Its scope is needed below as the place for type_info.
  Variable* stdVar = withTypeInfo.env->findVariable(intern("std"));
  ASSERT_TRUE(stdVar && stdVar->hasFlag(DF_NAMESPACE));
  CompoundType* typeInfo = nullptr;
  // Has to happen before checkAll, because typeid looks for type_info while it is being checked.
  // Declaring the class in std's scope is what matters: the table above shows that a global
  // type_info is not accepted.
  withTypeInfo.env->makeClassType(typeInfo, stdVar->scope, intern("type_info"), LOC_UNKNOWN,
                                  CompoundType::K_CLASS, true);
  withTypeInfo.checkAll();
  EXPECT_EQ(withTypeInfo.messages(), Messages());
  // Both statements must have the same type, whether the operand is an expression or a type. B is
  // merely declared, which is enough for typeid(B *), since a pointer to an incomplete class is
  // itself a complete type.
  for (const Statement* s : withTypeInfo.bodyOfLastFunction()) {
    EXPECT_EQ(typeText(s->asS_exprC()->expr->expr), "class type_info const &");
  }

  // The run-time size of new[] is kept beside the element type.
  CheckedExpression newArray(globals, "new int[n + 1]", CPP);
  // Ends the test here if the node is of another kind, since the lines below treat it as an E_new.
  ASSERT_TRUE(newArray.expr->isE_new());
  const E_new* made = newArray.expr->asE_newC();
  // The expression type of new int[n + 1] is int *, the same as for new int, so the type can't
  // show that an array was asked for. The separate arraySize does; here it holds n + 1, an int.
  ASSERT_NE(made->arraySize, nullptr);
  EXPECT_EQ(typeText(made->arraySize), "int");

  // A class whose only constructor is its copy constructor: new and a
  // constructor-style initialiser record it and compare the arguments with
  // its parameters.
  const char* const copyOnly = "struct C { C(C &other); }; extern C c;\n";
  // The object c is declared extern, so it needs no initialisation. A plain definition C c; would
  // ask for a default constructor, which C lacks because it declares a constructor of its own.
  CheckedExpression copied(copyOnly, "new C(c)", CPP);
  EXPECT_EQ(copied.type(), "struct C *");
  EXPECT_EQ(copied.messages(), Messages());
  // Guards the dereference in the next line, which then confirms that the recorded variable is a
  // constructor and not some other function.
  ASSERT_NE(copied.expr->asE_newC()->ctorVar, nullptr);
  EXPECT_TRUE(copied.expr->asE_newC()->ctorVar->type->asFunctionTypeC()->isConstructor());
  // With a single constructor there is nothing to choose, so the message names the argument and
  // the parameter that don't match. Where overload resolution has run, as for new S(1) further
  // down, the first message is that no candidate is viable.
  CheckedExpression wrongArgument(copyOnly, "new C(1)", CPP);
  EXPECT_EQ(wrongArgument.messages(),
            Messages({"error: cannot convert argument type `int' to parameter 1 type `struct C &'"}));
  // Leaving out the parentheses counts as an empty argument list. It is held against the copy
  // constructor's one parameter, which therefore gets no argument.
  CheckedExpression noArgument(copyOnly, "new C", CPP);
  EXPECT_EQ(noArgument.messages(), Messages({"error: no argument supplied for parameter 1"}));

  // Puts a class object and a scalar side by side: d goes through C's constructor, while k has no
  // constructor to record and must still be accepted with its value in parentheses.
  CheckedSource initialised(std::string(copyOnly) + "void f() { C d(c); int k(3); }\n", CPP);
  initialised.checkAll();
  EXPECT_EQ(initialised.messages(), Messages());

  // Among the implicit constructors overload resolution picks the default
  // one for new without arguments, and none for an argument of no fitting type.
  const char* const implicitOnly = "struct S { int a; };\n";
  // S declares no constructor, so the language gives it implicit ones, among them a default and a
  // copy constructor. This is why a choice has to be made here, unlike for C above.
  CheckedExpression built(implicitOnly, "new S", CPP);
  EXPECT_EQ(built.type(), "struct S *");
  EXPECT_EQ(built.messages(), Messages());
  ASSERT_NE(built.expr->asE_newC()->ctorVar, nullptr);
  // Tells the two implicit constructors apart: the default one has no parameters, the copy
  // constructor has one.
  EXPECT_EQ(built.expr->asE_newC()->ctorVar->type->asFunctionTypeC()->params.count(), 0);
  // Without a fitting constructor the arguments are also compared with the
  // first one's parameters.
  const Messages noConstructorFits = {"error: no viable candidate for function call; arguments:",
                                      "error: too many arguments supplied"};
  // The int 1 fits neither implicit constructor, which gives the first message. The follow-up
  // comparison uses the first constructor's parameters; it takes none, so the 1 is one argument
  // too many and gives the second message.
  CheckedExpression unfit(implicitOnly, "new S(1)", CPP);
  EXPECT_EQ(unfit.messages(), noConstructorFits);
  // Three declarations but one pair of messages: s uses the default constructor and t the copy
  // constructor without complaint, and u(2) alone fails, in the same way as new S(1).
  CheckedSource declared(std::string(implicitOnly) + "void f() { S s; S t(s); S u(2); }\n", CPP);
  declared.checkAll();
  EXPECT_EQ(declared.messages(), noConstructorFits);
}

// A call whose callee is an object is turned into a call of its operator(). The result type shows
// which operator was taken, and the tree shows how the callee was rewritten.
TEST(CxxChecks, CallsOfObjects) {
  const char* const globals =
      "struct F { long operator()(int); }; struct G { };\n"
      "struct H { F f; int call() { return f(1); } };\n"
      "extern F fn; extern const F cf; extern G g;\n";
  // The result type is long, while the argument is an int, so a type taken from the argument by
  // mistake would show up as a failure.
  expectExpressions({
      {"a call of an object calls its operator()", globals, "fn(2)", "long int", {}},
      {"also of a const object", globals, "cf(2)", "long int", {}},
      {"a class without operator()", globals, "g(1)", "<error>",
       {"error: object of type `struct G' used as a function, but it has no operator() "
        "declared"}},
  });

  // The callee becomes an access to the operator, a member named without
  // object an access through this.
  CheckedExpression call(globals, "fn(2)", CPP);
  // After checking, func no longer is the bare name fn but an access to the member operator(), as
  // if fn.operator()(2) had been written.
  const Expression* callee = call.expr->asE_funCallC()->func;
  ASSERT_TRUE(callee->isE_fieldAcc());
  ASSERT_NE(callee->asE_fieldAccC()->field, nullptr);
  EXPECT_STREQ(callee->asE_fieldAccC()->field->name, "operator()");
  // The original callee is kept as the object of the access, so the call still knows its receiver.
  EXPECT_TRUE(callee->asE_fieldAccC()->obj->isE_variable());

  // Checks the globals by themselves, for the sake of H::call. There f(1) names a member with no
  // object in front, so the access to f through this has to be made before the call of its
  // operator() can be.
  CheckedSource member(globals, CPP);
  member.checkAll();
  EXPECT_EQ(member.messages(), Messages());

  // Several operator() are chosen among by overload resolution.
  const char* const overloaded =
      "struct G { }; struct K { int operator()(int); char *operator()(char *); };\n"
      "extern K k; extern G g;\n";
  // Each overload returns another type, so the result type reveals the choice: int for k(1), char
  // * for the cast null pointer. A G converts to neither parameter, which leaves the call with the
  // type "<error>".
  expectExpressions({
      {"operator() taking int", overloaded, "k(1)", "int", {}},
      {"operator() taking a pointer", overloaded, "k((char *)0)", "char *", {}},
      {"no operator() fits", overloaded, "k(g)", "<error>",
       {"error: no viable candidate for function call; arguments:"}},
  });

  // A conversion function called by name is chosen by its target type.
  const char* const conversions =
      "struct C { operator int() const; operator double *() const; };\nextern C c;\n";
  // The target type written after operator has to be that of a declared conversion. A char could
  // be had from the int by an ordinary conversion, yet c.operator char() is refused.
  expectExpressions({
      {"the conversion to int", conversions, "c.operator int()", "int", {}},
      {"the conversion to a pointer", conversions, "c.operator double *()", "double *", {}},
      {"no conversion yields char", conversions, "c.operator char()", "<error>",
       {"error: cannot find conversion operator yielding `char'"}},
  });
}

// .* and ->* select a member of an object; a method selected so is called
// with that object as its receiver.
TEST(CxxChecks, PointerToMemberOperators) {
  // The classes cover the relations an object can have to the member's class: S itself, E derived
  // from it, T unrelated though it has a member m too, and D, which contains B twice, once through
  // L and once through R.
  const char* const globals =
      "struct S { int m; int f(int); int g(int) const; };\n"
      "struct E : S { }; struct T { int m; };\n"
      "struct B { int m; }; struct L : B { }; struct R : B { }; struct D : L, R { };\n"
      "extern S s; extern S *p; extern E e; extern T t; extern D d; extern const S cs;\n"
      "extern int x; extern int S::*pm; extern int (S::*pf)(int);\n"
      "extern int (S::*pg)(int) const; extern int B::*bm; S make();\n";
  // The method behind pf is not const, so its receiver parameter is S &, and the const object cs
  // can't bind to it. The method behind pg is const and accepts the same object.
  const char* const noConversion =
      "error: cannot convert argument type `struct S const &' to receiver parameter type "
      "`struct S &'";
  // The result is a reference when the object is an lvalue, as in s.*pm, and a plain int for the
  // rvalue make(). On t->*pm two messages come: t is a class object, so an overloaded ->* is
  // looked for first, and then the built-in operator finds no pointer. The rows with x and &x have
  // no class operand on the left and give just the built-in operator's message. A mismatched
  // receiver is reported but the call keeps its type int.
  expectExpressions({
      {"a member of an lvalue object", globals, "s.*pm", "int &", {}},
      {"a member through a pointer", globals, "p->*pm", "int &", {}},
      {"a member of a base class", globals, "e.*pm", "int &", {}},
      {"a member of an rvalue object", globals, "make().*pm", "int", {}},
      {"a method through an object", globals, "(s.*pf)(1)", "int", {}},
      {"a method through a pointer", globals, "(p->*pf)(1)", "int", {}},
      {"a const method of a const object", globals, "(cs.*pg)(1)", "int", {}},
      {"a method whose receiver is less qualified", globals, "(cs.*pf)(1)", "int",
       {noConversion}},
      {"->* after a non-pointer", globals, "t->*pm", "<error>",
       {"error: no viable candidate for function call; arguments:",
        "error: left side of ->* must be a pointer, not `struct T'"}},
      {".* after a non-class", globals, "x.*pm", "<error>",
       {"error: left side of .* must be a class or reference to a class"}},
      {"->* after a pointer to a non-class", globals, "(&x)->*pm", "<error>",
       {"error: left side of ->* must be a pointer to a class"}},
      {"a right side that points at no member", globals, "s.*p", "<error>",
       {"error: right side of .* or ->* must be a pointer-to-member"}},
      {"an unrelated class", globals, "t.*pm", "<error>",
       {"error: the left side of .* or ->* has type `T', but this is not equal to or derived "
        "from `S', the class whose members the right side can point at"}},
      {"a base reached twice", globals, "d.*bm", "<error>",
       {"error: the left side of .* or ->* has type `D', but this is derived from `B' "
        "ambiguously (in more than one way)"}},
  });
}

// The table covers how a name in the initialiser list is resolved to a member or a base and which
// names are refused. The source after it shows which of the two a checked initialiser has
// recorded.
TEST(CxxChecks, MemberInitializers) {
  expectMessages({
      {"a scalar member", "struct S { int a; S() : a(1) {} };\n", {}},
      {"the arguments are checked", "struct S { int a; S() : a(nowhere) {} };\n",
       {"error: there is no variable called `nowhere'"}},
      {"a static member", "struct S { static int s; S() : s(1) {} };\n",
       {"error: you can't initialize static data nor member functions in a ctor member init "
        "list"}},
      {"a member function", "struct S { int g(); S() : g(1) {} };\n",
       {"error: you can't initialize static data nor member functions in a ctor member init "
        "list"}},
      {"a direct base", "struct A { A(A &a); }; struct S : A { S(A &a) : A(a) {} };\n", {}},
      {"a base among overloaded constructors",
       "struct A { A(int); A(char *); }; struct S : A { S(char *p) : A(p) {} };\n", {}},
      {"a class member by its implicit constructors",
       "struct B { int x; }; struct S { B b; S(B &o) : b(o) {} };\n", {}},
      {"a base of a direct base",
       "struct A { A(A &a); }; struct B : virtual A { }; struct S : B { S(A &a) : A(a) {} };\n",
       {}},
      {"a class that is no base", "struct A { }; struct S { S() : A() {} };\n",
       {"error: `A' is not a base class, nor a data member, so it cannot be initialized here"}},
      {"a direct base that is also a virtual one",
       "struct A { A(A &a); }; struct B : virtual A { };\n"
       "struct S : A, B { S(A &a) : A(a) {} };\n",
       {"error: `A' is both a direct non-virtual base, and an indirect virtual base; therefore "
        "the initializer is ambiguous (there's no quick fix--you have to change your "
        "inheritance hierarchy or forego initialization)"}},
      {"a name of no class", "typedef int I; struct S { S() : I(1) {} };\n",
       {"error: `I' does not denote any class"}},
  });

  // The initialiser records the member or the base it initialises.
  CheckedSource source(
      "struct A { A(A &a); };\n"
      "struct S : A { int m; S(A &a) : A(a), m(2) {} };\n",
      CPP);
  source.checkAll();
  ASSERT_EQ(source.messages(), Messages());
  // The path through the tree depends on the order of the source: struct S has to be the last
  // top-level form and the constructor the last member of S. A member added behind the constructor
  // would make this walk end at the wrong node.
  const TS_classSpec* spec =
      source.unit->topForms.last()->asTF_declC()->decl->spec->asTS_classSpecC();
  const Function* ctor = spec->members->list.last()->asMR_funcC()->f;
  // The initialisers form a linked list in the order written, so A(a) comes first and m(2) is its
  // next.
  const MemberInit* base = ctor->inits;
  ASSERT_NE(base, nullptr);
  EXPECT_STREQ(base->base->name, "A");
  // A is a class, so initialising it records the constructor that A(a) calls.
  ASSERT_NE(base->ctorVar, nullptr);
  const MemberInit* member = base->next;
  ASSERT_NE(member, nullptr);
  ASSERT_NE(member->member, nullptr);
  EXPECT_STREQ(member->member->name, "m");
  // The member m is an int and has no constructor, so the field stays null even though the
  // initialiser is correct.
  EXPECT_EQ(member->ctorVar, nullptr);
}

// Operators have rules on where they may be declared, on how many parameters they take and on
// parameter types and defaults. The first row gathers forms that must pass, so that a rule made
// too strict is noticed.
TEST(CxxChecks, OperatorDeclarations) {
  // A member's receiver counts as a parameter. Thus S operator+(S, S) inside S has three and
  // exceeds the limit of two, and operator/() has one where two are needed, whereas operator-()
  // with one is a valid unary minus. The call operator may have more, as its three ints show. The
  // conversion operator int(int) breaks two rules and gives two messages.
  expectMessages({
      {"well-formed operators",
       "struct S { S operator+(S); S operator-(); int operator()(int, int, int);\n"
       "  S &operator++(); S operator++(int); operator int();\n"
       "  void *operator new(unsigned int); static void operator delete(void *); };\n"
       "S operator*(S, S); S operator~(S); S operator--(S &, int);\n",
       {}},
      {"a static operator", "struct S { static S operator+(S, S); };\n",
       {"error: operator member functions (other than new/delete) cannot be static"}},
      {"assignment as a non-member", "struct S { }; S operator=(S &, S &);\n",
       {"error: operator= must be a member function"}},
      {"too many parameters of a member", "struct S { S operator+(S, S); };\n",
       {"error: operator+ must have one or two parameters (including receiver object)"}},
      {"a binary operator without operand", "struct S { S operator/(); };\n",
       {"error: operator/ must have two parameters (including receiver object)"}},
      {"a unary non-member with two", "struct S { }; S operator!(S, S);\n",
       {"error: operator! must have one parameter"}},
      {"a conversion with a parameter", "struct S { operator int(int); };\n",
       {"error: conversion operator cannot accept arguments",
        "error: conversion-operator must have one parameter (including receiver object)"}},
      {"postfix ++ of a member with long", "struct S { S operator++(long); };\n",
       {"error: parameter of operator++ must have type `int', not `long int', if it is "
        "present"}},
      {"postfix -- of a non-member with long", "struct S { }; S operator--(S &, long);\n",
       {"error: second parameter of operator-- must have type `int', not `long int', if it is "
        "present"}},
      {"default arguments", "struct S { S operator+(int = 1); };\n",
       {"error: operator+ cannot have default arguments"}},
  });
}

// The table shows which originals a using-declaration in a class may name. The source after it
// follows an accepted one from the alias to the member it stands for.
TEST(CxxChecks, UsingDeclarationsAsMembers) {
  // The original has to be a member of a base class. A::x is refused in a B that doesn't derive
  // from A, and ::g is refused because one side would be a class member and the other not. For an
  // overloaded f the single declaration brings in the whole set.
  expectMessages({
      {"a member of a base", "struct A { int x; };\nstruct B : A { using A::x; int g() { return x; } };\n",
       {}},
      {"every overload of a base's function",
       "struct A { int f(int); int f(char *); };\nstruct B : A { using A::f; };\n", {}},
      {"an undeclared member", "struct A { }; struct B : A { using A::nosuch; };\n",
       {"error: undeclared identifier: `A::nosuch'"}},
      {"a name of no base", "struct A { int x; }; struct B { using A::x; };\n",
       {"error: bad alias `x': original must be in a base class of alias' scope"}},
      {"a global in a class", "int g; struct B { using ::g; };\n",
       {"error: bad alias `g': alias and original must both be class members or both not "
        "members"}},
  });

  // The alias leads to the base's member.
  CheckedSource source("struct A { int x; };\nstruct B : A { using A::x; };\n", CPP);
  source.checkAll();
  CompoundType* b = source.env->findVariable(intern("B"))->type->asCompoundTypeC();
  // The variable wanted is the alias entered in B, not the x that B inherits from A. The assertion
  // on usingAliasTarget below is what tells them apart.
  Variable* alias = b->lookupVariable(intern("x"), *source.env, LF_INNER_ONLY);
  ASSERT_NE(alias, nullptr);
  ASSERT_NE(alias->usingAliasTarget(), nullptr);
  // Comparing with EXPECT_EQ works on the pointers, not the characters. It holds because intern
  // gives the same pointer for the same text.
  EXPECT_EQ(alias->usingAliasTarget()->scope->curCompound->name, intern("A"));
}

// Member templates are checked at their declaration, and no source here instantiates one. The
// table is about what is accepted or refused; the two sources after it look at what is recorded
// for a function and for a class.
TEST(CxxChecks, TemplatesAsMembers) {
  // Inside the template T is unknown, so t.n must not be reported as a missing member. As S is no
  // template itself, there is room for just one parameter list in front of a member, and the
  // second list is refused.
  expectMessages({
      {"a member function template with a dependent body",
       "struct S {\n"
       "  template <class T> int size(T t) { T u = t; u = t; return t.n + sizeof(u); }\n"
       "  int n;\n"
       "};\n",
       {}},
      {"a non-type parameter", "struct S { template <int N> int count() { return N + 1; } };\n",
       {}},
      {"a default type", "struct S { template <class T = int> void f(T); };\n", {}},
      {"a constructor template",
       "struct S {\n  int v;\n  template <class C> S(const C& c) : v(c.v) {}\n};\n", {}},
      {"two parameter lists outside a class template",
       "struct S { template <class T> template <class U> void f(T, U); };\n",
       {"error: too many template <...> declarations"}},
      {"two parameters of one name", "struct S { template <class T, class T> void f(T); };\n",
       {"error: duplicate template parameter `T'"}},
      {"a template in a local class",
       "void g() { struct L { template <class T> void f(T); }; }\n",
       {"error: template declaration in function or local class"}},
  });

  // The function is recorded as a template over its parameter, defined in
  // the class.
  CheckedSource source(
      "struct S { template <class T, int N> T get(T t) { return t; } };\n", CPP);
  source.checkAll();
  ASSERT_EQ(source.messages(), Messages());
  CompoundType* s = source.env->findVariable(intern("S"))->type->asCompoundTypeC();
  // Found under its plain name, like any other member of S; that it is a template is told by
  // isTemplateFunction below.
  Variable* get = s->lookupVariable(intern("get"), *source.env, LF_INNER_ONLY);
  ASSERT_NE(get, nullptr);
  EXPECT_TRUE(get->isTemplateFunction());
  const TemplateInfo* info = get->templateInfo();
  ASSERT_EQ(info->params.count(), 2);
  // A type parameter such as T is kept as a variable flagged like a typedef, since inside the
  // template its name stands for a type.
  EXPECT_TRUE(static_cast<Variable*>(info->params.nth(0))->hasFlag(DF_TYPEDEF));
  // Ordinals count from 0 over the whole list, type parameters included: T takes 0, so N is 1.
  EXPECT_EQ(static_cast<Variable*>(info->params.nth(1))->getParameterOrdinal(), 1);
  EXPECT_EQ(info->defnScope, s);
  // The body stands inside the class, so the definition has to be linked to the member as soon as
  // the class has been checked.
  ASSERT_NE(get->funcDefn, nullptr);

  // A member class template is a class template in the class's scope.
  CheckedSource memberClass("struct S { template <class T> struct In { T t; }; };\n", CPP);
  memberClass.checkAll();
  EXPECT_EQ(memberClass.messages(), Messages());
  CompoundType* outer = memberClass.env->findVariable(intern("S"))->type->asCompoundTypeC();
  Variable* in = outer->lookupVariable(intern("In"), *memberClass.env, LF_INNER_ONLY);
  ASSERT_NE(in, nullptr);
  // In is looked up like a member function was above, and again the variable found under the plain
  // name carries the template property.
  EXPECT_TRUE(in->isTemplateClass());
}

// Names after . and -> may carry a qualifier or be destructor names. What is allowed depends on
// the object: a class object needs a class to which the member belongs, while a scalar takes just
// the form of a pseudo-destructor.
TEST(CxxChecks, QualifiedAndDestructorMemberNames) {
  const char* const globals =
      "struct A { int x; }; struct B : A { int x; }; struct C { int x; };\n"
      "extern B b; B *pb; typedef int I; typedef long L; int i;\n";
  // A pseudo-destructor call is a cast to void whatever its name's check
  // reported.
  expectExpressions({
      {"a base's member", globals, "b.A::x", "int &", {}},
      {"through an arrow", globals, "pb->A::x", "int &", {}},
      {"the class's own member", globals, "b.B::x", "int &", {}},
      {"a class that is no base", globals, "b.C::x", "<error>",
       {"error: field `x' is a member of struct C, which is not a base class of struct B"}},
      {"a qualifier naming a type", globals, "b.I::x", "<error>",
       {"error: in  ( (b).I::x), when I is found in the current scope, it must be a class or "
        "namespace, not type `int'"}},
      {"a qualifier naming nothing", globals, "b.Nope::x", "<error>",
       {"error: no such scope `Nope'"}},
      {"a missing member behind a qualifier", globals, "b.A::y", "<error>",
       {"error: there is no member called `y' in `struct B'"}},
      {"the destructor of a class that is no base", globals, "b.~C", "<error>",
       {"error: field `~C' is a member of struct C, which is not a base class of struct B"}},
      {"a destructor name of a type", globals, "b.~I", "<error>",
       {"error: in  ( (b).~I), when I is found in the current scope, it must be a class, not type "
        "`int'"}},
      {"a destructor name of nothing", globals, "b.~Nope", "<error>",
       {"error: no such class `Nope'"}},
      {"a qualified pseudo-destructor", globals, "i.I::~I()", "void", {}},
      {"t1 and t2 differ", globals, "i.I::~L()", "void",
       {"error: in . or -> expression, when LHS is non-class type (its type is `int'), a "
        "qualified RHS must be of the form Q :: t1 :: ~t2 where t1 and t2 are the same type, "
        "but t1 is `int' and t2 is `long int'"}},
      {"t1 names no type", globals, "i.Nope::~I()", "void",
       {"error: no such type: `Nope'"}},
      {"t1 and t2 are not the object's type", globals, "i.L::~L()", "void",
       {"error: in . or -> expression, when LHS is non-class type, its type must be the same "
        "(modulo cv qualifiers) as the RHS; but the LHS type is `int' and the RHS type is "
        "`long int'"}},
  });

  // A qualifier with template arguments names the class template applied to
  // them, whether the template is found in the current scope or by the
  // class's own name in the object's base.
  const std::string templates =
      "template <class T> struct Base { int f(); };\n"
      "struct N { int f(); }; namespace ns { int f(); }\n"
      "struct D : Base<int>, N { }; D d; D *pd;\n";
  // This array owns the texts. The rows below receive pointers from c_str(), so it has to outlive
  // the call of expectUnits and can't be replaced by temporaries stored beforehand.
  const std::string sources[] = {
      templates + "int a = d.Base<int>::f() + pd->Base<int>::f();\n",
      templates + "template <class T> int g(T t) { return t.Base<int>::f(); }\nint b = g(d);\n",
      templates + "int c = d.Base<char>::f();\n",
      templates + "int e = d.N<int>::f();\n",
      templates + "int h = d.ns<int>::f();\n",
  };
  // In the second row the type of t is unknown until g(d) makes T the class D, whose base
  // Base<int> then supplies f. Base<char> is a valid instance but not a base of D. N is a base but
  // takes no arguments. For ns two things are wrong, the arguments and the fact that f is no class
  // member, hence two messages.
  expectUnits({
      {"a base that is an instance, through . and ->", sources[0].c_str(), {}},
      {"a dependent object", sources[1].c_str(), {}},
      {"an instance that is no base", sources[2].c_str(),
       {"error: field `f' is a member of struct Base, which is not a base class of struct D"}},
      {"arguments for a class that is no template", sources[3].c_str(),
       {"error: class `N' isn't a template"}},
      {"arguments for a namespace", sources[4].c_str(),
       {"error: namespace `ns' can't accept template args",
        "error: field `f' is not a class member"}},
  });

  // The destructor of the object's own class is found by its class name.
  CheckedExpression destructor(globals, "b.~B", CPP);
  // No parentheses follow the name, so the node is a member access and not a call. The lines below
  // make sure that it is bound to a field and that the field is the destructor.
  ASSERT_TRUE(destructor.expr->isE_fieldAcc());
  ASSERT_NE(destructor.expr->asE_fieldAccC()->field, nullptr);
  EXPECT_STREQ(destructor.expr->asE_fieldAccC()->field->name, "~B");
}

}  // namespace
}  // namespace norba
