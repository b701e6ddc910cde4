// Logical lines: splices, trigraphs, digraphs, comments, and what the end of a file leaves.
#include <string>

#include "harness.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/run_state.h"

namespace quop_test {
namespace {

using namespace quop;

// Checks how raw source bytes become the characters that get_ch() hands out. Two tables drive most
// of it: one for splices, trigraphs, digraphs, comments and file ends under chosen modes and
// switches, the other for NUL bytes. Their tests open a source, read until the input is exhausted,
// and compare the cleaned text and the diagnostics. The separate tests at the end cover
// line-length limits, CR+LF conversion, kept spaces and the stack of input frames.
struct LineCase {
  const char* label;
  int mode;
  bool trigraphs;
  bool digraphs;
  // Question marks are written as \? so that the C++ compiler cannot take them for a trigraph
  // itself; "?\?=" reaches the reader as two question marks and "=".
  const char* source;
  const char* cleaned;       // every character get_ch returns
  const char* warningPart;   // a text the diagnostics must hold, or "" for none at all
};

class LogicalLines : public PreprocessorTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LogicalLines, ReadsCleanedText) {
  const LineCase& c = GetParam();
  setMode(c.mode);
  // Set after the mode, so that the row's own switches are the ones in force while the source is
  // read.
  options.trigraphs = c.trigraphs;
  options.digraphs = c.digraphs;
  openSource(c.source);
  EXPECT_EQ(readAll(), c.cleaned);
  if (c.warningPart[0] == '\0') {
    EXPECT_EQ(diagnostics(), "");
  } else {
    EXPECT_NE(diagnostics().find(c.warningPart), std::string::npos) << diagnostics();
  }
}

// In "  a \t  b  " the leading blanks stay, the inner run becomes one space and the trailing
// blanks go. A comment counts as such a blank, except in kModeOldPrep, where it leaves the byte
// 0x1F; that literal is split because a following "b" would otherwise join the hexadecimal escape.
// Of three question marks before "=", the last two form the trigraph and the first remains. "%:%:"
// counts as two digraphs, which makes 6 in its row. An unterminated string drops its line together
// with the newline.
const LineCase kLineCases[] = {
    {"splice", kModeStandard, false, false, "int a\\\nb;\n", "int ab;\n", ""},
    {"splice_then_line", kModeStandard, false, false, "x \\\n  y\nz\n", "x y\nz\n", ""},
    {"splice_at_end_of_file", kModeStandard, false, false, "x\\\n", "x\n", "End of input with \\, deleted the \\"},
    {"no_splice_in_kr_mode", kModeKR, false, false, "a\\\nb\n", "a\\\nb\n", ""},
    {"trigraph_sharp_starts_line", kModeStandard, true, false, "?\?=define X\n", "#define X\n", "1 trigraph(s) converted"},
    {"trigraph_run_of_question_marks", kModeStandard, true, false, "?\?\?=\n", "?#\n", "1 trigraph(s) converted"},
    {"trigraph_splice", kModeStandard, true, false, "a?\?/\nb\n", "ab\n", "1 trigraph(s) converted"},
    {"trigraphs_off", kModeStandard, false, false, "?\?=\n", "?\?=\n", ""},
    {"digraphs_post_standard", kModePostStd, false, true, "%:%: <: :> <% %>\n", "## [ ] { }\n", "6 digraph(s) converted"},
    {"comment_becomes_space", kModeStandard, false, false, "a/* x */b\n", "a b\n", ""},
    {"comment_across_lines", kModeStandard, false, false, "a /* x\n y */ b\nc\n", "a b\nc\n", ""},
    {"line_comment", kModeStandard, false, false, "a // c */\nb\n", "a\nb\n", "Parsed \"//\" as comment"},
    {"old_prep_comment_marker", kModeOldPrep, false, false, "a/**/b\n", "a\x1F" "b\n", ""},
    {"white_space_squeezed", kModeStandard, false, false, "  a \t  b  \n", "  a b\n", ""},
    {"no_final_newline", kModeStandard, false, false, "x", "x\n", "End of input with no newline, supplemented newline"},
    {"no_final_newline_old_prep", kModeOldPrep, false, false, "x", "x\n", ""},
    {"unterminated_comment", kModeStandard, false, false, "a /* x\n", "a\n", "End of input with unterminated comment, terminated the comment"},
    {"nested_comment_opener", kModeStandard, false, false, "/* /* */a\n", " a\n", "\"/*\" within comment"},
    {"string_keeps_comment_text", kModeStandard, false, false, "s=\"/*x*/\";\n", "s=\"/*x*/\";\n", ""},
    {"unterminated_string_skips_line", kModeStandard, false, false, "s=\"abc\nn\n", "n\n", "Unterminated string literal, skipped the line"},
    {"control_character_dropped", kModeStandard, false, false, "a\x01" "b\n", "ab\n", "Illegal control character 0x1, skipped the character"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LogicalLines, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.label; });

struct NulCase {
  const char* label;
  // A std::string and not a character pointer, because the text contains NUL bytes and a pointer
  // would lose everything after the first.
  std::string source;
  const char* cleaned;
  const char* diagnostic;  // a text the diagnostics must hold
};

class NulBytes : public PreprocessorTest, public ::testing::WithParamInterface<NulCase> {};

// A NUL byte is read as white space and never ends a line early; one that may lie within a
// literal (a quotation mark comes before it on its logical line) is an error. Either way the
// diagnostic names the file and the physical line.
TEST_P(NulBytes, AreReadAsSpacesWithoutLosingText) {
  const NulCase& c = GetParam();
  openSource(c.source);
  EXPECT_EQ(readAll(), c.cleaned);
  EXPECT_NE(diagnostics().find(c.diagnostic), std::string::npos) << diagnostics();
  // A NUL byte taken for the end of the buffer would bring up one of the "End of input" messages,
  // so their absence shows that reading went on to the real end.
  EXPECT_EQ(diagnostics().find("End of input"), std::string::npos) << diagnostics();
}

using namespace std::string_literals;
const NulCase kNulCases[] = {
    {"in_a_comment", "int a; /* x \0 y */ int b;\nint c;\n"s, "int a; int b;\nint c;\n",
     "src.c:1: warning: Read 1 NUL byte(s) as white space"},
    {"between_tokens", "a\n\nb\0\0c\n"s, "a\n\nb c\n", "src.c:3: warning: Read 2 NUL byte(s) as white space"},
    {"in_a_comment_across_lines", "/* a\n\0 */ b\n"s, " b\n", "src.c:2: warning: Read 1 NUL byte(s) as white space"},
    {"in_a_literal", "s = \"a\0b\";\nt;\n"s, "s = \"a b\";\nt;\n",
     "src.c:1: error: NUL byte at column 7 after a quotation mark, possibly within a literal"},
    {"in_a_spliced_literal", "c = '\\\n\0';\n"s, "c = ' ';\n",
     "src.c:2: error: NUL byte at column 1 after a quotation mark"},
};

INSTANTIATE_TEST_SUITE_P(Cases, NulBytes, ::testing::ValuesIn(kNulCases),
                         [](const ::testing::TestParamInfo<NulCase>& info) { return info.param.label; });

TEST_F(PreprocessorTest, CrLfIsConvertedWithOneWarningPerProcess) {
  openSource("a\r\nb\r\n");
  EXPECT_EQ(readAll(), "a\nb\n");
  const std::string first = diagnostics();
  openSource("c\r\n", "second.c");
  EXPECT_EQ(readAll(), "c\n");
  // The second file has the same line ends, yet nothing may be added to the diagnostics.
  EXPECT_EQ(diagnostics(), first);
  size_t warnings = 0;
  for (size_t at = 0; (at = first.find("Converted [CR+LF] to [LF]", at)) != std::string::npos; ++at) ++warnings;
  // At most one and not exactly one, because an earlier test in the same process may already have
  // used up the warning.
  EXPECT_LE(warnings, 1u);
}

TEST_F(PreprocessorTest, OverlongPhysicalLineIsFatal) {
  // One physical line without a newline. The message is in the diagnostics by the time the
  // exception leaves readAll(), so it can be checked after the throw.
  openSource(std::string(65535, 'a'));
  EXPECT_THROW(readAll(), FatalRunError);
  EXPECT_NE(diagnostics().find("fatal error: Too long source line"), std::string::npos);
}

TEST_F(PreprocessorTest, OverlongLogicalLineIsFatal) {
  // Each half stays below the length that fails as a physical line; the 80000 characters joined by
  // the splice are what exceeds the limit.
  std::string half(40000, 'a');
  openSource(half + "\\\n" + half + "\n");
  EXPECT_THROW(readAll(), FatalRunError);
  EXPECT_NE(diagnostics().find("fatal error: Too long logical line"), std::string::npos);
}

TEST_F(PreprocessorTest, KeptSpacesTurnCommentsIntoSpaces) {
  run.keepSpacesNow = 1;
  openSource("a/*12*/\tb\n");
  EXPECT_EQ(readAll(), "a      \tb\n");
}

TEST_F(PreprocessorTest, UngetPastTheBufferStartIsFatal) {
  // Nothing has been read from the pushed text yet, so there is no character to step back to. The
  // call must throw and not move in front of the buffer.
  pushText("x\n", "t");
  EXPECT_THROW(unget_ch(), FatalRunError);
}

TEST_F(PreprocessorTest, PushedTextIsReadBeforeTheFileBelowIt) {
  openSource("after\n");
  EXPECT_EQ(get_ch(), 'a');
  pushText("in", "t");
  // The file frame keeps its position under the pushed one: 'a' was already taken, "in" comes
  // next, and then the file goes on with "fter".
  EXPECT_EQ(readAll(), "infter\n");
}

}  // namespace
}  // namespace quop_test
