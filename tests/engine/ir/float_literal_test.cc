/*
 * Checks the two literal parsers with tables of texts, each row giving whether the text is read
 * and the value it then has; a refused text has no value to compare.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/ir/float_literal.h"

namespace {

TEST(ParseFloatLiteral, SignsAndHexadecimal) {
  const struct {
    const char* text;
    bool read;
    double value;
  } cases[] = {
      {"2.5", true, 2.5},   {"-2.5", true, -2.5}, {"--3", true, 3},   {"+-+4", true, -4},
      {"1e3", true, 1000},  {"0x1F", true, 31},   {"-0x10", true, -16}, {"abc", false, 0},
      {"", false, 0},       {"0x", true, 0},
  };
  for (const auto& c : cases) {
    double value = 0;
    EXPECT_EQ(DVIR::parseFloatLiteral(c.text, &value), c.read) << c.text;
    if (c.read) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  EXPECT_TRUE(DVIR::parseFloatLiteral("7", nullptr));
}

// Repeated signs multiply, so "--7" is 7 and "-+7" is -7. A leading zero does not mean octal, and
// just the lowercase prefix reads as hexadecimal here: "0X1F" gives 0. INT64_MAX is read, one more
// is refused.
TEST(ParseIntLiteral, SuffixesSignsAndRange) {
  const struct {
    const char* text;
    bool read;
    std::int64_t value;
  } cases[] = {
      {"10U", true, 10},    {"010", true, 10},    {"0x1F", true, 31},  {"0X1F", true, 0},
      {"--7", true, 7},     {"-+7", true, -7},    {"x", false, 0},     {"9223372036854775807", true, INT64_MAX},
      {"9223372036854775808", false, 0},
  };
  for (const auto& c : cases) {
    std::int64_t value = 0;
    EXPECT_EQ(DVIR::parseIntLiteral(c.text, &value), c.read) << c.text;
    if (c.read) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  EXPECT_FALSE(DVIR::parseIntLiteral("", nullptr));
}

}  // namespace
