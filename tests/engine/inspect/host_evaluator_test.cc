/*
 * Checks that helper calls are computed by the host, both from call text and while an expression
 * is simplified. The model is loaded before the evaluator is installed.
 */
#include <gtest/gtest.h>

#include "engine/inspect/host_evaluator.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constants.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "host/src/model_host.h"

namespace {

class HostEvaluator : public testing::Test {
 protected:
  void SetUp() override {
    standin::loadModel(DORVA_TEST_FIXTURES "/models/small.json");
    DVIR::installHostEvaluator();
  }
  void TearDown() override {
    // The evaluator outlives a single test, so it is taken out before the model it relies on.
    DVIR::setHelperCallEvaluator(nullptr);
    standin::uninstallModel();
  }
};

TEST_F(HostEvaluator, AnswersListedHelpersAndNothingForTheRest) {
  // Seventeen digits read back as exactly the double 0.1, so exact comparison works.
  EXPECT_EQ(DVIR::evaluateOnHost("bz_min(3, 0.10000000000000001)"), std::vector<double>{0.1});
  EXPECT_TRUE(DVIR::evaluateOnHost("no_such_helper(1)").empty());
  EXPECT_TRUE(DVIR::evaluateOnHost("bz_min(").empty());
}

TEST_F(HostEvaluator, ConstantHelperCallsFoldThroughTheHostAndOthersStayCalls) {
  DVIR::TObject* real = DVIR::builtInTypeFor(DVIR::BuiltIn::Double);
  auto* folded = DVIR::makeBZFuncCall("bz_max", {DVIR::makeConst(2, real), DVIR::makeConst(5, real)});
  DVIR::ExpressionImpl* result = folded->simplify();
  ASSERT_TRUE(DVIR::isConstantExpr(result));
  EXPECT_EQ(DVIR::constantValue(result), 5);

  auto* unknown = DVIR::makeBZFuncCall("rt_unlisted", {DVIR::makeConst(1, real)});
  // With no answer from the host, simplify returns the same node, not a copy.
  EXPECT_EQ(unknown->simplify(), unknown);
}

}  // namespace
