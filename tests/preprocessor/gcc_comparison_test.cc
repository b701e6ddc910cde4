// The command against gcc's preprocessor as an independent oracle: the committed fixtures give
// the same tokens from both; the deviations the preprocessor's rules require are listed with
// their reasons and shown to be exactly those.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "c_tokens.h"

namespace quop_test {
namespace {

namespace fs = std::filesystem;

class GccComparison : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("gcc --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "gcc is not installed";
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch_ = fs::temp_directory_path() / ("quop_gcc_" + std::string(info->name()));
    fs::create_directories(scratch_);
  }
  void TearDown() override { fs::remove_all(scratch_); }

  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The tokens that each preprocessor makes of `file`; gcc without its own predefined macros.
  void preprocessBoth(const fs::path& file, const std::string& includeDir, std::string& quop, std::string& gcc) {
    const fs::path quopOut = scratch_ / "quop.i";
    const fs::path gccOut = scratch_ / "gcc.i";
    const std::string include = includeDir.empty() ? "" : " -I " + includeDir;
    std::system((std::string(QUOP_COMMAND) + " -P" + include + " " + file.string() + " -o " + quopOut.string() +
                 " 2>/dev/null")
                    .c_str());
    std::system(("gcc -E -P -undef -nostdinc" + include + " " + file.string() + " -o " + gccOut.string() +
                 " 2>/dev/null")
                    .c_str());
    quop = read(quopOut);
    gcc = read(gccOut);
  }
  static std::string joined(const std::string& text) {
    std::string out;
    for (const CToken& t : cTokens(text)) out += (out.empty() ? "" : " ") + t.text;
    return out;
  }

  fs::path scratch_;
};

TEST_F(GccComparison, FixturesGiveTheSameTokens) {
  const fs::path fixtures = GCC_FIXTURES;
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(fixtures)) {
    if (entry.path().extension() != ".c") continue;
    std::string quop;
    std::string gcc;
    preprocessBoth(entry.path(), (fixtures / "inc").string(), quop, gcc);
    const auto a = cTokens(quop);
    const auto b = cTokens(gcc);
    EXPECT_FALSE(b.empty()) << entry.path();
    const long at = firstDifference(a, b);
    EXPECT_EQ(at, -1) << entry.path().filename() << ": quop | gcc: " << describeDifference(a, b, at);
    ++compared;
  }
  EXPECT_GE(compared, 3);
}

// Where the two differ by design.
struct Deviation {
  const char* label;
  const char* source;
  const char* quop;  // the tokens of the command's output
  const char* gcc;   // the tokens of gcc's output
  const char* reason;
};

TEST_F(GccComparison, DeviationsAreThoseTheRulesRequire) {
  const Deviation deviations[] = {
      {"values_are_32_bits", "#if 0xFFFFFFFF + 1\nnonzero\n#else\nzero\n#endif\n", "zero", "nonzero",
       "#if arithmetic is 32-bit with a signedness per value; gcc computes in intmax_t"},
      {"top_bit_is_unsigned", "#if 2147483648 > -1\ngreater\n#else\nnot_greater\n#endif\n", "not_greater", "greater",
       "a 32-bit constant with its top bit set is unsigned, so -1 converts to the largest value"},
      {"no_long_long_suffix", "#if 1LL\nyes\n#endif\nafter\n", "after", "yes after",
       "a number takes one U and one L suffix at most; 1LL is an error and the group is false"},
      {"characters_are_not_sign_extended", "#if '\\377' < 0\nnegative\n#else\npositive\n#endif\n", "positive",
       "negative", "a character constant is signed only while its top bit (bit 31) is clear"},
      {"target_macros", "#ifdef _WIN32\nwindows\n#endif\n#ifdef __QUOP\nquop\n#endif\n", "windows quop", "",
       "the preprocessor predefines the macros of its Windows target and its own name"},
  };
  for (const Deviation& d : deviations) {
    const fs::path file = scratch_ / (std::string(d.label) + ".c");
    std::ofstream(file) << d.source;
    std::string quop;
    std::string gcc;
    preprocessBoth(file, "", quop, gcc);
    EXPECT_EQ(joined(quop), d.quop) << d.label << ": " << d.reason;
    EXPECT_EQ(joined(gcc), d.gcc) << d.label << ": " << d.reason;
  }
}

TEST(CTokens, SplitsPreprocessedText) {
  const auto tokens = cTokens("# 1 \"a.c\"\n#line 2 \"a.c\"\nx+=1.5e+3L'\\''\n  #pragma pack(1)\nu8\"s\"...\n");
  std::string text;
  for (const CToken& t : tokens) text += t.text + "|";
  EXPECT_EQ(text, "x|+=|1.5e+3L|'\\''|#|pragma|pack|(|1|)|u8\"s\"|...|");
  EXPECT_EQ(tokens.front().line, 3);
}

}  // namespace
}  // namespace quop_test
