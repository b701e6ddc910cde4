// The types-header rewrite: the copy's lines, its place, and reading headers through it.
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <regex>
#include <string>

#include "entry_harness.h"
#include "preprocessor/types_header.h"

namespace quop_test {
namespace {

using namespace quop;

// The copy's name: the header's folder, "ktxtypes_", six characters of its own and ".h".
bool isCopyName(const std::string& path, const std::string& folder) {
  static const std::regex name("ktxtypes_[A-Za-z0-9]{6}\\.h");
  // The prefix is compared first, so a path shorter than the folder never reaches substr, which
  // would throw. `folder` must end in a slash, because the pattern starts right after it and
  // allows none.
  return path.compare(0, folder.size(), folder) == 0 && std::regex_match(path.substr(folder.size()), name);
}

// The rewrite keeps its state outside the fixture, so a copy made in one test would be handed to
// the next. The reset on both sides of a test prevents that.
class TypesHeader : public EntryTest {
 protected:
  void SetUp() override {
    EntryTest::SetUp();
    resetTypesHeaderRewrite();
  }
  void TearDown() override {
    // Runs before the base class takes its own setup down, the reverse of the order in SetUp.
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
  // Only the boolean_T line changes its text, to bool. The other lines come through as they are,
  // with their blanks and their length, and a last line without a line end gets one. An empty
  // header gives an empty copy.
  const RewriteCase cases[] = {
      {"rows", "typedef int int32_T;\ntypedef unsigned int uint32_T;\n",
       "typedef int int32_T;\ntypedef unsigned int uint32_T;\n"},
      {"no_final_newline", "x\ntypedef double real_T;", "x\ntypedef double real_T;\n"},
      {"empty", "", ""},
      {"trailing_blank", "typedef double real_T; \n", "typedef double real_T; \n"},
      {"two_blanks", "typedef  double real_T;\n", "typedef  double real_T;\n"},
      {"boolean_and_byte", "typedef unsigned char boolean_T;\ntypedef char_T byte_T;\n",
       "typedef bool boolean_T;\ntypedef char_T byte_T;\n"},
      {"long_line_kept", std::string(800, 'x') + "\ny\n", std::string(800, 'x') + "\ny\n"},
  };
  for (const RewriteCase& c : cases) {
    // Without the reset every case after the first would get the first case's copy back.
    resetTypesHeaderRewrite();
    // The header needs the same file name in each case, so each gets a folder of its own.
    std::filesystem::create_directories(folder() + "/" + c.label);
    const std::string path = writeFile(std::string(c.label) + "/ktxtypes.h", c.header);
    const std::string copy = rewriteTypesHeader(path.c_str());
    EXPECT_TRUE(isCopyName(copy, folder() + "/" + c.label + "/")) << copy;
    EXPECT_EQ(readFile(copy), c.copy) << c.label;
  }
}

// Inspections of one code folder at the same time each read a copy of their own: a rewrite never
// takes the name of a copy that exists, and a reset removes its own copy only.
TEST_F(TypesHeader, EachRewriteMakesACopyOfItsOwnAndTheResetRemovesIt) {
  const std::string header = writeFile("ktxtypes.h", "typedef int int_T;\n");
  const std::string first = rewriteTypesHeader(header.c_str());
  resetTypesHeaderRewrite();
  EXPECT_FALSE(std::filesystem::exists(first));
  // Puts a foreign file under the name the first copy had. The second rewrite must choose another
  // name, and the second reset must leave this file and its text alone.
  writeFile(std::filesystem::path(first).filename().string(), "another run's copy\n");
  const std::string second = rewriteTypesHeader(header.c_str());
  EXPECT_TRUE(isCopyName(second, folder() + "/")) << second;
  EXPECT_NE(second, first);
  EXPECT_EQ(readFile(second), "typedef int int_T;\n");
  resetTypesHeaderRewrite();
  EXPECT_FALSE(std::filesystem::exists(second));
  EXPECT_EQ(readFile(first), "another run's copy\n");
  EXPECT_EQ(rewrittenHeaderCopy(), nullptr);
}

TEST_F(TypesHeader, AHeaderThatCannotBeCopiedIsAnError) {
  std::filesystem::create_directories(folder() + "/inc");
  writeFile("inc/ktxtypes.h", "typedef int int_T;\n");
  // No copy can be created beside a header in a folder that does not exist.
  const std::string missing = folder() + "/gone/ktxtypes.h";
  // Failure is reported as an empty string, and no copy is recorded.
  EXPECT_EQ(std::string(rewriteTypesHeader(missing.c_str())), "");
  EXPECT_EQ(rewrittenHeaderCopy(), nullptr);
  resetTypesHeaderRewrite();
  const std::string source = writeFile("m.c", "#include \"ktxtypes.h\"\n");
  // The header can be found but not opened, so here it is the whole run that must fail, with a
  // message.
  std::filesystem::permissions(folder() + "/inc/ktxtypes.h", std::filesystem::perms::none);
  // Root reads every file.
  if (::geteuid() != 0) {
    EXPECT_NE(runEntry({source, "-I", folder() + "/inc"}), 0);
    EXPECT_NE(diagnostics().find("Can't read the types header"), std::string::npos) << diagnostics();
  }
  std::filesystem::permissions(folder() + "/inc/ktxtypes.h", std::filesystem::perms::owner_all);
}

TEST_F(TypesHeader, OnlyTheFirstRewriteWritesACopy) {
  std::filesystem::create_directories(folder() + "/one");
  std::filesystem::create_directories(folder() + "/two");
  const std::string first = writeFile("one/ktxtypes.h", "typedef int int_T;\n");
  const std::string second = writeFile("two/ktxtypes.h", "typedef int int_T;\n");
  EXPECT_EQ(rewrittenHeaderCopy(), nullptr);
  const std::string copy = rewriteTypesHeader(first.c_str());
  // The second header lies in another folder, yet the call returns the path of the first copy.
  EXPECT_EQ(std::string(rewriteTypesHeader(second.c_str())), copy);
  // The only entry in the folder is the header itself, so nothing was written beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder() + "/two"), {}), 1);
  resetTypesHeaderRewrite();
  // Once the reset has cleared the first copy, the same call does make one, beside the second
  // header.
  EXPECT_TRUE(isCopyName(rewriteTypesHeader(second.c_str()), folder() + "/two/"));
}

TEST_F(TypesHeader, ExampleModelReadsItsTypesHeaderThroughTheCopy) {
  const std::string model = folder() + "/model";
  // The model is copied out first because the rewrite puts its file beside the header, which would
  // otherwise be in the source tree.
  std::filesystem::copy(std::string(DORVA_SOURCE_DIR) + "/tests/preprocessor/fixtures/model", model);
  const std::string header = model + "/ktxtypes.h";
  ASSERT_EQ(runEntry({model + "/model.c", "-I" + model + "/"}), 0) << diagnostics();
  // The list names the header the source asked for, not the copy that was read in its place.
  EXPECT_EQ(included, IncludedFileList{header});
  // Must stop the test on null, since the next line builds a string from this pointer.
  ASSERT_NE(rewrittenHeader, nullptr);
  const std::string copy = rewrittenHeader;
  EXPECT_TRUE(isCopyName(copy, model + "/")) << copy;
  EXPECT_EQ(readFile(copy), readFile(model + "/ktxtypes_expected.h"));
  const std::string text = output();
  EXPECT_NE(text.find("#line 1 \"" + header + "\"\n"), std::string::npos) << text;
  // The copy's random name must not show up anywhere in the output; the line markers give the
  // header's own path.
  EXPECT_EQ(text.find(std::filesystem::path(copy).filename().string()), std::string::npos) << text;
  // Lines of the copy keep the header's line numbers.
  EXPECT_NE(text.find("#line 11 \"" + header + "\"\ntypedef signed char int8_T;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\ntypedef void * pointer_T;\n"), std::string::npos);
  // The rewritten lines stay typedefs: the code keeps the type names, and boolean_T is bool.
  EXPECT_NE(text.find("#line 2 \"" + model + "/model.c\"\n\nreal_T model_U;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\ntypedef bool boolean_T;\n"), std::string::npos) << text;
}

TEST_F(TypesHeader, NamesDifferingInLetterCaseAreNotRewritten) {
  std::filesystem::create_directories(folder() + "/inc");
  writeFile("inc/KTXTYPES.h", "typedef int int_T;\n");
  const std::string source = writeFile("m.c", "#include \"KTXTYPES.h\"\n");
  ASSERT_EQ(runEntry({source, "-I", folder() + "/inc"}), 0);
  EXPECT_NE(output().find("typedef int int_T;\n"), std::string::npos);
  // A null pointer means no rewrite took place, so the header was read directly even though its
  // name differs only in case.
  EXPECT_EQ(rewrittenHeader, nullptr);
}

// A header whose name only contains the types header's is another file: its own lines are read.
TEST_F(TypesHeader, ANameThatOnlyHoldsTheTypesHeadersNameIsReadAsItIs) {
  std::filesystem::create_directories(folder() + "/inc");
  writeFile("inc/ktxtypes.h", "typedef int int_T;\n");
  writeFile("inc/my_ktxtypes.h", "#define GAIN 2.5\n");
  // The order matters: when the second header is opened, a copy of the first already exists. If
  // the longer name were mistaken for the types header, GAIN would stay undefined and the last
  // line would keep the word GAIN instead of 2.5.
  const std::string source = writeFile("m.c", "#include \"ktxtypes.h\"\n#include \"my_ktxtypes.h\"\ndouble g = GAIN;\n");
  ASSERT_EQ(runEntry({source, "-I", folder() + "/inc"}), 0) << diagnostics();
  EXPECT_NE(output().find("double g =  2.5 ;"), std::string::npos) << output();
}

}  // namespace
}  // namespace quop_test
