// Whole runs: reset between runs, output lines and line directives, the included-file list,
// error counts, fatal errors and the command-line program.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "c_tokens.h"
#include "entry_harness.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/run_state.h"

namespace quop_test {
namespace {

using namespace quop;

TEST_F(EntryTest, TwoRunsInOneProcessGiveIdenticalOutput) {
  std::filesystem::create_directories(folder() + "/inc");
  writeFile("inc/h.h", "int from_header;\n");
  const std::string source = writeFile("m.c", "#define X 2\n#include \"h.h\"\nint x;\n\n\n#pragma pack(2)\nint y;\n");
  const std::string first = folder() + "/first.i";
  const std::string second = folder() + "/second.i";
  // Memory buffers are turned off so that the output reaches the files named by -o, which readFile
  // reads back.
  useMemoryBuffers(false);
  ASSERT_EQ(runEntry({source, "-o", first, "-I", folder() + "/inc", "-DX=1", "-W", "1"}), 0);
  // A copy, because the next runEntry clears `included`.
  IncludedFileList firstList = included;
  ASSERT_EQ(runEntry({source, "-o", second, "-I", folder() + "/inc", "-DX=1", "-W", "1"}), 0);
  EXPECT_EQ(readFile(first), readFile(second));
  EXPECT_EQ(included, firstList);
  EXPECT_EQ(firstList, IncludedFileList{folder() + "/inc/h.h"});
  EXPECT_NE(readFile(first).find("int from_header;\n"), std::string::npos);
}

// The second run has neither -I nor -D. A macro or include folder left over from the first would
// bring back the redefinition warning or open h.h, where a failed and unlisted include is
// expected.
TEST_F(EntryTest, NothingOfAnEarlierRunIsVisible) {
  std::filesystem::create_directories(folder() + "/inc");
  writeFile("inc/h.h", "int h;\n");
  const std::string source = writeFile("m.c", "#define X 2\n#include \"h.h\"\n");
  EXPECT_EQ(runEntry({source, "-I", folder() + "/inc", "-DX=1"}), 0);
  EXPECT_NE(diagnostics().find("The macro is redefined"), std::string::npos);
  // Starts new buffers, since diagnostics() would otherwise still hold the first run's warning and
  // fail the search below.
  useMemoryBuffers(true);
  EXPECT_NE(runEntry({source}), 0);
  EXPECT_EQ(diagnostics().find("The macro is redefined"), std::string::npos) << diagnostics();
  EXPECT_NE(diagnostics().find("Can't open include file \"h.h\""), std::string::npos);
  EXPECT_TRUE(included.empty());
}

TEST_F(EntryTest, BlankLinesUpToTenAreKeptMoreBecomeALineDirective) {
  const std::string ten = writeFile("ten.c", "a\n" + std::string(10, '\n') + "b\n");
  ASSERT_EQ(runEntry({ten}), 0);
  EXPECT_EQ(output(), "#line 1 \"" + ten + "\"\na\n" + std::string(10, '\n') + "b\n");
  useMemoryBuffers(true);
  const std::string eleven = writeFile("eleven.c", "a\n" + std::string(11, '\n') + "b\n");
  ASSERT_EQ(runEntry({eleven}), 0);
  EXPECT_EQ(output(), "#line 1 \"" + eleven + "\"\na\n#line 13 \"" + eleven + "\"\nb\n");
}

TEST_F(EntryTest, SplicedLinesAreFollowedByALineDirective) {
  const std::string source = writeFile("s.c", "a \\\nb\nc\n");
  ASSERT_EQ(runEntry({source}), 0);
  EXPECT_EQ(output(), "#line 1 \"" + source + "\"\n#line 2 \"" + source + "\"\na b\nc\n");
}

// Five include directives are met, counting the one in g.h, and three paths are listed in the
// order of first opening. The full path is compared, not the name, so the h.h of d1 and that of d2
// both appear.
TEST_F(EntryTest, IncludedFilesAreListedOncePerPathAndTheMainInputNever) {
  std::filesystem::create_directories(folder() + "/d1");
  std::filesystem::create_directories(folder() + "/d2");
  writeFile("d1/h.h", "int one;\n");
  writeFile("d2/h.h", "int two;\n");
  writeFile("d1/g.h", "#include \"h.h\"\n");
  const std::string source =
      writeFile("m.c", "#include \"h.h\"\n#include \"h.h\"\n#include <d2/h.h>\n#include \"g.h\"\n");
  ASSERT_EQ(runEntry({source, "-I", folder() + "/d1", "-I", folder()}), 0) << diagnostics();
  EXPECT_EQ(included, (IncludedFileList{folder() + "/d1/h.h", folder() + "/d2/h.h", folder() + "/d1/g.h"}));
}

TEST_F(EntryTest, LineDirectivesFollowIncludesAndReturns) {
  std::filesystem::create_directories(folder() + "/inc/sub");
  writeFile("inc/sub/g.h", "int g;\n");
  writeFile("inc/h.h", "int h1;\n#include \"sub/g.h\"\nint h3;\n");
  const std::string source = writeFile("m.c", "#include \"h.h\"\nint m2;\n");
  ASSERT_EQ(runEntry({source, "-I", folder() + "/inc"}), 0) << diagnostics();
  const std::string inc = folder() + "/inc/";
  EXPECT_EQ(output(), "#line 1 \"" + source + "\"\n"
                      "#line 1 \"" + inc + "h.h\"\n"
                      "int h1;\n"
                      "#line 2 \"" + inc + "h.h\"\n"
                      "#line 1 \"" + inc + "sub/g.h\"\n"
                      "int g;\n"
                      "#line 3 \"" + inc + "h.h\"\n"
                      "int h3;\n"
                      "#line 2 \"" + source + "\"\n"
                      "int m2;\n");
}

// The leading newline in the searched text ties the number to the start of its line. With -j the
// same two faulty lines give status 0 and no count line.
TEST_F(EntryTest, ErrorCountLineUsesTheRightNumber) {
  const std::string one = writeFile("one.c", "#include\nint a;\n");
  EXPECT_NE(runEntry({one}), 0);
  EXPECT_NE(diagnostics().find("\n1 error in preprocessor.\n"), std::string::npos) << diagnostics();
  useMemoryBuffers(true);
  const std::string two = writeFile("two.c", "#include\n#include\n");
  EXPECT_NE(runEntry({two}), 0);
  EXPECT_NE(diagnostics().find("\n2 errors in preprocessor.\n"), std::string::npos);
  useMemoryBuffers(true);
  EXPECT_EQ(runEntry({two, "-j"}), 0);
  EXPECT_EQ(diagnostics().find("in preprocessor."), std::string::npos);
}

// The line of 70000 characters in bad.h stops the run. Output from before it must be in the file,
// and the text of m.c after the include must not. bad.h is listed although reading it failed.
TEST_F(EntryTest, FatalErrorInAHeaderClosesTheOutputAndKeepsTheList) {
  std::filesystem::create_directories(folder() + "/inc");
  writeFile("inc/a.h", "int a;\n");
  writeFile("inc/bad.h", std::string(70000, 'x') + "\n");
  const std::string source = writeFile("m.c", "int m;\n#include \"a.h\"\n#include \"bad.h\"\nint never;\n");
  const std::string out = folder() + "/m.i";
  useMemoryBuffers(false);
  EXPECT_NE(runEntry({source, "-o", out, "-I", folder() + "/inc"}), 0);
  EXPECT_EQ(included, (IncludedFileList{folder() + "/inc/a.h", folder() + "/inc/bad.h"}));
  const std::string text = readFile(out);
  EXPECT_NE(text.find("int a;\n"), std::string::npos);
  EXPECT_EQ(text.find("never"), std::string::npos);
  EXPECT_EQ(std::remove(out.c_str()), 0);
}

TEST_F(EntryTest, MissingInputIsCountedAndReported) {
  EXPECT_NE(runEntry({folder() + "/absent.c"}), 0);
  EXPECT_NE(diagnostics().find("Can't open input file \"" + folder() + "/absent.c\".\n"), std::string::npos);
  EXPECT_NE(diagnostics().find("1 error in preprocessor.\n"), std::string::npos);
}

// The five digraphs become [ ] { } and # with the blanks between them kept, and the count in the
// warning must match.
TEST_F(EntryTest, DigraphsAreReplacedOnOutputInStandardMode) {
  const std::string source = writeFile("d.c", "a <: 1 :> <% %> %:\n");
  ASSERT_EQ(runEntry({source, "-2", "-W", "16"}), 0);
  EXPECT_NE(output().find("\na [ 1 ] { } #\n"), std::string::npos) << output();
  EXPECT_NE(diagnostics().find("warning: 5 digraph(s) converted"), std::string::npos) << diagnostics();
}

// In Shift-JIS the bytes 95 5C form one character whose second byte equals a backslash, so it
// doesn't escape the quote after it. The output doubles that byte, so a reader going byte by byte
// sees an escaped backslash and still finds the closing quote.
TEST_F(EntryTest, MultibyteQuoteAndBackslashBytesAreEscapedOnOutput) {
  const std::string source = writeFile("j.c", "char* s = \"\x95\\\";\nchar c = '\x95\\';\n");
  ASSERT_EQ(runEntry({source, "-e", "sjis"}), 0) << diagnostics();
  EXPECT_NE(output().find("char* s = \"\x95\\\\\";\nchar c = '\x95\\\\';\n"), std::string::npos) << output();
}

TEST_F(EntryTest, PragmaLinesAreCopiedAfterALineDirective) {
  const std::string source = writeFile("p.c", "a\n#pragma pack(push, 4)\nb\n");
  ASSERT_EQ(runEntry({source}), 0);
  EXPECT_EQ(output(), "#line 1 \"" + source + "\"\na\n#line 2 \"" + source + "\"\n#pragma pack(push, 4)\nb\n");
}

TEST_F(EntryTest, CommandLineProgramReturnsTheStatus) {
  const std::string source = writeFile("c.c", "#define N 1\nint n;\n");
  const std::string out = folder() + "/c.i";
  std::filesystem::create_directories(folder() + "/inc");
  const std::string command = std::string(QUOP_COMMAND) + " " + source + " -o " + out + " -I " + folder() +
                              "/inc -D NAME=VALUE 2>/dev/null";
  int status = std::system(command.c_str());
  // WEXITSTATUS has meaning only after a normal exit, so this check stops the test otherwise.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readFile(out), "#line 1 \"" + source + "\"\n\nint n;\n");
  const std::string bad = writeFile("bad.c", "#include \"none.h\"\n");
  status = std::system((std::string(QUOP_COMMAND) + " " + bad + " -o " + out + " 2>/dev/null").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace quop_test

namespace quop_test {
namespace {

using namespace quop;

struct ModeCase {
  const char* label;
  std::vector<std::string> options;
  const char* source;
  const char* line;  // the output line the source line becomes
};

// In kept_spaces the comment counts as blanks of its own length: 3 before it, 6 for the comment
// and 1 after make the 10 between a and b. With -@old a comment leaves nothing, so a and b join
// into ab.
TEST_F(EntryTest, ModesShapeTheOutputLine) {
  const ModeCase cases[] = {
      {"post_standard_separates_tokens", {"-@post"}, "a+b(c)\n", "a + b ( c )\n"},
      {"old_preprocessor_comment_pastes", {"-@old"}, "a/**/b c\n", "ab c\n"},
      {"standard_comment_separates", {}, "a/**/b c\n", "a b c\n"},
      {"trigraphs", {"-3"}, "x?\?(1?\?)\n", "x[1]\n"},
      {"kept_spaces", {"-k"}, "a   /*  */ b\n", "a          b\n"},
  };
  for (const ModeCase& c : cases) {
    useMemoryBuffers(true);
    const std::string source = writeFile(std::string(c.label) + ".c", c.source);
    std::vector<std::string> args = c.options;
    args.push_back(source);
    ASSERT_EQ(runEntry(args), 0) << c.label << diagnostics();
    EXPECT_EQ(output(), "#line 1 \"" + source + "\"\n" + c.line) << c.label;
  }
}

// The forced header's text comes out under the main file's opening directive, with none of its
// own. Unlike the main input, the forced file is listed.
TEST_F(EntryTest, ForcedIncludesAreReadFirstAndListed) {
  const std::string forced = writeFile("forced.h", "int forced;\n");
  const std::string source = writeFile("m.c", "int m;\n");
  ASSERT_EQ(runEntry({"-Fl", forced, source}), 0) << diagnostics();
  EXPECT_EQ(output(), "#line 1 \"" + source + "\"\nint forced;\nint m;\n");
  EXPECT_EQ(included, IncludedFileList{forced});
}

TEST_F(EntryTest, IncludesWrittenAsDirectivesWithOptionZ) {
  writeFile("h.h", "int h;\n");
  const std::string source = writeFile("m.c", "#include \"h.h\"\nint m;\n");
  ASSERT_EQ(runEntry({"-z", source}), 0) << diagnostics();
  EXPECT_EQ(output(), "#line 1 \"" + source + "\"\n#include \"" + folder() + "/h.h\"\n#line 2 \"" + source +
                          "\"\nint m;\n");
}

// Comments before, between and after the tokens of a line: every token keeps its source line,
// whether comments are kept (-C) or dropped, checked against the lines given here and, where it
// agrees, against gcc's.
struct SourceLineCase {
  const char* label;
  const char* source;
  const char* lines;      // the output's tokens, each with the line the line directives give it
  const char* unlikeGcc;  // why gcc gives other lines, or null
};

const SourceLineCase kSourceLineCases[] = {
    {"comment_on_one_line_before_tokens", "/* c */ a\nb\n", "a@1 b@2", nullptr},
    {"comment_on_one_line_after_tokens", "a /* c */\n\nb\n", "a@1 b@3", nullptr},
    {"tokens_on_the_end_line_of_a_comment", "x\n/* c\n d */ a\nb\n", "x@1 a@3 b@4", nullptr},
    {"tokens_then_a_comment_over_lines", "a, /* c\n d\n */\nb,\n", "a@1 ,@1 b@4 ,@4", nullptr},
    {"tokens_on_both_sides", "a /* c\n */ b\nc\n", "a@1 b@2 c@3", nullptr},
    {"several_comments", "a /* 1\n */ b /* 2 */ c /* 3\n\n */ d\ne\n", "a@1 b@2 c@2 d@4 e@5", nullptr},
    {"comment_longer_than_ten_lines", "a /*\n\n\n\n\n\n\n\n\n\n\n\n*/ b\nc\n", "a@1 b@13 c@14", nullptr},
    {"comment_inside_a_call", "#define F(x, y) x + y\nF(1, /* c\n */ 2);\nz\n", "1@2 +@2 2@2 ;@3 z@4", nullptr},
    {"call_and_arguments_apart", "#define F(x) [x]\na F /* c\n */ (1) b\nc\n", "a@2 [@2 1@2 ]@2 b@3 c@4", nullptr},
    {"call_over_lines_with_a_comment", "#define F(x, y) x + y\nF(1,\n /* c\n */ 2) + 3;\nz\n",
     "1@2 +@2 2@2 +@2 3@2 ;@2 z@5", "what follows a call read over several lines stays on the call's line"},
    {"call_over_lines_with_a_line_comment", "#define F(x, y) x + y\nF(1,\n 2 // c\n) z\nw\n", "1@2 +@2 2@2 z@2 w@5",
     "what follows a call read over several lines stays on the call's line"},
    {"line_comments", "a // c /* d\nb /* e\n */ c // f\nd\n", "a@1 b@2 c@3 d@4", nullptr},
    {"line_comment_continued_by_a_splice", "a // c \\\n d\nb\n", "a@1 b@3", nullptr},
    {"splice_inside_a_comment", "a /* c \\\n d */ b\nc\n", "a@1 b@2 c@3", nullptr},
    {"splice_before_a_comment", "a \\\nb /* c\n */ d\ne\n", "a@2 b@2 d@3 e@4",
     "the tokens of a spliced line are on its last line"},
    {"directive_with_a_comment_over_lines", "#define X 1 /* c\n */\nX\n", "1@3", nullptr},
};

// gcc's output for `path`, or "" when gcc is not installed.
std::string gccOutput(const std::string& path) {
  std::string output;
  // popen starts a shell, so a missing gcc shows in the status from pclose, not here. The path is
  // in single quotes and must not hold one.
  std::FILE* pipe = popen(("gcc -E -undef -nostdinc -x c '" + path + "' 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  // Partial output of a failed gcc is dropped, so the caller sees an empty string and skips the
  // comparison.
  return pclose(pipe) == 0 ? output : "";
}

TEST_F(EntryTest, TokensKeepTheirSourceLinesAcrossComments) {
  for (const SourceLineCase& c : kSourceLineCases) {
    SCOPED_TRACE(c.label);
    const std::string name = std::string(c.label) + ".c";
    const std::string source = writeFile(name, c.source);
    for (const bool keepComments : {false, true}) {
      SCOPED_TRACE(keepComments ? "comments kept" : "comments dropped");
      useMemoryBuffers(true);
      ASSERT_EQ(runEntry(keepComments ? std::vector<std::string>{"-C", source} : std::vector<std::string>{source}), 0)
          << diagnostics();
      EXPECT_EQ(tokensWithLines(output(), name), c.lines) << output();
    }
    const std::string gcc = gccOutput(source);
    if (gcc.empty()) continue;
    if (c.unlikeGcc == nullptr) {
      EXPECT_EQ(tokensWithLines(gcc, name), c.lines) << gcc;
    } else {
      // Fails once gcc gives the same lines, so that the note on why it differs isn't left
      // standing when it no longer holds.
      EXPECT_NE(tokensWithLines(gcc, name), c.lines) << "gcc agrees now: " << c.unlikeGcc;
    }
  }
}

// Lines that a comment took come out as blank lines, more than ten as a line directive; kept
// comments go out ahead of the tokens, which a line directive then puts back on their line.
// Without line directives a newline ends a kept "//" comment before the tokens.
TEST_F(EntryTest, LinesTakenByACommentAreKeptInStep) {
  struct Case {
    const char* label;
    std::vector<std::string> options;
    const char* source;
    const char* output;  // with @ for the file name
  };
  const Case cases[] = {
      {"blank_lines", {}, "a, /* c\n d\n */\nb,\n", "#line 1 \"@\"\na,\n\n\nb,\n"},
      {"line_directive", {}, "a /*\n\n\n\n\n\n\n\n\n\n\n\n*/\nb\n", "#line 1 \"@\"\na\n#line 14 \"@\"\nb\n"},
      {"ten_blank_lines", {}, "a /*\n\n\n\n\n\n\n\n\n\n*/\nb\n", "#line 1 \"@\"\na\n\n\n\n\n\n\n\n\n\n\nb\n"},
      {"token_moved_down", {}, "x\na /* c\n */ b\n", "#line 1 \"@\"\nx\na\nb\n"},
      {"kept_comments", {"-C"}, "a, /* c\n */\nb\n", "#line 1 \"@\"\n/* c\n */\n\n#line 1 \"@\"\na,\n\nb\n"},
      {"kept_line_comment", {"-C"}, "a // c\nb\n", "#line 1 \"@\"\n// c\n#line 1 \"@\"\na\nb\n"},
      {"kept_line_comment_without_line_directives", {"-C", "-P"}, "a // c\nb\n", "// c\na\nb\n"},
      {"kept_line_comment_in_a_call_without_line_directives", {"-C", "-P"}, "#define F(x) x\nF(\n1 // c\n) b\n",
       "\n// c\n1  b\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    useMemoryBuffers(true);
    const std::string source = writeFile(std::string(c.label) + ".c", c.source);
    std::vector<std::string> args = c.options;
    args.push_back(source);
    ASSERT_EQ(runEntry(args), 0) << diagnostics();
    std::string expected = c.output;
    // The path put in must hold no @ itself, or the search, which starts from the front again,
    // would not end.
    for (size_t at; (at = expected.find('@')) != std::string::npos;) expected.replace(at, 1, source);
    EXPECT_EQ(output(), expected);
  }
}

TEST_F(EntryTest, KeptCommentsGoToTheOutput) {
  const std::string source = writeFile("c.c", "int a; /* note */\nint b;\n");
  ASSERT_EQ(runEntry({"-C", source}), 0);
  EXPECT_NE(output().find("/* note */"), std::string::npos) << output();
  EXPECT_NE(output().find("int b;\n"), std::string::npos);
}

}  // namespace
}  // namespace quop_test
