// The parse driver over small C files and header folders: the preprocessor's
// argument vector, the preprocessed copy in the temporary folder, the kept
// root, the errors of a file that does not preprocess or parse, and the
// headers of the C library that are out of reach.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/codereader/parse_driver.h"
#include "engine/codereader/preprocessor_run.h"
#include "frontend/ast/syntax_tree.h"
#include "frontend/base/trace.h"
#include "host/include/host_exceptions.h"
#include "preprocessor/preprocessor.h"
#include "tests/support/temp_files.h"

namespace DVIR {
namespace {

namespace fs = std::filesystem;

TEST(PreprocessorArguments, IncludeListSplitsAtEveryComma) {
  struct Case {
    const char* includeList;
    std::vector<std::string> includes;
  };
  const Case cases[] = {
      {"inc/", {"-Iinc/"}},
      {"a/,b/,", {"-Ia/", "-Ib/", "-I"}},
      {"", {"-I"}},
      {" a/ ,,b/", {"-I a/ ", "-I", "-Ib/"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected{"-nostdinc", "code/m.c", "-otmp/m.i"};
    expected.insert(expected.end(), c.includes.begin(), c.includes.end());
    expected.insert(expected.end(), {"-D_MSC_VER=1", "-D_WIN32=1", "-D_WIN64=1"});
    EXPECT_EQ(preprocessorArguments("code/m", "tmp/m.i", c.includeList), expected) << c.includeList;
  }
}

TEST(RememberParsedFile, KeepsEachExactTextOnce) {
  quop::IncludedFileList list;
  for (const char* path : {"code/m", "code/a.h", "code/m", "code/A.h", "code/a.h"}) rememberParsedFile(path, list);
  EXPECT_EQ(list, (quop::IncludedFileList{"code/m", "code/a.h", "code/A.h"}));
}

// A code folder, a header folder and a temporary folder under a fresh test
// folder; each path ends in "/" as the driver expects.
class ParseDriverTest : public testing::Test {
 protected:
  void SetUp() override {
    root = testsupport::makeUniqueFolder(
        "parse_driver_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    for (const char* folder : {"code", "include", "tmp"}) fs::create_directories(root / folder);
    codeFolder = (root / "code").string() + "/";
    headerFolder = (root / "include").string() + "/";
    tempFolder = (root / "tmp").string() + "/";
  }
  void TearDown() override { fs::remove_all(root); }

  // Whether parsing `text` as <code>/<name>.c succeeds or raises ERROR_NORBA.
  bool parses(const std::string& name, const std::string& text) {
    write(codeFolder + name + ".c", text);
    try {
      return parseSourceFile(codeFolder, name, headerFolder, tempFolder);
    } catch (const zb::except::IUserException& e) {
      EXPECT_EQ(e.GetMessageID(), "Dorva:dorva:ERROR_NORBA");
      return false;
    }
  }

  void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

  // parseSourceFile of <code>/<name>.c with the diagnostics kept off the
  // test's output.
  bool parseSourceFileQuietly(const std::string& name) {
    testing::internal::CaptureStderr();
    try {
      const bool parsed = parseSourceFile(codeFolder, name, headerFolder, tempFolder);
      testing::internal::GetCapturedStderr();
      return parsed;
    } catch (...) {
      testing::internal::GetCapturedStderr();
      throw;
    }
  }

  // The message of the ERROR_QUOP that parsing `text` as <code>/<name>.c
  // raises; empty when the parse succeeds.
  std::string preprocessorFailure(const std::string& name, const std::string& text) {
    write(codeFolder + name + ".c", text);
    try {
      parseSourceFileQuietly(name);
    } catch (const zb::except::IUserException& e) {
      EXPECT_EQ(e.GetMessageID(), "Dorva:dorva:ERROR_QUOP");
      return e.GetMessageTxt();
    }
    return "";
  }

  int topFormCount() const {
    int count = 0;
    for (norba::OwnerTailListIter<norba::TopForm> it(syntaxTreeRoot()->topForms); !it.isDone(); it.adv()) ++count;
    return count;
  }

  fs::path root;
  std::string codeFolder, headerFolder, tempFolder;
};

TEST_F(ParseDriverTest, ParsesThroughHeadersAndKeepsTheRoot) {
  write(headerFolder + "ktxtypes.h", "typedef double real_T;\ntypedef int int32_T;\n");
  write(headerFolder + "model.h", "#include \"ktxtypes.h\"\nextern real_T gain;\n");
  write(codeFolder + "model.c",
        "#include \"model.h\"\n"
        "#ifdef _MSC_VER\nreal_T gain = 2.0;\n#endif\n"
        "void model_step(real_T *y, const real_T *u) { *y = gain * *u; }\n");
  ASSERT_TRUE(parseSourceFile(codeFolder, "model", headerFolder, tempFolder));
  ASSERT_NE(syntaxTreeRoot(), nullptr);
  EXPECT_TRUE(fs::exists(tempFolder + "model.i"));
  // Whatever the types header holds, the extern, the definition kept by the
  // target macro and the function stand as the last three forms.
  EXPECT_GE(topFormCount(), 3);
  // The rewritten copy of the types header served the run only.
  for (const auto& entry : fs::directory_iterator(headerFolder)) {
    EXPECT_EQ(entry.path().filename().string().rfind("ktxtypes_", 0), std::string::npos) << entry.path();
  }
  norba::TranslationUnit* first = syntaxTreeRoot();

  write(codeFolder + "second.c", "int a;\nint b;\nint c;\nint d;\nint e;\n");
  ASSERT_TRUE(parseSourceFile(codeFolder, "second", headerFolder, tempFolder));
  EXPECT_NE(syntaxTreeRoot(), first);
  EXPECT_EQ(topFormCount(), 5);
  EXPECT_TRUE(fs::exists(tempFolder + "second.i"));
  for (const char* flag : {"progress", "errpr"}) EXPECT_TRUE(norba::isTracing(flag)) << flag;
}

TEST_F(ParseDriverTest, MissingSourceGivesFalseAndTouchesNothing) {
  write(codeFolder + "present.c", "int x;\n");
  ASSERT_TRUE(parseSourceFile(codeFolder, "present", headerFolder, tempFolder));
  norba::TranslationUnit* kept = syntaxTreeRoot();

  EXPECT_FALSE(parseSourceFile(codeFolder, "absent", headerFolder, tempFolder));
  EXPECT_FALSE(fs::exists(tempFolder + "absent.i"));
  EXPECT_EQ(syntaxTreeRoot(), kept);
}

TEST_F(ParseDriverTest, SyntaxErrorRaisesTheMessageWithTheSourcePath) {
  write(codeFolder + "good.c", "int x;\n");
  ASSERT_TRUE(parseSourceFile(codeFolder, "good", headerFolder, tempFolder));
  norba::TranslationUnit* kept = syntaxTreeRoot();

  write(codeFolder + "broken.c", "int f( { }\n");
  try {
    parseSourceFile(codeFolder, "broken", headerFolder, tempFolder);
    FAIL() << "a file that does not parse must raise";
  } catch (const zb::except::IUserException& e) {
    EXPECT_EQ(e.GetMessageID(), "Dorva:dorva:ERROR_NORBA");
    EXPECT_NE(e.GetMessageTxt().find(codeFolder + "broken.c"), std::string::npos) << e.GetMessageTxt();
    EXPECT_EQ(e.GetMessageTxt().find("broken.i"), std::string::npos) << e.GetMessageTxt();
  }
  EXPECT_EQ(syntaxTreeRoot(), kept);
}

TEST_F(ParseDriverTest, PreprocessorErrorsStopBeforeTheParse) {
  write(codeFolder + "cycle.h", "#include \"cycle.h\"\n");
  write(codeFolder + "bad_macro.h", "#define TWICE(a, a) a\n");
  const struct {
    const char* name;
    const char* text;
    const char* message;
  } cases[] = {
      {"missing", "#include \"none.h\"\nint x;\n", ".c:1: error: Can't open include file \"none.h\""},
      {"cycle", "#include \"cycle.h\"\nint x;\n", "cycle.h:1: fatal error: More than 256 nesting of #include"},
      {"error", "#error generated for another target\nint x;\n", ".c:1: error: #error generated for another target"},
      {"directive", "int x;\n#bogus directive\n", ".c:2: error: Unknown #directive \"bogus\""},
      {"macro", "#include \"bad_macro.h\"\nint x;\n", "bad_macro.h:1: error: "},
  };
  write(codeFolder + "good.c", "int kept;\n");
  ASSERT_TRUE(parseSourceFileQuietly("good"));
  norba::TranslationUnit* kept = syntaxTreeRoot();
  for (const auto& c : cases) {
    const std::string message = preprocessorFailure(c.name, c.text);
    EXPECT_NE(message.find(codeFolder + c.name + ".c: "), std::string::npos) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_EQ(syntaxTreeRoot(), kept) << c.name;
  }
}

TEST_F(ParseDriverTest, UnreadableTypesHeaderStops) {
  if (::geteuid() == 0) GTEST_SKIP() << "every file is readable to root";
  write(headerFolder + "ktxtypes.h", "typedef double real_T;\n");
  fs::permissions(headerFolder + "ktxtypes.h", fs::perms::none);
  const std::string message = preprocessorFailure("typed", "#include \"ktxtypes.h\"\nreal_T x;\n");
  EXPECT_NE(message.find("Can't read the types header"), std::string::npos) << message;
}

TEST_F(ParseDriverTest, ManyErrorsAreCountedAndBytesEscaped) {
  std::string text;
  for (int i = 0; i < 7; ++i) text += "#bogus\n";
  text += "int \x01\x1b[31m x;\n";
  const std::string message = preprocessorFailure("garbage", text);
  EXPECT_NE(message.find("; and 4 more"), std::string::npos) << message;  // 7 directives, 2 characters
  const std::string tail = preprocessorFailure("control", "int \x01\x1b[31m x;\n");
  EXPECT_NE(tail.find("Illegal control character 0x1"), std::string::npos) << tail;
  for (char c : message + tail) EXPECT_TRUE(c == '\t' || static_cast<unsigned char>(c) >= 0x20) << message + tail;
}

TEST_F(ParseDriverTest, MissingAngleHeadersAreWarningsAndTheFileIsRead) {
  testing::internal::CaptureStderr();
  write(codeFolder + "libc.c", "#include <math.h>\n#include <string.h>\nint x;\nint y;\n");
  const bool parsed = parseSourceFile(codeFolder, "libc", headerFolder, tempFolder);
  const std::string diagnostics = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(parsed) << diagnostics;
  EXPECT_EQ(topFormCount(), 2);
  EXPECT_NE(diagnostics.find(codeFolder + "libc.c:1: warning: Can't open include file \"math.h\""), std::string::npos)
      << diagnostics;
  EXPECT_NE(diagnostics.find("libc.c:2: warning: Can't open include file \"string.h\""), std::string::npos)
      << diagnostics;
  // The switch holds for the inspection's runs only.
  EXPECT_FALSE(quop::missingAngleHeadersWarnOnly());
}

TEST(EscapeUnprintable, KeepsTextAndUtf8AndEscapesTheRest) {
  const struct {
    std::string text;
    std::string escaped;
  } cases[] = {
      {"plain text\twith a tab", "plain text\twith a tab"},
      {"\x01\x1b[31m\x7f", "\\x01\\x1b[31m\\x7f"},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},  // well-formed UTF-8 stays
      {"\xff\xfe\xc3", "\\xff\\xfe\\xc3"},                      // stray bytes and a cut character
      {"line\nbreak", "line\\x0abreak"},
  };
  for (const auto& c : cases) EXPECT_EQ(escapeUnprintable(c.text), c.escaped) << c.escaped;
}

// "TRACE" is read once per process: CTest also runs this test with TRACE set
// to each of the rows below besides the plain run.
using ParseDriverTrace = ParseDriverTest;

TEST_F(ParseDriverTrace, FlagsChooseTheLanguageAndTheMode) {
  struct Row {
    const char* trace;
    bool cKeywordAsName;  // "int class;" parses
    bool plainDeclaration;
  };
  const Row rows[] = {
      {"", false, true},               // the default C++ rules
      {"strict,c_lang", true, true},   // the C preset comes after "strict" and wins
      {"parseTree", false, false},     // a parse tree is never kept: always a failure
  };
  const char* trace = std::getenv("TRACE");
  const std::string active = trace ? trace : "";
  for (const Row& row : rows) {
    if (active != row.trace) continue;
    EXPECT_EQ(parses("keyword", "int class;\n"), row.cKeywordAsName) << active;
    EXPECT_EQ(parses("plain", "int x;\n"), row.plainDeclaration) << active;
    return;
  }
  GTEST_SKIP() << "no expectations for TRACE=" << active;
}

}  // namespace
}  // namespace DVIR
