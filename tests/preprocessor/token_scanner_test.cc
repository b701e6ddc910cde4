// Preprocessing tokens: every literal and number form, operators, digraphs and modes.
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "preprocessor/encoding.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/run_state.h"
#include "preprocessor/token_scanner.h"

namespace quop_test {
namespace {

using namespace quop;
using Tokens = std::vector<std::pair<int, std::string>>;

// Short names keep the tables below readable. They are int because the first half of a Tokens pair
// is an int.
constexpr int NAM = kTokenName, NUM = kTokenNumber, STR = kTokenString, WSTR = kTokenWideString,
              CHR = kTokenChar, WCHR = kTokenWideChar, OPE = kTokenOperator, SPE = kTokenSpecial;

// One text and the tokens it must give in one mode. The label becomes part of the test's name, so
// it may hold only letters, digits and underscores and must be unique.
struct ScanCase {
  const char* label;
  int mode;
  const char* text;
  Tokens tokens;
};

class Scanning : public PreprocessorTest, public ::testing::WithParamInterface<ScanCase> {};

TEST_P(Scanning, SplitsIntoTokens) {
  const ScanCase& c = GetParam();
  // The mode is set before scanning because the same text can split differently: "0x1e+5" is one
  // number in the standard mode and three tokens in the old one.
  setMode(c.mode);
  EXPECT_EQ(scanAll(c.text), c.tokens);
}

// The longest match wins from the left, so "a+++b" gives ++ and then +. The old mode takes a sign
// only after a decimal exponent, keeping "1.5e+3" whole, and it ends a number at a second dot, so
// "3.5.1" becomes 3.5 and .1. Outside a #define "##" is two tokens, and ".." is two because only
// three dots form an operator.
const ScanCase kScanCases[] = {
    {"maximal_munch", kModeStandard, "a+++b\n", {{NAM, "a"}, {OPE, "++"}, {OPE, "+"}, {NAM, "b"}}},
    {"pp_number_with_exponent_sign", kModeStandard, "0x1e+5\n", {{NUM, "0x1e+5"}}},
    {"kr_number_stops_at_sign", kModeKR, "0x1e+5\n", {{NUM, "0x1e"}, {OPE, "+"}, {NUM, "5"}}},
    {"numbers", kModeStandard, "1.5e-3f .5 12UL 0777 1..2\n",
     {{NUM, "1.5e-3f"}, {NUM, ".5"}, {NUM, "12UL"}, {NUM, "0777"}, {NUM, "1..2"}}},
    {"kr_numbers", kModeKR, "12L 1.5e+3 0x1fL 3.5.1\n",
     {{NUM, "12L"}, {NUM, "1.5e+3"}, {NUM, "0x1fL"}, {NUM, "3.5"}, {NUM, ".1"}}},
    {"literals", kModeStandard, "\"a\\\"b\" L\"w\" 'c' L'x' '\\'' \"\"\n",
     {{STR, "\"a\\\"b\""}, {WSTR, "L\"w\""}, {CHR, "'c'"}, {WCHR, "L'x'"}, {CHR, "'\\''"}, {STR, "\"\""}}},
    {"kr_has_no_wide_literals", kModeKR, "L\"w\"\n", {{NAM, "L"}, {STR, "\"w\""}}},
    {"identifiers", kModeStandard, "_x9 Ab$c\n", {{NAM, "_x9"}, {NAM, "Ab"}, {SPE, "$"}, {NAM, "c"}}},
    {"operators", kModeStandard, "<<= >>= -> ... != && || ## #\n",
     {{OPE, "<<="}, {OPE, ">>="}, {OPE, "->"}, {OPE, "..."}, {OPE, "!="}, {OPE, "&&"}, {OPE, "||"},
      {OPE, "#"}, {OPE, "#"}, {OPE, "#"}}},
    {"two_dots", kModeStandard, "..x\n", {{OPE, "."}, {OPE, "."}, {NAM, "x"}}},
    {"other_characters", kModeStandard, "@ `\n", {{SPE, "@"}, {SPE, "`"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Scanning, ::testing::ValuesIn(kScanCases),
                         [](const ::testing::TestParamInfo<ScanCase>& info) { return info.param.label; });

// The three flags are the state the scanner runs in, and `code` is what it must leave in
// operatorCode.
struct OperatorCase {
  const char* text;
  bool inDefine;
  bool digraphs;
  bool cplus;
  int code;
};

TEST_F(PreprocessorTest, OperatorCodes) {
  // The same spelling can have several codes. "#" is an ordinary operator outside a #define and
  // the stringizing one inside it, and "%:" changes in the same way from a digraph code to
  // kOpStringize.
  const OperatorCase cases[] = {
      {"(", false, false, false, kOpLParen}, {"<=", false, false, false, kOpLe},
      {"<<", false, false, false, kOpShl},    {"<<=", false, false, false, kOpOther3},
      {"+=", false, false, false, kOpOther2}, {"&&", false, false, false, kOpAndAnd},
      {"?", false, false, false, kOpQuestion}, {"...", false, false, false, kOpEllipsis},
      {"#", false, false, false, kOpOther1},  {"#", true, false, false, kOpStringize},
      {"##", true, false, false, kOpConcat},  {"->*", false, false, true, kOpOther3},
      {"::", false, false, true, kOpOther2},  {"<:", false, true, false, kOpDigraphLBracket},
      {"%>", false, true, false, kOpDigraphRBrace}, {"%:", false, true, false, kOpDigraphSharp},
      {"%:%:", false, true, false, kOpDigraphConcat}, {"%:", true, true, false, kOpStringize},
      {"%:%:", true, true, false, kOpConcat},
  };
  for (const OperatorCase& c : cases) {
    // Each case sets all three switches, so nothing carries over from the case before.
    run.inDefine = c.inDefine;
    options.digraphs = c.digraphs;
    options.cplusValue = c.cplus ? 1 : 0;
    Tokens tokens = scanAll(std::string(c.text) + "\n");
    // operatorCode is a single variable, so its value belongs to this text only if the text gave
    // exactly one token.
    ASSERT_EQ(tokens.size(), 1u) << c.text;
    EXPECT_EQ(tokens[0].second, c.text);
    EXPECT_EQ(operatorCode, c.code) << c.text;
  }
}

TEST_F(PreprocessorTest, DigraphTextIsKeptInsideDefine) {
  options.digraphs = 1;
  run.inDefine = 1;
  Tokens tokens = scanAll("a %:%: b\n");
  ASSERT_EQ(tokens.size(), 3u);
  // The spelling survives even though OperatorCodes expects the same code for it as for "##" in
  // this state.
  EXPECT_EQ(tokens[1], std::make_pair(static_cast<int>(OPE), std::string("%:%:")));
}

TEST_F(PreprocessorTest, OctalDigitWarningInKrMode) {
  setMode(kModeKR);
  // 8 and 9 are not octal digits, but the number still comes out as one token.
  Tokens tokens = scanAll("089\n");
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].second, "089");
  EXPECT_NE(diagnostics().find("Illegal digit in octal number \"089\""), std::string::npos);
}

TEST_F(PreprocessorTest, UniversalCharacterNamesReadFromAFile) {
  options.c99OrCplus = 1;
  // The first name is a letter and joins the x after it in one identifier. The second stands for
  // plain A, which may not be written this way, yet its text is kept. The third breaks off at z,
  // which is no hexadecimal digit.
  openSource("\\u00e9x \\u0041 \\u00zz\n");
  char buffer[256];
  std::vector<std::string> texts;
  for (int c = skipBlanks(); c != '\n' && c != 0; c = skipBlanks()) {
    char* out = buffer;
    // The scanner gets the first character already read and moves `out` to the end of the token,
    // so the text runs from `buffer` to `out`. The last argument is the limit for writing.
    scan_token(c, &out, buffer + sizeof buffer - 1);
    texts.emplace_back(buffer, out);
  }
  // At least two, because the test does not fix what the malformed third sequence splits into.
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0], "\\u00e9x");
  EXPECT_EQ(texts[1], "\\u0041");
  EXPECT_NE(diagnostics().find("UCN cannot specify the value \"00000041\""), std::string::npos);
  EXPECT_NE(diagnostics().find("Illegal UCN sequence"), std::string::npos);
}

TEST_F(PreprocessorTest, TooLongIdentifierIsTruncated) {
  // The 76 characters beyond 1024 are dropped and do not start a second token.
  Tokens tokens = scanAll(std::string(1100, 'i') + "\n");
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_EQ(tokens[0].second.size(), 1024u);
  EXPECT_NE(diagnostics().find("Too long identifier truncated"), std::string::npos);
}

TEST_F(PreprocessorTest, TokenOverflowingItsBufferIsFatal) {
  // The literal has 52 characters with its quotes, against a limit of 7. Unlike a long identifier,
  // it is not cut short: the run ends with an exception.
  pushText(("\"" + std::string(50, 'x') + "\"\n").c_str(), "t");
  char buffer[8];
  char* out = buffer;
  int c = get_ch();
  EXPECT_THROW(scan_token(c, &out, buffer + sizeof buffer - 1), FatalRunError);
  EXPECT_NE(diagnostics().find("Too long quotation"), std::string::npos);
}

// `cleaned` is the whole text that must come out, and `message` need only occur somewhere in the
// diagnostics.
struct QuotationCase {
  const char* label;
  const char* text;
  bool assembler;
  const char* cleaned;
  const char* message;
};

// Literals are checked when the line cleaner copies them.
TEST_F(PreprocessorTest, QuotationDiagnostics) {
  // What is an error in C is a warning in assembler source. In C the whole line is skipped,
  // leaving nothing, while assembler source keeps it. An open string there takes in the next line,
  // and the line end between them becomes the two characters \n inside the literal.
  const QuotationCase cases[] = {
      {"empty_char", "'' x\n", false, "", "error: Empty character constant '', skipped the line"},
      {"empty_char_assembler", "'' x\n", true, "'' x\n", "warning: Empty character constant ''"},
      {"unterminated_char", "'ab\n", false, "", "error: Unterminated character constant 'ab, skipped the line"},
      {"unterminated_char_assembler", "'ab\n", true, "'ab\n", "warning: Unterminated character constant 'ab"},
      {"unterminated_string", "\"ab\n", false, "", "error: Unterminated string literal, skipped the line"},
      {"assembler_string_continues", "\"ab\ncd\" x\n", true, "\"ab\\ncd\" x\n",
       "warning: Unterminated string literal, catenated to the next line"},
  };
  for (const QuotationCase& c : cases) {
    useMemoryBuffers(true);
    options.assemblerSource = c.assembler;
    openSource(c.text, std::string(c.label) + ".c");
    EXPECT_EQ(readAll(), c.cleaned) << c.label;
    EXPECT_NE(diagnostics().find(c.message), std::string::npos) << c.label << ": " << diagnostics();
  }
}

TEST_F(PreprocessorTest, DollarWarningAtMostOncePerProcess) {
  options.dollarInNames = 1;
  // Without this step a dollar sign is a token of its own, as the "identifiers" case above shows.
  markDollarAsLetter();
  EXPECT_EQ(scanAll("a$b\n"), (Tokens{{NAM, "a$b"}}));
  scanAll("c$d\n");
  const std::string text = diagnostics();
  // Equal positions mean one warning or none. None is possible when an earlier test in the same
  // process has already brought it out.
  EXPECT_EQ(text.find("'$' in identifier"), text.rfind("'$' in identifier"));
}

TEST_F(PreprocessorTest, CppAlternativeOperatorNames) {
  EXPECT_EQ(cppOperatorNameCode("and"), kOpAndAnd);
  EXPECT_EQ(cppOperatorNameCode("not_eq"), kOpNe);
  EXPECT_EQ(cppOperatorNameCode("xor_eq"), kOpOther2);
  // The whole name has to match, so a longer word that starts with "and" gives 0.
  EXPECT_EQ(cppOperatorNameCode("andy"), 0);
}

}  // namespace
}  // namespace quop_test
