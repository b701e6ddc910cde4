#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "engine/ir/checked_convert.h"

namespace {

using namespace DVIR;

TEST(CheckedConvert, TruncatesTowardZeroInsideTheRange) {
  EXPECT_EQ(checkedToInt64(-2.9, "v"), -2);
  EXPECT_EQ(checkedToInt64(-9223372036854775808.0, "v"), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(checkedToInt32(2147483647.5, "v"), 2147483647);
  EXPECT_EQ(checkedToInt32(-2147483648.0, "v"), -2147483647 - 1);
  EXPECT_EQ(checkedToCount(-0.5, "v"), 0u);
  EXPECT_EQ(checkedToCount(18446744073709549568.0, "v"), 18446744073709549568ULL);
}

struct BadValue {
  const char* what;
  std::function<void()> convert;
  const char* text;
};

TEST(CheckedConvert, ValuesThatDoNotFitRaiseAnInternalErrorNamingWhatAndValue) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  const BadValue cases[] = {
      {"NaN to int64", [=] { checkedToInt64(nan, "loop start"); }, "loop start: the value nan does not fit a 64-bit integer"},
      {"2^63 to int64", [] { checkedToInt64(9223372036854775808.0, "start"); },
       "start: the value 9.2233720368547758e+18 does not fit a 64-bit integer"},
      {"infinity to int32", [=] { checkedToInt32(-inf, "bound"); }, "bound: the value -inf does not fit a 32-bit integer"},
      {"2^31 to int32", [] { checkedToInt32(2147483648.0, "bound"); },
       "bound: the value 2147483648 does not fit a 32-bit integer"},
      {"-1 to count", [] { checkedToCount(-1, "count"); }, "count: the value -1 does not fit a count"},
      {"2^64 to count", [] { checkedToCount(18446744073709551616.0, "count"); },
       "count: the value 1.8446744073709552e+19 does not fit a count"},
      {"NaN to count", [=] { checkedToCount(nan, "count"); }, "count: the value nan does not fit a count"},
  };
  for (const BadValue& row : cases) {
    try {
      row.convert();
      ADD_FAILURE() << row.what << ": no error";
    } catch (const IrError& error) {
      EXPECT_EQ(error.message(), IrMessage::Internal) << row.what;
      EXPECT_EQ(std::string(error.what()), row.text) << row.what;
    }
  }
  EXPECT_STREQ(irMessageName(IrMessage::Internal), "ERROR_INTERNAL");
}

}  // namespace
