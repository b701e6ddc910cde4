// The code reader hides no write: each statement and nested expression of a
// function body is translated, split into statements where C sequences its
// effects, recorded as untranslated, or dropped because it provably changes
// nothing; locals are initialised where they are declared and each block
// has its scope.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/codereader/translate_unit.h"
#include "engine/ir/block_stack.h"
#include "engine/ir/cfunction.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/translation_unit.h"
#include "host/include/host_exceptions.h"
#include "tests/engine/codereader/translated_source.h"

namespace DVIR {
namespace {

using namespace translated_source;

// Line 1 declares; the statements start on line 2 of "f".
const std::string kPrologue =
    "typedef double real_T; real_T setv(real_T *p, real_T v); real_T peek(const real_T *p); int g(int); "
    "void f(const real_T *u, real_T *y, real_T *w, int x, int i) {\n";

struct Translated {
  std::string body;
  std::vector<std::string> locals;
  std::vector<std::string> records;
};

Translated translateBody(const std::string& statements) {
  TranslationUnit* unit = translateSource(kPrologue + statements + "\n}\n");
  if (unit->getNodes().size() != 1) return {"<no function>", {}, {}};
  CFunction& f = *static_cast<CFunction*>(unit->getNodes()[0]);
  return {bodyOf(unit), declarations(f.getBody().getScope()), constructsAtLines(f)};
}

struct Case {
  const char* statements;
  const char* body;  // null: not compared (the function fails by its records)
  std::vector<std::string> records;
};

void expectEach(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Translated result = translateBody(c.statements);
    if (c.body != nullptr) {
      EXPECT_EQ(result.body, c.body) << c.statements;
    }
    EXPECT_EQ(result.records, c.records) << c.statements;
    EXPECT_EQ(blockStackDepth(), 0u) << c.statements;
  }
}

TEST(ReaderRule, StatementsAndNestedExpressions) {
  expectEach({
      // Translated as they stand.
      {"*y = 2.0 * *u;", "(unknown)((double)(2.000000) * (unknown)(*u)) (unknown)(*y) = #", {}},
      {"x = g(i) + 1;", "g((unknown)(i)_pos_0 ) (unknown)(# + (int32)(1.000000)) (unknown)(x) = #", {}},
      // The type checker writes a subscript as *(a + i): it stays an element.
      {"*y = (real_T)(u[1]);", "cast(double, (unknown)(u[(#:#:#)])) (unknown)(*y) = #", {}},
      // Split: each effect whose value is used becomes a statement where C
      // sequences it, and the expression reads what it wrote.
      {"x = (*y = 3.0) + 1.0;",
       "(unknown)(*y) = (double)(3.000000) (unknown)((unknown)(*y) + (double)(1.000000)) (unknown)(x) = #", {}},
      {"x = (*y += 1.0);",
       "(unknown)((unknown)(*y) + (double)(1.000000)) (unknown)(*y) = # (unknown)(x) = (unknown)(*y)", {}},
      {"x = i++;", "(unknown)(x) = (unknown)(i) (unknown)((unknown)(i) + (int32)(1.000000)) (unknown)(i) = #", {}},
      {"x = --i;", "(unknown)((unknown)(i) - (int32)(1.000000)) (unknown)(i) = # (unknown)(x) = (unknown)(i)", {}},
      {"x = setv(y, 3.0);",
       "setv((unknown)(y)_pos_0 (double)(3.000000)_pos_1 ) "
       "setv((unknown)(y)_pos_0 (double)(3.000000)_pos_1 ) (unknown)(x) = #", {}},
      // A call is over before the store that takes its value.
      {"*y = setv(y, 1.0);",
       "setv((unknown)(y)_pos_0 (double)(1.000000)_pos_1 ) "
       "setv((unknown)(y)_pos_0 (double)(1.000000)_pos_1 ) (unknown)(*y) = #", {}},
      {"if ((x = g(i)) > 0) *y = 1.0;",
       "g((unknown)(i)_pos_0 ) (unknown)(x) = # IF( (unknown)((unknown)(x) > (int32)(0.000000)) ) "
       "(unknown)(*y) = (double)(1.000000) END", {}},
      // A call that cannot write through its arguments stays in place.
      {"x = peek(y) + peek(y);",
       "peek((unknown)(y)_pos_0 ) peek((unknown)(y)_pos_0 ) (unknown)(# + #) (unknown)(x) = #", {}},
      // Recorded: C leaves the order open on one object.
      {"x = setv(y, 1.0) + setv(y, 2.0);", nullptr, {"unsequenced effects on one object@2"}},
      {"x = (*y = 1.0) + *y;", nullptr, {"unsequenced effects on one object@2"}},
      {"x = i++ + i;", nullptr, {"unsequenced effects on one object@2"}},
      // Recorded: evaluated only under a condition, or once per pass.
      {"x = x && (*y = 1.0);", nullptr, {"assignment evaluated only under a condition@2"}},
      {"x = x ? setv(y, 1.0) : 0.0;", nullptr, {"call given an address evaluated only under a condition@2"}},
      // A C function may do anything; the loop would run it once per pass.
      {"while ((x = g(i)) > 0) i = i - 1;", nullptr,
       {"call of a C function in a loop's condition or update@2", "assignment in a loop's condition or update@2"}},
      {"while (g(i) > 0) i = i - 1;", nullptr, {"call of a C function in a loop's condition or update@2"}},
      {"for (i = 0; i < 3; i = g(i)) x = 1;", nullptr, {"call of a C function in a loop's condition or update@2"}},
      {"while (fabs(*u) > 1.0) x = x - 1;", nullptr, {}},
      {"if (i++ > 0) x = 1;", nullptr, {"postfix increment or decrement in a condition@2"}},
      // Recorded: a helper call given an address, at the top or nested.
      {"sincos(*u, y, w);", nullptr, {"helper call given an address@2"}},
      {"x = sincos(*u, y, w) > 0.0;", nullptr, {"helper call given an address@2"}},
      // Recorded: a write to a location whose object the IR cannot name.
      {"*(x ? y : w) = 1.0;", nullptr, {"write to a location without a named object@2"}},
      {"*(y + 1 - 1) = 1.0;", nullptr, {"write to a location without a named object@2"}},
      // Provably without effect: dropped.
      {"*y == 1.0; fabs(*u); (void)x;", "", {}},
      // A C function call inside a dropped value may write globals.
      {"x == g(i);", nullptr, {"expression statement with an effect inside@2"}},
  });
}

// The readings of `(uint8_T)(...)` (a cast, or a call of a parenthesised name)
// share the member access inside the inner cast; checking both must leave
// the cast's reading whole.
TEST(ReaderRule, CastOfACastOfAMemberAccessIsReadAsTheCasts) {
  TranslationUnit* unit = translateSource(
      "typedef unsigned char uint8_T; typedef unsigned int uint32_T; typedef struct { uint8_T a; } S;\n"
      "void f(S *p, uint8_T *y) {\n*y = (uint8_T)((uint32_T)p->a + 1U);\n}\n");
  ASSERT_EQ(unit->getNodes().size(), 1u);
  EXPECT_EQ(constructsAtLines(*static_cast<CFunction*>(unit->getNodes()[0])), std::vector<std::string>{});
  const std::string body = bodyOf(unit);
  EXPECT_NE(body.find("cast(uint32"), std::string::npos) << body;
  EXPECT_NE(body.find("cast(uint8"), std::string::npos) << body;
}

TEST(ReaderRule, LocalInitialisersAreAssignmentsWhereDeclared) {
  expectEach({
      {"real_T k = setv(y, 2.0);",
       "setv((unknown)(y)_pos_0 (double)(2.000000)_pos_1 ) setv((unknown)(y)_pos_0 (double)(2.000000)_pos_1 ) "
       "(unknown)(k) = #", {}},
      {"*y = 1.0; { real_T k = (*y *= 0.8); }",
       "(unknown)(*y) = (double)(1.000000) (unknown)((unknown)(*y) * (double)(0.800000)) (unknown)(*y) = # "
       "(unknown)(k) = (unknown)(*y)", {}},
      // One assignment per element set, zero for those left out.
      {"real_T a[3] = {1.0, 2.0};",
       "(unknown)(a[(#:#:#)]) = (double)(1.000000) (unknown)(a[(#:#:#)]) = (double)(2.000000) "
       "(unknown)(a[(#:#:#)]) = (double)(0.000000)", {}},
      {"real_T d[] = {1.0, 2.0};",
       "(unknown)(d[(#:#:#)]) = (double)(1.000000) (unknown)(d[(#:#:#)]) = (double)(2.000000)", {}},
      {"int m[2][2] = {{1}, {2, 3}};",
       "(unknown)(m[(#:#:#)][(#:#:#)]) = (int32)(1.000000) (unknown)(m[(#:#:#)][(#:#:#)]) = (int32)(0.000000) "
       "(unknown)(m[(#:#:#)][(#:#:#)]) = (int32)(2.000000) (unknown)(m[(#:#:#)][(#:#:#)]) = (int32)(3.000000)", {}},
      {"int z[2][2] = {0};",
       "(unknown)(z[(#:#:#)][(#:#:#)]) = (int32)(0.000000) (unknown)(z[(#:#:#)][(#:#:#)]) = (int32)(0.000000) "
       "(unknown)(z[(#:#:#)][(#:#:#)]) = (int32)(0.000000) (unknown)(z[(#:#:#)][(#:#:#)]) = (int32)(0.000000)",
       {}},
      {"struct P { real_T a; int b; } p = {1.5};",
       "(unknown)(p.a) = (double)(1.500000) (unknown)(p.b) = (int32)(0.000000)", {}},
      {"union U { real_T d; int n; } v = {1.5};", "(unknown)(v.d) = (double)(1.500000)", {}},
      {"static const real_T tbl[2] = {1.0, 2.0};",
       "(unknown)(tbl[(#:#:#)]) = (double)(1.000000) (unknown)(tbl[(#:#:#)]) = (double)(2.000000)", {}},
      // A label jumps over the declaration: the name is known, uninitialised.
      {"switch (x) { int t = 5; case 1: i = t; break; }",
       "IF( (unknown)((unknown)(x) == (int32)(1.000000)) ) (unknown)(i) = (unknown)(t) END", {}},
      // Forms without an assignment of their own.
      {"struct P { real_T a; } q = {.a = 1.0};", nullptr, {"designated initialiser@2"}},
      {"int n[2][2] = {1, 2, 3, 4};", nullptr, {"initialiser without the braces of a nested aggregate@2"}},
      {"int big[300][300] = {0};", nullptr, {"initialiser of more than 65536 elements@2"}},
      {"static real_T acc;\nacc = acc + *u;", "(unknown)((unknown)(acc) + (unknown)(*u)) (unknown)(acc) = #",
       {"static local variable@2"}},
  });
}

TEST(ReaderRule, EachBlockHasItsScope) {
  const struct {
    const char* statements;
    const char* body;
    std::vector<std::string> locals;
  } cases[] = {
      // The inner t is another variable: *y takes the outer one.
      {"real_T t;\nt = 2.0 * *u;\n{\n real_T t;\n t = 2.5 * *u;\n}\n*y = t;",
       "(unknown)((double)(2.000000) * (unknown)(*u)) (unknown)(t) = # "
       "(unknown)((double)(2.500000) * (unknown)(*u)) (unknown)(t@#) = # (unknown)(*y) = (unknown)(t)",
       {"t: double", "t@5: double"}},
      // Sibling blocks, a parameter hidden, a loop's own index.
      {"{ real_T t = 1.0; *y = t; }\n{ real_T t = 2.0; *w = t; }",
       "(unknown)(t) = (double)(1.000000) (unknown)(*y) = (unknown)(t) "
       "(unknown)(t@#) = (double)(2.000000) (unknown)(*w) = (unknown)(t@#)",
       {"t: double", "t@3: double"}},
      {"{ int x = 3; i = x; }\nx = i;",
       "(unknown)(x@#) = (int32)(3.000000) (unknown)(i) = (unknown)(x@#) (unknown)(x) = (unknown)(i)",
       {"x@2: int32"}},
      // A block-scope typedef hides the file-scope one only in its block.
      {"{\n typedef float real_T;\n real_T s = 1.5f;\n *y = s;\n}\nreal_T r = 2.0;",
       "(unknown)(s) = (single)(1.500000) (unknown)(*y) = (unknown)(s) (unknown)(r) = (double)(2.000000)",
       {"s: single", "r: double"}},
      // An extern object and a function declared in a block are themselves.
      {"{ extern int x2; extern int g(int); x = g(x2); }", "g((unknown)(x2)_pos_0 ) (unknown)(x) = #",
       {"x2: int32", "g: func int32 ENV(#) : int32"}},
      // "T(k);" with T a typedef name declares k.
      {"{ typedef int T; { T(k); k = 1; } }", "(unknown)(k) = (int32)(1.000000)", {"k: int32"}},
      // "T *p = q;" with T a typedef name declares p; it is no product.
      {"{ typedef int T; T *p = &i; *p = 1; }", "(unknown)(&(unknown)(i)) (unknown)(p) = # (unknown)(i) = (int32)(1.000000)",
       {"p: pointer to int32"}},
      // An enumerator hides a local of its spelling; its use is its int.
      {"real_T K = 2.0;\n{\n enum { K = 3 };\n *y = K;\n}",
       "(unknown)(K) = (double)(2.000000) (unknown)(*y) = (int32)(3.000000)", {"K: double"}},
      // A block's typedef of a struct names the struct.
      {"{ typedef struct { real_T a; } L; L v; v.a = 1.0; *y = v.a; }",
       "(unknown)(v.a) = (double)(1.000000) (unknown)(*y) = (unknown)(v.a)", {"v: ENV(#) a : double"}},
  };
  for (const auto& c : cases) {
    const Translated result = translateBody(c.statements);
    EXPECT_EQ(result.body, c.body) << c.statements;
    EXPECT_EQ(result.locals, c.locals) << c.statements;
    EXPECT_TRUE(result.records.empty()) << c.statements;
  }
}

TEST(ReaderRule, UnionsAndBitFieldsAreRecordedWhereTheirStorageMatters) {
  expectEach({
      // A value written through one member and read through another.
      {"union { real_T d; unsigned int n[2]; } b;\nb.d = *u;\nb.n[1] = 0U;\n*y = b.d;",
       "(unknown)(b.d) = (unknown)(*u) (unknown)(b.n[(#:#:#)]) = (uint32)(0.000000) (unknown)(*y) = (unknown)(b.d)",
       {"union read or written through a second member@4"}},
      // An object reached through a pointer may be any object of its union type.
      {"union { real_T d; unsigned int n[2]; } b, *pb;\npb = &b;\nb.d = *u;\npb->n[1] = 0U;\n*y = b.d;", nullptr,
       {"union read or written through a second member@5", "union read or written through a second member@6"}},
      // One member throughout is the member-wise value.
      {"union { real_T d; int n; } c;\nc.d = *u;\n*y = c.d;", "(unknown)(c.d) = (unknown)(*u) (unknown)(*y) = (unknown)(c.d)",
       {}},
      {"struct { unsigned int f : 1; int h; } s;\ns.f = 3U;\ns.h = 2;\nx = s.f;",
       "(unknown)(s.f) = (uint32)(3.000000) (unknown)(s.h) = (int32)(2.000000) (unknown)(x) = (unknown)(s.f)",
       {"bit-field member@3", "bit-field member@5"}},
  });
  TranslationUnit* unit = translateSource("struct B { unsigned int f : 1; unsigned int : 2; int h; } b;");
  ASSERT_EQ(declarations(unit->getGlobalScope()).size(), 2u);
  auto* type = static_cast<AggregateType*>(unit->getGlobalScope().lookup("B"));
  ASSERT_TRUE(type->isAggregate());
  EXPECT_EQ(declarations(type->getMembers()), (std::vector<std::string>{"f: uint32", "h: int32"}));
  EXPECT_TRUE(type->isBitField("f"));
  EXPECT_FALSE(type->isBitField("h"));
}

TEST(ReaderRule, StopsNameTheFileAndLine) {
  const struct {
    const char* source;
    const char* where;
  } cases[] = {
      {"void f(int x, int y) {\n switch (x) {\n default: y = 2;\n }\n}\n", ":3"},
      {"void f(int x, int y) {\n switch (x) {\n case 1: y = 1;\n case 2: y = 2; break;\n }\n}\n", ":4"},
      {"struct S {\n int a;\n int get() { return a; }\n};\n", ":3"},
      // A label inside code that no label reaches is jumped to all the same.
      {"void f(int x, int y) {\n switch (x) {\n if (0) {\n case 3: y = 0;\n }\n case 1: y = 1; break;\n }\n}\n",
       ":3"},
      {"void f(int x, int y) {\n switch (x) {\n case 1: y = 1; break;\n while (0) { default: y = 2; }\n }\n}\n",
       ":4"},
  };
  for (const auto& c : cases) {
    try {
      translateSource(c.source);
      ADD_FAILURE() << "no stop: " << c.source;
    } catch (const zb::except::IUserException& stop) {
      EXPECT_NE(stop.GetMessageTxt().find(lastSourcePath + c.where), std::string::npos) << stop.GetMessageTxt();
    }
    EXPECT_EQ(blockStackDepth(), 0u) << c.source;
  }
}

}  // namespace
}  // namespace DVIR
