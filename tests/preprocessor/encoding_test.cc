// Encoding names, multibyte runs, and backslash bytes inside multibyte characters.
#include <string>

#include "harness.h"
#include "preprocessor/encoding.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/run_state.h"
#include "preprocessor/token_scanner.h"

namespace quop_test {
namespace {

using namespace quop;

struct NameCase {
  const char* name;
  int kind;
  bool known;
  // Compared only if the name is known, so the 0 given for unknown names is a filler.
  int code;
};

TEST_F(PreprocessorTest, EncodingNamesSelectTheirCodes) {
  const NameCase cases[] = {
      {"ja_JP.eucJP", kEncodingByOption, true, kEncodingEucJp},
      {"UTF-8", kEncodingByOption, true, kEncodingUtf8},
      {"en_US.UTF-8", kEncodingByOption, true, kEncodingUtf8},
      {"C", kEncodingByOption, true, kEncodingNone},
      {"C.UTF-8", kEncodingByOption, true, kEncodingUtf8},
      {"zh_CN.GB2312", kEncodingByOption, true, kEncodingGb2312},
      {"en_US", kEncodingByOption, true, kEncodingNone},
      {"Shift_JIS", kEncodingByOption, true, kEncodingSjis},
      {"big5", kEncodingByOption, true, kEncodingBig5},
      {"iso-2022-jp", kEncodingByOption, true, kEncodingIso2022Jp},
      {"japanese", kEncodingByOption, false, 0},
      {"japanese", kEncodingByPragma, true, kEncodingSjis},
      {"klingon", kEncodingByOption, false, 0},
      {"averyveryverylongname", kEncodingByOption, false, 0},
  };
  for (const NameCase& c : cases) {
    // Starting again from no encoding keeps a code set by the previous case from passing for this
    // one.
    mbEncoding = kEncodingNone;
    const char* result = setEncoding(c.name, nullptr, c.kind);
    EXPECT_EQ(result != nullptr, c.known) << c.name;
    if (c.known) {
      EXPECT_EQ(mbEncoding, c.code) << c.name;
    }
  }
  // The messages of all cases pile up in the diagnostics, so they can be checked once after the
  // loop.
  EXPECT_NE(diagnostics().find("Unknown encoding: klingon\n"), std::string::npos);
  EXPECT_NE(diagnostics().find("Too long encoding name: averyveryverylongname\n"), std::string::npos);
}

struct RunCase {
  const char* label;
  const char* encoding;
  std::string bytes;  // the run, the first byte included
  int result;
  // Counts bytes with the first one included, even for a malformed run: the bad continuation case
  // stops at 1.
  size_t copied;
};

TEST_F(PreprocessorTest, MultibyteRunsAreCountedOrMarkedMalformed) {
  // The result counts characters, not bytes: the first case has one of two bytes and one of three,
  // giving 2 and 5. In the iso2022 case two three-byte escape sequences surround four bytes, so 10
  // bytes are copied for 2 characters.
  const RunCase cases[] = {
      {"utf8_two_chars", "utf8", "\xC3\xA9\xE2\x82\xAC", 2, 5},
      {"utf8_overlong", "utf8", "\xC1\x81", kMalformedRun, 1},
      {"utf8_surrogate", "utf8", "\xED\xA0\x80", kMalformedRun, 3},
      {"utf8_bad_continuation", "utf8", "\xC3" "A", kMalformedRun, 1},
      {"utf8_four_bytes", "utf8", "\xF0\x9F\x98\x80", 1, 4},
      {"sjis_backslash_second_byte", "sjis", "\x95\x5C", 1, 2},
      {"sjis_bad_second_byte", "sjis", "\x95\x20", kMalformedRun, 1},
      {"eucjp_pair", "eucjp", "\xA4\xA2\xA4\xA4", 2, 4},
      {"iso2022_two_chars", "iso2022jp", "\x1B$B\x30\x21\x30\x22\x1B(B", 2, 10},
  };
  for (const RunCase& c : cases) {
    ASSERT_NE(setEncoding(c.encoding, nullptr, kEncodingByOption), nullptr) << c.label;
    char out[32] = {};
    // The first byte is passed separately, as if already read, so the input starts at the second.
    const char* in = c.bytes.c_str() + 1;
    char* cursor = out;
    int result = readMultibyteRun(static_cast<unsigned char>(c.bytes[0]), in, cursor);
    EXPECT_EQ(result, c.result) << c.label;
    EXPECT_EQ(static_cast<size_t>(cursor - out), c.copied) << c.label;
  }
}

TEST_F(PreprocessorTest, MultibyteValuesOfCharacterConstants) {
  setEncoding("sjis", nullptr, kEncodingByOption);
  const char* sjis = "\x95\x5C";
  // The bytes are combined with the first one highest: 0x95 * 256 + 0x5C is 0x955C.
  EXPECT_EQ(multibyteValue(sjis), 0x955C);
  setEncoding("utf8", nullptr, kEncodingByOption);
  const char* utf8 = "\xC3\xA9";
  EXPECT_EQ(multibyteValue(utf8), 0xC3A9);
  setEncoding("C", nullptr, kEncodingByOption);
  const char* plain = "\xC3";
  // With no encoding a single byte is the value, and it must not turn negative where char is
  // signed.
  EXPECT_EQ(multibyteValue(plain), 0xC3);
}

TEST_F(PreprocessorTest, SecondByteBackslashIsNotASplice) {
  setEncoding("sjis", nullptr, kEncodingByOption);
  // In this encoding 0x5C, the code of a backslash, can be the second half of a character. The
  // answer is then 2, against 0 for the ordinary backslash after a.
  EXPECT_EQ(isSecondByteAt("\x95\x5C", 1), 2);
  EXPECT_EQ(isSecondByteAt("a\\", 1), 0);
  openSource("a=\x95\\\nb\n");
  // The backslash belongs to the character before it, so the two lines must stay separate.
  EXPECT_EQ(readAll(), "a=\x95\\\nb\n");
}

TEST_F(PreprocessorTest, SecondByteQuoteOrBackslashDoesNotEndAString) {
  setEncoding("sjis", nullptr, kEncodingByOption);
  // Read as an escape, the backslash would hide the closing quote and leave the string
  // unterminated.
  openSource("s=\"\x95\\\";\n");
  EXPECT_EQ(readAll(), "s=\"\x95\\\";\n");
  EXPECT_EQ(diagnostics(), "");
  auto tokens = scanAll("\"\x95\\\" x\n");
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0], std::make_pair(static_cast<int>(kTokenString), std::string("\"\x95\\\"")));
}

TEST_F(PreprocessorTest, WithoutAnEncodingABackslashByteSplices) {
  openSource("a=\x95\\\nb\n");
  // The counterpart of the sjis test: backslash and newline vanish and b joins the first line. The
  // expected literal is split because b would otherwise extend the hex escape.
  EXPECT_EQ(readAll(), "a=\x95" "b\n");
}

}  // namespace
}  // namespace quop_test
