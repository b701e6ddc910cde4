/*
 * Turns the text of a character constant into a number for #if. eval_char walks the text between
 * the quotes, takes each character's value from multibyteValue or evaluateEscape, and packs the
 * values into 32 bits with the first character highest. A value that does not fit is treated
 * according to ifSkipping: in an evaluated expression it is an error that ends the conversion with
 * sign -1, in a skipped one it brings at most a warning and the value is still used.
 */
#include "preprocessor/char_constant.h"

#include <cctype>
#include <cstdint>
#include <string>

#include "preprocessor/diagnostics.h"
#include "preprocessor/encoding.h"
#include "preprocessor/if_expression.h"
#include "preprocessor/run_state.h"

namespace quop {

namespace {

// The largest value an escape of a constant with characters of `width` bits may have.
uint32_t wideMaximum(int width) {
  if (width == 16) return 0xFFFF;
  return options.standard ? 0xFFFFFFFFu : 0x7FFFFFFFu;
}

// Takes hexadecimal digits only, which the callers check with isxdigit: 'B' is lowered to 'b' and
// gives 1 + 10 = 11.
int hexDigitValue(int c) {
  if (std::isdigit(c)) return c - '0';
  return std::tolower(c) - 'a' + 10;
}

// A value that does not fit: an error when evaluated (the escape fails), else a class-8 warning
// and the value masked to fit.
bool reportTooWide(int bits, const std::string& escape, uint32_t& value, uint32_t mask, bool* failed) {
  if (!ifSkipping()) {
    reportError("%s%ld bits can't represent escape sequence '%s'", "", bits, escape.c_str());
    *failed = true;
    return false;
  }
  if (warnClass(kWarnQuiet)) {
    reportWarning("%s%ld bits can't represent escape sequence '%s'", kNonEvaluatedSuffix, bits, escape.c_str());
  }
  value &= mask;
  return true;
}

// A universal character name that may not name `value`: an error, or a class-8 warning when
// not evaluated. The value is used either way.
void checkUcnValue(uint32_t value) {
  const bool low = value < 0xA0 && value != 0x24 && value != 0x40 && value != 0x60;
  const bool surrogate = options.c99Specs && value >= 0xD800 && value <= 0xDFFF;
  if (!low && !surrogate) return;
  if (!ifSkipping()) {
    reportError("UCN cannot specify the value %.0s\"%08lx\"", nullptr, static_cast<long>(value));
  } else if (warnClass(kWarnQuiet)) {
    reportWarning("UCN cannot specify the value %.0s\"%08lx\"", nullptr, static_cast<long>(value));
  }
}

}  // namespace

long evaluateEscape(const char** cursor, bool wide, int wideWidth, bool* is32Bits, bool* failed) {
  const char* p = *cursor;
  *is32Bits = false;
  *failed = false;
  if (*p != '\\') {
    *cursor = p + 1;
    return static_cast<unsigned char>(*p);
  }
  const char* start = p++;
  static const char kSimple[] = "\"'?\\abfnrtv";
  static const int kSimpleValues[] = {'"', '\'', '?', '\\', 7, 8, 12, 10, 13, 9, 11};
  for (int i = 0; kSimple[i] != '\0'; ++i) {
    if (*p == kSimple[i]) {
      *cursor = p + 1;
      return kSimpleValues[i];
    }
  }
  const uint32_t maximum = wideMaximum(wideWidth);
  uint32_t value = 0;
  bool tooWide = false;
  int digits = 0;
  if (*p >= '0' && *p <= '7') {
    for (; digits < 3 && *p >= '0' && *p <= '7'; ++p, ++digits) {
      value = value * 8 + static_cast<uint32_t>(*p - '0');
      // Three octal digits reach at most 0777 = 511, below either maximum, so an octal escape too
      // large for a narrow constant is caught by the 0xFF check near the end.
      tooWide = tooWide || value > maximum;
    }
  } else if (*p == 'x' && options.standard && std::isxdigit(static_cast<unsigned char>(p[1]))) {
    for (++p; std::isxdigit(static_cast<unsigned char>(*p)); ++p, ++digits) {
      // The 64-bit step shows an overflow before the value is cut to 32 bits, and tooWide
      // remembers it: \x100000000 ends with value 0 but is still reported.
      const uint64_t next = static_cast<uint64_t>(value) * 16 + static_cast<uint64_t>(hexDigitValue(*p));
      tooWide = tooWide || next > maximum;
      value = static_cast<uint32_t>(next);
    }
  } else if ((*p == 'u' || *p == 'U') && isStandardMode() && options.c99OrCplus) {
    const int count = *p == 'u' ? 4 : 8;
    int i = 1;
    while (i <= count && std::isxdigit(static_cast<unsigned char>(p[i]))) ++i;
    if (i > count) {
      for (int k = 1; k <= count; ++k) value = value * 16 + static_cast<uint32_t>(hexDigitValue(p[k]));
      *cursor = p + count + 1;
      *is32Bits = count == 8;
      checkUcnValue(value);
      return static_cast<long>(value);
    }
  }
  // The backslash itself becomes the value and the cursor moves past it alone, so the next
  // character is read separately: in a narrow constant '\q' gives 0x5C, then 0x71, together
  // 0x5C71.
  if (digits == 0) {
    const std::string escape(start, *p != '\0' && *p != '\'' ? 2 : 1);
    const bool skipping = ifSkipping();
    if (skipping ? warnClass(kWarnQuiet) : warnClass(kWarnMost)) {
      reportWarning("Undefined escape sequence%s %.0ld'%s'", skipping ? kNonEvaluatedSuffix : "", 0, escape.c_str());
    }
    *cursor = start + 1;
    return '\\';
  }
  *cursor = p;
  const std::string escape(start, p);
  if (tooWide && !reportTooWide(wide ? wideWidth : 8, escape, value, maximum, failed)) return -1;
  // A narrow constant has this second limit: \x1FF is within the wide maximum but exceeds 8 bits.
  // In a skipped expression it is masked to 0xFF.
  if (!wide && value > 0xFF && !reportTooWide(8, escape, value, 0xFF, failed)) return -1;
  return static_cast<long>(value);
}

NumberValue eval_char(const char* token) {
  const bool wide = token[0] == 'L';
  const char* p = token + (wide ? 2 : 1);
  const int wideWidth = mbEncoding == kEncodingUtf8 ? 32 : 16;
  // Characters of an L constant take 8 bits outside the standard modes. A multibyte character uses
  // wideWidth whatever the prefix.
  const int plainWidth = wide && isStandardMode() ? wideWidth : 8;
  uint32_t value = 0;
  int characters = 0;
  bool outOfRange = false;
  while (*p != '\0' && *p != '\'') {
    int width = plainWidth;
    long character;
    if (mbEncoding != kEncodingNone && (charClass(static_cast<unsigned char>(*p)) & mbFirstByte)) {
      character = multibyteValue(p);
      width = wideWidth;
      // A zero result after the first character neither shifts the value nor counts as a
      // character.
      if (character == 0 && characters > 0) continue;
    } else {
      bool is32Bits = false;
      bool failed = false;
      character = evaluateEscape(&p, wide, wideWidth, &is32Bits, &failed);
      if (failed) return NumberValue{0, -1};
      if (is32Bits) width = 32;
    }
    if (characters > 0) {
      // Shifting a 32-bit value by 32 is undefined in C++, so that width is handled apart. Bits
      // pushed out at the top are remembered: with 8-bit characters 'abcd' gives 0x61626364, and a
      // fifth character would push out 0x61.
      const bool lost = width >= 32 ? value != 0 : (value >> (32 - width)) != 0;
      value = width >= 32 ? 0 : value << width;
      outOfRange = outOfRange || lost;
    }
    value |= static_cast<uint32_t>(character);
    ++characters;
  }
  if (outOfRange) {
    // The number passed for %.0ld is zero, which prints nothing; it only fills the slot between
    // the token and the suffix.
    const char* format = wide ? "Wide character constant %s%.0ld%s is out of range"
                              : "Integer character constant %s%.0ld%s is out of range";
    if (!ifSkipping()) {
      reportError(format, token);
      return NumberValue{0, -1};
    }
    if (warnClass(kWarnQuiet)) reportWarning(format, token, 0, kNonEvaluatedSuffix);
  }
  if (characters > 1) {
    const char* format = wide && isStandardMode() ? "Multi-character wide character constant %s%.0ld%s isn't portable"
                                                  : "Multi-character or multi-byte character constant %s%.0ld%s isn't portable";
    const bool skipping = ifSkipping();
    if (skipping ? warnClass(kWarnQuiet) : warnClass(kWarnLimits)) {
      reportWarning(format, token, 0, skipping ? kNonEvaluatedSuffix : "");
    }
  }
  // With the top bit set the value stays positive where long has 64 bits, and the second member is
  // 0: four \377 characters give 4294967295. Smaller values go with 1, so '\377' is 255, not -1.
  const bool topBit = (value & 0x80000000u) != 0;
  return topBit ? NumberValue{static_cast<long>(value), 0} : NumberValue{static_cast<long>(static_cast<int32_t>(value)), 1};
}

}  // namespace quop
