// The types-header rewrite: the copy's lines, its place, and reading headers through it.
#include <filesystem>
#include <string>

#include "entry_harness.h"
#include "preprocessor/types_header.h"

namespace quop_test {
namespace {

using namespace quop;

class TypesHeader : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    resetTypesHeaderRewrite();
  }
  void TearDown() override {
    resetTypesHeaderRewrite();
    EntryTest::TearDown();
  }
};

struct RewriteCase {
  const char* label;
  std::string header;
  std::string copy;
};

TEST_F(TypesHeader, RewritesWholeLinesOnly) {
  const RewriteCase cases[] = {
      {"rows", "typedef int int32_T;\ntypedef unsigned int uint32_T;\n",
       "#define int32_T int\n#define uint32_T  unsigned int\n"},
      {"no_final_newline", "x\ntypedef double real_T;", "x\n#define real_T double\n"},
      {"empty", "", ""},
      {"trailing_blank", "typedef double real_T; \n", "typedef double real_T; \n"},
      {"two_blanks", "typedef  double real_T;\n", "typedef  double real_T;\n"},
      {"boolean_and_byte", "typedef unsigned char boolean_T;\ntypedef char_T byte_T;\n",
       "#define boolean_T bool\n#define byte_T char_T\n"},
      {"long_line_kept", std::string(800, 'x') + "\ny\n", std::string(800, 'x') + "\ny\n"},
  };
  for (const RewriteCase& c : cases) {
    resetTypesHeaderRewrite();
    std::filesystem::create_directories(folder() + "/" + c.label);
    const std::string path = writeFile(std::string(c.label) + "/ktxtypes.h", c.header);
    const std::string copy = rewriteTypesHeader(path.c_str());
    EXPECT_EQ(copy, folder() + "/" + c.label + "/ktxtypes_.h");
    EXPECT_EQ(readFile(copy), c.copy) << c.label;
  }
}

TEST_F(TypesHeader, OnlyTheFirstRewriteWritesACopy) {
  std::filesystem::create_directories(folder() + "/one");
  std::filesystem::create_directories(folder() + "/two");
  const std::string first = writeFile("one/ktxtypes.h", "typedef int int_T;\n");
  const std::string second = writeFile("two/ktxtypes.h", "typedef int int_T;\n");
  EXPECT_EQ(rewrittenHeaderCopy(), nullptr);
  const std::string copy = rewriteTypesHeader(first.c_str());
  EXPECT_EQ(std::string(rewriteTypesHeader(second.c_str())), copy);
  EXPECT_FALSE(std::filesystem::exists(folder() + "/two/ktxtypes_.h"));
  resetTypesHeaderRewrite();
  EXPECT_EQ(std::string(rewriteTypesHeader(second.c_str())), folder() + "/two/ktxtypes_.h");
}

TEST_F(TypesHeader, ExampleModelReadsItsTypesHeaderThroughTheCopy) {
  const std::string model = folder() + "/model";
  std::filesystem::copy(std::string(DORVA_SOURCE_DIR) + "/tests/preprocessor/fixtures/model", model);
  const std::string header = model + "/ktxtypes.h";
  ASSERT_EQ(runEntry({model + "/model.c", "-I" + model + "/"}), 0) << diagnostics();
  EXPECT_EQ(included, IncludedFileList{header});
  ASSERT_NE(rewrittenHeader, nullptr);
  EXPECT_EQ(std::string(rewrittenHeader), model + "/ktxtypes_.h");
  EXPECT_EQ(readFile(model + "/ktxtypes_.h"), readFile(model + "/ktxtypes_expected.h"));
  const std::string text = output();
  EXPECT_NE(text.find("#line 1 \"" + header + "\"\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("ktxtypes_.h"), std::string::npos) << text;
  // Lines of the copy keep the header's line numbers.
  EXPECT_NE(text.find("#line 30 \"" + header + "\"\ntypedef unsigned char uchar_T;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\ntypedef void * pointer_T;\n"), std::string::npos);
  // The rewritten typedefs are macros now: the code reads them expanded.
  EXPECT_NE(text.find("#line 2 \"" + model + "/model.c\"\n\ndouble  model_U;\n"), std::string::npos) << text;
}

TEST_F(TypesHeader, NamesDifferingInLetterCaseAreNotRewritten) {
  std::filesystem::create_directories(folder() + "/inc");
  writeFile("inc/KTXTYPES.h", "typedef int int_T;\n");
  const std::string source = writeFile("m.c", "#include \"KTXTYPES.h\"\n");
  ASSERT_EQ(runEntry({source, "-I", folder() + "/inc"}), 0);
  EXPECT_NE(output().find("typedef int int_T;\n"), std::string::npos);
  EXPECT_EQ(rewrittenHeader, nullptr);
}

}  // namespace
}  // namespace quop_test
