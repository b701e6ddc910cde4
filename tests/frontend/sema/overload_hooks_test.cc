// Conversions and overload resolution seen through the type checker's test
// hooks: C++ sources ask, inside a function body, which conversion or which
// overload the checker chose. Every hook call holds as written, and a copy
// of it with a deliberately wrong expectation is reported.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "checked_source.h"
#include "frontend/sema/variable.h"
#include "frontend/types/type.h"

namespace norba {
namespace {


// The codes the sources name (six lines, so declarations start on line 7).
const char* const kCodes =
    "const int SC_IDENTITY = 0, SC_LVAL_TO_RVAL = 1, SC_ARRAY_TO_PTR = 2, SC_FUNC_TO_PTR = 3,\n"
    "  SC_QUAL_CONV = 4, SC_INT_PROM = 0x10, SC_FLOAT_PROM = 0x20, SC_INT_CONV = 0x30,\n"
    "  SC_FLOAT_CONV = 0x40, SC_FLOAT_INT_CONV = 0x50, SC_PTR_CONV = 0x60,\n"
    "  SC_PTR_MEMB_CONV = 0x70, SC_BOOL_CONV = 0x80, SC_ERROR = 0xFF;\n"
    "const int IC_NONE = 0, IC_STANDARD = 1, IC_USER_DEFINED = 2, IC_ELLIPSIS = 3,\n"
    "  IC_AMBIGUOUS = 4;\n";

// An empty result means that the source drew no message. The CheckedSource dies with this call, so
// a test that has to look at the syntax tree or at the stored errors builds its own instead.
Messages check(const std::string& text) {
  CheckedSource source(text, CheckedSource::CPLUSPLUS);
  source.checkAll();
  return source.messages();
}

// Checks the cases as statements of one function after the declarations:
// once as written (no message) and once with the wrong expectations (one
// error each, in order).
void expectHooks(const std::string& declarations, const std::string& locals,
                 const std::vector<HookCase>& cases) {
  expectHooks(kCodes + declarations + "void test() {\n" + locals, cases, CheckForm::forms);
}

// Functions whose calls are rvalues of the types the hooks compare with.
const char* const kValues =
    "struct A {};\n"
    "struct B : A {};\n"
    "int *ip(); const int *cip(); char *cp(); const char *ccp(); long lng(); double dbl();\n"
    "bool bl(); A *ap(); B *bp(); void *vp(); const int &cir(); int **ipp();\n"
    "const int **cipp(); B toB();\n";

// The second operand of __getStandardConversion only supplies the target type, which is why
// kValues has functions returning rvalues of the wanted types. The expected code is a bit
// combination: a step from the low group (1 to 3), SC_QUAL_CONV (4), and one conversion from the
// high digit. The lvalue s converted to int needs SC_LVAL_TO_RVAL|SC_INT_PROM, 0x01 | 0x10 = 0x11,
// while the literal 1 is already an rvalue and has no low part.
TEST(OverloadHooks, StandardConversions) {
  // Some cases depend on what the source expression is, not just on its type. A string literal is
  // an array of const char, yet it may become `char *', which costs 2 | 4 = 6; to `const char *'
  // it costs only the 2. The literal 0 reaches `int *' by a pointer conversion because it is a
  // null pointer constant. Binding `int &' to `const int &' reads no value, so it is the identity
  // and not SC_LVAL_TO_RVAL. __checkType keeps the reference, so i and s differ as `int &' and
  // `short int &'.
  expectHooks(
      kValues, "  int i; short s; B b;\n",
      {
          {"__getStandardConversion(s, 1, SC_LVAL_TO_RVAL|SC_INT_PROM)",
           "__getStandardConversion(s, 1, SC_INT_PROM)",
           "getStandardConversion(SE_NONE, `short int &', `int') yielded "
           "SC_LVAL_TO_RVAL|SC_INT_PROM, but I expected SC_INT_PROM"},
          {"__getStandardConversion(i, dbl(), SC_LVAL_TO_RVAL|SC_FLOAT_INT_CONV)",
           "__getStandardConversion(i, dbl(), SC_LVAL_TO_RVAL|SC_FLOAT_CONV)",
           "getStandardConversion(SE_NONE, `int &', `double') yielded "
           "SC_LVAL_TO_RVAL|SC_FLOAT_INT_CONV, but I expected SC_LVAL_TO_RVAL|SC_FLOAT_CONV"},
          {"__getStandardConversion(1, lng(), SC_INT_CONV)",
           "__getStandardConversion(1, lng(), SC_INT_PROM)", "getStandardConversion(SE_NONE, "
           "`int', `long int') yielded SC_INT_CONV, but I expected SC_INT_PROM"},
          {"__getStandardConversion(2.5, bl(), SC_BOOL_CONV)",
           "__getStandardConversion(2.5, bl(), SC_FLOAT_INT_CONV)",
           "getStandardConversion(SE_NONE, `double', `bool') yielded SC_BOOL_CONV, but I "
           "expected SC_FLOAT_INT_CONV"},
          {"__getStandardConversion(\"x\", cp(), SC_ARRAY_TO_PTR|SC_QUAL_CONV)",
           "__getStandardConversion(\"x\", cp(), SC_ARRAY_TO_PTR)",
           "getStandardConversion(SE_STRINGLIT, `char const (&)[2]', `char *') yielded "
           "SC_ARRAY_TO_PTR|SC_QUAL_CONV, but I expected SC_ARRAY_TO_PTR"},
          {"__getStandardConversion(\"x\", ccp(), SC_ARRAY_TO_PTR)",
           "__getStandardConversion(\"x\", ccp(), SC_IDENTITY)",
           "getStandardConversion(SE_STRINGLIT, `char const (&)[2]', `char const *') yielded "
           "SC_ARRAY_TO_PTR, but I expected SC_IDENTITY"},
          {"__getStandardConversion(0, ip(), SC_PTR_CONV)",
           "__getStandardConversion(0, ip(), SC_INT_CONV)", "getStandardConversion(SE_ZERO, "
           "`int', `int *') yielded SC_PTR_CONV, but I expected SC_INT_CONV"},
          {"__getStandardConversion(&b, ap(), SC_PTR_CONV)",
           "__getStandardConversion(&b, ap(), SC_IDENTITY)", "getStandardConversion(SE_NONE, "
           "`struct B *', `struct A *') yielded SC_PTR_CONV, but I expected SC_IDENTITY"},
          {"__getStandardConversion(ip(), cip(), SC_QUAL_CONV)",
           "__getStandardConversion(ip(), cip(), SC_PTR_CONV)", "getStandardConversion(SE_NONE, "
           "`int *', `int const *') yielded SC_QUAL_CONV, but I expected SC_PTR_CONV"},
          {"__getStandardConversion(i, cir(), SC_IDENTITY)",
           "__getStandardConversion(i, cir(), SC_LVAL_TO_RVAL)", "getStandardConversion(SE_NONE, "
           "`int &', `int const &') yielded SC_IDENTITY, but I expected SC_LVAL_TO_RVAL"},
          {"__checkType(i, i)", "__checkType(i, s)", "checkType: `int &' != `short int &'"},
      });
}

// The last four operands of __getImplicitConversion are the kind, the standard conversion before
// the user-defined function, the line of that function, and the standard conversion after it. For
// 2.5 to D they are IC_USER_DEFINED, SC_FLOAT_INT_CONV for double to int, 13 for D's constructor,
// and 0 because the result is already a D. A kind without a user-defined function has 0 as its
// line.
TEST(OverloadHooks, ImplicitConversions) {
  // D can be made from one argument because its second parameter has a default; F needs two, so
  // int to F is IC_NONE. E's constructor takes an ellipsis, but the conversion as a whole still
  // counts as user-defined, not as IC_ELLIPSIS. B to A is a standard conversion with the code
  // 0x90, for which the sources have no name; the message shows it in decimal, 9 * 16 = 144.
  // Declaring toB again after kValues is a legal redeclaration.
  expectHooks(
      std::string(kValues) +
          "struct C { C(int); };\n"          // line 12
          "struct D { D(int, int = 0); };\n"  // line 13
          "struct F { F(int, int); };\n"      // line 14
          "struct E { E(...); };\n"           // line 15
          "C toC(); D toD(); F toF(); E toE(); A toA(); B toB();\n",
      "  int i;\n",
      {
          {"__getImplicitConversion(1, toC(), IC_USER_DEFINED, SC_IDENTITY, 12, SC_IDENTITY)",
           "__getImplicitConversion(1, toC(), IC_USER_DEFINED, SC_IDENTITY, 13, SC_IDENTITY)",
           "getImplicitConversion(SE_NONE, `int', `struct C') yielded IC_USER_DEFINED(SC_IDENTITY, "
           "12, SC_IDENTITY), but I expected IC_USER_DEFINED(SC_IDENTITY, 13, SC_IDENTITY)"},
          {"__getImplicitConversion(i, toC(), IC_USER_DEFINED, SC_LVAL_TO_RVAL, 12, 0)",
           "__getImplicitConversion(i, toC(), IC_USER_DEFINED, SC_IDENTITY, 12, 0)",
           "getImplicitConversion(SE_NONE, `int &', `struct C') yielded "
           "IC_USER_DEFINED(SC_LVAL_TO_RVAL, 12, SC_IDENTITY), but I expected "
           "IC_USER_DEFINED(SC_IDENTITY, 12, SC_IDENTITY)"},
          {"__getImplicitConversion(2.5, toD(), IC_USER_DEFINED, SC_FLOAT_INT_CONV, 13, 0)",
           "__getImplicitConversion(2.5, toD(), IC_STANDARD, SC_FLOAT_INT_CONV, 0, 0)",
           "getImplicitConversion(SE_NONE, `double', `struct D') yielded "
           "IC_USER_DEFINED(SC_FLOAT_INT_CONV, 13, SC_IDENTITY), but I expected "
           "IC_STANDARD(SC_FLOAT_INT_CONV)"},
          {"__getImplicitConversion(1, toF(), IC_NONE, 0, 0, 0)",
           "__getImplicitConversion(1, toF(), IC_USER_DEFINED, 0, 14, 0)",
           "getImplicitConversion(SE_NONE, `int', `struct F') yielded IC_NONE, but I expected "
           "IC_USER_DEFINED(SC_IDENTITY, 14, SC_IDENTITY)"},
          {"__getImplicitConversion(ip(), toE(), IC_USER_DEFINED, SC_IDENTITY, 15, 0)",
           "__getImplicitConversion(ip(), toE(), IC_ELLIPSIS, 0, 0, 0)",
           "getImplicitConversion(SE_NONE, `int *', `struct E') yielded "
           "IC_USER_DEFINED(SC_IDENTITY, 15, SC_IDENTITY), but I expected IC_ELLIPSIS"},
          {"__getImplicitConversion(toB(), toA(), IC_STANDARD, 0x90, 0, 0)",
           "__getImplicitConversion(toB(), toA(), IC_STANDARD, SC_PTR_CONV, 0, 0)",
           "getImplicitConversion(SE_NONE, `struct B', `struct A') yielded IC_STANDARD(bad code: "
           "144), but I expected IC_STANDARD(SC_PTR_CONV)"},
          {"__getImplicitConversion(1, lng(), IC_STANDARD, SC_INT_CONV, 0, 0)",
           "__getImplicitConversion(1, lng(), IC_STANDARD, SC_INT_PROM, 0, 0)",
           "getImplicitConversion(SE_NONE, `int', `long int') yielded IC_STANDARD(SC_INT_CONV), "
           "but I expected IC_STANDARD(SC_INT_PROM)"},
          {"__getImplicitConversion(ip(), lng(), IC_NONE, 0, 0, 0)",
           "__getImplicitConversion(ip(), lng(), IC_AMBIGUOUS, 0, 0, 0)",
           "getImplicitConversion(SE_NONE, `int *', `long int') yielded IC_NONE, but I expected "
           "IC_AMBIGUOUS"},
      });
}

// Each pair of overloads sets two ranks against each other. For f('c') the promotion to int beats
// the ellipsis, and f(ip()) falls to the ellipsis because a pointer does not convert to int. For
// g(1.0f) the promotion to double beats the conversion to long. For q(ip()) adding const beats
// adding const volatile, and for r(bp()) the base pointer beats `void *'. For u(1) even a
// user-defined conversion through C(int) beats the ellipsis.
TEST(OverloadHooks, OverloadChoice) {
  expectHooks(
      std::string(kValues) +
          "void f(int);\n"                          // line 12
          "void f(...);\n"                          // line 13
          "void g(long);\n"                         // line 14
          "void g(double);\n"                       // line 15
          "void q(const int *);\n"                  // line 16
          "void q(const volatile int *);\n"         // line 17
          "void r(A *);\n"                          // line 18
          "void r(void *);\n"                       // line 19
          "struct C { C(int); };\n"                 // line 20
          "void u(C);\n"                            // line 21
          "void u(...);\n"                          // line 22
          "int def(double);\n"                      // line 23
          "int def(int x) { return x; }\n"          // line 24
          "int def(double x) { return 0; }\n"       // line 25
          "struct K { static int h(int);\n"         // line 26
          "  int h(double); };\n",                  // line 27
      "  K k;\n",
      {
          {"__testOverload(f('c'), 12)", "__testOverload(f('c'), 13)",
           "expected overload to choose function on line 13, but it chose line 12"},
          {"__testOverload(f(ip()), 13)", "__testOverload(f(ip()), 12)",
           "expected overload to choose function on line 12, but it chose line 13"},
          {"__testOverload(g(1.0f), 15)", "__testOverload(g(1.0f), 14)",
           "expected overload to choose function on line 14, but it chose line 15"},
          {"__testOverload(q(ip()), 16)", "__testOverload(q(ip()), 17)",
           "expected overload to choose function on line 17, but it chose line 16"},
          {"__testOverload(r(bp()), 18)", "__testOverload(r(bp()), 19)",
           "expected overload to choose function on line 19, but it chose line 18"},
          {"__testOverload(u(1), 21)", "__testOverload(u(1), 22)",
           "expected overload to choose function on line 22, but it chose line 21"},
          {"__testOverload(u(ip()), 22)", "__testOverload(u(ip()), 21)",
           "expected overload to choose function on line 21, but it chose line 22"},
          {"__testOverload(def(2.5), 25)", "__testOverload(def(2.5), 23)",
           "expected overload to choose function on line 23, but it chose line 25"},
          {"__checkCalleeDefnLine(def(1), 24)", "__checkCalleeDefnLine(def(1), 23)",
           "expected to call function on line 23, but it chose line 24"},
          {"__checkCalleeDefnLine(def(1.5), 25)", "__checkCalleeDefnLine(g(1.5), 15)",
           "expected to be calling a defined function"},
          {"__testOverload(k.h(1), 26)", "__testOverload(k.h(1), 27)",
           "expected overload to choose function on line 27, but it chose line 26"},
          {"__testOverload(k.h(1.5), 27)", "__testOverload(k.h(1.5), 26)",
           "expected overload to choose function on line 26, but it chose line 27"},
          {"__testOverload(1 + 2, 0)", "__testOverload(1 + 2, 12)",
           "expected overload to choose a function, but it chose a non-function"},
      });
}

// The last operand of __computeLUB is the expected outcome: 0 for no bound, 1 for a bound with the
// type of the third operand, 2 for an ambiguity. With 0 or 2 the third operand is only a filler. L
// and R meet in their single common base, but M1 and M2 share both X and Y, neither of which is
// nearer, so their pointers give 2.
TEST(OverloadHooks, LeastUpperBounds) {
  // The bound takes the qualifiers of both sides: `const L *' and `Base *' give `const Base *'.
  // For `int **' and `const int **' the added const lies below another pointer level, so that
  // level has to become const too and the bound is `const int *const *'. Without it, a `const int
  // *' could be stored where an `int *' is expected. Two equal pointer types are their own bound,
  // while int and long have none here.
  expectHooks(
      std::string(kValues) +
          "struct Base {}; struct L : Base {}; struct R : Base {};\n"
          "struct X {}; struct Y {}; struct M1 : X, Y {}; struct M2 : X, Y {};\n"
          "L *lp(); R *rp(); Base *basep(); const Base *cbasep(); const L *clp();\n"
          "M1 *m1p(); M2 *m2p(); const void *cvp(); const int *const *ccipp();\n",
      "",
      {
          {"__computeLUB(lp(), rp(), basep(), 1)", "__computeLUB(lp(), rp(), lp(), 1)",
           "I expected LUB(struct L *, struct R *) to yield `struct L *', but instead it yielded "
           "`struct Base *'"},
          {"__computeLUB(clp(), basep(), cbasep(), 1)", "__computeLUB(clp(), basep(), basep(), 1)",
           "I expected LUB(struct L const *, struct Base *) to yield `struct Base *', but instead "
           "it yielded `struct Base const *'"},
          {"__computeLUB(m1p(), m2p(), 0, 2)", "__computeLUB(m1p(), m2p(), 0, 0)",
           "I expected LUB(struct M1 *, struct M2 *) to fail, but instead it failed with an "
           "ambiguity"},
          {"__computeLUB(vp(), cip(), cvp(), 1)", "__computeLUB(vp(), cip(), vp(), 1)",
           "I expected LUB(void *, int const *) to yield `void *', but instead it yielded `void "
           "const *'"},
          {"__computeLUB(ipp(), cipp(), ccipp(), 1)", "__computeLUB(ipp(), cipp(), cipp(), 1)",
           "I expected LUB(int **, int const **) to yield `int const **', but instead it yielded "
           "`int const * const *'"},
          {"__computeLUB(1, lng(), 0, 0)", "__computeLUB(1, lng(), 1, 1)",
           "I expected LUB(int, long int) to yield `int', but instead it failed"},
          {"__computeLUB(lp(), lp(), lp(), 1)", "__computeLUB(lp(), lp(), 0, 2)",
           "I expected LUB(struct L *, struct L *) to fail with an ambiguity, but instead it "
           "yielded `struct L *'"},
      });
}

TEST(OverloadHooks, OperatorsOnClassesAndEnums) {
  expectHooks(
      std::string(kValues) +
          "struct V { V operator+(const V &) const; bool operator!(); operator int(); };\n"  // 12
          "V operator-(const V &, const V &);\n"                                            // 13
          "struct W { W(int); };\n"                                                         // 14
          "W operator*(W, W);\n"                                                            // 15
          "enum Col { RED, GREEN };\n"                                                      // 16
          "Col operator|(Col, Col);\n"                                                      // 17
          "struct P; struct Q { Q(const P &); };\n"                                         // 18
          "struct P { operator Q(); };\n"                                                   // 19
          "bool operator==(Col, Col);\n"                                                    // 20
          "V toV(); W toW(); P toP(); Q toQ(); Col toCol();\n",
      "  V v; W w(1);\n",
      {
          {"__testOverload(v + v, 12)", "__testOverload(v + v, 13)",
           "expected overload to choose function on line 13, but it chose line 12"},
          {"__checkType(v + v, toV())", "__checkType(v + v, toW())",
           "checkType: `struct V' != `struct W'"},
          {"__testOverload(v - v, 13)", "__testOverload(v - v, 12)",
           "expected overload to choose function on line 12, but it chose line 13"},
          {"__testOverload(!v, 12)", "__testOverload(!v, 0)",
           "expected overload to choose function on line 0, but it chose line 12"},
          {"__testOverload(w * 2, 15)", "__testOverload(w * 2, 14)",
           "expected overload to choose function on line 14, but it chose line 15"},
          {"__testOverload(RED | GREEN, 17)", "__testOverload(RED | GREEN, 16)",
           "expected overload to choose function on line 16, but it chose line 17"},
          {"__testOverload(RED == GREEN, 20)", "__testOverload(RED == GREEN, 0)",
           "expected overload to choose function on line 0, but it chose line 20"},
          {"__checkType(RED + GREEN, 1)", "__checkType(RED + GREEN, toCol())",
           "checkType: `int' != `enum Col'"},
          {"__checkType(v == v, true)", "__checkType(v == v, 1)",
           "checkType: `bool' != `int'"},
          {"__getImplicitConversion(v, 1, IC_USER_DEFINED, SC_IDENTITY, 12, SC_IDENTITY)",
           "__getImplicitConversion(v, 1, IC_STANDARD, SC_IDENTITY, 0, 0)",
           "getImplicitConversion(SE_NONE, `struct V &', `int') yielded "
           "IC_USER_DEFINED(SC_IDENTITY, 12, SC_IDENTITY), but I expected "
           "IC_STANDARD(SC_IDENTITY)"},
          {"__getImplicitConversion(toP(), toQ(), IC_AMBIGUOUS, 0, 0, 0)",
           "__getImplicitConversion(toP(), toQ(), IC_USER_DEFINED, 0, 18, 0)",
           "getImplicitConversion(SE_NONE, `struct P', `struct Q') yielded IC_AMBIGUOUS, but I "
           "expected IC_USER_DEFINED(SC_IDENTITY, 18, SC_IDENTITY)"},
      });
}

// Two pointer operands get a common type as in LeastUpperBounds: B * and A * give A *, and `void
// *' with `const char *' gives `const void *'. A literal 0 takes the type of the pointer beside
// it, and int with double becomes double. Two class lvalues stay an lvalue of the base, so `true ?
// b : a' is `A &' and matches a.
TEST(OverloadHooks, ConditionalOperands) {
  // The last case has no hook: the correct form only has to be accepted, and the wrong one fails
  // in the checker itself because a pointer and a double have no common type.
  expectHooks(
      std::string(kValues) + "const void *cvp();\n", "  A a; B b;\n",
      {
          {"__checkType(true ? bp() : ap(), ap())", "__checkType(true ? bp() : ap(), bp())",
           "checkType: `struct A *' != `struct B *'"},
          {"__checkType(true ? ip() : 0, ip())", "__checkType(true ? ip() : 0, 0)",
           "checkType: `int *' != `int'"},
          {"__checkType(true ? vp() : ccp(), cvp())", "__checkType(true ? vp() : ccp(), vp())",
           "checkType: `void const *' != `void *'"},
          {"__checkType(true ? 1 : 2.0, dbl())", "__checkType(true ? 1 : 2.0, 1)",
           "checkType: `double' != `int'"},
          {"__checkType(true ? b : a, a)", "__checkType(true ? b : a, toB())",
           "checkType: `struct A &' != `struct B'"},
          {"true ? ip() : cip()", "true ? ip() : 1.0",
           "incompatible ?: argument types `int *' and `double'"},
      });
}

TEST(OverloadHooks, AddressOfAnOverloadedFunction) {
  // pd, pi and local are variables, so __checkType sees lvalues and the messages show a reference
  // to a pointer, `void (*&)(double )'. The parameter in the message for call(1) is a plain
  // pointer.
  expectHooks(
      std::string(kValues) +
          "void f(int);\n"     // line 12
          "void f(double);\n"  // line 13
          "void (*pd)(double) = &f;\n"
          "void (*pi)(int) = (f);\n"
          "void call(void (*)(double));\n",
      "  void (*local)(int) = &(f);\n",
      {
          {"__checkType(&f == pd, true)", "__checkType(pd, pi)",
           "checkType: `void (*&)(double )' != `void (*&)(int )'"},
          {"__checkType(local, pi)", "__checkType(local, pd)",
           "checkType: `void (*&)(int )' != `void (*&)(double )'"},
          {"call(f)", "call(1)",
           "cannot convert argument type `int' to parameter 1 type `void (*)(double )'"},
      });
  // An int target selects neither f, so the error lists both candidates with their positions.
  // Those positions start with the path of the generated source, whose directory and number can
  // differ between runs; the pattern takes the whole path back to the preceding space or newline
  // and reduces it to "t.c".
  const std::regex path("[^ \n]*checked_[0-9]+\\.c");
  CheckedSource source(std::string(kCodes) + "void f(int);\nvoid f(double);\nint i = f;\n",
                       CheckedSource::CPLUSPLUS);
  source.checkAll();
  // This has to be an ASSERT: with no error stored, newest() below would have no message to give.
  ASSERT_EQ(source.env->count(), 1);
  EXPECT_EQ(std::regex_replace(source.env->newest()->msg.c_str(), path, "t.c"),
            "failed to resolve address-of of overloaded function `f' assigned to type `int'; "
            "candidates:\n  t.c:7:6: void f(int )\n  t.c:8:6: void f(double )\n");
}

// A C++ program in the style the checker meets: classes with constructors,
// member functions calling each other, default arguments, overloaded
// functions and operators, and an object called as a function.
TEST(OverloadHooks, AProgramWithClassesOverloadsAndOperators) {
  // The calls are chosen so that a wrong choice would draw a message or change a type. Point(3)
  // and Point() rely on the default arguments, and q++ needs the operator with the dummy int
  // parameter. p.set(2.5) selects set(double), whose cast makes the inner call choose set(int)
  // instead of itself. pick(1.5) must return double for s(...), and pick("x") must return `const
  // char *' for text. In `m | ON' no operator function fits, so the enum operands become ints. No
  // hook is called, so the codes are not needed.
  const char* const program =
      "struct Point {\n"
      "  int x, y;\n"
      "  Point(int x0 = 0, int y0 = 0) { x = x0; y = y0; }\n"
      "  Point operator+(const Point &other) const { return Point(x + other.x, y + other.y); }\n"
      "  Point operator++(int) { Point old = *this; x++; return old; }\n"
      "  bool operator==(const Point &other) const { return x == other.x && y == other.y; }\n"
      "  int norm() const { return x * x + y * y; }\n"
      "  int scaled(int k = 2) const { return norm() * k; }\n"
      "  void set(int v) { x = y = v; }\n"
      "  void set(double v) { set((int)v); }\n"
      "};\n"
      "Point operator-(const Point &a, const Point &b) { return Point(a.x - b.x, a.y - b.y); }\n"
      "struct Scale { double operator()(double v) const { return v * 2; } };\n"
      "enum Mode { OFF, ON };\n"
      "int pick(int a) { return a; }\n"
      "double pick(double a) { return a; }\n"
      "const char *pick(const char *s) { return s; }\n"
      "int run(Mode m) {\n"
      "  Point p(1, 2), q = Point(3);\n"
      "  Point r = p + q - Point();\n"
      "  Scale s;\n"
      "  struct { int a; } unnamed;\n"
      "  double d = s(pick(1.5));\n"
      "  p.set(2.5);\n"
      "  q++;\n"
      "  const char *text = pick(\"x\");\n"
      "  if (r == p || m == ON) return r.scaled() + pick(3);\n"
      "  return p.norm() + (int)d + (m | ON);\n"
      "}\n";
  // Comparing with an empty list, instead of testing for emptiness, lets a failure print the
  // messages that came.
  EXPECT_EQ(check(program), Messages());
}

// Each statement draws one message; its whole text, with the source's path
// shown as "t.c".
TEST(OverloadHooks, AmbiguousCallsAndInvalidHookCalls) {
  const std::string head = std::string(kCodes) +
                           "void g(long);\n"         // line 7
                           "void g(double);\n"       // line 8
                           "void s(int, double);\n"  // line 9
                           "void s(double, int);\n"  // line 10
                           "int *ip();\n"
                           "void test() {\n";
  // g(1) is ambiguous because int to long and int to double are both conversions of equal rank. In
  // s(1, 1) each candidate is better for one argument and worse for the other. The invalid hook
  // calls miss an operand or pass a code out of range: 5 lies above IC_AMBIGUOUS, which is 4, and
  // 3 above the LUB outcomes 0 to 2. In __testOverload(g(1.0)) the inner call resolves, so the
  // only error is the hook's own. With SC_ERROR a failed conversion is expected, yet its reason is
  // still reported, so that case cannot go through expectHooks.
  const struct {
    const char* statement;
    const char* message;
  } cases[] = {
      {"g(1)",
       "ambiguous overload; candidates:\n  t.c:7:6: void ::g(long int )\n"
       "  t.c:8:6: void ::g(double )"},
      {"s(1, 1)",
       "ambiguous overload; candidates:\n  t.c:9:6: void ::s(int , double )\n"
       "  t.c:10:6: void ::s(double , int )"},
      {"g()",
       "no viable candidate for function call; arguments:\n original candidates:\n"
       "  t.c:7:6: void ::g(long int )\n  t.c:8:6: void ::g(double )"},
      {"__checkType(1)", "invalid call to __checkType"},
      {"__getStandardConversion(1, 1, 0x100)", "invalid call to __getStandardConversion"},
      {"__getImplicitConversion(1, 1, 5, 0, 0, 0)", "invalid call to __getImplicitConversion"},
      {"__testOverload(g(1.0))", "invalid call to __testOverload"},
      {"__computeLUB(1, 1, 1, 3)", "bad computeLUB code"},
      {"__getStandardConversion(1, ip(), SC_ERROR)",
       "cannot convert `int' to `int *': different type constructors, atomic vs. pointer"},
  };
  const std::regex path("[^ \n]*checked_[0-9]+\\.c");
  for (const auto& c : cases) {
    // A source for each statement keeps the count at one and stops an error in one case from
    // affecting the next.
    CheckedSource source(head + "  " + c.statement + ";\n}\n", CheckedSource::CPLUSPLUS);
    source.checkAll();
    // A wrong count ends the whole test here, so the later cases do not run; the statement is
    // printed to show which one it was.
    ASSERT_EQ(source.env->count(), 1) << c.statement;
    // The stored text is compared in full, including the candidate list, and without the `error: '
    // that leads the messages expected by expectSourceMessages.
    EXPECT_EQ(std::regex_replace(source.env->newest()->msg.c_str(), path, "t.c"), c.message)
        << c.statement;
  }
}

// The bases, constructors and conversion functions of a class template
// instance are known once its body is made: a conversion makes it.
TEST(OverloadHooks, ConversionsMakeTheBodiesOfInstances) {
  expectHooks(
      std::string(kCodes) + kValues +
          "template <class T> struct Conv { Conv(T); };\n"                 // line 12
          "template <class T> struct Op { operator T() const; };\n"        // line 13
          "template <class T> struct Der : A {};\n"                        // line 14
          "const Conv<int> &convr(); Op<int> &opr(); Der<int> *derp();\n"
          "Der<char> toDer(); Der<short> *dersp(); A toA();\n"
          "void pick(A *);\n"                                               // line 17
          "void pick(void *);\n"                                            // line 18
          "void test() {\n",
      {
          {"__getImplicitConversion(1, convr(), IC_USER_DEFINED, SC_IDENTITY, 12, 0)",
           "__getImplicitConversion(1, convr(), IC_NONE, 0, 0, 0)",
           "getImplicitConversion(SE_NONE, `int', `Conv<int> const &') yielded "
           "IC_USER_DEFINED(SC_IDENTITY, 12, SC_IDENTITY), but I expected IC_NONE"},
          {"__getImplicitConversion(opr(), lng(), IC_USER_DEFINED, 0, 13, SC_INT_CONV)",
           "__getImplicitConversion(opr(), lng(), IC_NONE, 0, 0, 0)",
           "getImplicitConversion(SE_NONE, `Op<int> &', `long int') yielded "
           "IC_USER_DEFINED(SC_IDENTITY, 13, SC_INT_CONV), but I expected IC_NONE"},
          {"__getImplicitConversion(derp(), ap(), IC_STANDARD, SC_PTR_CONV, 0, 0)",
           "__getImplicitConversion(derp(), ap(), IC_NONE, 0, 0, 0)",
           "getImplicitConversion(SE_NONE, `Der<int> *', `struct A *') yielded "
           "IC_STANDARD(SC_PTR_CONV), but I expected IC_NONE"},
          {"__getImplicitConversion(toDer(), toA(), IC_STANDARD, 0x90, 0, 0)",
           "__getImplicitConversion(toDer(), toA(), IC_NONE, 0, 0, 0)",
           "getImplicitConversion(SE_NONE, `Der<char>', `struct A') yielded "
           "IC_STANDARD(bad code: 144), but I expected IC_NONE"},
          // A pointer to a base beats a pointer to void.
          {"__testOverload(pick(dersp()), 17)", "__testOverload(pick(dersp()), 18)",
           "expected overload to choose function on line 18, but it chose line 17"},
      },
      CheckForm::unit);
}

// `T t = s;` with an object of another class converts it by one
// user-defined conversion: a converting constructor that takes it by a
// standard conversion, or a conversion function. A constructor that would
// need a conversion function first, or an explicit one, is no candidate;
// `T t(s);` weighs all constructors.
TEST(OverloadHooks, CopyInitialisationUsesOneUserDefinedConversion) {
  // C offers three ways out, to int, to A and to X, so a wrongly admitted route shows up as
  // another constructor or as an ambiguity. X can also be built from a C directly, but only
  // explicitly. D reaches A by derivation alone, without a user-defined conversion.
  const char* const classes =
      "struct A { A(int); };\n"
      "struct C;\n"
      "struct X { explicit X(const C &); };\n"
      "struct C { operator int(); operator A(); operator X(); };\n"
      "struct E { E(const C &); };\n"
      "struct D : A { D(); };\n"
      "C c; D d;\n";
  // The first parameter tells the routes apart. For `A a = c;' operator A makes an A and the copy
  // constructor takes it, hence `A const &'; going through operator int would have shown `int'. `X
  // x = c;' may not use the explicit constructor and goes through operator X, while `X x(c);' uses
  // that constructor and shows `C const &'. `A a = d;' binds the copy constructor to the base part
  // of d.
  const struct {
    const char* declaration;
    const char* firstParam;  // of the constructor that makes the object
  } cases[] = {
      {"A a = c;", "struct A const &"},
      {"X x = c;", "struct X const &"},
      {"X x(c);", "struct C const &"},
      {"E e = c;", "struct C const &"},
      {"A a = d;", "struct A const &"},
      {"A a = 1;", "int"},
  };
  for (const auto& c : cases) {
    CheckedSource source(std::string(classes) + c.declaration + "\n", CheckedSource::CPLUSPLUS);
    source.checkAll();
    EXPECT_EQ(source.messages(), Messages()) << c.declaration;
    // The declaration under test is appended after the classes, so it is the last top-level form,
    // and its first declarator is the object.
    const Declarator* declarator =
        source.unit->topForms.last()->asTF_declC()->decl->decllist;
    // The `=' forms must end up as constructor initialisers too, because only such an initialiser
    // records which constructor was chosen. Asserting here keeps asIN_ctorC() from being applied
    // to another kind.
    ASSERT_TRUE(declarator->init && declarator->init->isIN_ctor()) << c.declaration;
    const Variable* ctor = declarator->init->asIN_ctorC()->ctorVar;
    ASSERT_TRUE(ctor) << c.declaration;
    PtrListIter param(ctor->type->asFunctionTypeC()->params);
    // A function type that counts as a method has an entry ahead of the declared parameters, which
    // has to be passed over before the comparison.
    if (ctor->type->asFunctionTypeC()->isMethod()) param.adv();
    // A constructor without parameters would leave the iterator at its end, where data() has
    // nothing to return.
    ASSERT_FALSE(param.isDone()) << c.declaration;
    EXPECT_EQ(std::string(static_cast<Variable*>(param.data())->type->toString().c_str()),
              c.firstParam)
        << c.declaration;
  }
  // K reaches B only in two user-defined steps, operator int and then B(int). F reaches G in one
  // step, but in two ways: by G's constructor or by F's operator G.
  const char* const twoSteps =
      "struct B { B(int); };\nstruct K { operator int(); };\nK k;\n"
      "struct F;\nstruct G { G(const F &); };\nstruct F { operator G(); };\nF f;\n";
  // `A a(c);' weighs A(int), reached through operator int, against the copy constructor, reached
  // through operator A; each needs one user-defined conversion, so neither wins. `B b(k);' is
  // accepted because the constructor call is not itself counted as a conversion, leaving operator
  // int as the only one. With `B b = k;' the constructor counts, which makes two. The strings
  // behind the c_str() pointers are temporaries that live until the end of this statement, so the
  // pointers hold during the call but not after it.
  expectSourceMessages(
      {{"direct initialisation weighs both conversions of C",
        (std::string(classes) + "A a(c);\n").c_str(),
        {"error: ambiguous overload; candidates:"}},
       {"direct initialisation converts K to the constructor's int",
        (std::string(twoSteps) + "B b(k);\n").c_str(),
        {}},
       {"copy-initialisation would need two user-defined conversions",
        (std::string(twoSteps) + "B b = k;\n").c_str(),
        {"error: no viable candidate for function call; arguments:"}},
       {"copy-initialisation by a constructor and a conversion function",
        (std::string(twoSteps) + "G g = f;\n").c_str(),
        {"error: ambiguous overload or ambiguous conversion"}}},
      CheckedSource::CPLUSPLUS);
}

}  // namespace
}  // namespace norba
