// Constant evaluation: checked expressions folded with this front end's
// arithmetic (32-bit integers, single-precision floats, narrow types
// clamped), the error values and their precedence over dependent ones.
#include <gtest/gtest.h>

#include <string>

#include "checked_source.h"
#include "frontend/sema/const_value.h"
#include "frontend/sema/variable.h"
#include "sema_test_support.h"

namespace norba {
namespace {

// The folded value of `expression` checked in a function body after
// `globals`, as ConstValue::asString writes it.
std::string folded(const std::string& globals, const std::string& expression) {
  // The function is appended after `globals`, so it is the last top-level form and the expression
  // is its first statement. The checker's messages are not looked at: a rejected expression is
  // folded all the same and yields an error value, as `T + 1' does.
  CheckedSource source(globals + "void f(void) {\n  " + expression + ";\n}\n");
  source.checkAll();
  const Statement* s = source.unit->topForms.last()->asTF_funcC()->f->body->stmts.first();
  if (!s->isS_expr()) return "<no expression>";
  ConstEvalContext context(source.env->dependentVar);
  const ConstValue value = s->asS_exprC()->expr->expr->constEval(context);
  return value.asString().c_str();
}

struct FoldCase {
  const char* globals;
  const char* expression;
  const char* value;
};

TEST(ConstEval, FoldsCheckedExpressions) {
  // Some results need a word. (unsigned char) 300 stops at the maximum 255 instead of wrapping to
  // 44, while 2147483647 + 1 does wrap. 1 << 33 gives 2, as a shift by 33 - 32 = 1 would.
  // 0x80000000 does not fit an int, so it is unsigned and >> 4 gives 2147483648 / 16 = 134217728.
  // In 0 && (1 / 0) the left side decides, so the division's error never shows.
  const FoldCase cases[] = {
      {"", "1 / 0", "error: division by zero"},
      {"", "1 % 0", "error: mod by zero"},
      {"", "1.0f / 0.0f", "error: division by zero"},
      {"", "1.5 % 2", "error: mod applied to floating-point args"},
      {"", "(unsigned char) 300", "unsigned char: 255"},
      {"", "(char) 200", "char: 200"},
      {"", "(short) 70000", "short int: 65535"},
      {"", "1 << 33", "int: 2"},
      {"", "-8 >> 1", "int: -4"},
      {"", "0x80000000 >> 4", "unsigned int: 134217728"},
      {"", "0 && (1 / 0)", "bool: 0"},
      {"", "1 || (1 / 0)", "bool: 1"},
      {"", "2147483647 + 1", "int: -2147483648"},
      {"", "0.0f ? 1 : 2", "int: 2"},
      {"", "3 > 2", "bool: 1"},
      {"", "(1, 7)", "int: 7"},
      {"", "~0u", "unsigned int: 4294967295"},
      {"", "1.5 * 2", "double: 3"},
      {"", "'a'", "int: 97"},
      {"enum E { A = 4, B };\n", "B * 2", "int: 10"},
      {"const int k = 3;\n", "k * 2", "int: 6"},
      {"int v = 3;\n", "v", "error: can't const-eval non-const variable `v'"},
      {"const int s = s + 1;\n", "s", "error: the value of `s' depends on itself"},
      {"int x;\n", "x = 1", "error: E_assign is not constEval'able"},
      {"typedef int T;\n", "T + 1", "error: failed to tcheck"},
  };
  for (const FoldCase& c : cases) {
    EXPECT_EQ(folded(c.globals, c.expression), c.value) << c.expression;
  }
}

// When both operands are special, the left one wins, whichever kind it is. An ordinary number on
// the left gives way to an error on the right.
TEST(ConstEval, ErrorsAndDependentValuesKeepTheLeftOperand) {
  ConstValue error;
  error.setError("left");
  ConstValue dependent;
  dependent.setDependent();
  ConstValue value = error;
  value.applyBinary(BIN_PLUS, dependent);
  EXPECT_TRUE(value.isError());
  value = dependent;
  value.applyBinary(BIN_PLUS, error);
  EXPECT_TRUE(value.isDependent());
  ConstValue number;
  number.setSigned(ST_INT, 1);
  number.applyBinary(BIN_PLUS, error);
  EXPECT_EQ(number.errorMessage(), error.errorMessage());
  // Errors on both sides: the left's message stays, the right's goes with
  // its value (the sanitizer build reports it otherwise).
  ConstValue right;
  right.setError("right");
  value = error;
  value.applyBinary(BIN_PLUS, right);
  EXPECT_EQ(value.asString(), FeString("error: left"));

  // Assignment has no constant result, so applying it to two good numbers turns the left value
  // into an error that names the operator.
  ConstValue assignment;
  assignment.setSigned(ST_INT, 1);
  ConstValue two;
  two.setSigned(ST_INT, 2);
  assignment.applyBinary(BIN_ASSIGN, two);
  EXPECT_EQ(assignment.asString(), FeString("error: cannot const-eval binary operator `='"));

  // A dependent left operand of && counts as zero.
  KeepingTypeFactory types;
  TestEnv env{types};
  // The tree is built by hand and never checked, so the variable, the types and the literal's
  // value, which evaluation reads, are filled in here. Pointing the name at the environment's
  // dependentVar makes it evaluate as dependent.
  E_variable* dependentName = new E_variable(new PQ_name(LOC_UNKNOWN, intern("d")));
  dependentName->var = env.dependentVar;
  dependentName->type = env.getSimpleType(ST_INT);
  E_intLit* one = new E_intLit(intern("1"));
  one->i = 1;
  one->type = env.getSimpleType(ST_INT);
  E_binary both(dependentName, BIN_AND, one);
  both.type = env.getSimpleType(ST_BOOL);
  ConstEvalContext context(env.dependentVar);
  EXPECT_EQ(both.constEval(context).asString(), FeString("bool: 0"));
}

}  // namespace
}  // namespace norba
