/*
 * Checks which texts readCFloatingLiteral accepts as C floating constants, and their values.
 */
#include <gtest/gtest.h>

#include "engine/codereader/c_literals.h"

namespace {

TEST(CFloatingLiteral, PlainDecimalAndOtherForms) {
  // Without a point or exponent, "1" is an integer constant and is refused; one suffix letter
  // passes, two do not.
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
    // A refused text has no value to compare.
    if (c.read) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

}  // namespace
