/*
 * Turns the spelling of C integer, floating and character constants into numbers. Each reader
 * first matches the whole text against the form of its constant, then converts the digits, and
 * answers false for a wrong form or a value out of range. The result counts only when the answer
 * is true. Suffixes are accepted but not reported, so a caller that needs the constant's type must
 * look at the text itself.
 */
#include "engine/codereader/c_literals.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>

#include <boost/regex.hpp>

#include "engine/ir/speed_shortcuts.h"

namespace DVIR {
namespace {

// The prefix and digits of an integer constant, then its suffix.
const boost::regex& integerForm() {
  static const boost::regex form("(0[xX][0-9a-fA-F]+|0[0-7]*|[1-9][0-9]*)([uU](ll|LL|l|L)?|(ll|LL|l|L)[uU]?)?");
  return form;
}

// Decimal and hexadecimal floating constants; a hexadecimal one needs its
// binary exponent.
const boost::regex& floatingForm() {
  // Group 1 is a decimal number, group 2 a hexadecimal one without its 0x. Both leave out the
  // suffix, because std::from_chars takes neither prefix nor suffix.
  static const boost::regex form(
      "(?:((?:[0-9]+\\.[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?|[0-9]+[eE][+-]?[0-9]+)"
      "|0[xX]((?:[0-9a-fA-F]+\\.?[0-9a-fA-F]*|\\.[0-9a-fA-F]+)[pP][+-]?[0-9]+))"
      "[fFlL]?");
  return form;
}

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Digits, ".", digits and an optional suffix: the form that most constants of
// the generated code have, read without the pattern. length is that of the
// number without its suffix.
bool isPlainDecimal(const std::string& text, std::size_t& length) {
  std::size_t end = text.size();
  if (end > 0 && (text[end - 1] == 'f' || text[end - 1] == 'F' || text[end - 1] == 'l' || text[end - 1] == 'L')) {
    --end;
  }
  std::size_t at = 0;
  while (at < end && isDecimalDigit(text[at])) ++at;
  // Needs a digit before the point: 1.5f gives length 3 and 2. passes, while .5 and 1e3 are left
  // to the pattern.
  if (at == 0 || at == end || text[at] != '.') return false;
  ++at;
  while (at < end && isDecimalDigit(text[at])) ++at;
  if (at != end) return false;
  length = end;
  return true;
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool readCIntegerLiteral(const std::string& text, std::uint64_t& value) {
  boost::smatch parts;
  if (!boost::regex_match(text, parts, integerForm())) return false;
  const std::string digits = parts[1];
  int base = 10;
  std::size_t start = 0;
  // 0x1F is read from its third character in base 16, 017 from its second in base 8 as 15. A lone
  // 0 stays decimal.
  if (digits.size() > 1 && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    start = 2;
  } else if (digits.size() > 1 && digits[0] == '0') {
    base = 8;
    start = 1;
  }
  const char* first = digits.data() + start;
  const char* last = digits.data() + digits.size();
  const std::from_chars_result read = std::from_chars(first, last, value, base);
  // A value beyond 64 bits fails here with an error code.
  return read.ec == std::errc() && read.ptr == last;
}

bool readCFloatingLiteral(const std::string& text, double& value) {
  std::string number;
  bool hexadecimal = false;
  std::size_t length = 0;
  // Both ways pass the same digits on, so the switch affects the speed and not the value.
  if (speedShortcutsOn && isPlainDecimal(text, length)) {
    number.assign(text, 0, length);
  } else {
    boost::smatch parts;
    if (!boost::regex_match(text, parts, floatingForm())) return false;
    hexadecimal = !parts[1].matched;
    number = hexadecimal ? parts[2] : parts[1];
  }
  const char* last = number.data() + number.size();
  const std::from_chars_result read = std::from_chars(
      number.data(), last, value, hexadecimal ? std::chars_format::hex : std::chars_format::general);
  return read.ec == std::errc() && read.ptr == last;
}

bool readCCharacterLiteral(const std::string& text, std::int64_t& value) {
  if (text.size() < 3 || text.front() != '\'' || text.back() != '\'') return false;
  const std::string body = text.substr(1, text.size() - 2);
  long code = 0;
  std::size_t used = 0;
  if (body[0] != '\\') {
    code = static_cast<unsigned char>(body[0]);
    used = 1;
  } else if (body.size() >= 2) {
    // The two tables are matched by position and must keep the same order.
    static const std::string simple = "'\"?\\abfnrtv";
    static const char simpleValues[] = {'\'', '"', '?', '\\', '\a', '\b', '\f', '\n', '\r', '\t', '\v'};
    const std::size_t at = simple.find(body[1]);
    if (at != std::string::npos) {
      code = static_cast<unsigned char>(simpleValues[at]);
      used = 2;
    } else if (body[1] == 'x') {
      used = 2;
      // Stopping once the code exceeds 0xFF keeps it from overflowing; the check at the end then
      // refuses it.
      while (used < body.size() && hexDigitValue(body[used]) >= 0 && code <= 0xFF) {
        code = code * 16 + hexDigitValue(body[used++]);
      }
      if (used == 2) return false;
    } else if (body[1] >= '0' && body[1] <= '7') {
      used = 1;
      // Takes at most three octal digits, at positions 1 to 3: \101 is 65, and \400 is 256 and
      // refused below.
      while (used < body.size() && used < 4 && body[used] >= '0' && body[used] <= '7') {
        code = code * 8 + (body[used++] - '0');
      }
    }
  }
  // An unknown escape leaves used at 0, and a second character leaves it short of the size. Codes
  // from 128 up then become negative: \xFF gives -1.
  if (used == 0 || used != body.size() || code > 0xFF) return false;
  // A plain char is signed on the targets of the generated code.
  value = code > 0x7F ? code - 0x100 : code;
  return true;
}

}  // namespace DVIR
