/*
 * Checks small helpers of the expression code: the table of known helper functions and their
 * result types, token splitting, type-aware comparison of numbers, integer texts, column printing
 * and the assignment predicate. Most tests run a table of cases through one call. The function
 * table outlives a single test and grows when it is asked for the type of an unlisted name, so the
 * order of calls matters in the tests on it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/helper_functions.h"
#include "engine/ir/utilities.h"
#include "ir_fixtures.h"

namespace {

using namespace DVIR;
using dorva_test::builtIn;
using dorva_test::printed;

TEST(HelperFunctions, TableMembershipAndResultTypes) {
  using namespace BuiltIn;
  const std::pair<const char*, BuildInKind> rows[] = {
      {"mul_s32_s32_s32_sat", Int32}, {"div_s32_sat_floor", Int32}, {"rt_mods32_f", Int32},
      {"mul_u32_u32_u32_sat", UInt32}, {"rt_modu32_f", UInt32},    {"div_s16s32_floor", Int16},
      {"rt_mods16_f", Int16},         {"div_s8s32", Int8},          {"rt_rems8_f", Int8},
      {"rt_remu16_f", UInt16},        {"rt_remu8_f", UInt8},        {"rt_modu8_f", UInt8},
      {"fabs", Double},               {"ceiling", Double},          {"sincos", Double},
      {"atan2", Double},              {"rt_hypotf", Single},        {"rt_modf", Single},
      {"bz_min", Unknown},            {"bz_switch", Unknown},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.first);
    // Membership is asked before the type, since a type query would itself enter an unlisted name
    // and make a later membership check pass.
    EXPECT_TRUE(isKnownModelFunction(row.first));
    EXPECT_EQ(helperResultType(row.first), builtIn(row.second));
  }
  EXPECT_EQ(printed(helperResultType("bz_min")), "unknown");
  for (const char* name : {"ceil", "sqrt", "FABS", "Bz_switch"}) {
    EXPECT_FALSE(isKnownModelFunction(name)) << name;
  }
}

TEST(HelperFunctions, AskingTheKindOfAnUnlistedNameRecordsLongDouble) {
  // A name of its own per run: the table keeps what it learns for the load.
  const std::string name = "unlisted_" + std::to_string(objectIdCounter);
  EXPECT_FALSE(isKnownModelFunction(name));
  EXPECT_EQ(helperResultType(name), builtIn(BuiltIn::LongDouble));
  EXPECT_TRUE(isKnownModelFunction(name));
}

TEST(Utilities, SplitTokens) {
  struct Case {
    const char* text;
    const char* delimiters;
    std::vector<std::string> tokens;
  };
  // Pieces are cut first and trimmed afterwards: "a,,b" gives two tokens because neighbouring
  // delimiters leave no piece between them, while "a, ,b" gives three, its middle blank being
  // trimmed to an empty token.
  const Case cases[] = {
      {"a,,b", ",", {"a", "b"}},
      {"  a , b  ", ",", {"a", "b"}},
      {"a, ,b", ",", {"a", "", "b"}},
      {",a,", ",", {"a"}},
      {"", ",", {}},
      {"x;y z", "; ", {"x", "y", "z"}},
      {"\t/a b/c.h:12:\v5\r\n", ":", {"/a b/c.h", "12", "5"}},
      {"const real_T *x", " *", {"const", "real_T", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Old contents must vanish, even when the text yields no tokens.
    std::vector<std::string> tokens = {"stale"};
    splitTokens(c.text, c.delimiters, tokens);
    EXPECT_EQ(tokens, c.tokens);
  }
}

TEST(Utilities, NearlyEqualForTypeIsRelativeToTheFirstValueAndAnInfinityEqualsItselfOnly) {
  using namespace BuiltIn;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double a, b;
    BuildInKind kind;
    bool equal;
  };
  // The tolerance scales with the first value, so a first value of 0 allows no difference, not
  // even 1e-300. An infinite first value would make a relative tolerance infinite and accept
  // anything, hence the infinity cases. For Single the limit around 1 lies between 1e-8 and 1e-6.
  const Case cases[] = {
      {1, 1 + 1e-17, Double, true}, {1, 1 + 1e-15, Double, false}, {0, 1e-300, Double, false},
      {1, 1 + 1e-8, Single, true},  {1, 1 + 1e-6, Single, false},  {5, 5, Int32, true},
      {5, 5.0000001, Int32, false}, {nan, nan, Double, false},     {1, nan, Double, false},
      {inf, 0.1, Single, false},    {inf, 1e308, Double, false},   {inf, inf, Double, true},
      {-inf, inf, Double, false},   {1e308, inf, Double, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nearlyEqualForType(c.a, c.b, builtIn(c.kind)), c.equal) << c.a << " " << c.b;
  }
  EXPECT_TRUE(nearlyEqualForType(2, 2, nullptr));
}

TEST(Utilities, PowersOfTwoAndIntegerTexts) {
  for (std::uint32_t value : {1u, 2u, 4u, 1024u, 2147483648u}) EXPECT_TRUE(isPowerOfTwo(value)) << value;
  for (std::uint32_t value : {0u, 3u, 6u, 4294967295u}) EXPECT_FALSE(isPowerOfTwo(value)) << value;
  EXPECT_EQ(intToString(0), "0");
  EXPECT_EQ(intToString(-42), "-42");
  // INT_MIN has no positive counterpart in int, so negating it before the conversion would
  // overflow.
  EXPECT_EQ(intToString(INT_MIN), "-2147483648");
}

TEST(Utilities, PrintColumnsPadsShortColumnsAndStaysLeftAdjusted) {
  std::ostringstream out;
  // Cells are padded to width 3 and followed by " | ". The second text has one line only, so its
  // cell in row two is filled with blanks.
  printColumns({"ab\ncd", "x"}, out, 3);
  EXPECT_EQ(out.str(), "ab  | x   | \ncd  |     | \n");
  EXPECT_TRUE(out.flags() & std::ios::left);

  std::ostringstream trailing;
  printColumns({"a\n"}, trailing, 1);
  EXPECT_EQ(trailing.str(), "a | \n  | \n");
}

TEST(Utilities, AssignmentNodePredicate) {
  ExpressionImpl* x = makeVar("x");
  EXPECT_TRUE(isAssignmentNode(makeAssign(x, makeVar("y"))));
  EXPECT_FALSE(isAssignmentNode(x));
  EXPECT_FALSE(isAssignmentNode(nullptr));
}

}  // namespace
