// The type checker's operations on the syntax tree before each kind has its
// own: a check raises XUnimp naming the node's kind; constant evaluation
// gives the base's error value, or a node's own value.
#include <gtest/gtest.h>

#include <string>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/sema/const_value.h"
#include "sema_test_support.h"

namespace norba {
namespace {

// Runs the action and returns the text of the XUnimp it raises. When nothing is thrown it returns
// a marker that matches none of the expected endings, so a silent check fails the test. Other
// exceptions pass through.
template <class Action>
std::string unimplementedText(Action action) {
  try {
    action();
  } catch (const XUnimp& e) {
    return e.msg.c_str();
  }
  return "<nothing thrown>";
}

// The length is compared first because the sizes are unsigned: for a text of 3 and a tail of 5 the
// subtraction would wrap round to a huge position.
bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(CheckSlots, UnwrittenChecksNameTheirNode) {
  KeepingTypeFactory types;
  TestEnv env{types};
  TF_template form(LOC_UNKNOWN, nullptr);
  Expression* replacement = nullptr;
  TS_type given(LOC_UNKNOWN, env.getSimpleType(ST_INT));
  ND_alias alias(nullptr, nullptr);
  E_boolLit literal(true);
  IN_expr init(LOC_UNKNOWN, nullptr);

  // The qualified call bypasses virtual dispatch, so the body in TopForm runs even where the
  // node's class overrides it.
  EXPECT_TRUE(endsWith(unimplementedText([&] { form.TopForm::tcheck(env); }),
                       "type check of TF_template"));
  EXPECT_TRUE(endsWith(unimplementedText([&] { given.itcheck(env, DF_NONE); }),
                       "type check of TS_type"));
  EXPECT_TRUE(endsWith(unimplementedText([&] { alias.NamespaceDecl::tcheck(env); }),
                       "type check of ND_alias"));
  // The base bodies name the node they were called for, whatever its kind.
  EXPECT_TRUE(endsWith(unimplementedText([&] { literal.Expression::itcheck(env, replacement); }),
                       "type check of E_boolLit"));
  EXPECT_TRUE(endsWith(
      unimplementedText([&] { init.Initializer::tcheck(env, env.getSimpleType(ST_INT)); }),
      "type check of IN_expr"));
  EXPECT_FALSE(literal.extHasUnparenthesizedGT());
}

TEST(CheckSlots, ConstantEvaluationHooks) {
  ConstEvalContext ctx(nullptr);
  E_boolLit literal(false);
  // No check has run on this literal, and its evaluation yields an error value that carries the
  // message instead of throwing.
  ConstValue base = literal.extConstEval(ctx);
  ASSERT_TRUE(base.isError());
  const FeString* message = base.errorMessage();
  EXPECT_STREQ(message->c_str(), "E_boolLit is not constEval'able");
  EXPECT_EQ(base.asString(), FeString("error: E_boolLit is not constEval'able"));

  E_alignofType alignment(nullptr);
  // Set by hand, since no check has run to compute it; evaluation then returns this 8 as an
  // unsigned value.
  alignment.alignment = 8;
  ConstValue value = alignment.extConstEval(ctx);
  EXPECT_TRUE(value.isUnsigned());
  EXPECT_EQ(value.getIntegralValue(), 8);
  EXPECT_EQ(value.asString(), FeString("unsigned int: 8"));
}

TEST(CheckSlots, ConstValueKinds) {
  struct Case {
    SimpleTypeId type;
    ConstValue::Kind kind;
  };
  const Case cases[] = {
      {ST_CHAR, ConstValue::K_SIGNED},         {ST_WCHAR_T, ConstValue::K_SIGNED},
      {ST_BOOL, ConstValue::K_UNSIGNED},       {ST_UNSIGNED_SHORT_INT, ConstValue::K_UNSIGNED},
      {ST_LONG_DOUBLE, ConstValue::K_FLOAT},   {ST_VOID, ConstValue::K_ERROR},
      {ST_DEPENDENT, ConstValue::K_DEPENDENT}, {ST_IMPLICIT_INT, ConstValue::K_ERROR},
  };
  for (const Case& c : cases) EXPECT_EQ(ConstValue::classifyType(c.type), c.kind) << c.type;

  // One value is reused throughout: each setter replaces both kind and content, so the order of
  // these lines matters.
  ConstValue v;
  v.setDependent();
  EXPECT_TRUE(v.isZero());
  EXPECT_EQ(v.asString(), FeString("dependent"));
  v.setFloat(ST_FLOAT, 0.0f);
  EXPECT_TRUE(v.isZero());
  v.setSigned(ST_INT, -3);
  EXPECT_EQ(v.asString(), FeString("int: -3"));
  EXPECT_FALSE(v.isZero());
  // A setter requires a type of its own kind; an unsigned type given to setSigned fails the
  // condition whose text is compared here.
  EXPECT_EQ(failedCondition([&] { v.setSigned(ST_UNSIGNED_INT, 1); }), "isSigned()");
}

}  // namespace
}  // namespace norba
