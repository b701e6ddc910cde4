/*
 * Exercises the text, escape, file and portability helpers, mostly by comparing results with
 * literal expected texts. Failures are checked through the exception or assertion they raise, down
 * to the exact message, so rewording a message breaks these tests. The file tests write below
 * gtest's temporary directory and use what earlier steps in the same test created there.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/support/assertion_capture.h"
#include "frontend/base/file_utils.h"
#include "frontend/base/portability.h"
#include "frontend/base/text_utils.h"
#include "frontend/base/token_splitter.h"

namespace norba {
namespace {

// Takes a plain function pointer, so the lambdas passed in can capture nothing. An exception other
// than xFormat passes through and fails the calling test.
std::string formatErrorOf(void (*f)()) {
  try {
    f();
  } catch (const xFormat& x) {
    return x.condition.c_str();
  }
  return "<no error>";
}

TEST(TokenSplitter, SkipsEmptyPieces) {
  TokenSplitter none("", ",");
  EXPECT_EQ(none.tokc(), 0);
  EXPECT_EQ(none.getTokensArray(), nullptr);
  // The unsigned casts in the condition make one comparison cover both ends: a negative index
  // would turn into a huge number and fail too.
  EXPECT_EQ(failedCondition([&] { none.tokenAt(0); }), "(unsigned)which < (unsigned)_tokc");
  EXPECT_EQ(TokenSplitter(",,,", ",").tokc(), 0);

  // Empty pieces are dropped but offsets still refer to the original text: "bc" starts at index 4.
  // join puts its own separator between pieces, while reassemble copies the original stretch, so
  // both commas survive. Both take an inclusive last index.
  const char* text = ",a,,bc,d,";
  TokenSplitter t(text, ",");
  ASSERT_EQ(t.tokc(), 3);
  EXPECT_STREQ(t[1], "bc");
  EXPECT_EQ(t.offset(1), 4);
  EXPECT_STREQ(t.join(0, 2, "+").c_str(), "a+bc+d");
  EXPECT_STREQ(t.reassemble(0, 1, text).c_str(), "a,,bc");
}

TEST(TextFunctions, WordsAndPrefixes) {
  struct Case {
    FeString actual;
    const char* expected;
  };
  // Some rules are easy to miss: replaceAll does not search its own replacement text, a hyphen at
  // either end of a range list stands for itself, translateChars leaves characters without a
  // counterpart alone (b and c here), and the path functions ignore a trailing slash.
  const Case cases[] = {
      {pluralForm(1, "fly"), "fly"},
      {pluralForm(0, "was"), "were"},
      {pluralForm(2, "day"), "daies"},
      {pluralForm(2, "file"), "files"},
      {countWithNoun(3, "error"), "3 errors"},
      {indefiniteArticle("apple"), "an apple"},
      {indefiniteArticle("mvp"), "an mvp"},
      {indefiniteArticle("tree"), "a tree"},
      {trimWhitespace("  \t a b \n"), "a b"},
      {stripTrailingNewline("line\n"), "line"},
      {stripTrailingNewline("line"), "line"},
      {replaceAll("aaa", "a", "ba"), "bababa"},
      {expandRanges("a-d-"), "abcd-"},
      {expandRanges("-a"), "-a"},
      {toUpperCase("mixed Case 1"), "MIXED CASE 1"},
      {translateChars("abc", "a-c", "x"), "xbc"},
      {pathBaseName("/usr/lib/"), "lib"},
      {pathBaseName("file.c"), "file.c"},
      {pathDirName("/usr/lib/"), "/usr"},
      {pathDirName("/usr"), "/"},
      {pathDirName("file.c"), "."},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.actual.c_str(), c.expected);
  EXPECT_TRUE(hasPrefix("prefix", "pre"));
  EXPECT_FALSE(hasSuffix("x", "xx"));
  EXPECT_EQ(std::string(copyToStaticBuffer(std::string(250, 'c').c_str())), std::string(200, 'c'));
  EXPECT_EQ(formatErrorOf([] { expandRanges("z-a"); }),
            "range specification with wrong collation order");
}

TEST(Escapes, EncodeAndParseQuoted) {
  EXPECT_STREQ(encodeWithEscapes("a\n\"\x01", 4).c_str(), "a\\n\\\"\\x01");
  EXPECT_STREQ(quoteAndEscape("t\tx").c_str(), "\"t\\tx\"");

  struct Case {
    const char* quoted;
    const char* decoded;
  };
  // Hex 41 and octal 101 are both 'A', and an unknown escape such as \q yields the letter itself.
  // A backslash before a newline swallows the newline and the blanks that follow. The text with \0
  // is compared as a C string, so the check ends at that zero byte.
  const Case cases[] = {
      {"\"plain\"", "plain"},
      {"\"a\\x41\\101\\q\"", "aAAq"},
      {"\"ab\\0cd\"", "ab"},
      {"\"x\\\n  \ty\"", "xy"},
  };
  for (const Case& c : cases) EXPECT_STREQ(parseQuotedString(c.quoted).c_str(), c.decoded);

  EXPECT_EQ(formatErrorOf([] { parseQuotedString("\"a\nb\""); }),
            "unescaped newline (unterminated string)");
  EXPECT_EQ(formatErrorOf([] { parseQuotedString("noquotes"); }),
            "quoted string is missing quotes: noquotes");
  EXPECT_EQ(formatErrorOf([] { parseQuotedString("\"a\"b\""); }), "unescaped delimiter (\")");
  EXPECT_EQ(formatErrorOf([] { parseQuotedString("\"\\xg\""); }), "invalid hex (\\x) escape");
  EXPECT_EQ(formatErrorOf([] { parseQuotedString("\"\\x 1\""); }),
            "whitespace following hex (\\x) escape");
  ByteArray bytes;
  EXPECT_EQ(formatErrorOf([] {
              ByteArray b;
              decodeEscapes(b, "ab\\", '"', false);
            }),
            "backslash at end of string");
}

TEST(Files, WriteReadAndLongLines) {
  const std::string path = testing::TempDir() + "norba_text_utils.txt";
  const std::string longLine(300, 'L');
  writeStringToFile((longLine + "\nshort\n").c_str(), path.c_str());
  EXPECT_EQ(std::string(readStringFromFile(path.c_str()).c_str()), longLine + "\nshort\n");

  FILE* fp = openFileOrThrow(path.c_str(), "r");
  ScopedFileCloser closer(fp);
  FeString line;
  ASSERT_TRUE(readLine(line, fp));
  EXPECT_EQ(std::string(line.c_str()), longLine + "\n");
  ASSERT_TRUE(readLine(line, fp));
  EXPECT_STREQ(line.c_str(), "short\n");
  EXPECT_FALSE(readLine(line, fp));
  removeFile(path.c_str());

  try {
    readStringFromFile("/nonexistent/dir/file");
    FAIL();
  } catch (const XOpenEx& x) {
    EXPECT_STREQ(x.mode.c_str(), "r");
    EXPECT_STREQ(x.msg.c_str(),
                 "failed to open file \"/nonexistent/dir/file\" for reading: "
                 "No such file or directory");
  }
}

TEST(Portability, PathsAndEstimates) {
  const std::string root = testing::TempDir() + "norba_ensure";
  const std::string deep = root + "/a/b";
  // With false, the last component counts as a file name: the directories up to b are made,
  // file.txt is not.
  EXPECT_TRUE(ensurePath((deep + "/file.txt").c_str(), false));
  EXPECT_TRUE(isDirectory(deep.c_str()));
  EXPECT_FALSE(fileOrDirectoryExists((deep + "/file.txt").c_str()));
  int entries = 0;
  applyToDirContents((root + "/a").c_str(), [](const char* name, void* extra) {
    if (name[0] != '.') ++*static_cast<int*>(extra);
    return true;
  }, &entries);
  EXPECT_EQ(entries, 1);

  const char* failedCall = nullptr;
  // A static variable can be used in the lambda without a capture; the local failedCall could not.
  static const char** sink = &failedCall;
  setPortabilityFailHandler([](const char* call, const char*) { *sink = call; });
  EXPECT_FALSE(removeFile((root + "/missing").c_str()));
  EXPECT_STREQ(failedCall, "unlink");
  // Must be reset before returning, since the handler writes through the address of a local
  // variable.
  setPortabilityFailHandler(nullptr);

  // "12345-abc" has 9 characters, so an estimate that leaves room for the terminator is at least
  // 10.
  EXPECT_GE(nprintf("%d-%s", 12345, "abc"), 10);
  char user[4];
  getCurrentUsername(user, sizeof user);
  EXPECT_STREQ(user, "(un");
  EXPECT_FALSE(hasSystemCryptoRandom());
  EXPECT_THROW(getSystemCryptoRandom(), XFatal);
}

}  // namespace
}  // namespace norba
