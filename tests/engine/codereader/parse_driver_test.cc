// The parse driver over small C files and header folders: the preprocessor's
// argument vector, the preprocessed copy in the temporary folder, the kept
// root and the errors of a file that does not parse.
#include <gtest/gtest.h>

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
    root = fs::path(testing::TempDir()) /
           ("parse_driver_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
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
  EXPECT_TRUE(fs::exists(headerFolder + "ktxtypes_.h"));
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

TEST_F(ParseDriverTest, PreprocessingErrorsAloneDoNotFailTheParse) {
  write(codeFolder + "warned.c", "#error generated with a warning\nint x;\n#bogus directive\nint y;\n");
  ASSERT_TRUE(parseSourceFile(codeFolder, "warned", headerFolder, tempFolder));
  EXPECT_EQ(topFormCount(), 2);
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
