// The argument vector: options, their checks, and the macros present before line 1.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "harness.h"
#include "preprocessor/include_files.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/options.h"
#include "preprocessor/preprocessor.h"
#include "preprocessor/run_state.h"

namespace quop_test {
namespace {

using namespace quop;

// Parses argument vectors in process and inspects the global options, the macro table and the
// include directories they leave. That state outlives a parse, so a test that parses again calls
// SetUp() in between to go back to a fresh start.
class Options : public PreprocessorTest {
 protected:
  void SetUp() override {
    PreprocessorTest::SetUp();
    resetPreprocessorState();
    resetSystemState();
    // Variables of the calling shell could add include directories and upset the counts.
    unsetenv("INCLUDE");
    unsetenv("CPLUS_INCLUDE");
    installInitialPredefines();
  }
  // Parses "quop" followed by `args` and applies the command-line macros; false when the
  // run would end (a usage or fatal error).
  bool parse(std::vector<std::string> args) {
    words_ = {"quop"};
    words_.insert(words_.end(), args.begin(), args.end());
    argv_.clear();
    // Pointers are taken after words_ is complete, since growing the vector could move the
    // strings. Both vectors are members, so pointers into the words stay valid until the next
    // parse.
    for (std::string& word : words_) argv_.push_back(word.data());
    argv_.push_back(nullptr);
    try {
      // Command-line macros take effect in the second call, so both are needed before a macro is
      // looked up. argc leaves out the closing null pointer.
      parsePreprocessorOptions(static_cast<int>(words_.size()), argv_.data(), &input, &output);
      applyCommandLineMacros();
    } catch (const FatalRunError&) {
      return false;
    }
    return true;
  }
  // The marker text keeps an undefined name apart from one defined as nothing, as after "X=".
  std::string value(const char* name) {
    const MacroDefinition* def = lookupMacro(name);
    return def ? def->replacement : "<undefined>";
  }

  const char* input = nullptr;
  // Holds the name of the output file and hides the harness's output() in this class.
  const char* output = nullptr;

 private:
  std::vector<std::string> words_;
  std::vector<char*> argv_;
};

TEST_F(Options, TheParseDriversVectorGivesTheDocumentedSetting) {
  // The directory has to exist, because an -I entry that does not is left out of the list.
  std::filesystem::create_directories(folder() + "/code");
  const std::string source = writeFile("model.c", "");
  ASSERT_TRUE(parse({source, "-o" + folder() + "/model.i", "-I" + folder() + "/code/", "-D_MSC_VER=1",
                     "-D_WIN32=1", "-D_WIN64=1"}));
  EXPECT_EQ(std::string(input), source);
  EXPECT_EQ(std::string(output), folder() + "/model.i");
  EXPECT_EQ(options.mode, kModeStandard);
  EXPECT_EQ(options.warningClasses, 1);
  EXPECT_EQ(options.stdcValue, 1);
  EXPECT_EQ(options.searchRule, 2);
  EXPECT_EQ(options.cplusValue, 0);
  EXPECT_EQ(options.translationLimits.stringLength, 509);
  EXPECT_EQ(options.translationLimits.macroCount, 1024);
  const char* const expected[][2] = {
      {"__QUOP", "2"}, {"_WIN32", "1"}, {"__WIN32__", "1"}, {"_X86_", "1"}, {"_M_IX86", "600"},
      {"_M_IX86_FP", "0"}, {"_MSC_VER", "1"}, {"_WIN64", "1"}, {"__STDC_HOSTED__", "1"}, {"__STDC__", "1"},
  };
  for (const auto& macro : expected) EXPECT_EQ(value(macro[0]), macro[1]) << macro[0];
  for (const char* name : {"__LINE__", "__FILE__", "__DATE__", "__TIME__"}) EXPECT_NE(lookupMacro(name), nullptr);
  // A later test shows the first three present: _MT comes with _MSC_VER=1400, the other two with
  // -V199901L.
  for (const char* name : {"_MT", "__STDC_VERSION__", "_Pragma", "__cplusplus"}) EXPECT_EQ(lookupMacro(name), nullptr);
  EXPECT_EQ(lookupMacro("__STDC__")->parameterCount, kMacroStandard);
  EXPECT_EQ(lookupMacro("_WIN32")->parameterCount, kMacroObject);
  ASSERT_EQ(includeDirectoryCount(), 1);
  EXPECT_EQ(std::string(includeDirectoryAt(0)), folder() + "/code/");
}

// The -I swallows the -D word as a directory name. So the macro stays undefined, and as no such
// directory exists the list stays empty; the parse itself succeeds.
TEST_F(Options, BareIncludeOptionTakesTheNextWordAsItsDirectory) {
  ASSERT_TRUE(parse({"x.c", "-I", "-D_MSC_VER=1"}));
  EXPECT_EQ(lookupMacro("_MSC_VER"), nullptr);
  EXPECT_EQ(includeDirectoryCount(), 0);
}

struct DefineCase {
  std::vector<std::string> args;
  const char* name;
  const char* replacement;  // "<undefined>" when the name must not be defined
  int parameterCount;
};

TEST_F(Options, DefineAndUndefine) {
  const DefineCase cases[] = {
      {{"-DX"}, "X", "1", kMacroObject},
      {{"-D", "X="}, "X", "", kMacroObject},
      {{"-DF(a)=a+1"}, "F", "\x7F\x01+1", 1},
      {{"-D__STDC__=0"}, "__STDC__", "0", kMacroStandard},
      {{"-DX=1", "-UX"}, "X", "<undefined>", 0},
      {{"-U_WIN32"}, "_WIN32", "<undefined>", 0},
      {{"-DX=1", "-DX=2"}, "X", "2", kMacroObject},
  };
  for (const DefineCase& c : cases) {
    // Without this, X from one row would still be defined in the next.
    SetUp();
    ASSERT_TRUE(parse(c.args)) << c.args[0];
    EXPECT_EQ(value(c.name), c.replacement) << c.args[0];
    if (std::string(c.replacement) != "<undefined>") {
      EXPECT_EQ(lookupMacro(c.name)->parameterCount, c.parameterCount) << c.args[0];
    }
  }
}

TEST_F(Options, UndefiningAnUnknownNameWarnsInClass8) {
  ASSERT_TRUE(parse({"-W", "8", "-UNOPE"}));
  EXPECT_EQ(diagnostics(), "\"NOPE\" wasn't defined\n");
}

TEST_F(Options, IncludeDirectoriesKeepTheirOrderOnce) {
  std::filesystem::create_directories(folder() + "/a");
  std::filesystem::create_directories(folder() + "/b");
  // /b and /b/ become the same entry once the slash is added, and /none does not exist, so four
  // options leave two directories.
  ASSERT_TRUE(parse({"-I", folder() + "/b", "-I" + folder() + "/a", "-I", folder() + "/b/", "-I", folder() + "/none"}));
  ASSERT_EQ(includeDirectoryCount(), 2);
  EXPECT_EQ(std::string(includeDirectoryAt(0)), folder() + "/b/");
  EXPECT_EQ(std::string(includeDirectoryAt(1)), folder() + "/a/");
}

TEST_F(Options, EnvironmentDirectoriesFollowTheOptionOnes) {
  std::filesystem::create_directories(folder() + "/opt");
  std::filesystem::create_directories(folder() + "/env1");
  std::filesystem::create_directories(folder() + "/env2");
  // Set after SetUp(), which clears it, and removed again after the parse so that later tests do
  // not see it. A semicolon separates the directories.
  setenv("INCLUDE", (folder() + "/env1;" + folder() + "/env2").c_str(), 1);
  ASSERT_TRUE(parse({"-I", folder() + "/opt"}));
  unsetenv("INCLUDE");
  ASSERT_EQ(includeDirectoryCount(), 3);
  EXPECT_EQ(std::string(includeDirectoryAt(0)), folder() + "/opt/");
  EXPECT_EQ(std::string(includeDirectoryAt(2)), folder() + "/env2/");
}

struct SettingCase {
  std::vector<std::string> args;
  bool ok;
  int warningClasses;
  int digraphs;
  int trigraphs;
  long stringLimit;
  long identifierLimit;
};

TEST_F(Options, WarningClassesToggleSwitchesAndLimits) {
  // Class values are bits joined by OR: 1|4 is 5, and 2 | 8 is 10. -Wall with -W2 gives 19, which
  // is 16 + 2 + 1. The switch -2 flips its setting, so giving it twice ends at 0. -V199901L raises
  // the two limits to 4095 and 63, -+ and K&R mode to 65536 and 1024. Rows marked false hold a
  // refused value, a refused option or a clash such as -@kr with -3; their zeros are not compared.
  const SettingCase cases[] = {
      {{"-W", "0"}, true, 0, 0, 0, 509, 31},
      {{"-W", "1|4"}, true, 5, 0, 0, 509, 31},
      {{"-W", "2 | 8 "}, true, 10, 0, 0, 509, 31},
      {{"-W", "32"}, false, 0, 0, 0, 0, 0},
      {{"-W", "x"}, false, 0, 0, 0, 0, 0},
      {{"-Wall", "-W2"}, true, 19, 0, 0, 509, 31},
      {{"-w"}, true, 0, 0, 0, 509, 31},
      {{"-2", "-2"}, true, 1, 0, 0, 509, 31},
      {{"-3"}, true, 1, 0, 1, 509, 31},
      {{"-V199901L"}, true, 1, 0, 0, 4095, 63},
      {{"-+"}, true, 1, 0, 0, 65536, 1024},
      {{"-@kr"}, true, 1, 0, 0, 65536, 1024},
      {{"-@kr", "-3"}, false, 0, 0, 0, 0, 0},
      {{"-@post", "-k"}, false, 0, 0, 0, 0, 0},
      {{"-@nonsense"}, false, 0, 0, 0, 0, 0},
      {{"-n"}, false, 0, 0, 0, 0, 0},
  };
  for (const SettingCase& c : cases) {
    SetUp();
    const bool ok = parse(c.args);
    EXPECT_EQ(ok, c.ok) << c.args[0] << (c.args.size() > 1 ? c.args[1] : "") << diagnostics();
    // Settings after an ended run mean nothing, and a wrong outcome has been reported above.
    if (!ok || !c.ok) continue;
    EXPECT_EQ(options.warningClasses, c.warningClasses) << c.args[0];
    EXPECT_EQ(options.digraphs, c.digraphs) << c.args[0];
    EXPECT_EQ(options.trigraphs, c.trigraphs) << c.args[0];
    EXPECT_EQ(options.translationLimits.stringLength, c.stringLimit) << c.args[0];
    EXPECT_EQ(options.translationLimits.identifierLength, c.identifierLimit) << c.args[0];
  }
}

TEST_F(Options, VersionAndLanguageMacros) {
  ASSERT_TRUE(parse({"-V199901L"}));
  EXPECT_EQ(value("__STDC_VERSION__"), "199901L");
  EXPECT_EQ(options.c99Specs, 1);
  EXPECT_NE(lookupMacro("_Pragma"), nullptr);
  SetUp();
  ASSERT_TRUE(parse({"-+"}));
  EXPECT_EQ(value("__cplusplus"), "1L");
  EXPECT_EQ(lookupMacro("__STDC__"), nullptr);
  SetUp();
  ASSERT_TRUE(parse({"-D_MSC_VER=1400"}));
  EXPECT_EQ(value("_MT"), "1");
}

TEST_F(Options, FileNamesMayStandBetweenOptionsButNotAThirdOne) {
  ASSERT_TRUE(parse({"-P", "in.c", "-j", "out.i", "-C"}));
  EXPECT_EQ(std::string(input), "in.c");
  EXPECT_EQ(std::string(output), "out.i");
  EXPECT_EQ(options.keepCommentsOption, 1);
  SetUp();
  EXPECT_FALSE(parse({"in.c", "out.i", "third.c"}));
  EXPECT_EQ(diagnostics(), "Excessive file argument \"third.c\"\n");
  SetUp();
  // -o fills the place of the output file, so the second bare name is already one too many.
  EXPECT_FALSE(parse({"in.c", "-o", "out.i", "third.c"}));
  EXPECT_NE(diagnostics().find("Excessive file argument \"third.c\""), std::string::npos);
}

TEST_F(Options, UsageErrorsPrintTheOptionAndTheUsage) {
  EXPECT_FALSE(parse({"-h", "xx"}));
  const std::string text = diagnostics();
  // The option and its value come back joined as -hxx. The search is anchored at position 0, so
  // nothing may be printed before this text.
  EXPECT_EQ(text.rfind("Incorrect option -hxx\nQUOP V.2.7.2 (2008/11) compiled by version 1.0\nUsage:  quop [-<opts>", 0), 0u)
      << text;
  EXPECT_NE(text.find("\nFor further details see quop-manual.html.\n"), std::string::npos);
}

TEST_F(Options, MacroCallAnnotationIsDisabledWithComments) {
  // -C wins over -K: the run goes on, a notice appears and the debug bit is cleared. In the second
  // parse the later mode wins, also with a notice.
  ASSERT_TRUE(parse({"-K", "-C"}));
  EXPECT_NE(diagnostics().find("Disabled -K option.\n"), std::string::npos);
  EXPECT_EQ(options.debugSwitches & kDebugMacroCall, 0);
  SetUp();
  ASSERT_TRUE(parse({"-@kr", "-@old"}));
  EXPECT_NE(diagnostics().find("Mode is redefined to: old\n"), std::string::npos);
  EXPECT_EQ(options.mode, kModeOldPrep);
}

TEST_F(Options, TooManyDefinesEndTheRun) {
  std::vector<std::string> args;
  // These are 257 different names, so the refusal comes from their number and not from a
  // redefinition.
  for (int i = 0; i < 257; ++i) args.push_back("-DM" + std::to_string(i));
  EXPECT_FALSE(parse(args));
  EXPECT_EQ(diagnostics(), "Too many -D options.\n");
}

}  // namespace
}  // namespace quop_test
