// The command's output against gcc's preprocessor, token for token, over fixtures that use
// macro definitions and expansion, and fixtures of #if, conditional groups, pragmas and
// includes, with the same defines and include folders on both sides; the C standard's examples
// of rescanning with the results it gives; and the cases where the preprocessor's own rules
// differ from gcc, each with its reason.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "c_tokens.h"
#include "tests/support/temp_files.h"

namespace quop_test {
namespace {

namespace fs = std::filesystem;

const char* const kDefines = "'-DSAMPLE_LIMIT=(1 << 4)' '-DTRACE_STEP(x)=trace(#x, x)'";

struct CommandResult {
  std::string output;
  int status = -1;
};

// Runs a shell command; its standard output and exit status.
CommandResult runCommand(const std::string& command) {
  CommandResult result;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool haveGcc() { return runCommand("gcc --version 2>/dev/null").status == 0; }

// `options` are given to both commands (include folders).
CommandResult ours(const std::string& path, const std::string& options = "") {
  return runCommand(std::string(QUOP_COMMAND) + " -P " + kDefines + " " + options + " '" + path + "' 2>/dev/null");
}
CommandResult gccs(const std::string& path, const std::string& options = "") {
  return runCommand(std::string("gcc -E -P -undef -nostdinc -x c ") + kDefines + " " + options + " '" + path +
                    "' 2>/dev/null");
}

// Where two token lists first differ, with some tokens of context from each.
std::string firstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return "";
  auto context = [i](const std::vector<std::string>& tokens) {
    const size_t from = i < 8 ? 0 : i - 8;
    const size_t to = std::min(tokens.size(), i + 8);
    return joinTokens(std::vector<std::string>(tokens.begin() + static_cast<long>(from), tokens.begin() + static_cast<long>(to)));
  };
  return "token " + std::to_string(i) + ":\n  ours: " + context(a) + "\n  gcc:  " + context(b);
}

// Every fixture of a folder gives the same tokens from both commands, with `options` on both.
void compareFixtures(const std::string& folder, const std::string& options) {
  std::vector<fs::path> fixtures;
  for (const auto& entry : fs::directory_iterator(std::string(DORVA_SOURCE_DIR) + "/tests/preprocessor/fixtures/" + folder)) {
    if (entry.path().extension() == ".c") fixtures.push_back(entry.path());
  }
  std::sort(fixtures.begin(), fixtures.end());
  ASSERT_FALSE(fixtures.empty());
  for (const fs::path& fixture : fixtures) {
    SCOPED_TRACE(fixture.filename().string());
    const CommandResult mine = ours(fixture.string(), options);
    const CommandResult theirs = gccs(fixture.string(), options);
    ASSERT_EQ(mine.status, 0);
    ASSERT_EQ(theirs.status, 0);
    const std::vector<std::string> myTokens = cTokens(mine.output);
    EXPECT_GE(myTokens.size(), 10u);
    EXPECT_EQ(firstDifference(myTokens, cTokens(theirs.output)), "");
  }
}

TEST(GccComparison, FixturesExpandAsGccDoes) {
  if (!haveGcc()) GTEST_SKIP() << "gcc is not installed";
  compareFixtures("expansion", "");
}

TEST(GccComparison, ConditionalsPragmasAndIncludesAsGccDoes) {
  if (!haveGcc()) GTEST_SKIP() << "gcc is not installed";
  compareFixtures("gcc", "-I '" + std::string(DORVA_SOURCE_DIR) + "/tests/preprocessor/fixtures/gcc/inc'");
}

// The C standard's examples of macro replacement and rescanning, and further calls that nest
// through the text after a replacement, each with the result the standard gives. Where a call
// takes its arguments from beyond the end of a replacement, the standard leaves open whether
// the call is nested in that replacement. The preprocessor reads it as nested, so the macro of
// that replacement is not expanded again by the call's own replacement; with -@compat it reads
// it as not nested, as gcc does. Each case's fixture is in fixtures/rescan/.
struct RescanCase {
  const char* fixture;
  const char* expected;    // compared token by token
  bool unspecifiedNesting;  // gcc gives the other permitted result, the one of -@compat
};

const RescanCase kRescanCases[] = {
    {"c_example_rescan.c",
     "f(2 * (y+1)) + f(2 * (f(2 * (z[0])))) % f(2 * (0)) + t(1);"
     "f(2 * (2+(3,4)-0,1)) | f(2 * (~ 5)) & f(2 * (0,1))^m(0,1);"
     "int i[] = { 1, 23, 4, 5, };"
     "char c[2][6] = { \"hello\", \"\" };",
     false},
    {"c_example_stringize.c",
     R"(printf("x" "1" "= %d, x" "2" "= %s", x1, x2);)"
     R"(fputs("strncmp(\"abc\\0d\", \"abc\", '\\4') == 0" ": @\n", s);)"
     R"("vers2.h" "hello"; "hello" ", world")",
     false},
    {"c_example_hash_hash.c", R"(char p[] = "x ## y";)", false},
    {"c_example_empty_operands.c", "int j[] = { 123, 45, 67, 89, 10, 11, 12, };", false},
    {"c_example_redefinition.c", "(1-1) ( (1-1) )", false},
    {"c_example_variadic.c",
     R"(fprintf(stderr, "Flag"); fprintf(stderr, "X = %d\n", x);)"
     R"(puts("The first, second, and third items.");)"
     R"(((x>y)?puts("x>y"): printf("x is %d but y is %d", x, y));)",
     false},
    {"c_example_pragma_operator.c", R"(#pragma listing on "..\listing.dir")", false},
    {"c_example_unspecified_nesting.c", "2*f(9)", true},
    {"indirect_concat.c", "CONCAT(1, 2)", true},
    {"partial_cat.c", "CAT(Token1, Token2)", true},
    {"nested_within_replacement.c", "NIL(42)", true},
};

TEST(GccComparison, RescanCasesGiveTheStandardsResults) {
  if (!haveGcc()) GTEST_SKIP() << "gcc is not installed";
  const std::string folder = std::string(DORVA_SOURCE_DIR) + "/tests/preprocessor/fixtures/rescan/";
  for (const RescanCase& c : kRescanCases) {
    SCOPED_TRACE(c.fixture);
    const std::string path = folder + c.fixture;
    const std::string expected = joinTokens(cTokens(c.expected));
    const CommandResult mine = ours(path, "-V 201710L");
    EXPECT_EQ(mine.status, 0);
    EXPECT_EQ(joinTokens(cTokens(mine.output)), expected);
    const std::string theirs = joinTokens(cTokens(gccs(path).output));
    EXPECT_EQ(joinTokens(cTokens(ours(path, "-V 201710L -@compat").output)), theirs);
    if (c.unspecifiedNesting) {
      EXPECT_NE(theirs, expected) << "gcc gives the nested reading now";
    } else {
      EXPECT_EQ(theirs, expected);
    }
  }
}

// #if in C99's widest types, intmax_t and uintmax_t, with the usual conversions between them:
// each condition takes the branch given here, and gcc takes the same one.
struct IfBranch {
  const char* condition;
  bool holds;
};

const IfBranch kWidestTypeBranches[] = {
    {"~0u == 4294967295", false},
    {"~0u == 18446744073709551615u", true},
    {"0xFFFFFFFF + 1 == 0", false},
    {"(0 - 1u) == 4294967295", false},
    {"(1 << 31) < 0", false},
    {"0xFFFFFFFFFFFFFFFF", true},
    {"(1 << 30) * 2 == 2147483648", true},
    {"2147483648 > -1", true},
    {"-2147483648 < 0", true},
    {"-1 < 0u", false},
    {"0xFFFFFFFFFFFFFFFFU + 1 == 0", true},
    {"18446744073709551615 == -1", true},
    {"9223372036854775808 > 0", true},
    {"-9223372036854775808 < 0", false},
    {"-9223372036854775807 - 1 < 0", true},
    {"(0x8000000000000000 >> 63) == 1", true},
    {"(-1 >> 63) == -1", true},
    {"(1 << 63) < 0", true},
    {"(1 << 64) == 0", true},
    {"(-1 >> 64) == -1", true},
    {"(4 >> -1) == 8", true},
    {"(1 << -1) == 0", true},
    {"0x100000000 * 0x7FFFFFFF == 0x7FFFFFFF00000000", true},
    {"-0x8000000000000000 == 0x8000000000000000", true},
};

TEST(GccComparison, IfTakesTheCompilersBranchInTheWidestTypes) {
  const fs::path folder = testsupport::makeUniqueFolder("quop_tests-gcc_if");
  std::string source;
  std::string expected;
  for (size_t i = 0; i < std::size(kWidestTypeBranches); ++i) {
    const std::string n = std::to_string(i);
    source += std::string("#if ") + kWidestTypeBranches[i].condition + "\nyes" + n + "\n#else\nno" + n + "\n#endif\n";
    expected += (kWidestTypeBranches[i].holds ? " yes" : " no") + n;
  }
  const std::string path = (folder / "if.c").string();
  std::ofstream(path) << source;
  const CommandResult mine = ours(path);
  EXPECT_EQ(mine.status, 0);
  EXPECT_EQ(joinTokens(cTokens(mine.output)), joinTokens(cTokens(expected)));
  if (haveGcc()) {
    EXPECT_EQ(joinTokens(cTokens(gccs(path).output)), joinTokens(cTokens(expected)));
  }
  fs::remove_all(folder);
}

// Where the preprocessor's rules require another result than gcc gives.
struct Deviation {
  const char* name;
  const char* source;
  const char* ours;    // compared token by token
  const char* reason;  // why the preprocessor differs
};

const Deviation kDeviations[] = {
    {"an absent or empty variable argument", "#define g(a, ...) h(a, __VA_ARGS__)\ng(x) g(x,)\n", "h(x) h(x)",
     "the comma before an absent or empty variable argument is removed (gcc keeps it)"},
    {"__LINE__ in a call over several lines", "#define id(x) x\nid(__LINE__\n)\n", "3",
     "__LINE__ is the line read last, where the call ends (gcc: the line of the token)"},
    {"no long long suffix", "#if 1LL\nyes\n#endif\nafter\n", "after",
     "a number in #if takes one U and one L suffix at most: 1LL is an error and the group is false"},
    {"character constants", "#if '\\377' < 0\nnegative\n#else\npositive\n#endif\n", "positive",
     "a character constant in #if is negative only when its bit 31 is set"},
    {"target macros", "#ifdef _WIN32\nwindows\n#endif\n#ifdef __QUOP\nquop\n#endif\n", "windows quop",
     "the preprocessor predefines the macros of its Windows target and its own name"},
};

TEST(GccComparison, DeviationsRequiredByThePreprocessorsRules) {
  if (!haveGcc()) GTEST_SKIP() << "gcc is not installed";
  const fs::path folder = testsupport::makeUniqueFolder("quop_tests-gcc_deviations");
  for (const Deviation& d : kDeviations) {
    SCOPED_TRACE(std::string(d.name) + ": " + d.reason);
    const std::string path = (folder / "case.c").string();
    std::ofstream(path) << d.source;
    EXPECT_EQ(joinTokens(cTokens(ours(path).output)), joinTokens(cTokens(d.ours)));
    EXPECT_NE(joinTokens(cTokens(gccs(path).output)), joinTokens(cTokens(d.ours))) << "gcc agrees now";
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace quop_test

namespace quop_test {
namespace {

TEST(CTokens, LeaveOutLineMarkersOfBothForms) {
  EXPECT_EQ(joinTokens(cTokens("# 1 \"a.c\" 2\n#line 2 \"a.c\"\nx+=1.5e+3L'\\''\n  #pragma pack(1)\n")),
            "x += 1.5e+3L '\\'' # pragma pack ( 1 )");
}

}  // namespace
}  // namespace quop_test
