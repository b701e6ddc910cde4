// Include search through whole runs: the order of the folders tried, header-name errors,
// missing headers, cycles and the depth limit, each ending the run cleanly.
#include <filesystem>
#include <string>
#include <vector>

#include "entry_harness.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/preprocessor.h"

namespace quop_test {
namespace {

using namespace quop;

// Runs the whole preprocessor over small trees of headers in a scratch folder and checks which
// files were opened, what was written and how the run ended. Tests write their headers first, then
// call preprocess(), which captures the streams in memory and returns the exit status; output(),
// diagnostics() and the list `included` are examined afterwards. Headers carry distinct texts, so
// the output itself tells which file was chosen. Some tests run several times on the same folder
// and change the files or settings in between.
class IncludeSearch : public EntryTest {
 protected:
  void SetUp() override {
    // Comes first because the folders below are created under folder(), which the base class
    // provides.
    EntryTest::SetUp();
    for (const char* dir : {"inc", "inc/sub", "other"}) std::filesystem::create_directories(folder() + "/" + dir);
  }
  // Takes the options by value so that it can append to them; the main file goes last, after every
  // option. With "-P" the output carries no line directives, which is what lets tests compare it
  // exactly.
  int preprocess(const std::string& source, std::vector<std::string> extra = {}) {
    useMemoryBuffers(true);
    extra.push_back("-P");
    extra.push_back(writeFile("main.c", source));
    return runEntry(extra);
  }
  bool written(const std::string& text) const { return output().find(text) != std::string::npos; }
  bool diagnosed(const std::string& text) const { return diagnostics().find(text) != std::string::npos; }
};

TEST_F(IncludeSearch, FoldersAreTriedInTheirOrder) {
  writeFile("h.h", "main_folder\n");
  writeFile("inc/h.h", "inc_folder\n");
  writeFile("inc/g.h", "#include \"n.h\"\n");
  writeFile("inc/n.h", "next_to_g\n");
  // A decoy: if the main file's folder were tried before the folder of g.h, "main_folder_n" would
  // show up in the output.
  writeFile("n.h", "main_folder_n\n");
  // "other" has no h.h of its own, so the search must go on from there, and it has to end in inc
  // and not in the main file's folder.
  writeFile("other/o.h", "#include \"h.h\"\n");
  ASSERT_EQ(preprocess("#include \"h.h\"\n#include <h.h>\n#include \"g.h\"\n#include <o.h>\n",
                       {"-I", folder() + "/inc", "-I", folder() + "/other"}),
            0)
      << diagnostics();
  // Quoted: the main file's folder first; angle brackets: never; a header's own folder before
  // its includer's. The includers of a header are tried by their include folders, which for the
  // main input is the current directory, so o.h finds h.h through -I.
  EXPECT_EQ(output(), "main_folder\ninc_folder\nnext_to_g\ninc_folder\n");
}

TEST_F(IncludeSearch, BackslashesAreSlashesWarnedOncePerRun) {
  writeFile("inc/sub/s.h", "sub\n");
  // Each doubled backslash is a single one in main.c. Two of the three lines have one, which gives
  // the warning a chance to repeat.
  const std::string source = "#include \"sub\\s.h\"\n#include \"sub/s.h\"\n#include <sub\\s.h>\n";
  ASSERT_EQ(preprocess(source, {"-I", folder() + "/inc", "-W", "2"}), 0) << diagnostics();
  EXPECT_EQ(output(), "sub\nsub\nsub\n");
  // Three directives leave one entry: a header is listed once, under its path with slashes.
  EXPECT_EQ(included, IncludedFileList{folder() + "/inc/sub/s.h"});
  EXPECT_TRUE(diagnosed("warning: Converted \\ to /"));
  // The first and the last occurrence are at the same place, so the message was given exactly
  // once.
  EXPECT_EQ(diagnostics().find("Converted"), diagnostics().rfind("Converted"));
}

struct HeaderNameCase {
  const char* label;
  const char* line;
  const char* diagnostic;
};

TEST_F(IncludeSearch, BadHeaderNamesAreErrorsAndTheRunGoesOn) {
  const HeaderNameCase cases[] = {
      {"no_name", "#include", "main.c:1: error: No header name"},
      {"missing", "#include \"none.h\"", "main.c:1: error: Can't open include file \"none.h\""},
      {"missing_angle", "#include <none.h>", "main.c:1: error: Can't open include file \"none.h\""},
      {"not_a_name", "#include 12", "main.c:1: error: Not a header name \"12\""},
      {"unterminated", "#include <h.h", "main.c:1: error: Unterminated header name <h.h"},
      {"excess_tokens", "#include \"h.h\" x", "main.c:1: error: Excessive token sequence \"x\""},
      {"directory", "#include \"inc\"", "main.c:1: error: Can't open include file \"inc\""},
  };
  // Exists so that the rows naming h.h fail for their syntax and not for a missing file. Its text
  // must not reach the output even when only the tokens after the name are wrong.
  writeFile("h.h", "header\n");
  for (const HeaderNameCase& c : cases) {
    EXPECT_NE(preprocess(std::string(c.line) + "\nafter\n"), 0) << c.label;
    EXPECT_TRUE(diagnosed(c.diagnostic)) << c.label << "\n" << diagnostics();
    // The failed directive leaves an empty line behind, and the line after it is still processed.
    EXPECT_EQ(output(), "\nafter\n") << c.label;
  }
}

TEST_F(IncludeSearch, MissingAngleHeadersCanBeWarningsOnly) {
  writeFile("inc/q.h", "q\n");
  setMissingAngleHeadersWarnOnly(true);
  EXPECT_EQ(preprocess("#include <none.h>\n#include <q.h>\nafter\n", {"-I", folder() + "/inc"}), 0);
  // Looked up before the second run, so that the check does not depend on what that run leaves in
  // the captured diagnostics.
  const bool warned = diagnosed("main.c:1: warning: Can't open include file \"none.h\", reading on without it");
  EXPECT_TRUE(written("q\n")) << output();
  EXPECT_TRUE(written("after\n")) << output();
  // A quoted header stays an error.
  EXPECT_NE(preprocess("#include \"none.h\"\n"), 0);
  // The setting outlasts a run, so it is switched off before the test ends. The checks above use
  // EXPECT and not ASSERT, so a failure cannot return early and skip this line.
  setMissingAngleHeadersWarnOnly(false);
  EXPECT_TRUE(warned) << diagnostics();
  EXPECT_TRUE(diagnosed("main.c:1: error: Can't open include file \"none.h\""));
}

TEST_F(IncludeSearch, CycleEndsAtTheDepthLimitWithAFatalError) {
  writeFile("inc/a.h", "int a;\n#include \"b.h\"\n");
  writeFile("inc/b.h", "int b;\n#include \"a.h\"\n");
  EXPECT_NE(preprocess("#include \"a.h\"\nnever\n", {"-I", folder() + "/inc"}), 0);
  EXPECT_TRUE(diagnosed("inc/a.h:2: fatal error: More than 256 nesting of #include"));
  EXPECT_EQ(included, (IncludedFileList{folder() + "/inc/a.h", folder() + "/inc/b.h"}));
  EXPECT_TRUE(written("int a;\nint b;\n"));
  EXPECT_FALSE(written("never"));
}

TEST_F(IncludeSearch, ChainDeeperThan256FilesIsFatal) {
  for (int i = 0; i < 300; ++i) {
    writeFile("inc/h" + std::to_string(i) + ".h", "#include \"h" + std::to_string(i + 1) + ".h\"\n");
  }
  writeFile("inc/h300.h", "bottom\n");
  EXPECT_NE(preprocess("#include \"h0.h\"\nnever\n", {"-I", folder() + "/inc"}), 0);
  // With main.c as file 1 and h0.h as file 2, h254.h is file 256, and its directive for h255.h
  // fails. That header is still listed, which makes 256 entries from h0.h to h255.h.
  EXPECT_TRUE(diagnosed("h254.h:1: fatal error: More than 256 nesting of #include"));
  EXPECT_TRUE(diagnosed("\n1 error in preprocessor.\n"));
  EXPECT_EQ(included.size(), 256u) << "each header is recorded before it is opened";
  EXPECT_EQ(output().find("never"), std::string::npos);
  // 255 headers below the main input are accepted.
  writeFile("inc/h254.h", "bottom\n");
  EXPECT_EQ(preprocess("#include \"h0.h\"\nafter\n", {"-I", folder() + "/inc"}), 0) << diagnostics();
  EXPECT_EQ(output(), "bottom\nafter\n");
}

TEST_F(IncludeSearch, NestingBeyondTheLanguageLimitWarns) {
  for (int i = 0; i < 9; ++i) {
    writeFile("inc/h" + std::to_string(i) + ".h", "#include \"h" + std::to_string(i + 1) + ".h\"\n");
  }
  writeFile("inc/h9.h", "bottom\n");
  ASSERT_EQ(preprocess("#include \"h0.h\"\n", {"-I", folder() + "/inc", "-W", "4"}), 0);
  // h0.h is at level 1 and h7.h at level 8, so the directive in h7.h is the first to exceed 8. The
  // run goes on and returns 0.
  EXPECT_TRUE(diagnosed("h7.h:1: warning: More than 8 nesting of #include")) << diagnostics();
}

}  // namespace
}  // namespace quop_test
