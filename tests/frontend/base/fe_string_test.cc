/*
 * Pins down the string class, its builder and the formatting helpers by their edge cases: shared
 * empty text, embedded NULs, null pointers, refused ranges and growth of the buffer. A builder
 * collects text through chained appends and hands it over as an FeString through str() or by
 * conversion. Refused arguments are checked with failedCondition, which returns the text of the
 * failed check, so a changed condition in the class also changes the expectation here. The
 * capacity tests rely on exact numbers and must follow a change of the growth rule.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

#include "tests/support/assertion_capture.h"
#include "frontend/base/fe_string.h"

namespace norba {
namespace {

TEST(FeString, EmptyStringsShareOneTextAndNeverAllocate) {
  FeString defaulted;
  FeString fromEmpty("");
  FeString fromRange("abc", 0);
  FeString copy(fromEmpty);
  FeString assigned("x");
  assigned = "";
  for (const FeString* s : {&fromEmpty, &fromRange, &copy, &assigned}) {
    // Pointers are compared, not texts: equal addresses show that the empty strings, however they
    // were made, use one common buffer.
    EXPECT_EQ(s->c_str(), defaulted.c_str());
    EXPECT_TRUE(s->isEmpty());
  }
}

TEST(FeString, ConstructionEdgeCases) {
  EXPECT_STREQ(FeString::fromNullableCString(nullptr).c_str(), "(null)");
  // Three bytes are copied across the NUL, so index 2 holds 'b', yet length() counts up to the
  // first NUL and gives 1.
  FeString withNul("a\0b", 3);
  EXPECT_EQ(withNul.c_str()[2], 'b');
  EXPECT_EQ(withNul.length(), 1);
  // A negative length is refused by the check that otherwise accepts zero.
  EXPECT_EQ(failedCondition([] { FeString s("a", -1); }), "length == 0");
  EXPECT_EQ(failedCondition([] { FeString s(static_cast<const char*>(nullptr)); }),
            "src != NULL");
  FeString sized;
  // Room for four characters is made but no text is put there, so the measured length stays 0.
  sized.setLength(4);
  EXPECT_EQ(sized.length(), 0);
}

TEST(FeString, Substring) {
  const FeString s("hello");
  EXPECT_EQ(s.substring(0, 5), s);
  // A start at the very end is allowed for an empty piece, as 5 + 0 <= 5; the last case fails
  // because 1 + 5 = 6 exceeds 5.
  EXPECT_TRUE(s.substring(5, 0).isEmpty());
  EXPECT_STREQ(s.substring(1, 3).c_str(), "ell");
  EXPECT_EQ(failedCondition([&] { s.substring(1, 5); }),
            "startIndex >= 0 && len >= 0 && startIndex + len <= length()");
}

TEST(FeString, CompareIsUnsignedBytewise) {
  struct Case {
    const char* left;
    const char* right;
    int expected;
  };
  // The byte E9 counts as 233 and sorts after 'A' (65); as a signed char it would be negative and
  // sort before it.
  const Case cases[] = {
      {"a", "b", -1}, {"ab", "a", 1}, {"a", "a", 0}, {"\xE9", "A", 1}, {"", "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FeString(c.left).compare(c.right), c.expected) << c.left;
  // A null pointer compares like the empty text: equal to "" and less than "x".
  EXPECT_EQ(FeString("").compare(static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(FeString("x").compare(static_cast<const char*>(nullptr)), 1);
  EXPECT_TRUE(FeString("ab") == "ab");
  EXPECT_TRUE(FeString("ab") != FeString("abc"));
  FeString joined("ab");
  joined += "cd";
  EXPECT_STREQ((joined + FeString("!")).c_str(), "abcd!");
  EXPECT_TRUE(joined.contains('c'));
  EXPECT_FALSE(joined.contains('z'));
}

TEST(FeStringBuilder, GrowsByHalfOrToLengthPlusSpare) {
  FeStringBuilder sb;
  EXPECT_EQ(sb.capacity(), 31);
  EXPECT_EQ(sb.length(), 0);
  // Thirty characters and the closing NUL fill the 31 bytes exactly, so no growth is due yet.
  for (int i = 0; i < 30; i++) sb.appendChar('x');
  EXPECT_EQ(sb.capacity(), 31);
  sb.appendChar('y');
  EXPECT_EQ(sb.capacity(), 62);  // max(31 * 3 / 2, 31 + 31)
  EXPECT_EQ(sb.length(), 31);

  // A long append grows to its own length plus the spare room.
  FeStringBuilder big;
  const std::string text(100, 'z');
  big.append(text.c_str());
  // 100 + 31 = 131, which is more than the 46 that growing by half would give.
  EXPECT_EQ(big.capacity(), 131);
  EXPECT_EQ(std::string(big.c_str()), text);

  // Appending the builder's own text survives the reallocation.
  FeStringBuilder self("0123456789012345678901234567");
  // The 28 characters become 56. The source pointer lies in the buffer being replaced, so the old
  // bytes must stay readable until they are copied.
  self.append(self.c_str(), self.length());
  EXPECT_STREQ(self.c_str(), "01234567890123456789012345670123456789012345678901234567");
}

TEST(FeStringBuilder, NumberAndIndentAppends) {
  struct Case {
    FeString text;
    const char* expected;
  };
  // INT_MIN is the hard case for signed output, since its magnitude does not fit in an int; the
  // unsigned row is the largest 32-bit value.
  const Case cases[] = {
      {FeStringBuilder().appendInt(INT_MIN).str(), "-2147483648"},
      {FeStringBuilder().appendUnsigned(4294967295u).str(), "4294967295"},
      {FeStringBuilder().appendHex(255).str(), "0xFF"},
      {FeStringBuilder().appendDouble(2.5).str(), "2.5"},
      {FeStringBuilder("a").indent(0).str(), "a"},
      {FeStringBuilder("a").indent(3).str(), "a   "},
      {FeStringBuilder() << "n=" << 42 << ',' << FeString("s"), "n=42,s"},
      {intToFeString(-7), "-7"},
      {charToFeString('q'), "q"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.text.c_str(), c.expected);
  EXPECT_EQ(failedCondition([] { FeStringBuilder().indent(-1); }), "amt >= 0");
}

TEST(FeStringBuilder, AdjustEndAndAssign) {
  FeStringBuilder sb("abcdef");
  // The new end is given as a pointer into the buffer, and the text is closed there: two
  // characters past the start leaves "ab".
  sb.adjustEnd(sb.pchar() + 2);
  EXPECT_STREQ(sb.c_str(), "ab");
  EXPECT_EQ(sb.length(), 2);
  // The end must lie strictly below start plus capacity, because the closing NUL needs a byte of
  // its own.
  EXPECT_EQ(failedCondition([&] { sb.adjustEnd(sb.pchar() + sb.capacity()); }),
            "s <= newend && newend < s + size");
  // Assigning the builder's own text must leave it intact although source and target are the same
  // bytes.
  sb.assign(sb.c_str());
  EXPECT_STREQ(sb.c_str(), "ab");
  sb.assign("xyz");
  // Appending after assign shows that the end position follows the new text and not the old one.
  sb.appendChar('!');
  EXPECT_STREQ(sb.c_str(), "xyz!");
}

TEST(FeStringBuilder, ReadDelimitedStopsAtDelimiterAndConsumesIt) {
  std::istringstream in("ab;cd");
  FeStringBuilder sb;
  // Either character of the set ends the read. The semicolon is taken from the stream but not
  // stored, so the next character is 'c'.
  sb.readDelimited(in, ",;");
  EXPECT_STREQ(sb.c_str(), "ab");
  EXPECT_EQ(in.get(), 'c');

  std::istringstream all("x,y");
  FeString target("old");
  // Without delimiters the read goes on to the end of the stream, so the comma is ordinary text;
  // the old content of target is replaced.
  readDelimited(all, target, nullptr);
  EXPECT_STREQ(target.c_str(), "x,y");
}

TEST(FormatString, FormatsAnyLengthWithinItsBuffer) {
  EXPECT_STREQ(formatString("%s=%d", "x", 5).c_str(), "x=5");
  const std::string wide(5000, 'w');
  EXPECT_EQ(std::string(formatString("[%s]", wide.c_str()).c_str()), "[" + wide + "]");
  EXPECT_TRUE(formatString("%s", "").isEmpty());
}

}  // namespace
}  // namespace norba
