/*
 * Checks the conversions from double to integers and counts, which drop the fraction and raise an
 * internal IrError naming the value when the result does not fit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/ir/checked_convert.h"
#include "engine/ir/ir_error.h"

namespace {

using namespace DVIR;

// The message of the error the conversion raises, or "" when it converts.
template <class Convert>
std::string failureOf(Convert convert) {
  // Only IrError is caught; another exception type would escape and fail the test.
  try {
    convert();
  } catch (const IrError& error) {
    EXPECT_EQ(error.message(), IrMessage::Internal);
    return error.what();
  }
  return "";
}

TEST(CheckedConvert, TruncatesValuesThatFit) {
  EXPECT_EQ(checkedToInt32(2.9, "x"), 2);
  EXPECT_EQ(checkedToInt32(-2.9, "x"), -2);
  EXPECT_EQ(checkedToInt32(2147483647.0, "x"), 2147483647);
  EXPECT_EQ(checkedToInt32(-2147483648.0, "x"), std::numeric_limits<std::int32_t>::min());
  // The fraction goes first, so a value just above the limit still fits. Likewise -0.5 becomes the
  // count 0.
  EXPECT_EQ(checkedToInt32(2147483647.5, "x"), 2147483647);
  EXPECT_EQ(checkedToInt64(-9223372036854775808.0, "x"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(checkedToCount(-0.5, "x"), 0u);
  // This is the largest double below 2 to the power 64; the next one, tested below, is out of
  // range.
  EXPECT_EQ(checkedToCount(18446744073709549568.0, "x"), 18446744073709549568ull);
}

TEST(CheckedConvert, RaisesANamedErrorForWhatDoesNotFit) {
  const double nan = std::nan("");
  const double infinity = std::numeric_limits<double>::infinity();
  EXPECT_EQ(failureOf([] { checkedToInt32(2147483648.0, "gain"); }), "gain: 2147483648 does not fit a 32-bit integer");
  EXPECT_NE(failureOf([] { checkedToInt32(-2147483649.0, "x"); }), "");
  EXPECT_NE(failureOf([&] { checkedToInt32(nan, "x"); }).find("nan"), std::string::npos);
  // The largest 64-bit integer has no exact double, and this value, one above it, must be refused.
  EXPECT_NE(failureOf([] { checkedToInt64(9223372036854775808.0, "x"); }), "");
  EXPECT_NE(failureOf([&] { checkedToInt64(-infinity, "x"); }), "");
  EXPECT_EQ(failureOf([] { checkedToCount(-1.0, "count"); }), "count: -1 does not fit a count");
  EXPECT_NE(failureOf([] { checkedToCount(18446744073709551616.0, "x"); }), "");
}

}  // namespace
