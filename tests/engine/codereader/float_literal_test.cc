/*
 * Feeds tables of literal texts to three number parsers and checks the success flag first, then
 * the value. The value is compared only for texts that must be read, so what a refused text leaves
 * in the output stays open. Doubles are compared exactly, without tolerance.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/codereader/c_literals.h"
#include "engine/codereader/float_literal.h"

namespace {

// A minus flips the sign and a plus does nothing, so "+-+4" is -4 and "--3" is 3. A bare "0x"
// still reads, as 0.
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

// "1" is refused here because it has neither point nor exponent, and only one suffix letter may
// follow.
TEST(CFloatingLiteral, PlainDecimalAndOtherForms) {
  const struct {
    const char* text;
    bool read;
    double value;
  } cases[] = {
      {"1.0001", true, 1.0001}, {"2.", true, 2},     {"2.5f", true, 2.5}, {"2.5L", true, 2.5},
      {".5", true, 0.5},        {"1.5e3", true, 1500}, {"1e-2", true, 0.01}, {"0x1p3", true, 8},
      {"1", false, 0},          {"1.2.3", false, 0},  {"2.5ff", false, 0}, {"f", false, 0},
      {"", false, 0},           {"1.5x", false, 0},
  };
  for (const auto& c : cases) {
    double value = 0;
    EXPECT_EQ(DVIR::readCFloatingLiteral(c.text, value), c.read) << c.text;
    if (c.read) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

// A leading zero does not mean octal: "010" is 10.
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
