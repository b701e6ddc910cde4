// Bodies of template instances made on demand: a class body when the class
// must be complete, a member or function template body when it is used, and
// the default arguments a call relies on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checked_source.h"
#include "frontend/base/trace.h"
#include "frontend/sema/template_info.h"
#include "frontend/sema/template_instantiation.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"

namespace norba {
namespace {

// The message of a member access on an int in an instantiated body, up to
// the point of instantiation.
#define RHS_NOT_CLASS                                                                  \
  "error: RHS of . or -> must be of the form \"~ identifier\" if the LHS is not a class; " \
  "the LHS is `int' (inst from t.c:"

// The lines a check writes on the trace channel `channel`.
std::string tracedCheck(CheckedSource& source, const char* channel) {
  // Turning the channel on before the capture starts and off after it ends leaves in the returned
  // text just what checkUnit prints. Anything else written to stdout meanwhile is in it too, so
  // callers search for parts of lines instead of comparing the whole. Diagnostics are read
  // separately, from source.messages().
  addTraceSystem(channel);
  testing::internal::CaptureStdout();
  source.checkUnit();
  const std::string trace = testing::internal::GetCapturedStdout();
  traceRemoveSys(channel);
  return trace;
}

TEST(TemplateBodyInstantiation, ClassBodies) {
  const char* const box = "template <class T> struct Box { T v; };\n";
  // The c_str() pointers lead into temporary strings that live until the end of this full
  // expression, the call itself; cases kept in a named array would need their strings kept as
  // well. In the __checkType case a member used as an lvalue compares as a reference, hence "long
  // int &" against "int &".
  expectUnits({
      {"a data member of an instance", "template <class T> struct Box { T v; };\n"
                                       "Box<int> b;\nvoid f() { b.v = 1; }\n",
       {}},
      {"the member has the argument's type",
       (std::string(box) + "void f(Box<long> b, long l, int i) {\n"
                           "  __checkType(b.v, l);\n  __checkType(b.v, i);\n}\n").c_str(),
       {"error: checkType: `long int &' != `int &'"}},
      {"a typedef member", "template <class T> struct Box { typedef T V; };\n"
                           "Box<int>::V x;\nvoid f(int i) { __checkType(x, i); }\n",
       {}},
      {"an instance as a base class",
       (std::string(box) +
        "struct D : Box<char> {};\nvoid f(D d, char c) { __checkType(d.v, c); }\n")
           .c_str(),
       {}},
      {"the body of a partial specialisation",
       "template <class T> struct C { T whole; };\ntemplate <class T> struct C<T*> { T part; };\n"
       "void f(C<int*> c, C<char> d, int i, char k) {\n"
       "  __checkType(c.part, i);\n  __checkType(d.whole, k);\n}\n",
       {}},
      {"the argument makes a member invalid",
       "template <class T> struct Box { typename T::inner v; };\nBox<int> b;\n",
       {"error: typedef'd name `T' doesn't refer to a class, so it can't be used as a scope "
        "qualifier (inst from t.c:2:10)",
        "error: there is no type called `T::inner' (inst from t.c:2:10)"}},
      {"a template declared but never defined",
       "template <class T> struct C;\nC<int> c;\n",
       {"error: attempt to instantiate `::C<int>', but no definition has been provided for "
        "`::C<T>'",
        "error: attempt to create an object of incomplete class `C'"}},
  });
}

// A base class named by a parameter is known for an instance only: the
// template's own members reach it through "this->" or the parameter.
TEST(TemplateBodyInstantiation, BaseClassesThatDependOnTheArguments) {
  const char* const d =
      "template <class T> struct D : T { int g() { return this->v + T::w; } };\n"
      "struct B { int v; static const int w = 1; };\n";
  // D<int> fails when the object "bad" needs the class, before a member is used. In the third case
  // g is found in the base D<B>, while x is in neither D<B> nor B, so one message is expected. In
  // the last, Der is still incomplete when Base<Der> becomes its base; twice() can call value()
  // because its body waits for d.twice(), when Der is complete.
  expectUnits({
      {"members of the base", (std::string(d) + "int f(D<B> d) { return d.g() + d.v; }\n").c_str(),
       {}},
      {"an argument that is no class", (std::string(d) + "D<int> bad;\n").c_str(),
       {"error: `T' is not a class or struct or union, so it cannot be used as a base class "
        "(inst from t.c:3:8)"}},
      {"an instance of a template as the base",
       (std::string(d) +
        "template <class T> struct E : D<T> { int h() { return this->g() + this->x; } };\n"
        "int k(E<B> e) { return e.h(); }\n")
           .c_str(),
       {"error: there is no member called `x' in `E<struct B>' (inst from t.c:4:17)"}},
      {"a class deriving from an instance for itself",
       "template <class D> struct Base {\n"
       "  int twice() const { return static_cast<const D*>(this)->value() * 2; }\n};\n"
       "struct Der : Base<Der> { int value() const { return 21; } };\n"
       "int f(Der d) { return d.twice(); }\n",
       {}},
  });
}

TEST(TemplateBodyInstantiation, MemberFunctionsAreCheckedWhenUsed) {
  const char* const box =
      "template <class T> struct Box {\n"
      "  T v;\n"
      "  T get() { return v; }\n"
      "  void bad() { v.nothing(); }\n"
      "};\n";
  // Creating an object uses its constructor, so "q(1)" checks the member initialiser too and
  // places the error at the name q, 2:8. Default arguments are checked apart from the body: b.m(1)
  // passes a value and is fine, while b.m() needs T::z. Its two messages are the failed qualifier
  // and the name then not found.
  expectUnits({
      {"an unused member with an error for the argument",
       (std::string(box) + "int f(Box<int> b) { return b.get(); }\n").c_str(),
       {}},
      {"the same member used", (std::string(box) + "void f(Box<int> b) { b.bad(); }\n").c_str(),
       {RHS_NOT_CLASS "6:22)"}},
      {"called through a pointer",
       (std::string(box) + "void f(Box<int>* b) { b->bad(); }\n").c_str(),
       {RHS_NOT_CLASS "6:23)"}},
      {"a constructor and its member initialiser",
       "template <class T> struct P { P(T t) : v(t) {} T v; };\nP<int> q(1);\n", {}},
      {"an error in a constructor for the argument",
       "template <class T> struct P { P(T t) : v(t.x) {} T v; };\nP<int> q(1);\n",
       {RHS_NOT_CLASS "2:8)"}},
      {"a member's default argument used by a call",
       "template <class T> struct B { int m(int a = T::z) { return a; } };\n"
       "int f(B<int> b) { return b.m(1) + b.m(); }\n",
       {"error: typedef'd name `T' doesn't refer to a class, so it can't be used as a scope "
        "qualifier (inst from t.c:2:19)",
        "error: there is no variable called `T::z' (inst from t.c:2:19)"}},
      {"the member's result has the argument's type",
       (std::string(box) + "char g();\nvoid f(Box<char> b) { __checkType(b.get(), g()); }\n")
           .c_str(),
       {}},
      {"a member defined in a class template inside a namespace",
       "namespace u { template <class T> struct S { void put(const T& v) { x = v; } T x; }; }\n"
       "void f() { u::S<int> s; s.put(1); }\n",
       {}},
  });
}

// Members declared in a class template and defined after it: the
// definition's own parameter list stands for the class's.
TEST(TemplateBodyInstantiation, MembersDefinedOutsideTheClass) {
  const char* const box =
      "template <class T> struct Box {\n"
      "  T v;\n"
      "  T get();\n"
      "  void bad();\n"
      "};\n"
      "template <class T> T Box<T>::get() { return v; }\n"
      "template <class U> void Box<U>::bad() { v.nothing(); }\n";
  // The arguments after the class name decide which class a definition belongs to. Box<T> reaches
  // the primary template; Box<T*> names a partial specialisation that was never declared, so get
  // cannot be found either, which gives the second message. Box<int>::get without a parameter list
  // is refused for the primary, but accepted once "template <> struct Box<int>" has declared that
  // class. In the renaming case A takes int, the first argument, so k.x fails.
  expectUnits({
      {"defined and used",
       (std::string(box) + "char g();\nvoid f(Box<char> b) { __checkType(b.get(), g()); }\n")
           .c_str(),
       {}},
      {"an error in an unused definition is not reported",
       (std::string(box) + "int f(Box<int> b) { return b.get(); }\n").c_str(), {}},
      {"the same definition used", (std::string(box) + "void f(Box<int> b) { b.bad(); }\n").c_str(),
       {RHS_NOT_CLASS "8:22)"}},
      {"a constructor defined outside",
       "template <class T> struct P { P(T t); T v; };\n"
       "template <class T> P<T>::P(T t) : v(t.x) {}\nP<int> q(1);\n",
       {RHS_NOT_CLASS "3:8)"}},
      {"the definition does not match the declaration",
       "template <class T> struct Box { T get(); };\n"
       "template <class T> T Box<T>::get(int) { return T(); }\n",
       {"error: prior declaration of `get' at t.c:1:35 had type `T ()(/*m: Box<T> & */ )', but "
        "this one uses `T ()(/*m: Box<T> & */ int )'"}},
      {"a member of a nested class",
       "template <class T> struct O { struct I { T f(); }; };\n"
       "template <class T> T O<T>::I::f() { return T(); }\n"
       "int h();\nvoid g(O<int>::I i) { __checkType(i.f(), h()); }\n",
       {}},
      {"the parameter list missing",
       "template <class T> struct Box { T get(); };\n"
       "int Box<int>::get() { return 1; }\n",
       {"error: no template parameter list supplied for `Box'"}},
      {"a member of an explicit specialisation needs no parameter list",
       "template <class T> struct Box { T get(); };\ntemplate <> struct Box<int> { int get(); };\n"
       "int Box<int>::get() { return 1; }\nint f(Box<int> b) { return b.get(); }\n",
       {}},
      {"parameters renamed, and a static data member",
       "template <class K, class V> struct M { static int n; V at(K k); };\n"
       "template <class K, class V> int M<K, V>::n = 0;\n"
       "template <class A, class B> B M<A, B>::at(A k) { return k.x; }\n"
       "void g(M<int, char> m) { m.at(1); }\n",
       {RHS_NOT_CLASS "4:26)"}},
      {"arguments that name no specialisation",
       "template <class T> struct Box { T get(); };\n"
       "template <class T> T Box<T*>::get() { return T(); }\n",
       {"error: cannot find template primary or specialization `Box<T *>'",
        "error: undeclared identifier `get'"}},
      {"a member of a class template in a namespace",
       "namespace u { template <class T> struct S { void put(const T& v); T x; }; }\n"
       "template <class T> void u::S<T>::put(const T& v) { x = v; }\n"
       "void f() { u::S<int> s; s.put(1); }\n",
       {}},
  });
}

// The initialiser of a static data member defined after its class template
// is checked for the arguments of each instance that uses the member.
TEST(TemplateBodyInstantiation, StaticDataMemberInitializersOfInstances) {
  const char* const s =
      "template <class T> struct S { static int n; static int k; int get() { return n; } };\n"
      "template <class T> int S<T>::n = T::value + k;\n"
      "struct X { enum { value = 2 }; };\n";
  expectUnits({
      {"an argument that fits", (std::string(s) + "int a = S<X>::n;\n").c_str(), {}},
      {"an argument that does not fit, named and through an object",
       (std::string(s) + "int a = S<int>::n;\nint f(S<char> c) { return c.n; }\n").c_str(),
       {"error: typedef'd name `T' doesn't refer to a class, so it can't be used as a scope "
        "qualifier (inst from t.c:4:14)",
        "error: there is no variable called `T::value' (inst from t.c:4:14)",
        "error: typedef'd name `T' doesn't refer to a class, so it can't be used as a scope "
        "qualifier (inst from t.c:5:20)",
        "error: there is no variable called `T::value' (inst from t.c:5:20)"}},
      {"an instance that does not use the member", (std::string(s) + "S<int> unused;\n").c_str(),
       {}},
      {"an explicit specialisation of the member",
       (std::string(s) + "template <> int S<int>::n = 5;\nint a = S<int>::n;\n").c_str(), {}},
      {"a member of a member class template",
       "template <class T> struct O { template <class U> struct I { static int n; }; };\n"
       "template <class T> template <class U> int O<T>::I<U>::n = sizeof(U) + T::value;\n"
       "int c = O<int>::I<char>::n;\n",
       {"error: typedef'd name `T' doesn't refer to a class, so it can't be used as a scope "
        "qualifier (inst from t.c:3:23)",
        "error: there is no variable called `T::value' (inst from t.c:3:23)"}},
      {"an explicit instantiation", (std::string(s) + "template struct S<int>;\n").c_str(),
       {"error: typedef'd name `T' doesn't refer to a class, so it can't be used as a scope "
        "qualifier (inst from t.c:4:22)",
        "error: there is no variable called `T::value' (inst from t.c:4:22)"}},
      {"a use in a member function, checked once, with the parameter renamed",
       "template <class T> struct S { static T v; int get() { return v.x + v.x; } };\n"
       "template <class U> U S<U>::v = U();\nint f(S<int> s) { return s.get() + S<int>::v; }\n",
       {RHS_NOT_CLASS "3:19)", RHS_NOT_CLASS "3:19)"}},
      {"an initialiser naming the member itself",
       "template <class T> struct S { static int n; };\n"
       "template <class T> int S<T>::n = S<T>::n + sizeof(T);\nint a = S<long>::n;\n",
       {}},
      {"the definition for a partial specialisation",
       "template <class T> struct S { static int n; };\n"
       "template <class T> struct S<T*> { static int n; };\n"
       "template <class T> int S<T>::n = sizeof(T);\n"
       "template <class T> int S<T*>::n = T::value;\nint a = S<int>::n + S<int*>::n;\n",
       {"error: typedef'd name `T' doesn't refer to a class, so it can't be used as a scope "
        "qualifier (inst from t.c:5:27)",
        "error: there is no variable called `T::value' (inst from t.c:5:27)"}},
      {"uses before the definition",
       "template <class T> struct S { static int n; };\n"
       "template <class T> struct R { static int n; };\n"
       "int f() { return S<int>::n + S<char>::n; }\nint b = R<int>::n;\n"
       "template <class T> int S<T>::n = T::value;\n"
       "template <class T> int R<T>::n = sizeof(T);\n",
       {"error: typedef'd name `T' doesn't refer to a class, so it can't be used as a scope "
        "qualifier (inst from t.c:5:27)",
        "error: there is no variable called `T::value' (inst from t.c:5:27)",
        "error: typedef'd name `T' doesn't refer to a class, so it can't be used as a scope "
        "qualifier (inst from t.c:5:27)",
        "error: there is no variable called `T::value' (inst from t.c:5:27)"}},
      {"a use before the definition, of an argument that fits",
       (std::string(s) + "int f() { return S<X>::k; }\nint a = S<X>::k;\n"
                         "template <class T> int S<T>::k = T::value;\n")
           .c_str(),
       {}},
      {"a member of a class nested in a class template in a namespace",
       "namespace u { template <class T> struct O { struct I { static T v; }; }; }\n"
       "template <class T> T u::O<T>::I::v = T(1);\nstruct Y {};\n"
       "int a = u::O<int>::I::v;\nY b = u::O<Y>::I::v;\n",
       {"error: no viable candidate for function call; arguments:",
        "error: too many arguments supplied (inst from t.c:5:13)"}},
  });
}

// A definition outside the class brings one parameter list per enclosing
// class template and one more only for a member template.
TEST(TemplateBodyInstantiation, ParameterListsOfMembersDefinedOutside) {
  const char* const s =
      "template <class T> struct S { S(); void f(); template <class U> void m(U u); };\n";
  // A is no template, so for A::f even a single list is too many. In the well-formed case s.m(1)
  // takes T from S<int> and U from the argument 1, so u.x is tried on an int and reported at the
  // calling statement, 3:20.
  expectUnits({
      {"a member function that is not a template",
       (std::string(s) + "template <class T> template <class U> void S<T>::f() {}\n"
                         "void g(S<int> s) { s.f(); }\n")
           .c_str(),
       {"error: too many template <...> declarations: `f' is not a member template"}},
      {"a constructor",
       (std::string(s) + "template <class T> template <class U> S<T>::S() {}\n").c_str(),
       {"error: too many template <...> declarations: `S' is not a member template"}},
      {"a member of a class that is no template",
       "struct A { void f(); };\ntemplate <class U> void A::f() {}\n",
       {"error: too many template <...> declarations: `f' is not a member template"}},
      {"a member template, with its arguments bound",
       (std::string(s) + "template <class T> template <class U> void S<T>::m(U u) { u.x; }\n"
                         "void g(S<int> s) { s.m(1); }\n")
           .c_str(),
       {RHS_NOT_CLASS "3:20)"}},
  });
}

// A member class or member class template declared in a class template
// and defined outside it makes the bodies of its instances: with the
// definition's parameter names bound, the members of the enclosing instance
// in sight and the member functions checked.
TEST(TemplateBodyInstantiation, MemberClassesDefinedOutside) {
  const char* const o =
      "namespace n { template <class T> struct O {\n"
      "  typedef T V; struct J; template <class U> struct I; }; }\n";
  // The first case keeps the two parameter levels apart: n::O<char>::I<int*> binds A to char and B
  // to int*, and *b needs B to be the pointer. With n::O<int>::I<char> the message names char, the
  // inner argument. A faulty data member is reported when the object i is created, at 5:20, a
  // faulty member function when i.f() is called, at 5:31.
  expectUnits({
      {"arguments that fit",
       (std::string(o) +
        "template <class A> struct n::O<A>::J { V v; A a; int f() { return v + a; } };\n"
        "template <class A> template <class B> struct n::O<A>::I {\n"
        "  V v; A a; B b; int f() { return v + a + *b; } };\n"
        "int g(n::O<int>::J j, n::O<char>::I<int*> i) { return j.f() + i.f(); }\n")
           .c_str(),
       {}},
      {"a member class whose member function does not fit",
       (std::string(o) + "template <class T> struct n::O<T>::J { T t; int f() { return t.x; } };\n"
                         "int g(n::O<int>::J j) { return j.f(); }\n")
           .c_str(),
       {RHS_NOT_CLASS "4:25)"}},
      {"a member class template whose member function does not fit",
       (std::string(o) + "template <class T> template <class U> struct n::O<T>::I {\n"
                         "  U u; int f() { return u.x; } };\n"
                         "int g(n::O<int>::I<char> i) { return i.f(); }\n")
           .c_str(),
       {"error: RHS of . or -> must be of the form \"~ identifier\" if the LHS is not a class; "
        "the LHS is `char' (inst from t.c:5:31)"}},
      {"a member class template whose data member does not fit",
       (std::string(o) + "template <class T> template <class U> struct n::O<T>::I {\n"
                         "  typename U::type u; };\nn::O<int>::I<char> i;\n")
           .c_str(),
       {"error: typedef'd name `U' doesn't refer to a class, so it can't be used as a scope "
        "qualifier (inst from t.c:5:20)",
        "error: there is no type called `U::type' (inst from t.c:5:20)"}},
      {"a member class template defined with more parameters",
       (std::string(o) + "template <class T> template <class U, class V> struct n::O<T>::I {\n"
                         "  V v; };\nn::O<int>::I<char> i;\n")
           .c_str(),
       {"error: prior declaration of template <class U> struct I I at t.c:2:45 was templatized "
        "with parameters template <class U> but the this one is not templatized"}},
      {"a member class defined with more parameters than its class template",
       (std::string(o) + "template <class T, class X> struct n::O<T>::J { T t; };\n").c_str(),
       {"error: template parameter list does not match the parameters of `O' in the definition "
        "of `J'"}},
  });
}

// Member templates and member operators of class template instances.
TEST(TemplateBodyInstantiation, ConstructorTemplatesAndOperatorsOfInstances) {
  const char* const b =
      "template <class T> struct B {\n  T v;\n  B() : v() {}\n"
      "  template <class C> B(const C& c) : v(c.v) {}\n};\n";
  // For B<int>() the parameter C is deduced as B<int>, whose v is an int and converts to long. For
  // x(1) it is int, and const C& makes the left side of the dot "int const". In the pointer case
  // nothing before (*it)->x needs P<S> complete, so looking for its operators must first make the
  // class body.
  expectUnits({
      {"a converting constructor template",
       (std::string(b) + "B<long> x = B<int>();\n").c_str(), {}},
      {"its initialisers checked for the deduced argument",
       (std::string(b) + "B<long> x(1);\n").c_str(),
       {"error: RHS of . or -> must be of the form \"~ identifier\" if the LHS is not a class; "
        "the LHS is `int const' (inst from t.c:6:9)"}},
      {"operators of an instance reached only through pointers",
       "struct S { int x; };\n"
       "template <class T> struct P {\n  T* operator->() const { return 0; }\n"
       "  bool operator==(const P&) const { return true; }\n};\n"
       "int f(const P<S>* it, P<S>* q) { return (*it)->x + (*it == *q); }\n",
       {}},
      {"a friend defined in the class, checked in it for the arguments",
       "template <class T> struct Box {\n  T v;\n"
       "  friend bool operator==(const Box& a, const Box& b) { return a.v.x == b.v; }\n};\n"
       "bool f(Box<int> a) { return a == a; }\n",
       {RHS_NOT_CLASS "5:22)"}},
  });
}

TEST(TemplateBodyInstantiation, FunctionTemplateBodies) {
  expectUnits({
      {"a called template", "template <class T> T twice(T x) { return x + x; }\n"
                            "int r = twice(3);\n",
       {}},
      {"an error for the argument only",
       "template <class T> T first(T x) { return x.first; }\nint r = first(3);\n",
       {RHS_NOT_CLASS "2:5)"}},
      {"made from inside the body of an instance's member",
       "template <class T> T twice(T x) { return x + x; }\n"
       "template <class U> struct A {\n"
       "  U u;\n  U h() { U w = u; return twice(w); }\n};\n"
       "long f(A<long> a, long l) { __checkType(a.h(), twice(l)); return a.h(); }\n",
       {}},
      {"an explicit instantiation makes the body",
       "template <class T> T first(T x) { return x.first; }\ntemplate int first(int);\n",
       {RHS_NOT_CLASS "2:14)"}},
      {"a template never called keeps its dependent error to itself",
       "template <class T> T first(T x) { return x.first; }\n",
       {}},
      {"a call before the definition has its body made with the definition",
       "template <class T> T first(T x);\nint r = first(3);\n"
       "template <class T> T first(T x) { return x.first; }\n",
       {RHS_NOT_CLASS "3:22)"}},
  });
}

TEST(TemplateBodyInstantiation, DefaultArgumentsUsedByACall) {
  // For int the default T::none can never be valid, which makes it a probe: messages appear just
  // when the default is checked. No definition is given, so they come from the call and not from a
  // body.
  const char* const add = "template <class T> T add(T a, T b = T::none);\n";
  expectUnits({
      {"a default left unused is not checked",
       (std::string(add) + "int r = add(3, 4);\n").c_str(), {}},
      {"a call relying on it checks it", (std::string(add) + "int r = add(3);\n").c_str(),
       {"error: typedef'd name `T' doesn't refer to a class, so it can't be used as a scope "
        "qualifier (inst from t.c:2:5)",
        "error: there is no variable called `T::none' (inst from t.c:2:5)"}},
      {"a good default", "template <class T> T add(T a, T b = 1);\nint r = add(3);\n", {}},
  });
}

// A body instantiated while an ambiguous statement is resolved keeps its
// diagnostics out of the resolution: the declaration reading stands.
TEST(TemplateBodyInstantiation, DiagnosticsOfABodyDoNotDecideAnAmbiguity) {
  // "Box<int>(x);" reads as a declaration of x or as a cast of an existing x, and x is declared
  // nowhere else. If the errors of the body counted against the declaration, the cast would be
  // preferred and the x in the next statement would be undeclared. The list therefore holds the
  // body's two messages once and nothing about x.
  expectUnits({
      {"declaration of x, whose class body has errors",
       "template <class T> struct Box { typename T::inner v; };\n"
       "void f() { Box<int>(x); Box<int>& r = x; }\n",
       {"error: typedef'd name `T' doesn't refer to a class, so it can't be used as a scope "
        "qualifier (inst from t.c:2:21)",
        "error: there is no type called `T::inner' (inst from t.c:2:21)"}},
  });
}

// Each default is checked once, when the first call relies on it.
TEST(TemplateBodyInstantiation, DefaultArgumentsAreCheckedOnce) {
  // The three calls deduce T as int and so share one instance. The call f(1) relies on b and c,
  // f(1, 2) on c alone and f(1, 2, 3) on neither, so the first call must leave no default for the
  // second to check.
  CheckedSource source(
      "template <class T> int f(T a, int b = 1, int c = 2);\n"
      "int r = f(1);\nint s = f(1, 2);\nint t = f(1, 2, 3);\n",
      CheckedSource::CPLUSPLUS);
  const std::string trace = tracedCheck(source, "template");
  EXPECT_EQ(source.messages(), Messages());
  const std::string line = "instantiating 2 arguments, starting at arg 1, in func decl: ";
  const size_t at = trace.find(line);
  // Without this stop, a missing line would make "at + line.size()" below wrap round, since npos
  // is the largest size_t.
  ASSERT_NE(at, std::string::npos) << trace;
  // Compares the next "instantiating" after the defaults line with the first line about a function
  // body. Either both searches give the same place or both give npos; a further defaults line
  // would be found by the first search alone, and the two would differ.
  EXPECT_EQ(trace.find("instantiating", at + line.size()), trace.find("instantiating func body"))
      << "the later calls check no default again:\n"
      << trace;
  Variable* f = source.env->findVariable(intern("f"));
  const PtrList& instances = f->templateInfo()->instantiations;
  ASSERT_EQ(instances.count(), 1);
  EXPECT_EQ(static_cast<Variable*>(instances.first())->templateInfo()->uninstantiatedDefaultArgs,
            0);
}

TEST(TemplateBodyInstantiation, BodiesWaitForTheDefinitionOrAreDisabled) {
  const char* const text =
      "template <class T> T twice(T x);\nint r = twice(3);\n"
      "template <class T> T twice(T x) { return x + x; }\n";
  {
    CheckedSource source(text, CheckedSource::CPLUSPLUS);
    const std::string trace = tracedCheck(source, "template");
    EXPECT_EQ(source.messages(), Messages());
    const size_t wanted = trace.find("want to instantiate func body: ");
    const size_t made = trace.find("instantiating func body: ");
    ASSERT_NE(wanted, std::string::npos) << trace;
    // Needed beside the order test below: a missing line leaves made at npos, the largest size_t,
    // and "wanted < made" would then pass.
    EXPECT_NE(made, std::string::npos) << trace;
    EXPECT_LT(wanted, made);
  }
  {
    // The trace name serves as a switch here: while it is active, the wanted function body is not
    // made. It goes on before the check and comes off straight after it, so that later tests get
    // their bodies again.
    addTraceSystem("disableFBodyInst");
    CheckedSource source(text, CheckedSource::CPLUSPLUS);
    const std::string trace = tracedCheck(source, "template");
    traceRemoveSys("disableFBodyInst");
    EXPECT_EQ(source.messages(), Messages());
    EXPECT_NE(trace.find("NOT instantiating func body: "), std::string::npos) << trace;
    // The text "NOT instantiating func body" contains the normal wording, so the search includes
    // the line break and the channel prefix, which a line with "NOT" after the prefix cannot
    // match.
    EXPECT_EQ(trace.find("\n%%% template: instantiating func body"), std::string::npos) << trace;
  }
}

// A class template holding a member of its own instance for a longer
// argument would make bodies without end; the chain stops at the limit.
TEST(TemplateBodyInstantiation, SelfRecursiveBodyStopsAtTheDepthLimit) {
  // The member r is held by value, so each level needs the next one complete: R<int> needs
  // R<int*>, which needs R<int**>, and so on. Each step is a new type, so no earlier instance is
  // met that could end the chain.
  CheckedSource source("template <class T> struct R { R<T*> r; };\nR<int> x;\n",
                       CheckedSource::CPLUSPLUS);
  source.checkUnit();
  const Messages messages = source.messages();
  ASSERT_FALSE(messages.empty());
  const std::string limit = "error: template instantiation of `R' nests deeper than " +
                            std::to_string(kMaxClassInstantiationDepth) + " levels (inst from";
  EXPECT_EQ(messages.front().substr(0, limit.size()), limit);
  EXPECT_LE(messages.size(), 2u) << "the levels left unfinished add no messages of their own";
  // Each level adds to the depth and the list of locations on its way down and must take its own
  // entry back, even when the limit cuts the chain off. A leftover would count against later
  // instantiations in the same environment.
  EXPECT_EQ(source.env->classInstantiationDepth, 0);
  EXPECT_EQ(source.env->instantiationLocations.length(), 0);
}

}  // namespace
}  // namespace norba
