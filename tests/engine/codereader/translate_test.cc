// Small C sources through the front end and the translator: the globals,
// functions, statements and expressions of the IR that comes out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <boost/lexical_cast.hpp>
#include <boost/regex.hpp>

#include "engine/codereader/checked_readings.h"
#include "engine/codereader/source_tag.h"
#include "engine/codereader/translate_unit.h"
#include "engine/codereader/untranslated_report.h"
#include "engine/inspect/bz_code.h"
#include "engine/inspect/errors.h"
#include "engine/inspect/result_tables.h"
#include "engine/ir/block_stack.h"
#include "engine/ir/cfunction.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/statements.h"
#include "host/include/host_exceptions.h"
#include "engine/ir/object.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/translation_unit.h"
#include "engine/ir/untranslated_construct.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/verbose.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "frontend/ast/syntax_tree.h"
#include "frontend/base/string_intern_table.h"
#include "tests/engine/codereader/translated_source.h"

namespace DVIR {
namespace {

using namespace translated_source;

// The translated global value of "v" in the source.
std::string globalValue(const std::string& source) {
  TranslationUnit* unit = translateSource(source);
  return printed(unit->getGlobalScope().getValue("v"));
}

TEST(TranslateDeclarations, EachTypeKindInTheGlobalTable) {
  const struct {
    const char* source;
    std::vector<std::string> declared;
  } cases[] = {
      {"int a, *b, c[4];", {"a: int32", "b: pointer to int32", "c: array of 4.000000int32"}},
      {"int *p[2]; int m[2][3];", {"p: array of 2.000000pointer to int32",
                                   "m: array of 2.000000array of 3.000000int32"}},
      {"extern int n[];", {"n: array of _nop_int32"}},
      {"unsigned char u; signed char s; char c; bool q; short h; unsigned short uh;",
       {"u: uint8", "s: int8", "c: char", "q: boolean", "h: int16", "uh: uint16"}},
      {"unsigned u; long l; unsigned long ul; float f; double d; long double ld; long long v;",
       {"u: uint32", "l: long int", "ul: unsigned long int", "f: single", "d: double", "ld: long double",
        "v: void"}},
      // A typedef name of a built-in type is that type.
      {"typedef double real_T; real_T r; const int k;", {"real_T: double", "r: double", "k: int32"}},
      // A struct tag is declared after the declarators, once.
      {"typedef struct S { int a; } T;", {"T: S ENV(#) a : int32", "S: S ENV(#) a : int32"}},
      {"struct S { int a; double b; };", {"S: S ENV(#) a : int32 b : double"}},
      {"struct S { int a; }; typedef struct S S; struct S x;", {"S: S ENV(#) a : int32", "x: S"}},
      {"typedef struct { int q; } T;", {"T: ENV(#) q : int32"}},
      // Enumerations are types only; neither the tag nor the enumerators are names.
      {"enum E { A, B = 3 } e;", {"e: E { A : 0.000000 B : 3.000000 }"}},
      // Parentheses order the levels: a pointer to an array, to a function.
      {"int (*pa)[4]; int (*fp)(int); int ok;",
       {"pa: pointer to array of 4.000000int32", "fp: pointer to func int32 ENV(#) : int32", "ok: int32"}},
      {"int g(void); int h(int x, double);", {"g: func int32 ENV(#)", "h: func int32 ENV(#) x : int32 : double"}},
      {"extern \"C\" { int hidden; } int seen;", {"seen: int32"}},
  };
  for (const auto& c : cases) {
    TranslationUnit* unit = translateSource(c.source);
    EXPECT_EQ(declarations(unit->getGlobalScope()), c.declared) << c.source;
  }
}

TEST(TranslateDeclarations, MembersOtherThanPlainDeclarationsFail) {
  norba::TranslationUnit* tree = parseSource("struct S { int a; int get() { return a; } };");
  ASSERT_NE(tree, nullptr);
  EXPECT_THROW(translateTranslationUnit(tree), zb::except::IUserException);
}

// A member that holds an object of a struct or union not defined before it
// (C rejects it; one that holds itself has no size) stops the translation
// with its file, line and name. Pointers, and structs, enums and typedefs
// defined before, stay members.
TEST(TranslateDeclarations, MembersOfAStructNotDefinedBeforeFail) {
  const struct {
    const char* source;
    const char* member;  // "" when the source translates
  } cases[] = {
      {"struct S2 {\n struct S2 s1; int x; } g = { {1}, 2 };", "2: member `s1'"},
      {"struct S { struct S a[2]; };", "1: member `a'"},
      {"struct S { int n; union { struct S s; int q; }; };", "1: member `s'"},
      {"struct A { struct B b; }; struct B { struct A a; };", "1: member `b'"},
      {"struct U; struct W { int x; struct U u; }; struct U { int y; };", "1: member `u'"},
      {"typedef struct T Tt; struct T { Tt t; };", "1: member `t'"},
      {"typedef struct S { struct S *next, *two[2]; } S_t; struct F { S_t s[2]; double d[]; };\n"
       "typedef struct F F_t; enum E { EA }; struct G { F_t f; enum E e; struct I { int i; } i; };\n"
       "struct H { struct I i2; struct G g; _Bool b; __builtin_va_list v; };",
       ""},
  };
  for (const auto& c : cases) {
    norba::TranslationUnit* tree = parseSource(c.source);
    ASSERT_NE(tree, nullptr) << c.source;
    std::string failure;
    try {
      translateTranslationUnit(tree);
    } catch (const zb::except::IUserException& e) {
      EXPECT_EQ(e.GetMessageID(), "Dorva:dorva:ERROR_UNSUPPORTED_MEMBER") << c.source;
      failure = e.GetMessageTxt();
    }
    if (*c.member == '\0') {
      EXPECT_EQ(failure, "") << c.source;
    } else {
      EXPECT_NE(failure.find(lastSourcePath + ":" + c.member), std::string::npos) << c.source << ": " << failure;
    }
  }
}

TEST(TranslateDeclarations, FunctionsGetTheirNameParametersAndBodyScopes) {
  TranslationUnit* unit = translateSource(
      "int k;\nint f(void) { return 0; }\n"
      "double g(int x, double *y) { int z; { int w; } return x; }\n");
  ASSERT_EQ(unit->getNodes().size(), 2u);
  CFunction* f = static_cast<CFunction*>(unit->getNodes()[0]);
  EXPECT_EQ(declarations(f->getScope()), std::vector<std::string>{"f: func int32 ENV(#)"});
  ASSERT_NE(f->getParameters(), nullptr);
  EXPECT_TRUE(f->getParameters()->getDeclarations().empty());
  CFunction* g = static_cast<CFunction*>(unit->getNodes()[1]);
  EXPECT_EQ(declarations(*g->getParameters()),
            (std::vector<std::string>{"x: int32", "y: pointer to double"}));
  // Declarations of nested blocks land in the body's table.
  SymbolTable& body = g->getBody().getScope();
  EXPECT_EQ(declarations(body), (std::vector<std::string>{"z: int32", "w: int32"}));
  EXPECT_EQ(body.getParent(), g->getParameters());
  EXPECT_EQ(g->getParameters()->getParent(), &unit->getGlobalScope());
  EXPECT_EQ(blockStackDepth(), 0u);
}

TEST(TranslateDeclarations, Initialisers) {
  const struct {
    const char* source;
    const char* value;
  } cases[] = {
      {"int v = 3;", "3.000000"},
      // A value is held as C stores it in the object's type.
      {"double v = -1.5;", "-1.500000"},
      {"int v = -1.5;", "-1.000000"},
      {"int v[3] = {1, 2, 3};", "InitComp(1.000000)InitComp(2.000000)InitComp(3.000000)"},
      {"int v[2][2] = {{1, 2}, {3, 4}};",
       "InitComp(InitComp(1.000000)InitComp(2.000000))InitComp(InitComp(3.000000)InitComp(4.000000))"},
      {"int w; int *v = &w;", "(unknown)(&(unknown)(w))"},
      // An element without IR form leaves the variable without a value.
      {"struct S { int a; } v = { .a = 1 };", "unknown obj"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(globalValue(c.source), c.value) << c.source;
  }
}

// The printed body of "void f(int x, int y, int z, int *p)" around the text.
std::string translatedBody(const std::string& statements) {
  return bodyOf(translateSource("int g(int); void f(int x, int y, int z, int *p) {\n" + statements + "\n}\n"));
}

TEST(TranslateStatements, EachStatementKind) {
  const struct {
    const char* statements;
    const char* body;
  } cases[] = {
      {"x = y + z;", "(unknown)((unknown)(y) + (unknown)(z)) (unknown)(x) = #"},
      {"g(x);", "g((unknown)(x)_pos_0 )"},
      // Only assignments, increments and calls stand as statements.
      {"x; x == y; ;", ""},
      {"x++; --y;", "(unknown)((unknown)(x) + (int32)(1.000000)) (unknown)(x) = # "
                    "(unknown)((unknown)(y) - (int32)(1.000000)) (unknown)(y) = #"},
      {"int w = 1; { y = w; }", "(unknown)(w) = (int32)(1.000000) (unknown)(y) = (unknown)(w)"},
      {"if (x) y = 1;", "IF(x ) (unknown)(y) = (int32)(1.000000) END"},
      {"if (x) y = 1; else if (z) y = 2; else y = 3;",
       "IF(x ) (unknown)(y) = (int32)(1.000000) ELSE IF(z ) (unknown)(y) = (int32)(2.000000) ELSE (unknown)(y) = "
       "(int32)(3.000000) END END"},
      {"for (x = 0; x < 4; x++) y = y + x;",
       "FOR( (unknown)(x) = (int32)(0.000000) ; (unknown)((unknown)(x) < (int32)(4.000000)) ; "
       "(unknown)((unknown)(x) + (int32)(1.000000)) (unknown)(x) = # ) "
       "(unknown)((unknown)(y) + (unknown)(x)) (unknown)(y) = # END"},
      {"for (;;) y = 1;", "FOR(1.000000 ;1.000000 ) (unknown)(y) = (int32)(1.000000) END"},
      {"while (x) x = x - 1;", "FOR(x ;) (unknown)((unknown)(x) - (int32)(1.000000)) (unknown)(x) = # END"},
      // A while loop whose body steps its counter last is the for loop it is.
      {"while (x < 4) { y = y + x; x++; }",
       "FOR( (unknown)((unknown)(x) < (int32)(4.000000)) ; (unknown)((unknown)(x) + (int32)(1.000000)) "
       "(unknown)(x) = # ) (unknown)((unknown)(y) + (unknown)(x)) (unknown)(y) = # END"},
      {"while (x > 0) { y = x; x -= 1; }",
       "FOR( (unknown)((unknown)(x) > (int32)(0.000000)) ; (unknown)((unknown)(x) - (int32)(1.000000)) "
       "(unknown)(x) = # ) (unknown)(y) = (unknown)(x) END"},
      // A counter the body declares itself, or a step of 2, leaves it a while loop.
      {"while (x < 4) { int x = 0; x++; }",
       "FOR( (unknown)((unknown)(x) < (int32)(4.000000)) ;) (unknown)(x@#) = (int32)(0.000000) "
       "(unknown)((unknown)(x@#) + (int32)(1.000000)) (unknown)(x@#) = # END"},
      {"while (x < 4) { y = x; x += 2; }",
       "FOR( (unknown)((unknown)(x) < (int32)(4.000000)) ;) (unknown)(y) = (unknown)(x) "
       "(unknown)((unknown)(x) + (int32)(2.000000)) (unknown)(x) = # END"},
      {"switch (x) { case 1: y = 1; break; case 2: y = 2; break; default: y = 0; }",
       "IF( (unknown)((unknown)(x) == (int32)(1.000000)) ) (unknown)(y) = (int32)(1.000000) ELSE IF( "
       "(unknown)((unknown)(x) == (int32)(2.000000)) ) (unknown)(y) = (int32)(2.000000) ELSE (unknown)(y) = "
       "(int32)(0.000000) END END"},
      // Labels one under another share their code.
      {"switch (x) { case 1: case 2: y = 1; break; }",
       "IF( (unknown)((unknown)(x) == (int32)(1.000000)) (unknown)((unknown)(x) == (int32)(2.000000)) "
       "(unknown)(# OR #) ) (unknown)(y) = (int32)(1.000000) END"},
      // Any statement may follow a label's first one; blocks are walked through.
      {"switch (x) { case 1: { y = 1; if (z) z = 0; } break; }",
       "IF( (unknown)((unknown)(x) == (int32)(1.000000)) ) (unknown)(y) = (int32)(1.000000) "
       "IF(z ) (unknown)(z) = (int32)(0.000000) END END"},
      // Code before the first label, or after a break, is never reached.
      {"switch (x) { y = 5; case 1: y = 1; break; y = 6; }",
       "IF( (unknown)((unknown)(x) == (int32)(1.000000)) ) (unknown)(y) = (int32)(1.000000) END"},
      // A label by itself changes nothing.
      {"label: x = 2;", "(unknown)(x) = (int32)(2.000000)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(translatedBody(c.statements), c.body) << c.statements;
  }
}

// The translated expression as the value of a global "v" of the given type.
// The translation of the expression as the initialiser of v. An object of
// an arithmetic type holds the value C stores (initialiser_values.h); v is
// of "long long", which the IR has no arithmetic type for, so that its
// initialiser stays as translated.
std::string valueOf(const std::string& expression) {
  return globalValue("struct P { int m; }; int x, y, *p, g(int, int); struct P s, *ps; long long v = " + expression +
                     ";");
}

TEST(TranslateExpressions, EachFormAndOperator) {
  const struct {
    const char* expression;
    const char* value;
  } cases[] = {
      {"((x))", "x"},
      {"x == y", "(unknown)((unknown)(x) == (unknown)(y))"},
      {"x != y", "(unknown)((unknown)(x) != (unknown)(y))"},
      {"x < y", "(unknown)((unknown)(x) < (unknown)(y))"},
      {"x > y", "(unknown)((unknown)(x) > (unknown)(y))"},
      {"x <= y", "(unknown)((unknown)(x) <= (unknown)(y))"},
      {"x >= y", "(unknown)((unknown)(x) >= (unknown)(y))"},
      {"x * y", "(unknown)((unknown)(x) * (unknown)(y))"},
      {"x / y", "(unknown)((unknown)(x) / (unknown)(y))"},
      {"x + y", "(unknown)((unknown)(x) + (unknown)(y))"},
      {"x - y", "(unknown)((unknown)(x) - (unknown)(y))"},
      {"x << y", "(unknown)((unknown)(x) << (unknown)(y))"},
      {"x >> y", "(unknown)((unknown)(x) >> (unknown)(y))"},
      {"x & y", "(unknown)((unknown)(x) & (unknown)(y))"},
      {"x ^ y", "(unknown)((unknown)(x) ^ (unknown)(y))"},
      {"x | y", "(unknown)((unknown)(x) | (unknown)(y))"},
      {"x && y", "(unknown)((unknown)(x) AND (unknown)(y))"},
      {"x || y", "(unknown)((unknown)(x) OR (unknown)(y))"},
      {"p[1]", "p[(#:#:#)]"},
      {"+x", "(unknown)( + (unknown)(x))"},
      {"-x", "(unknown)( - (unknown)(x))"},
      {"!x", "(unknown)( ! (unknown)(x))"},
      {"&x", "(unknown)(&(unknown)(x))"},
      {"*p", "*p"},
      {"s.m", "s.m"},
      {"ps->m", "ps->m"},
      {"g(x, 2)", "g((unknown)(x)_pos_0 (int32)(2.000000)_pos_1 )"},
      {"x ? y : 1", "(unknown)(x)? (unknown)(y) : (int32)(1.000000)"},
      {"(double)x", "cast(double, (unknown)(x))"},
      {"(int **)p", "cast(pointer to pointer to int32, (unknown)(p))"},
      {"true", "1.000000"},
      // Unsupported forms and operators give the placeholder.
      {"x % y", "_nop_"}, {"~x", "_nop_"}, {"(x, y)", "_nop_"}, {"x++", "_nop_"}, {"--x", "_nop_"},
      {"\"s\"", "_nop_"}, {"sizeof(x)", "_nop_"}, {"sizeof(int)", "_nop_"},
      {"99999999999999999999", "_nop_"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(valueOf(c.expression), c.value) << c.expression;
  }
}

TEST(TranslateExpressions, LiteralsAndTheirTypes) {
  const struct {
    const char* literal;
    const char* value;
  } cases[] = {
      {"10", "(int32)(10.000000)"},
      {"10U", "(uint32)(10.000000)"},
      {"10UL", "(unsigned long int)(10.000000)"},
      {"10L", "(long int)(10.000000)"},
      {"10LU", "(uint32)(10.000000)"},
      {"10LL", "(long int)(10.000000)"},
      {"0x1F", "(int32)(31.000000)"},
      {"010", "(int32)(8.000000)"},  // octal
      {"0X1F", "(int32)(31.000000)"},
      {"0xFFFFFFFFU", "(uint32)(4294967295.000000)"},
      {"1.5f", "(single)(1.500000)"},
      {"0.1F", "(single)(0.100000)"},
      {"1.5L", "(long double)(1.500000)"},
      {"2e3", "(double)(2000.000000)"},
      {"1e+3", "(double)(1000.000000)"},
      {".5", "(double)(0.500000)"},
      {"0x1.8p1", "(double)(3.000000)"},
      {"'a'", "(int32)(97.000000)"},
      {"'\\n'", "(int32)(10.000000)"},
      {"'\\x41'", "(int32)(65.000000)"},
      {"'\\101'", "(int32)(65.000000)"},
      {"'\\0'", "(int32)(0.000000)"},
      {"'\\xff'", "(int32)(-1.000000)"},  // a plain char is signed
  };
  for (const auto& c : cases) {
    // A cast keeps the constant's own type visible in the print.
    EXPECT_EQ(valueOf(std::string("(double)") + c.literal),
              std::string("cast(double, ") + c.value + ")")
        << c.literal;
  }
}

// A float constant holds its value rounded to single precision, as C gives it.
TEST(TranslateExpressions, FloatConstantsHoldTheirSingleValue) {
  const auto value = [](const char* literal) {
    TranslationUnit* unit = translateSource(std::string("double v = ") + literal + ";");
    return static_cast<ExprConstImpl*>(unit->getGlobalScope().getValue("v"))->getValue();
  };
  EXPECT_EQ(value("0.1F"), static_cast<double>(0.1F));
  EXPECT_EQ(value("0.1"), 0.1);
  EXPECT_EQ(value("0.1L"), 0.1);
}

TEST(TranslateExpressions, CompoundAssignmentSharesItsTarget) {
  TranslationUnit* unit = translateSource("void f(int x) { x += 1; x %= 2; x = 3; }");
  const auto& list = *static_cast<CFunction*>(unit->getNodes()[0])->getBody().getStatements();
  const std::vector<StatementImpl*> statements(list.begin(), list.end());
  ASSERT_EQ(statements.size(), 3u);
  auto assignment = [&](std::size_t index) {
    return static_cast<StatExprImpl*>(statements[index])->getExpression();
  };
  ExpressionImpl* add = assignment(0)->getOperand(1);
  EXPECT_EQ(add->getKind(), 11);
  EXPECT_EQ(add->getOperand(0), assignment(0)->getOperand(0));
  EXPECT_EQ(assignment(1)->getOperand(1)->getKind(), 40);
  EXPECT_EQ(assignment(2)->getOperand(1)->getKind(), 41);
}

TEST(TranslateStatements, SwitchesThatAreNoIfChainFailAndLeaveTheStacksClean) {
  for (const char* body : {"switch (x) { case 1: y = 1; case 2: y = 2; break; }",
                           "switch (x) { case 1: y = 1; break; break; }",
                           "switch (x) { case 1: y = 1; default: y = 2; }",
                           "switch (x) { default: y = 2; }"}) {
    EXPECT_THROW(translatedBody(body), zb::except::IUserException) << body;
    EXPECT_EQ(blockStackDepth(), 0u) << body;
    EXPECT_EQ(branchStackDepth(), 0u) << body;
  }
}

TEST(TranslateStatements, VerboseWarningsForDroppedAndUnreadableForms) {
  const struct {
    const char* source;
    const char* output;
  } cases[] = {
      {"void f(int x) { x == 1; }", "warnning: unexpected expr "},
      {"int v = 99999999999999999999;", "warnning: unknown int literal99999999999999999999"},
      {"int a[2], *v = (int (*)[2])a;", "TODO: to support array cast\n"},
      {"int v = (int (*)(int))0;", "TODO: to support pointer to func cast\n"},
      // Two readings: a multiplication or a declaration of b; a is an
      // object, so the expression is taken and dropped.
      {"int a; void g(int b) { a * b; }", "warning: unexpected expr "},
  };
  verboseFlag = 1;
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    translateSource(c.source);
    const std::string output = boost::regex_replace(testing::internal::GetCapturedStdout(),
                                                    boost::regex("\\d+(?=\\})"), "#");
    EXPECT_EQ(output.substr(0, std::string(c.output).size()), c.output) << c.source;
  }
  verboseFlag = 0;
}

// Generated-style statements, each on line 2 onwards of "f": the IR printed,
// and the constructs recorded as without IR form with their lines.
TEST(TranslateSoundness, EachConstructTranslatesOrIsRecordedWithItsLine) {
  const struct {
    const char* statements;
    const char* body;
    std::vector<std::string> records;
  } cases[] = {
      // Literals by C's rules.
      {"x = 010;", "(unknown)(x) = (int32)(8.000000)", {}},
      {"x = 0X1F;", "(unknown)(x) = (int32)(31.000000)", {}},
      {"x = 'a';", "(unknown)(x) = (int32)(97.000000)", {}},
      {"x = 08;", "_nop_ (unknown)(x) = #", {"floating literal@2"}},  // what the lexer makes of it
      // Increments as statements and as loop updates.
      {"x++;\n--y;", "(unknown)((unknown)(x) + (int32)(1.000000)) (unknown)(x) = # "
                     "(unknown)((unknown)(y) - (int32)(1.000000)) (unknown)(y) = #", {}},
      // Operators without IR form.
      {"y = y % 7;", "_nop_ (unknown)(y) = #", {"operator %@2"}},
      {"y %= 7;", "_nop_ (unknown)(y) = #", {"operator %=@2"}},
      {"y = ~z;", "_nop_ (unknown)(y) = #", {"operator ~@2"}},
      {"y = sizeof(z);", "_nop_ (unknown)(y) = #", {"sizeof@2"}},
      {"y = \"s\"[0];", "(unknown)(y) = (unknown)(_nop_[(#:#:#)])", {"string literal@2"}},
      // A comma statement is one statement per operand; in a loop's init
      // too, but a loop holds one update.
      {"x = y,\n  y = 0;", "(unknown)(x) = (unknown)(y) (unknown)(y) = (int32)(0.000000)", {}},
      {"for (x = 0, y = 0; x < 4; x++, y++) z = 1;",
       "FOR( (unknown)(x) = (int32)(0.000000) (unknown)(y) = (int32)(0.000000) ; "
       "(unknown)((unknown)(x) < (int32)(4.000000)) ;_nop_ ) (unknown)(z) = (int32)(1.000000) END",
       {"operator , in a loop update@2"}},
      // Control flow the IR has no form for.
      {"if (x) return;\ny = 1;", "IF(x ) END (unknown)(y) = (int32)(1.000000)", {"return@2"}},
      {"x = 1;\nreturn;", "(unknown)(x) = (int32)(1.000000)", {}},  // the bare return ending the body
      {"do { x = 1; } while (y);", "", {"do-while@2"}},
      {"for (x = 0; x < 4; x++) {\n  if (p[x] > 2) break;\n  y = 1;\n}",
       "FOR( (unknown)(x) = (int32)(0.000000) ; (unknown)((unknown)(x) < (int32)(4.000000)) ; "
       "(unknown)((unknown)(x) + (int32)(1.000000)) (unknown)(x) = # ) IF( (unknown)((unknown)(p[x]) > "
       "(int32)(2.000000)) ) END (unknown)(y) = (int32)(1.000000) END",
       {"break@3"}},
      {"while (1) {\n  x = 1;\n  continue;\n}", "FOR(1.000000 ;) (unknown)(x) = (int32)(1.000000) END",
       {"continue@4"}},
      {"goto out;\nout: x = 1;", "(unknown)(x) = (int32)(1.000000)", {"goto@2"}},
      {"switch (x) {\n case 1: if (y) break; z = 1; break;\n}",
       "IF( (unknown)((unknown)(x) == (int32)(1.000000)) ) IF(y ) END (unknown)(z) = (int32)(1.000000) END",
       {"break@3"}},
      // Discarded values: a void cast keeps the call; an effect inside a
      // dropped expression is recorded.
      {"(void)g(x);", "g((unknown)(x)_pos_0 )", {}},
      {"x == g(y);", "", {"expression statement with an effect inside@2"}},
      {"(*p)(x);", "", {"call through an expression@2"}},
  };
  for (const auto& c : cases) {
    TranslationUnit* unit =
        translateSource("int g(int); void f(int x, int y, int z, int *p) {\n" + std::string(c.statements) + "\n}\n");
    ASSERT_EQ(unit->getNodes().size(), 1u) << c.statements;
    EXPECT_EQ(bodyOf(unit), c.body) << c.statements;
    EXPECT_EQ(constructsAtLines(*static_cast<CFunction*>(unit->getNodes()[0])), c.records) << c.statements;
    EXPECT_EQ(blockStackDepth(), 0u) << c.statements;
  }
}

TEST(TranslateSoundness, FileScopeRecordsStayWithTheUnit) {
  TranslationUnit* unit = translateSource("int a = 1 % 2;\nint b[sizeof(int)];\nvoid f(void) { }\n");
  std::vector<std::string> records;
  for (const UntranslatedConstruct& r : unit->getUntranslated()) {
    records.push_back(r.construct + "@" + std::to_string(r.line));
    EXPECT_EQ(r.file, lastSourcePath);
  }
  EXPECT_EQ(records, (std::vector<std::string>{"operator %@1", "sizeof@2"}));
  EXPECT_TRUE(static_cast<CFunction*>(unit->getNodes()[0])->getUntranslated().empty());
}

// Statements and expressions with two readings take the one that type
// checks against the declarations so far: the body printed, its table's
// declarations and the records.
TEST(TranslateAmbiguous, ReadingsFollowTheDeclaredNames) {
  const struct {
    const char* source;
    const char* body;
    std::vector<std::string> locals;
    std::vector<std::string> records;
  } cases[] = {
      // "T *p;": a declaration when T names a type, a dropped product when
      // it names an object; recorded when no reading checks clean.
      {"typedef struct tag_M RT_MODEL; void f(void) { RT_MODEL *q; q = 0; }", "(unknown)(q) = (int32)(0.000000)",
       {"q: pointer to unknown"}, {}},
      {"int a; void f(int b) { a * b; }", "", {}, {}},
      {"void f(int b) { u * b; }", "", {}, {"ambiguous statement@1"}},
      {"int v; typedef int U; void f(void) { v * U; }", "", {}, {"ambiguous statement@1"}},
      // A declaration after other statements, in a nested block, sees the
      // parameters and the declarations before it.
      {"typedef double real_T; void f(int n) {\n  real_T a = 1.0;\n  if (n) {\n    real_T *p;\n    p = &a;\n  }\n}",
       "(unknown)(a) = (double)(1.000000) IF(n ) (unknown)(&(unknown)(a)) (unknown)(p) = # END",
       {"a: double", "p: pointer to double"}, {}},
      // "f(x);": a call, without a check.
      {"int t(int); void f(int x) { t(x); }", "t((unknown)(x)_pos_0 )", {}, {}},
      {"void f(int x) { undeclared(x); }", "undeclared((unknown)(x)_pos_0 )", {}, {}},
      // A local object hides the type name it shares.
      {"typedef int T; void f(int x) { int T; T * x; }", "", {"T@1: int32"}, {}},
      // "(T)-x" and "(T)*p": casts when T names a type, arithmetic when an
      // object, recorded when unknown.
      {"typedef int T; void f(int x, int *p, double y) { y = (T)-x; y = (T)*p; }",
       "(unknown)( - (unknown)(x)) cast(int32, #) (unknown)(y) = # cast(int32, (unknown)(*p)) (unknown)(y) = #", {},
       {}},
      {"int T; void f(int x, int *p, double y) { y = (T)-x; y = (T)*p; }",
       "(unknown)((unknown)(T) - (unknown)(x)) (unknown)(y) = # (unknown)((unknown)(T) * (unknown)(p)) (unknown)(y) = #",
       {}, {}},
      {"void f(int x, double y) {\n y = (U)-x; }", "_nop_ (unknown)(y) = #", {}, {"ambiguous expression@2"}},
      // The context grows from question to question: a block's and a
      // function's locals end with them.
      {"typedef int T;\nvoid f(int x, double y) {\n int T;\n y = (T)-x;\n}\nvoid g(int x, double y) {\n y = (T)-x;\n}",
       "(unknown)( - (unknown)(x)) cast(int32, #) (unknown)(y) = #", {}, {}},
      {"typedef int T;\nvoid f(int x, double y) {\n {\n int T;\n y = (T)-x;\n }\n y = (T)-x;\n}",
       "(unknown)((unknown)(T@#) - (unknown)(x)) (unknown)(y) = # (unknown)( - (unknown)(x)) cast(int32, #) (unknown)(y) = #",
       {"T@4: int32"}, {}},
  };
  for (const auto& c : cases) {
    TranslationUnit* unit = translateSource(c.source);
    ASSERT_FALSE(unit->getNodes().empty()) << c.source;
    CFunction* f = static_cast<CFunction*>(unit->getNodes().back());
    EXPECT_EQ(bodyOf(unit, unit->getNodes().size() - 1), c.body) << c.source;
    EXPECT_EQ(declarations(f->getBody().getScope()), c.locals) << c.source;
    EXPECT_EQ(constructsAtLines(*f), c.records) << c.source;
  }
}

// The questions of one translation share a context that grows with it; a
// statement whose rejected reading declared a name before it failed leaves
// no trace for the next question: "p" stays undeclared.
TEST(CheckedReadings, ARejectedReadingThatDeclaredANameLeavesNoTrace) {
  norba::TranslationUnit* tree =
      parseSource("typedef int A; typedef int B;\nvoid f(void) {\n A *p, q = B;\n p * p;\n}\n");
  ASSERT_NE(tree, nullptr);
  norba::TopForm* form = nullptr;
  for (norba::OwnerTailListIter<norba::TopForm> it(tree->topForms); !it.isDone(); it.adv()) form = it.data();
  ASSERT_TRUE(form != nullptr && form->isTF_func());
  norba::Function* function = form->asTF_func()->f;
  std::vector<norba::Statement*> statements;
  for (norba::OwnerTailListIter<norba::Statement> it(function->body->asS_compound()->stmts); !it.isDone(); it.adv()) {
    statements.push_back(it.data());
  }
  ASSERT_EQ(statements.size(), 2u);
  CheckContextScope checking(tree);
  enterCheckedForm(form, function);
  CheckedBlock body;
  EXPECT_NE(typeCheckedStatement(statements[0]).failure, "");
  EXPECT_EQ(typeCheckedStatement(statements[1]).failure, "there is no variable called `p'");
}

// An enumerator's use is a variable of the name "<name>@<line>" (block_scopes.h).
TEST(TranslateDeclarations, EnumeratorsTakeTheValuesCGivesThem) {
  TranslationUnit* unit = translateSource(
      "enum E { A, B, C = 5, D, E2 = C + 2, F, G = (int)(1 << 4) | -A, H = 2147483647, I, J = 1.5 } e;\n"
      "int f(void) { return 0; }\nvoid g(int *y) { *y = E2 + F; }\n");
  EXPECT_EQ(declarations(unit->getGlobalScope()).front(),
            "e: E { A : 0.000000 B : 1.000000 C : 5.000000 D : 6.000000 E2 : 7.000000 F : 8.000000 G : 16.000000 "
            "H : 2147483647.000000 I : 2147483648.000000 J : 1.500000 }");
  // The use of an enumerator of known value is that int; others stay names of no object.
  EXPECT_EQ(bodyOf(unit, 1), "(unknown)((int32)(7.000000) + (int32)(8.000000)) (unknown)(*y) = #");
  TranslationUnit* beyond = translateSource("enum { I = 2147483647, J }; void g(int *y) { *y = J; }\n");
  EXPECT_EQ(bodyOf(beyond), "(unknown)(*y) = (unknown)(J@#)");
}

TEST(TranslateDeclarations, FileScopeConstantsAreTheObjectsWrittenConstWithAValue) {
  TranslationUnit* unit = translateSource(
      "static const double k = 2.0;\nconst double t[2] = { 1.0, 2.0 };\nextern const double d;\n"
      "static const double *p = &k;\nstatic double m = 1.0;\nvolatile const double v = 3.0;\n"
      "typedef const int C;\nconst double (g)[1] = { 4.0 };\n");
  EXPECT_EQ(declarations(unit->getConstantScope()),
            (std::vector<std::string>{"k: double", "t: array of 2.000000double", "g: array of 1.000000double"}));
  EXPECT_EQ(printed(unit->getConstantScope().getValue("k")), "2.000000");
}

TEST(UntranslatedReport, EachRecordIsOneFailureRow) {
  ResultTableStore::instance().clear();
  TranslationUnit* unit = translateSource(
      "int a = 1 % 2;\nvoid f(int x) {\n  x = ~x;\n  do { } while (x);\n}\nvoid g(int x) { x = 1; }\n");
  EXPECT_EQ(reportUntranslatedConstructs(*unit), 3u);
  const auto rows = ResultTableStore::instance().rows("INSPECTION_FAILURES");
  std::vector<std::string> descriptions;
  for (const auto& values : rows) {
    EXPECT_EQ(values[0], "UNTRANSLATED_CODE");
    EXPECT_EQ(values[2], "1");
    descriptions.push_back(values[1]);
  }
  const std::string file = lastSourcePath;
  EXPECT_EQ(descriptions, (std::vector<std::string>{"file scope: no IR form for operator % ' ( (1)% (2))' at " +
                                                        file + ":1",
                                                    "f: no IR form for operator ~ ' (~ (x))' at " + file + ":3",
                                                    "f: no IR form for do-while at " + file + ":4"}));
  ResultTableStore::instance().clear();
  EXPECT_EQ(reportUntranslatedConstructs(*translateSource("void g(int x) { x = 1; }")), 0u);
  EXPECT_TRUE(ResultTableStore::instance().rows("INSPECTION_FAILURES").empty());
}

TEST(TranslateUnit, GeneratedGainModel) {
  const std::string folder = std::string(DORVA_SOURCE_DIR) + "/examples/gain/gain_code";
  const std::string preprocessed = testing::TempDir() + "gain.i";
  const std::string command = std::string(QUOP_COMMAND) + " '" + folder + "/gain.c' -o '" + preprocessed +
                              "' -I '" + folder + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  norba::TranslationUnit* tree = parseFile(preprocessed);
  ASSERT_NE(tree, nullptr);
  TranslationUnit* unit = translateTranslationUnit(tree);
  EXPECT_EQ(declarations(unit->getGlobalScope()),
            (std::vector<std::string>{"int8_T: int8", "uint8_T: uint8", "int16_T: int16", "uint16_T: uint16",
                                      "int32_T: int32", "uint32_T: uint32", "real32_T: single", "real64_T: double",
                                      "real_T: double", "time_T: double", "boolean_T: boolean", "int_T: int32",
                                      "uint_T: uint32", "ulong_T: unsigned long int", "char_T: char", "byte_T: char",
                                      "P_gain_T: ENV(#) Gain_Gain : double", "gain_P: ENV(#) Gain_Gain : double",
                                      "gain_initialize: func void ENV(#)",
                                      "gain_output: func void ENV(#) rtu_In1 : pointer to double rty_Out1 : "
                                      "pointer to double"}));
  ASSERT_EQ(unit->getNodes().size(), 2u);
  CFunction* output = static_cast<CFunction*>(unit->getNodes()[0]);
  EXPECT_EQ(output->getName(), "gain_output");
  EXPECT_EQ(declarations(*output->getParameters()),
            (std::vector<std::string>{"rtu_In1: pointer to double", "rty_Out1: pointer to double"}));
  EXPECT_EQ(bodyOf(unit, 0), "(unknown)((double)(2.000000) * (unknown)(*rtu_In1)) (unknown)(*rty_Out1) = #");
  EXPECT_EQ(static_cast<CFunction*>(unit->getNodes()[1])->getName(), "gain_initialize");
  EXPECT_EQ(bodyOf(unit, 1), "");
}

// "line:column" of the code-line tag on the object, with the file name when
// it is not the source last parsed; the positions of a composite's leaves
// joined by "+"; "untagged" without a tag.
std::string tagPosition(LObject* object) {
  Tag* tag = codeTagHandler()->getTagFor(object);
  std::vector<Tag*> leaves;
  if (tag != nullptr && tag->kind() == CompositeTagKind) {
    static_cast<CompositeTag*>(tag)->collectLeafTags(leaves);
  } else if (tag != nullptr) {
    leaves.push_back(tag);
  }
  std::string positions;
  for (Tag* leaf : leaves) {
    if (leaf->kind() != CodeLineTagKind) return "untagged";
    const BZCode* line = static_cast<CodeLineTag*>(leaf)->getStoredLine();
    std::string position = std::to_string(line->getLine()) + ":" + std::to_string(line->getColumn());
    if (line->getFileName() != lastSourcePath) position = line->getFileName() + ":" + position;
    positions += (positions.empty() ? "" : "+") + position;
  }
  return positions.empty() ? "untagged" : positions;
}

// The tag positions of all expressions under the first function's body.
std::set<std::string> bodyTagPositions(TranslationUnit* unit) {
  std::vector<LObject*> nodes;
  collectNodesIf(&static_cast<CFunction*>(unit->getNodes()[0])->getBody(), nodes,
                 [](const LObject* node) { return node->isExpression(); });
  std::set<std::string> positions;
  for (LObject* node : nodes) positions.insert(tagPosition(node));
  return positions;
}

TEST(SourceTags, LocationTexts) {
  const struct {
    const char* text;
    int line;
    int column;
    const char* file;
  } cases[] = {
      {"model.c:12:5", 12, 5, "model.c"},
      {" /tmp/model.i : 3 : 14 ", 3, 14, "/tmp/model.i"},
      // A drive letter's colon is restored into the file name.
      {"C:\\code\\model.c:12:5", 12, 5, "C:\\code\\model.c"},
      {"<noloc>", -1, -1, "NOT FOUND"},
      {"model.c:12", -1, -1, "NOT FOUND"},
      {"model.c::12:", -1, -1, "NOT FOUND"},
      {"", -1, -1, "NOT FOUND"},
  };
  for (const auto& c : cases) {
    const BZCode* tag = sourceTagFromText(c.text);
    EXPECT_EQ(tag->getLine(), c.line) << c.text;
    EXPECT_EQ(tag->getColumn(), c.column) << c.text;
    EXPECT_EQ(tag->getFileName(), c.file) << c.text;
  }
  EXPECT_THROW(sourceTagFromText("model.c:twelve:5"), boost::bad_lexical_cast);
}

TEST(SourceTags, DeclaredVariablesAndInitialisers) {
  TranslationUnit* unit = translateSource("int a,\n  *b, c[4];\ndouble d =\n  1.5;\nint v[2] = {1,\n  2};\n");
  SymbolTable& globals = unit->getGlobalScope();
  const struct {
    const char* name;
    const char* position;
  } variables[] = {{"a", "1:5"}, {"b", "2:4"}, {"c", "2:7"}, {"d", "3:8"}, {"v", "5:5"}};
  for (const auto& v : variables) {
    EXPECT_EQ(tagPosition(globals.getVariable(v.name)), v.position) << v.name;
  }
  EXPECT_EQ(tagPosition(globals.getValue("d")), "4:3");
  // Each element keeps its own line; the compound has the position where
  // the front end starts its list, the first element.
  ExpressionImpl* compound = globals.getValue("v");
  EXPECT_EQ(tagPosition(compound), "5:13");
  EXPECT_EQ(tagPosition(compound->getOperand(0)), "5:13");
  EXPECT_EQ(tagPosition(compound->getOperand(1)), "6:3");
}

TEST(SourceTags, StatementExpressions) {
  const struct {
    const char* statements;
    std::set<std::string> positions;
  } cases[] = {
      {"x = y + z;", {"2:1"}},
      // Two readings, settled by the quick rule.
      {"  g(x);", {"2:3"}},
      {"if (x)\n  y = 1;", {"2:1", "3:3"}},
      {"for (x = 0; x < 4; x++)\n  y = y + x;", {"2:1", "2:6", "3:3"}},
      {"while (x)\n  x = 0;", {"2:1", "3:3"}},
      // The shared switch value keeps the switch's line; the case's test
      // also carries the lines of its break and of the default, which have
      // no expression of their own.
      {"switch (x) {\n case 1: y = 1; break;\n default: y = 2;\n}", {"2:1", "3:2", "3:2+3:17+4:2", "3:10", "4:11"}},
  };
  for (const auto& c : cases) {
    TranslationUnit* unit =
        translateSource("int g(int); void f(int x, int y, int z, int *p) {\n" + std::string(c.statements) + "\n}\n");
    EXPECT_EQ(bodyTagPositions(unit), c.positions) << c.statements;
  }
}

}  // namespace
}  // namespace DVIR
