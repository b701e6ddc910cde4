// The expression checks: the types of literals, names, this and
// parentheses, the lvalue convention, and the C forms of calls, operators,
// increments, casts and sizeof that statements use.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "checked_source.h"
#include "frontend/sema/variable.h"

namespace norba {
namespace {

using Messages = std::vector<std::string>;

// One expression statement checked in a function body after `globals`.
class CheckedExpression {
 public:
  // `adjust` may change the language options before the check.
  CheckedExpression(const std::string& globals, const std::string& expression,
                    CheckedSource::Language language = CheckedSource::C,
                    const std::function<void(LanguageOptions&)>& adjust = nullptr)
      : source(new CheckedSource(globals + "void f(void) {\n  " + expression + ";\n}\n",
                                 language)) {
    if (adjust) adjust(source->lang);
    source->checkAll();
    const TopForm* last = source->unit->topForms.last();
    const Statement* s = last->asTF_funcC()->f->body->stmts.first();
    if (s->isS_expr()) expr = s->asS_exprC()->expr->expr;
  }

  std::string type() const { return typeText(expr); }
  Messages messages() const { return source->messages(); }

  std::unique_ptr<CheckedSource> source;
  const Expression* expr = nullptr;
};

struct LiteralCase {
  const char* literal;
  CheckedSource::Language language;
  const char* type;
  Messages messages;
};

TEST(ExpressionChecks, LiteralTypes) {
  const auto C = CheckedSource::C;
  const auto CPP = CheckedSource::CPLUSPLUS;
  const LiteralCase cases[] = {
      {"0x7FFFFFFF", C, "int", {}},
      {"0x80000000", C, "unsigned int", {}},
      {"2147483648", C, "long long int", {}},
      {"4000000000u", C, "unsigned int", {}},
      {"10l", C, "long int", {}},
      {"10l", CPP, "long int", {}},
      {"0x1Fu", C, "unsigned int", {}},
      {"010", C, "int", {}},
      {"1.5", C, "double", {}},
      {"1.5f", C, "float", {}},
      {"1.5L", C, "long double", {}},
      {"\"ab\"", C, "char (&)[3]", {}},
      {"\"a\\n\"", C, "char (&)[3]", {}},
      {"\"\\x41\\101\\0123\\\"\"", C, "char (&)[6]", {}},
      {"\"\\u00e9\\U0001F600\"", C, "char (&)[7]", {}},
      {"L\"a\\u00e9\"", C, "wchar_t (&)[3]", {}},
      {"\"ab\" \"cd\"", C, "char (&)[5]", {}},
      {"\"ab\"", CPP, "char const (&)[3]", {}},
      {"'a'", C, "int", {}},
      {"'a'", CPP, "char", {}},
      {"'ab'", C, "int", {"warning: multicharacter literals not properly implemented"}},
      {"'ab'", CPP, "int", {"warning: multicharacter literals not properly implemented"}},
      {"L'a'", C, "<error>", {"error: you must #include <stddef.h> before using wchar_t"}},
  };
  for (const LiteralCase& c : cases) {
    CheckedExpression checked("", c.literal, c.language);
    EXPECT_EQ(checked.type(), c.type) << c.literal;
    EXPECT_EQ(checked.messages(), c.messages) << c.literal;
  }

  CheckedExpression octal("", "010");
  EXPECT_EQ(octal.expr->asE_intLitC()->i, 8u);
  CheckedExpression huge("", "0x1FFFFFFFF");
  EXPECT_EQ(huge.expr->asE_intLitC()->i, 4294967295u);
  CheckedExpression wide("typedef short wchar_t;\n", "L'a'");
  EXPECT_EQ(wide.type(), "short int");
}

struct NameCase {
  const char* what;
  const char* globals;
  const char* expression;
  const char* type;
  Messages messages;
};

TEST(ExpressionChecks, NamesAndTheirTypes) {
  const NameCase cases[] = {
      {"a variable is an lvalue", "int x;\n", "x", "int &", {}},
      {"a function is not wrapped in a reference", "int g(void);\n", "g", "int ()()", {}},
      {"a typedef name is no variable", "typedef int T;\n", "T + 1", "<error>",
       {"error: `T' used as a variable, but it's actually a type"}},
      {"an undeclared name", "", "nowhere", "<error>",
       {"error: there is no variable called `nowhere'"}},
      {"an undeclared callee is declared implicitly", "", "g(1)", "int", {}},
      {"parentheses keep the inner type", "int x;\n", "(x)", "int &", {}},
      {"an enumerator", "enum E { A, B };\n", "B", "enum E &", {}},
  };
  for (const NameCase& c : cases) {
    CheckedExpression checked(c.globals, c.expression);
    EXPECT_EQ(checked.type(), c.type) << c.what;
    EXPECT_EQ(checked.messages(), c.messages) << c.what;
  }

  CheckedExpression thisOutsideMethods("", "this", CheckedSource::CPLUSPLUS);
  EXPECT_EQ(thisOutsideMethods.type(), "<error>");
  EXPECT_EQ(thisOutsideMethods.messages(),
            Messages({"error: can only use 'this' in a nonstatic method"}));

  CheckedExpression declaredImplicitly("", "g(1)");
  const Variable* g = declaredImplicitly.expr->asE_funCallC()->func->asE_variableC()->var;
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->hasFlag(DF_GLOBAL));
  EXPECT_TRUE(g->type->asFunctionTypeC()->hasFlag(FF_NO_PARAM_INFO));
}

TEST(ExpressionChecks, OperatorsCallsAndCasts) {
  const NameCase cases[] = {
      {"an int times a double is an int", "int a; double b;\n", "a * b", "int", {}},
      {"a double times an int is a double", "int a; double b;\n", "b * a", "double", {}},
      {"a pointer plus an integer", "int *p;\n", "p + 1", "int *", {}},
      {"an integer plus a pointer", "int *p;\n", "1 + p", "int *", {}},
      {"two pointers subtract to int", "int *p, *q;\n", "p - q", "int", {}},
      {"a comparison is bool in C too", "int a;\n", "a < 2", "bool", {}},
      {"not is bool", "int a;\n", "!a", "bool", {}},
      {"minus promotes", "char c;\n", "-c", "int", {}},
      {"a subscript is a dereferenced sum", "int v[4];\n", "v[1]", "int &", {}},
      {"a dereferenced pointer is an lvalue", "int *p;\n", "*p", "int &", {}},
      {"dereferencing an integer", "int a;\n", "*a", "<error>",
       {"error: cannot dereference non-pointer `int'"}},
      {"the address of an lvalue", "int a;\n", "&a", "int *", {}},
      {"the address of a function", "int g(int);\n", "&g", "int (*)(int )", {}},
      {"the address of a sum", "int a;\n", "&(a + 1)", "<error>",
       {"error: cannot take address of non-lvalue `int'"}},
      {"an assignment has the target's type", "int a;\n", "a = 1", "int &", {}},
      {"a call through a pointer to function", "int (*fp)(int);\n", "fp(2)", "int", {}},
      {"a cast of an lvalue", "int a;\n", "(long) a", "long int", {}},
      {"a comma takes the right operand", "int a; double b;\n", "a, b", "double &", {}},
      {"a prefix increment is an lvalue", "int a;\n", "++a", "int &", {}},
      {"a postfix decrement is a value", "int *p;\n", "p--", "int *", {}},
      {"sizeof an expression", "double d;\n", "sizeof d", "unsigned int", {}},
      {"sizeof a type", "", "sizeof(short)", "unsigned int", {}},
      {"sizeof an incomplete struct", "struct S;\n", "sizeof(struct S)", "<error>",
       {"error: attempt to compute size of incomplete class `S'"}},
      {"sizeof an object of incomplete type", "struct S; extern struct S s;\n", "sizeof s",
       "unsigned int", {"error: attempt to compute size of incomplete class `S'"}},
      {"a struct defined in a sizeof", "", "sizeof(struct S { int a; })", "<error>",
       {"error: cannot define types in a 'sizeof' expression"}},
  };
  for (const NameCase& c : cases) {
    CheckedExpression checked(c.globals, c.expression);
    EXPECT_EQ(checked.type(), c.type) << c.what;
    EXPECT_EQ(checked.messages(), c.messages) << c.what;
  }

  // The C presets keep a cast of an lvalue an lvalue.
  auto castsKeepLvalues = [](LanguageOptions& lang) { lang.castKeepsLvalue = true; };
  CheckedExpression lvalueCast("int a;\n", "(long) a", CheckedSource::C, castsKeepLvalues);
  EXPECT_EQ(lvalueCast.type(), "long int &");
  CheckedExpression rvalueCast("", "(long) 1", CheckedSource::C, castsKeepLvalues);
  EXPECT_EQ(rvalueCast.type(), "long int");

  // sizeof records the size it computed.
  CheckedExpression sizeOfDouble("double d;\n", "sizeof d");
  EXPECT_EQ(sizeOfDouble.expr->asE_sizeofC()->size, 8);
  CheckedExpression sizeOfArray("", "sizeof(short[3])");
  EXPECT_EQ(sizeOfArray.expr->asE_sizeofTypeC()->size, 6);

  // The parentheses around a callee leave the tree.
  CheckedExpression grouped("int g(int);\n", "(g)(1)");
  EXPECT_TRUE(grouped.expr->asE_funCallC()->func->isE_variable());
  // T(x) of a type is a cast; int() a cast of 0.
  CheckedExpression construction("", "int(2.5)", CheckedSource::CPLUSPLUS);
  ASSERT_TRUE(construction.expr->isE_cast());
  EXPECT_EQ(construction.type(), "int");
  CheckedExpression twoArguments("", "int(1, 2)", CheckedSource::CPLUSPLUS);
  EXPECT_EQ(twoArguments.messages(),
            Messages({"error: function-style cast to `int' must have zere or one argument (not 2)"}));
}

}  // namespace
}  // namespace norba
