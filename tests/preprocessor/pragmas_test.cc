// Pragmas, the old-style directives of the pre-Standard modes, asm blocks, the macro dump read
// back, and the dependency line of the "-M" options, through whole runs.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "entry_harness.h"
#include "preprocessor/output_streams.h"

namespace quop_test {
namespace {

using namespace quop;

// Runs the preprocessor from its entry point on small sources and checks the returned status, the
// output text and the diagnostics. Most tests go through preprocess(), which writes the source as
// main.c and collects the results in memory, and then search them with written() and diagnosed().
// Line numbers in the expected messages count the "\n" pieces of the source string, so inserting a
// line there shifts them. Tests with several runs check each one before starting the next, because
// output() holds only the latest run.
class Pragmas : public EntryTest {
 protected:
  // Returns the run's status, which the tests take as 0 when there are only warnings and as
  // nonzero after an error. `extra` is taken by value because the source path is appended to it,
  // so an option that needs a value must bring that value along.
  int preprocess(const std::string& source, std::vector<std::string> extra = {}) {
    useMemoryBuffers(true);
    extra.push_back(writeFile("main.c", source));
    return runEntry(extra);
  }
  bool diagnosed(const std::string& text) const { return diagnostics().find(text) != std::string::npos; }
  bool written(const std::string& text) const { return output().find(text) != std::string::npos; }
};

TEST_F(Pragmas, UnknownPragmasAreCopiedUnexpanded) {
  ASSERT_EQ(preprocess("#define N 4\na\n#pragma pack(push,  N)\n#pragma\n#pragma 3\nb\n"), 0);
  const std::string path = folder() + "/main.c";
  EXPECT_EQ(output(), "#line 1 \"" + path + "\"\n\na\n#line 3 \"" + path + "\"\n#pragma pack(push, N)\n#line 6 \"" +
                          path + "\"\nb\n");
  EXPECT_TRUE(diagnosed("main.c:4: warning: No sub-directive")) << diagnostics();
  EXPECT_TRUE(diagnosed("main.c:5: warning: Not an identifier \"3\""));
}

TEST_F(Pragmas, OnceOnlyHeadersAreReadAndListedOnce) {
  writeFile("once.h", "#pragma once\nint once;\n");
  ASSERT_EQ(preprocess("#include \"once.h\"\n#include \"once.h\"\n#include \"./once.h\"\n", {"-P"}), 0)
      << diagnostics();
  // Equal first and last positions mean one occurrence, but also hold when the text is missing,
  // which the next check rules out.
  EXPECT_EQ(output().find("int once;"), output().rfind("int once;"));
  EXPECT_NE(output().find("int once;"), std::string::npos);
  // Three includes, one of them spelled "./once.h", give a single entry under one path.
  EXPECT_EQ(included, IncludedFileList{folder() + "/once.h"});
  writeFile("twice.h", "#pragma once extra\nint twice;\n");
  ASSERT_EQ(preprocess("#include \"twice.h\"\n#include \"twice.h\"\n", {"-P"}), 0);
  EXPECT_TRUE(written("#pragma once extra\n"));
  EXPECT_NE(output().find("int twice;"), output().rfind("int twice;"));
  EXPECT_TRUE(diagnosed("warning: Unknown argument \"extra\""));
}

TEST_F(Pragmas, PushedDefinitionsComeBackOnPop) {
  const std::string source =
      "#define X 1\n#pragma push_macro(\"X\")\n#undef X\n#define X 2\n#pragma QUOP push_macro(\"X\")\n"
      "#pragma QUOP put_defines\n#pragma pop_macro(\"X\")\n#pragma pop_macro(\"X\")\n#pragma QUOP put_defines\n"
      "#pragma pop_macro(\"X\")\n#ifdef X\nstill_defined\n#endif\n";
  ASSERT_EQ(preprocess(source, {"-P"}), 0);
  const std::string text = output();
  // Each dump starts with this heading, so the search for the second one begins just past the
  // first hit.
  const size_t second = text.find("/* Currently defined macros. */", text.find("/* Currently defined macros. */") + 1);
  // Has to hold before going on: a search that starts at npos finds nothing, and the check that X
  // 2 is absent from the second dump would pass for the wrong reason.
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_NE(text.find("#define X 2"), std::string::npos);
  EXPECT_LT(text.find("#define X 2"), second);
  EXPECT_NE(text.find("#define X 1", second), std::string::npos) << text;
  EXPECT_EQ(text.find("#define X 2", second), std::string::npos);
  EXPECT_NE(text.find("still_defined"), std::string::npos);
  // A pop too many only warns and leaves X as it is, which is why still_defined is written.
  EXPECT_TRUE(diagnosed("main.c:10: warning: \"X\" has not been pushed")) << diagnostics();
}

TEST_F(Pragmas, PushAndPopWarnings) {
  const std::string source =
      "#pragma push_macro(\"U\")\n#pragma push_macro(X)\n#define Y\n#pragma push_macro(\"Y\")\n#undef Y\n"
      "#pragma push_macro(\"Y\")\n#ifdef Y\nwrong\n#endif\n#pragma pop_macro(\"Y\")\n#ifdef Y\nback\n#endif\n";
  ASSERT_EQ(preprocess(source, {"-P"}), 0);
  EXPECT_TRUE(diagnosed("main.c:1: warning: \"U\" has not been defined")) << diagnostics();
  EXPECT_TRUE(diagnosed("main.c:2: warning: Bad push_macro syntax"));
  EXPECT_TRUE(diagnosed("main.c:6: warning: \"Y\" is already pushed"));
  EXPECT_EQ(output().find("wrong"), std::string::npos);
  EXPECT_NE(output().find("back"), std::string::npos);
}

TEST_F(Pragmas, QuopSubDirectives) {
  ASSERT_EQ(preprocess("#pragma QUOP preprocess\n#pragma QUOP warning look here\n#pragma QUOP nosuch\n"
                       "#pragma QUOP debug nosuch\n#pragma QUOP debug\n#pragma QUOP put_defines extra\n",
                       {"-P"}),
            0);
  // The directive is spelled "preprocess" but leaves the marker "preprocessed", the one
  // MacroDumpIsReadBack puts at the top of its headers.
  EXPECT_TRUE(written("#pragma QUOP preprocessed\n"));
  EXPECT_TRUE(diagnosed("main.c:2: warning: #pragma QUOP warning look here")) << diagnostics();
  EXPECT_TRUE(diagnosed("main.c:3: warning: Unknown argument \"nosuch\""));
  EXPECT_TRUE(diagnosed("main.c:4: warning: Unknown argument \"nosuch\""));
  EXPECT_TRUE(diagnosed("main.c:5: warning: No argument"));
  EXPECT_TRUE(diagnosed("main.c:6: warning: Unknown argument \"extra\""));
  // The extra argument stops the dump altogether; it is not just ignored with a warning.
  EXPECT_FALSE(written("Currently defined macros"));
}

TEST_F(Pragmas, DebugSwitchesWriteOnlyToTheDebugStream) {
  std::filesystem::create_directories(folder() + "/inc");
  writeFile("inc/h.h", "int h;\n");
  const std::string out = folder() + "/main.i";
  // The header lies in inc and not beside main.c, so finding it takes two attempts. The same
  // include after end_debug would add two more "Searching" lines if the switches were still on.
  const std::string source = writeFile("main.c", "#pragma QUOP debug path if\n#include \"h.h\"\n#if 1\n#endif\n"
                                                 "#pragma QUOP end_debug\n#include \"h.h\"\n");
  // The output must go to a real file here, since the test reads main.i back and lists the folder.
  useMemoryBuffers(false);
  ASSERT_EQ(runEntry({"-I", folder() + "/inc", "-o", out, "-P", source}), 0);
  // With an output file the debug stream is that file; nothing else is written.
  const std::string text = readFile(out);
  EXPECT_NE(text.find("Include paths are as follows --\n    " + folder() + "/inc/\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Searching " + folder() + "/inc/h.h\n"), std::string::npos);
  EXPECT_NE(text.find("#if (#elif, #ifdef, #ifndef) evaluate to TRUE.\nline 3: #if 1\n"), std::string::npos);
  int searches = 0;
  for (size_t at = text.find("Searching"); at != std::string::npos; at = text.find("Searching", at + 1)) ++searches;
  EXPECT_EQ(searches, 2) << "the includer's folder, then inc; nothing after end_debug";
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder())) files.push_back(entry.path().filename());
  // A directory iterator gives its entries in no fixed order, so they are sorted before the
  // comparison.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"inc", "main.c", "main.i"}));
}

TEST_F(Pragmas, SetlocaleSelectsTheEncodingAndIsCopied) {
  // In the Japanese encoding chosen here, 0x95 starts a two-byte character whose second byte is
  // the backslash, so the quote after it closes the string. Read byte by byte, the backslash would
  // escape that quote and leave the literal open. In the output this backslash is doubled.
  ASSERT_EQ(preprocess("#pragma setlocale(\"japanese\")\nchar* s = \"\x95\\\";\n#pragma setlocale(\"klingon\")\n"
                       "#pragma setlocale(C)\n",
                       {"-P"}),
            0);
  EXPECT_TRUE(written("#pragma setlocale(\"japanese\")\nchar* s = \"\x95\\\\\";\n")) << output();
  EXPECT_TRUE(diagnosed("main.c:3: warning: Unknown encoding: klingon")) << diagnostics();
  EXPECT_TRUE(diagnosed("main.c:4: warning: Unknown argument \"setlocale(C)\""));
}

TEST_F(Pragmas, MacroDumpIsReadBack) {
  std::filesystem::create_directories(folder() + "/inc");
  // The layout that is read back: the marker first, then ordinary lines, then the heading, a
  // #line, and definitions that each end in a comment with their file and line. Predefined macros
  // are commented out as a whole.
  writeFile("inc/dump.h",
            "#pragma QUOP preprocessed\nint before_dump;\n/* Currently defined macros. */\n#line 1 \"x\"\n"
            "/* #define __STDC__ 1 */ \t/* (predefined):0\t*/\n"
            "#define FROM_DUMP 1 \t/* " + folder() + "/inc/orig.h:7\t*/\n"
            "#define F(a, b) a + b \t/* C:/elsewhere/g.h:12\t*/\n");
  ASSERT_EQ(preprocess("#include \"dump.h\"\n#ifdef FROM_DUMP\nhave_dump\n#endif\n#ifdef F\nhave_f\n#endif\n"
                       "#pragma QUOP put_defines\n",
                       {"-P", "-I", folder() + "/inc"}),
            0)
      << diagnostics();
  EXPECT_TRUE(written("int before_dump;\n"));
  EXPECT_TRUE(written("have_dump\n"));
  EXPECT_TRUE(written("have_f\n"));
  EXPECT_TRUE(written("#define FROM_DUMP 1 \t/* " + folder() + "/inc/orig.h:7\t*/\n")) << output();
  EXPECT_TRUE(written("#define F(a,b) a + b \t/* C:/elsewhere/g.h:12\t*/\n"));
  // The heading is there, but the definition has neither a #line before it nor a place after it,
  // which ends the run. Without the heading, plain.h fails with a different message.
  writeFile("inc/bad.h", "#pragma QUOP preprocessed\n/* Currently defined macros. */\n#define X 1\n");
  EXPECT_NE(preprocess("#include \"bad.h\"\n", {"-I", folder() + "/inc"}), 0);
  EXPECT_TRUE(diagnosed("fatal error: This preprocessed file is corrupted")) << diagnostics();
  writeFile("inc/plain.h", "#pragma QUOP preprocessed\nint x;\n");
  EXPECT_NE(preprocess("#include \"plain.h\"\n", {"-I", folder() + "/inc"}), 0);
  EXPECT_TRUE(diagnosed("fatal error: This is not a preprocessed source"));
}

TEST_F(Pragmas, OldDirectivesInKrMode) {
  const std::string source =
      "#assert 1 + 1 == 2\n#assert 0\n#asm\n  mov ax, bx\n#asm\n#endasm\n#endasm\nafter\n#debug nosuch\n"
      "#elif\n#put_defines extra\n";
  EXPECT_NE(preprocess(source, {"-@kr", "-P"}), 0);
  EXPECT_TRUE(diagnosed("main.c:2: error: Preprocessing assertion failed")) << diagnostics();
  EXPECT_TRUE(diagnosed("main.c:5: error: In #asm block started at line 3"));
  EXPECT_TRUE(diagnosed("main.c:7: error: Without #asm"));
  EXPECT_TRUE(diagnosed("main.c:9: warning: Unknown argument \"nosuch\""));
  EXPECT_TRUE(diagnosed("main.c:10: error: Unknown #directive \"elif\""));
  EXPECT_TRUE(diagnosed("main.c:11: warning: Unknown argument \"extra\""));
  EXPECT_FALSE(written("mov"));
  EXPECT_TRUE(written("after"));
  // A block left open at the end of input is only a warning, so the status stays 0.
  EXPECT_EQ(preprocess("#asm\nx\n", {"-@kr"}), 0);
  EXPECT_TRUE(diagnosed("warning: End of input with unterminated #asm block started at line 1")) << diagnostics();
  // Outside the old mode the same directives are unknown, and that is an error.
  EXPECT_NE(preprocess("#assert 1\n#asm\n", {"-P"}), 0);
  EXPECT_TRUE(diagnosed("main.c:1: error: Unknown #directive \"assert\""));
  EXPECT_TRUE(diagnosed("main.c:2: error: Unknown #directive \"asm\""));
}

TEST_F(Pragmas, AssemblerSourceCopiesUnknownDirectives) {
  // With "-A" an unknown directive is copied with a warning and the status stays 0, whereas
  // OldDirectivesInKrMode gets an error for one without that option.
  ASSERT_EQ(preprocess("#ident x\na\n", {"-A", "-P"}), 0);
  EXPECT_TRUE(written("#ident x\na\n")) << output();
  EXPECT_TRUE(diagnosed("warning: Unknown #directive \"ident\""));
}

TEST_F(Pragmas, DependencyLineListsEveryFileOnce) {
  std::filesystem::create_directories(folder() + "/a_rather_long_folder_name_for_headers");
  const std::string dir = folder() + "/a_rather_long_folder_name_for_headers/";
  writeFile("a_rather_long_folder_name_for_headers/one.h", "int one;\n");
  writeFile("a_rather_long_folder_name_for_headers/two.h", "#include \"one.h\"\n");
  // one.h is reached three times, twice directly and once through two.h, yet it is listed once, at
  // the place of its first reading.
  const std::string source = "#include \"one.h\"\n#include \"two.h\"\n#include \"one.h\"\nint m;\n";
  ASSERT_EQ(preprocess(source, {"-M", "-I", dir}), 0) << diagnostics();
  const std::string main = folder() + "/main.c";
  // The names are longer than a line, so each one after the first goes on a line of its own.
  ASSERT_LE(std::string("main.obj: ").size() + main.size(), 76u);
  EXPECT_EQ(output(), "main.obj: " + main + " \\\n  " + dir + "one.h \\\n  " + dir + "two.h\n\n");
  // "-MT" replaces the default target main.obj, and "-MP" adds an empty rule for each listed file,
  // main.c included.
  ASSERT_EQ(preprocess(source, {"-MP", "-MT", "out/main.o", "-I", dir, "-P"}), 0);
  EXPECT_EQ(output(), "out/main.o: " + main + " \\\n  " + dir + "one.h \\\n  " + dir + "two.h\n\n" + main +
                          ":\n\n" + dir + "one.h:\n\n" + dir + "two.h:\n\n");
  // "-MQ" quotes the target for make: the blank gets a backslash and the dollar sign is doubled.
  // Calling rfind with position 0 tests only the start of the text.
  ASSERT_EQ(preprocess(source, {"-MQ", "a b$c", "-I", dir}), 0);
  EXPECT_EQ(output().rfind("a\\ b$$c: ", 0), 0u) << output();
}

TEST_F(Pragmas, DependencyFileLeavesTheOutputAlone) {
  writeFile("h.h", "int h;\n");
  const std::string deps = folder() + "/main.d";
  ASSERT_EQ(preprocess("#include \"h.h\"\nint m;\n", {"-MF", deps, "-P"}), 0) << diagnostics();
  const std::string rule = readFile(deps);
  // Only the start and the end of the rule are compared, because where it breaks into lines
  // depends on the length of the temporary folder's path.
  EXPECT_EQ(rule.rfind("main.obj: " + folder() + "/main.c ", 0), 0u) << rule;
  EXPECT_EQ(rule.substr(rule.size() - std::string("/h.h\n\n").size()), "/h.h\n\n") << rule;
  EXPECT_TRUE(written("int h;\nint m;\n")) << output();
}

}  // namespace
}  // namespace quop_test
