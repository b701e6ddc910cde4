/*
 * Converts the text of an integer constant in one pass: the prefix picks the base, the digits are
 * summed with overflow noted, and suffix letters must use up the rest. An error is reported at
 * once and returned as sign -1, so callers must test the sign and not the value.
 */
#include "preprocessor/number_value.h"

#include <cctype>
#include <cstdint>

#include "preprocessor/diagnostics.h"
#include "preprocessor/if_expression.h"
#include "preprocessor/run_state.h"

namespace quop {

namespace {

int digitValue(int c, int base) {
  int value;
  if (std::isdigit(c)) {
    value = c - '0';
  } else if (std::isxdigit(c)) {
    value = std::tolower(c) - 'a' + 10;
  } else {
    return -1;
  }
  // A digit too large for the base ends the number: in "08" the 8 gives -1, is left to the suffix
  // loop and makes the text an error.
  return value < base ? value : -1;
}

NumberValue notAnInteger(const char* text) {
  reportError("Not an integer \"%s\"", text);
  return NumberValue{0, -1};
}

}  // namespace

NumberValue eval_num(const char* text) {
  const char* p = text;
  if (!std::isdigit(static_cast<unsigned char>(*p))) return notAnInteger(text);
  int base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  } else if (p[0] == '0') {
    base = 8;
  }
  uint64_t value = 0;
  bool overflow = false;
  int digits = 0;
  for (int d; (d = digitValue(static_cast<unsigned char>(*p), base)) >= 0; ++p, ++digits) {
    const auto digit = static_cast<uint64_t>(d);
    // Tested before the multiplication, because the wrapped product would no longer show the
    // overflow.
    if (value > (UINT64_MAX - digit) / static_cast<uint64_t>(base)) overflow = true;
    value = value * static_cast<uint64_t>(base) + digit;
  }
  if (base == 16 && digits == 0) return notAnInteger(text);
  bool unsignedSuffix = false;
  bool longSuffix = false;
  for (; *p; ++p) {
    // Each letter may occur once, in either order, so "10UL" and "10lu" both pass.
    if ((*p == 'u' || *p == 'U') && !unsignedSuffix) {
      unsignedSuffix = true;
    } else if ((*p == 'l' || *p == 'L') && !longSuffix) {
      longSuffix = true;
    } else {
      return notAnInteger(text);
    }
  }
  if (overflow) {
    // Inside a sub-expression that is not evaluated the wrapped value stands, with a warning.
    if (!ifSkipping()) {
      reportError("Constant \"%s\"%.0ld%s is out of range", text);
      return NumberValue{0, -1};
    }
    if (warnClass(kWarnQuiet)) reportWarning("Constant \"%s\"%.0ld%s is out of range", text, 0, kNonEvaluatedSuffix);
  }
  NumberValue result;
  // A value beyond the signed range is unsigned, as C99 makes a constant that only uintmax_t holds.
  const bool unsignedValue = options.standard && (unsignedSuffix || value > static_cast<uint64_t>(INT64_MAX));
  // In the pre-Standard modes the result stays signed, so 18446744073709551615 is read as -1.
  result.sign = unsignedValue ? 0 : 1;
  result.value = static_cast<long>(value);
  return result;
}

}  // namespace quop
