// Directive lines through whole runs: conditional groups and their errors, #line, #error,
// unknown and illegal directives, and what an unterminated section leaves.
#include <string>
#include <vector>

#include "entry_harness.h"
#include "preprocessor/output_streams.h"

namespace quop_test {
namespace {

using namespace quop;

// Each test writes its sources to files, runs the whole program over them and checks three
// results: the status, the output and the diagnostics.
class Directives : public EntryTest {
 protected:
  // Runs `source` as the main input without line directives; returns the status.
  int preprocess(const std::string& source, std::vector<std::string> extra = {}) {
    useMemoryBuffers(true);
    extra.push_back("-P");
    // The path goes last, after the caller's options and -P.
    extra.push_back(writeFile("main.c", source));
    return runEntry(extra);
  }
  // The output lines that are not empty, joined by "|".
  std::string textLines() const {
    std::string joined;
    size_t from = 0;
    const std::string text = output();
    while (from < text.size()) {
      size_t end = text.find('\n', from);
      if (end == std::string::npos) end = text.size();
      // Empty lines are dropped, so a test need not say how many of them a directive or a skipped
      // group leaves: "a\n\nb\n" becomes a|b.
      if (end > from) joined += (joined.empty() ? "" : "|") + text.substr(from, end - from);
      from = end + 1;
    }
    return joined;
  }
};

struct GroupCase {
  const char* label;
  const char* source;
  // A group case checks which lines survive, not where they stand, since textLines discards the
  // empty ones.
  const char* lines;       // the compiled lines, joined by "|"
  const char* diagnostic;  // a text the diagnostics contain, or "" for none at all
};

TEST_F(Directives, ConditionalGroupsChooseTheCompiledLines) {
  // Several cases pin down recovery as well as the message. A condition that fails to parse counts
  // as false, so the #else group is compiled. A second #else, or an #elif after #else, is reported
  // but does not switch groups, hence a|b. The #elif 1/0 case expects no diagnostic at all, which
  // shows that the condition is not evaluated once a group has been taken. In the nested case the
  // inner #else and #endif must be matched to the inner #if, or y or z would appear.
  const GroupCase cases[] = {
      {"elif_chain", "#if 0\na\n#elif 1\nb\n#elif 1\nc\n#else\nd\n#endif\ne\n", "b|e", ""},
      {"else_after_false", "#if 0\na\n#else\nb\n#endif\n", "b", ""},
      {"ifdef_and_ifndef", "#define M\n#ifdef M\na\n#endif\n#ifndef M\nb\n#endif\n#ifndef N\nc\n#endif\n", "a|c", ""},
      {"nested_sections_in_a_false_group_are_counted",
       "#if 0\n#if 1\nx\n#else\ny\n#endif\nz\n#endif\nw\n", "w", ""},
      {"false_group_ignores_error_and_include", "#if 0\n#error no\n#include \"none.h\"\n#endif\nok\n", "ok", ""},
      {"elif_after_a_true_group_is_not_evaluated", "#if 1\na\n#elif 1/0\nb\n#endif\n", "a", ""},
      {"directive_mark_alone", "#\na\n", "a", ""},
      {"comment_after_endif", "#if 1\na\n#endif /* done */\n", "a", ""},
      {"failed_condition_is_false", "#if 1 +\na\n#else\nb\n#endif\n", "b", "error: Unterminated expression"},
      {"ifdef_excess_token", "#define M\n#ifdef M junk\na\n#endif\n", "a", "error: Excessive token sequence \"junk\""},
      {"ifdef_without_name", "#ifdef\na\n#else\nb\n#endif\n", "b", "error: No argument"},
      {"ifdef_of_a_number", "#ifdef 3\na\n#endif\nb\n", "b", "error: Not an identifier \"3\""},
      {"else_without_if", "a\n#else\nb\n", "a|b", "error: Not in a #if (#ifdef) section\n"},
      {"endif_without_if", "#endif\na\n", "a", "error: Not in a #if (#ifdef) section\n"},
      {"second_else", "#if 0\n#else\na\n#else\nb\n#endif\n", "a|b", "error: Already seen #else at line 2"},
      {"elif_after_else", "#if 0\n#else\na\n#elif 1\nb\n#endif\n", "a|b", "error: Already seen #else at line 2"},
      {"undef_of_a_number", "#undef 3\nfoo\n", "foo", "error: Not an identifier \"3\""},
      {"endif_excess_token", "#if 1\na\n#endif X\n", "a", "error: Excessive token sequence \"X\""},
      {"illegal_directive", "# 12\na\n", "a", "error: Illegal #directive \"12\""},
      {"unknown_directive", "#foo bar\na\n", "a", "error: Unknown #directive \"foo\""},
      {"unknown_directive_in_skipped_group", "#if 0\n#foo\n#endif\n", "",
       "warning: Unknown #directive \"foo\" (in skipped block)"},
      {"using_is_copied", "#using <mscorlib.dll>\na\n", "#using <mscorlib.dll>|a", ""},
      {"error_directive", "#error stop  here\na\n", "a", "error: #error stop here\n"},
      {"unterminated_section", "a\n#if 1\nb\n", "a|b", "error: End of input within #if (#ifdef) section started at line 2"},
  };
  for (const GroupCase& c : cases) {
    preprocess(c.source, {"-W", "8|1"});
    EXPECT_EQ(textLines(), c.lines) << c.label;
    // An empty expectation is the strict one: nothing at all may be reported, whereas a text need
    // only occur somewhere.
    if (c.diagnostic[0] == '\0') {
      EXPECT_EQ(diagnostics(), "") << c.label;
    } else {
      EXPECT_NE(diagnostics().find(c.diagnostic), std::string::npos) << c.label << "\n" << diagnostics();
    }
  }
}

TEST_F(Directives, SectionsDoNotCrossFiles) {
  writeFile("else.h", "#else\nin_header\n");
  // The #else in the header must not flip the section opened in main.c. main_if is therefore still
  // compiled, and the #else of main.c itself then skips main_else.
  EXPECT_NE(preprocess("#if 1\n#include \"else.h\"\nmain_if\n#else\nmain_else\n#endif\nafter\n"), 0);
  EXPECT_EQ(textLines(), "in_header|main_if|after");
  EXPECT_NE(diagnostics().find("else.h:1: error: Not in a #if (#ifdef) section in a source file"), std::string::npos)
      << diagnostics();
  writeFile("endif.h", "#endif\nin_header\n");
  // The header's #endif must leave the outer section open. Had it closed that section, the #endif
  // in main.c would be unmatched.
  EXPECT_NE(preprocess("#if 1\n#include \"endif.h\"\nstill_open\n#endif\nafter\n"), 0);
  EXPECT_EQ(textLines(), "in_header|still_open|after");
  EXPECT_NE(diagnostics().find("error: Not in a #if (#ifdef) section in a source file"), std::string::npos);
  writeFile("open.h", "#if 1\nin_header\n");
  EXPECT_NE(preprocess("#include \"open.h\"\nafter\n#endif\n"), 0);
  EXPECT_EQ(textLines(), "in_header|after");
  EXPECT_NE(diagnostics().find("open.h:2: error: End of file within #if (#ifdef) section started at line 1"),
            std::string::npos)
      << diagnostics();
  // The newline right after "section" matters: the longer wording ending in "in a source file" is
  // expected above, where the including file had a section open, and the short one here, where
  // none is.
  EXPECT_NE(diagnostics().find("main.c:3: error: Not in a #if (#ifdef) section\n"), std::string::npos);
}

TEST_F(Directives, SectionsNestUpTo256) {
  std::string nested;
  for (int i = 0; i < 256; ++i) nested += "#if 1\n";
  nested += "deep\n";
  for (int i = 0; i < 256; ++i) nested += "#endif\n";
  // Exactly 256 levels is the largest depth that passes, and it passes without an error status.
  EXPECT_EQ(preprocess(nested), 0) << diagnostics();
  EXPECT_EQ(textLines(), "deep");
  // One more pair around the same text makes 257 levels, which is fatal.
  EXPECT_NE(preprocess("#if 1\n" + nested + "#endif\n"), 0);
  EXPECT_NE(diagnostics().find("fatal error: More than 256 nesting of #if (#ifdef) sections"), std::string::npos)
      << diagnostics();
  // Sections inside a skipped group count towards the limit too, although their conditions do not
  // matter there.
  EXPECT_NE(preprocess("#if 0\n" + nested + "#endif\n"), 0);
  EXPECT_NE(diagnostics().find("fatal error: More than 256 nesting of #if (#ifdef) sections"), std::string::npos);
}

TEST_F(Directives, NestingBeyondTheLanguageLimitWarns) {
  std::string nested;
  // Nine levels are one more than the 8 named in the warning. Exceeding that limit is not an
  // error, so the status stays 0.
  for (int i = 0; i < 9; ++i) nested += "#if 1\n";
  for (int i = 0; i < 9; ++i) nested += "#endif\n";
  EXPECT_EQ(preprocess(nested, {"-W", "4"}), 0);
  EXPECT_NE(diagnostics().find("warning: More than 8 nesting of #if (#ifdef) sections\n"), std::string::npos)
      << diagnostics();
  // With the skipped outer section around it the same text is expected to warn again, now with the
  // suffix for skipped blocks and under a different -W value.
  EXPECT_EQ(preprocess("#if 0\n" + nested + "#endif\n", {"-W", "8"}), 0);
  EXPECT_NE(diagnostics().find("warning: More than 8 nesting of #if (#ifdef) sections (in skipped block)"),
            std::string::npos);
}

struct LineCase {
  const char* label;
  const char* directive;
  // An @ in this text stands for the path of the test's source file, which is known only at run
  // time.
  const char* output;      // the whole output for the directive followed by the line "x"
  const char* diagnostic;  // or ""
  const char* mode = "-@std";
};

TEST_F(Directives, LineDirectiveSetsTheNextLineAndFileName) {
  // A rejected directive is recognised by the bare output "x\n", and the loop below relies on
  // that. Above 32767 a number is still obeyed with a warning, as 40000 shows, while 0 and
  // 2147483647 are refused. The last case runs in another mode, where the range quoted in the
  // message ends at 2147483646.
  const LineCase cases[] = {
      {"number_and_name", "#line 40 \"gen.c\"", "#line 40 \"gen.c\"\nx\n", ""},
      {"number_only", "#line 7", "#line 7 \"@\"\nx\n", ""},
      {"beyond_c90_limit_warns", "#line 40000", "#line 40000 \"@\"\nx\n", "warning: Line number \"40000\" is out of range of [1,32767]"},
      {"zero", "#line 0", "x\n", "error: Line number \"0\" is out of range of [1,32767]"},
      {"largest", "#line 2147483647", "x\n", "error: Line number \"2147483647\" is out of range"},
      {"not_decimal", "#line 0x10", "x\n", "error: Line number \"0x10\" isn't a decimal digits sequence"},
      {"not_a_number", "#line x", "x\n", "error: Not a line number \"x\""},
      {"not_a_file_name", "#line 5 x", "x\n", "error: Not a file name \"x\""},
      {"excess_token", "#line 5 \"a.c\" b", "x\n", "error: Excessive token sequence \"b\""},
      {"no_argument", "#line", "x\n", "error: No argument"},
      {"beyond_the_line_counter_kr", "#line 4294967296", "x\n",
       "error: Line number \"4294967296\" is out of range of [1,2147483646]", "-@kr"},
  };
  for (const LineCase& c : cases) {
    useMemoryBuffers(true);
    const std::string path = writeFile("line.c", std::string(c.directive) + "\nx\n");
    runEntry({c.mode, path});
    std::string expected = "#line 1 \"" + path + "\"\n" + c.output;
    for (size_t at; (at = expected.find('@')) != std::string::npos;) expected.replace(at, 1, path);
    if (std::string(c.output) == "x\n") expected = "#line 1 \"" + path + "\"\n\nx\n";
    EXPECT_EQ(output(), expected) << c.label;
    if (c.diagnostic[0] == '\0') {
      EXPECT_EQ(diagnostics(), "") << c.label;
    } else {
      EXPECT_NE(diagnostics().find(c.diagnostic), std::string::npos) << c.label << "\n" << diagnostics();
    }
  }
}

TEST_F(Directives, LineNamesFollowIntoLaterDirectives) {
  const std::string path = writeFile("m.c", "#line 10 \"gen.c\"\na\n\n\n\n\n\n\n\n\n\n\n\nb\n");
  ASSERT_EQ(runEntry({path}), 0);
  EXPECT_EQ(output(), "#line 1 \"" + path + "\"\n#line 10 \"gen.c\"\na\n#line 22 \"gen.c\"\nb\n");
}

}  // namespace
}  // namespace quop_test

namespace quop_test {
namespace {

TEST_F(Directives, OperandsAreMacroExpanded) {
  writeFile("h.h", "from_header\n");
  // D LINE becomes defined LINE, which is true because LINE is a macro. The operand of defined
  // must not itself be expanded to 50. Getting defined out of a macro earns a warning, not an
  // error, so the run still succeeds.
  const std::string source =
      "#define HEADER \"h.h\"\n#define LINE 50\n#define NAME \"named.c\"\n#define D defined\n"
      "#include HEADER\n#line LINE NAME\nat_50\n#if D LINE\nwarned\n#endif\n";
  useMemoryBuffers(true);
  const std::string path = writeFile("main.c", source);
  // Calls runEntry directly because preprocess adds -P, which would remove the #line output
  // checked below.
  ASSERT_EQ(runEntry({path}), 0) << diagnostics();
  EXPECT_NE(output().find("from_header\n"), std::string::npos) << output();
  EXPECT_NE(output().find("#line 50 \"named.c\"\nat_50\n"), std::string::npos) << output();
  EXPECT_NE(output().find("warned\n"), std::string::npos);
  EXPECT_NE(diagnostics().find("warning: Macro \"D\" is expanded to \"defined\""), std::string::npos) << diagnostics();
}

TEST_F(Directives, PostStandardFunctionLikeDefinitions) {
  // The blank before the parenthesis decides: f takes an argument, while g is a plain macro whose
  // text is (x). The expected output also has blanks between the tokens.
  ASSERT_EQ(preprocess("#define f(x) [x]\n#define g (x)\nf(1) g\n", {"-@post"}), 0) << diagnostics();
  EXPECT_EQ(textLines(), "[ 1 ] ( x )");
}

TEST_F(Directives, ConditionsAreTracedWithMacroCallAnnotations) {
  ASSERT_EQ(preprocess("#define N 3\n#define F(x) x\n#if F(N) > 2 && defined N\nx\n#elif N\ny\n#else\nz\n#endif\n"
                       "#ifdef N\nw\n#endif\n",
                       {"-K"}),
            0)
      << diagnostics();
  const std::string text = output();
  EXPECT_NE(text.find("/*if 3*//*F*//*N*//*N*//*i T*/\nx\n"), std::string::npos) << text;
  // The numbers are source lines: #else is on 7, #endif on 9, and the second section runs from 10
  // to 12. An #ifdef lists the name it tests as well.
  EXPECT_NE(text.find("/*else 7:F*/\n/*endif 9*/\n/*ifdef 10*//*N*//*i T*/\nw\n/*endif 12*/\n"), std::string::npos);
}

}  // namespace
}  // namespace quop_test
