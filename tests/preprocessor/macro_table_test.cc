// #define and #undef: stored forms, redefinition rules, special macros and printing.
#include <string>
#include <vector>

#include "harness.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/run_state.h"

namespace quop_test {
namespace {

using namespace quop;

// Feeds text straight to the #define and #undef handlers, as if the directive's name had just been
// read, and then inspects the table, the diagnostics or the printed form. The macro table is
// shared state, so definitions pile up within a test.
class MacroTable : public PreprocessorTest {
 protected:
  // Reads `text` as the rest of a #define line.
  MacroDefinition* define(const std::string& text) {
    pushText((text + "\n").c_str(), nullptr);
    MacroDefinition* def = handleDefine(false, 0);
    // Drops whatever a rejected line left unread, so that the next definition starts on its own
    // text.
    skipLine();
    return def;
  }
  void undef(const std::string& text) {
    pushText((text + "\n").c_str(), nullptr);
    handleUndef();
    skipLine();
  }
  std::string printed(const char* name) {
    // Empties the buffers first, so the result is this definition alone; earlier diagnostics are
    // lost with them.
    useMemoryBuffers(true);
    printMacroDefinition(nullptr, lookupMacro(name), false, false, OUT);
    return output();
  }
};

struct StoredCase {
  const char* line;
  const char* name;
  int parameterCount;
  std::string stored;
};

TEST_F(MacroTable, StoresReplacementLists) {
  options.stdcValue = 1;
  // Blanks around the list go and inner runs shrink to one. A parameter becomes 0x7F and its
  // number counted from 1, # becomes 0x1D, ## becomes 0x1E, and 0x19 stands before the macro's own
  // name: D(a,b) a+b is stored as 7F 01 + 7F 02. C has a blank before its parenthesis and so takes
  // no parameters, while E() is function-like with 0. A hex escape runs on through hex digits, so
  // "\x19H" works, but a name such as A would be drawn into the escape.
  const StoredCase cases[] = {
      {"A 1", "A", kMacroObject, "1"},
      {"B  x  +\t y ", "B", kMacroObject, "x + y"},
      {"C (a) a", "C", kMacroObject, "(a) a"},
      {"D(a,b) a+b", "D", 2, "\x7F\x01+\x7F\x02"},
      {"E() ", "E", 0, ""},
      {"F(x) # x", "F", 1, "\x1D \x7F\x01"},
      {"G(x,y) x ## y", "G", 2, "\x7F\x01 \x1E \x7F\x02"},
      {"H H+1", "H", kMacroObject, "\x19H+1"},
      {"V(a,...) a __VA_ARGS__", "V", 2 | kVariadicBit, "\x7F\x01 \x7F\x02"},
  };
  for (const StoredCase& c : cases) {
    MacroDefinition* def = define(c.line);
    ASSERT_NE(def, nullptr) << c.line << diagnostics();
    EXPECT_EQ(def->parameterCount, c.parameterCount) << c.line;
    EXPECT_EQ(def->replacement, c.stored) << c.line;
    EXPECT_EQ(lookupMacro(c.name), def);
  }
  EXPECT_EQ(macroCount, 9);
}

TEST_F(MacroTable, IdenticalRedefinitionIsSilentOtherTextWarns) {
  define("A 1");
  define("A  1");
  EXPECT_EQ(diagnostics(), "");
  // The message quotes the old definition, but the new one takes its place in the table, so the
  // count stays at 1.
  define("A 2");
  EXPECT_EQ(std::string(lookupMacro("A")->replacement), "2");
  EXPECT_EQ(diagnostics(),
            "The macro is redefined\n"
            "    previously macro \"A\" defined as: #define A 1 \t/* (predefined):0\t*/\n");
  EXPECT_EQ(macroCount, 1);
}

TEST_F(MacroTable, RedefinitionWithoutSourceLines) {
  options.noSourceLine = 1;
  define("A 1");
  define("A 2");
  EXPECT_EQ(diagnostics(), "The macro is redefined\n");
}

// Both definitions of F have the same stored list, 7F 01, so the names a and b alone draw the
// warning in Standard mode.
TEST_F(MacroTable, ParameterNamesCountInStandardModeOnly) {
  define("F(a) a");
  define("F(b) b");
  EXPECT_NE(diagnostics().find("The macro is redefined"), std::string::npos);
  useMemoryBuffers(true);
  setMode(kModeKR);
  define("G(a) a");
  define("G(b) b");
  EXPECT_EQ(diagnostics(), "");
}

struct ErrorCase {
  const char* line;
  const char* message;
};

TEST_F(MacroTable, DefineErrorsLeaveTheTableUnchanged) {
  options.stdcValue = 1;
  const ErrorCase cases[] = {
      {"", "No identifier\n"},
      {"1X 2", "Not an identifier \"1X\"\n"},
      {"defined 1", "\"defined\" shouldn't be defined\n"},
      {"__VA_ARGS__ 1", "\"__VA_ARGS__\" shouldn't be defined\n"},
      {"F(a,a) a", "Duplicate parameter name \"a\"\n"},
      {"F(a,) a", "Empty parameter\n"},
      {"F(a b) a", "Missing \",\" or \")\" in parameter list \"(a\"\n"},
      {"F(1) a", "Illegal parameter \"1\"\n"},
      {"F(...,a) a", "\"...\" isn't the last parameter\n"},
      {"F(a) # b", "Not a formal parameter \"b\"\n"},
      {"F(a) ## a", "No token before ##\n"},
      {"F(a) a ##", "No token after ##\n"},
      {"F(a) a ## ## a", "## after ##\n"},
      {"F(a) __VA_ARGS__", "\"__VA_ARGS__\" without corresponding \"...\"\n"},
  };
  for (const ErrorCase& c : cases) {
    // With fresh buffers the message can be compared as a whole, which also rules out a second
    // one.
    useMemoryBuffers(true);
    EXPECT_EQ(define(c.line), nullptr) << c.line;
    EXPECT_EQ(diagnostics(), c.message) << c.line;
    EXPECT_EQ(lookupMacro("F"), nullptr);
  }
}

TEST_F(MacroTable, ParameterLimitIs255) {
  auto list = [](int count) {
    std::string names;
    for (int i = 0; i < count; ++i) names += (i ? ",p" : "p") + std::to_string(i);
    return names;
  };
  MacroDefinition* def = define("F(" + list(255) + ") p254");
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->parameterCount, 255);
  EXPECT_EQ(define("G(" + list(256) + ") p0"), nullptr);
  EXPECT_NE(diagnostics().find("More than 255 parameters"), std::string::npos);
}

// __FILE__ refuses #undef and __LINE__ refuses a new definition. A kMacroPredefined name refuses a
// new definition too and keeps its text, but #undef removes it.
TEST_F(MacroTable, SpecialMacrosCannotBeChanged) {
  defineMacro("__FILE__", kMacroFile, "", "");
  defineMacro("__LINE__", kMacroLine, "", "-1234567890");
  defineMacro("__QUOP", kMacroPredefined, "", "2");
  undef("__FILE__");
  EXPECT_NE(lookupMacro("__FILE__"), nullptr);
  EXPECT_NE(diagnostics().find("\"__FILE__\" shouldn't be undefined"), std::string::npos);
  EXPECT_EQ(define("__LINE__ 3"), nullptr);
  EXPECT_NE(diagnostics().find("\"__LINE__\" shouldn't be redefined"), std::string::npos);
  EXPECT_EQ(define("__QUOP 3"), nullptr);
  EXPECT_EQ(std::string(lookupMacro("__QUOP")->replacement), "2");
  undef("__QUOP");
  EXPECT_EQ(lookupMacro("__QUOP"), nullptr);
}

TEST_F(MacroTable, UndefOfAnUnknownNameWarnsInClass8) {
  undef("NOPE");
  EXPECT_EQ(diagnostics(), "\"NOPE\" wasn't defined\n");
  useMemoryBuffers(true);
  // kWarnMost does not contain this warning's class, while the classes the fixture starts with do.
  options.warningClasses = kWarnMost;
  undef("NOPE");
  EXPECT_EQ(diagnostics(), "");
}

TEST_F(MacroTable, UndefWithAnExcessTokenKeepsTheMacro) {
  define("A 1");
  undef("A B");
  EXPECT_NE(lookupMacro("A"), nullptr);
  undef("A");
  EXPECT_EQ(lookupMacro("A"), nullptr);
  EXPECT_EQ(macroCount, 0);
}

TEST_F(MacroTable, KrDefinitionsContinueAfterABackslashNewline) {
  setMode(kModeKR);
  // The continuation is a second line of input, so the test opens a source instead of pushing one
  // line of text. The blank before the backslash is the one that ends up between 1 and +.
  openSource("A 1 \\\n+ 2\nnext\n");
  MacroDefinition* def = handleDefine(false, 0);
  ASSERT_NE(def, nullptr) << diagnostics();
  EXPECT_EQ(std::string(def->replacement), "1 + 2");
}

TEST_F(MacroTable, PrintsDefinitionsPerMode) {
  options.stdcValue = 1;
  define("F(x,y) #x y");
  EXPECT_EQ(printed("F"), "#define F(x,y) #x y\n");
  define("V(a,...) a __VA_ARGS__");
  EXPECT_EQ(printed("V"), "#define V(a,...) a __VA_ARGS__\n");
  define("E()");
  EXPECT_EQ(printed("E"), "#define E()\n");
}

TEST_F(MacroTable, KrModePrintsLetterParameters) {
  setMode(kModeKR);
  std::string names;
  // K&R mode prints letters in place of the source's names: p0 is a, p25 is z and p26, the 27th,
  // is a1.
  for (int i = 0; i < 27; ++i) names += (i ? ",p" : "p") + std::to_string(i);
  ASSERT_NE(define("F(" + names + ") p0+p26"), nullptr);
  std::string text = printed("F");
  EXPECT_NE(text.find(",z,a1)"), std::string::npos) << text;
  EXPECT_NE(text.find(" a+a1\n"), std::string::npos) << text;
}

// Names that differ only in their digits share a chain. Each is found with its current
// definition after definitions, #undef and definitions again, also across a growth of the
// lookup.
TEST_F(MacroTable, LookupFindsEveryNameOfCrowdedChains) {
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i) names.push_back("N_" + std::to_string(100000 + i));
  for (const std::string& name : names) define(name + " 1");
  // Of 3000 names 1000 are removed and 500 of these come back with the text 2, which leaves 2500
  // defined. Indexes divisible by 6 hold 2, the other multiples of 3 are undefined, and the rest
  // hold 1.
  for (size_t i = 0; i < names.size(); i += 3) undef(names[i]);
  for (size_t i = 0; i < names.size(); i += 6) define(names[i] + " 2");
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const MacroDefinition* def = lookupMacro(names[i].c_str());
    // Multiples of 6 are multiples of 3 too, so this test has to come first.
    if (i % 6 == 0) {
      ASSERT_NE(def, nullptr);
      EXPECT_STREQ(def->replacement, "2");
    } else if (i % 3 == 0) {
      EXPECT_EQ(def, nullptr);
    } else {
      ASSERT_NE(def, nullptr);
      EXPECT_STREQ(def->replacement, "1");
    }
  }
  // The first is a prefix of the stored names and the second extends one of them by a digit;
  // neither may match.
  EXPECT_EQ(lookupMacro("N_"), nullptr);
  EXPECT_EQ(lookupMacro("N_1000000"), nullptr);
  clearMacroTable();
  EXPECT_EQ(lookupMacro(names[1].c_str()), nullptr);
}

// The two definitions are searched for separately, so the order of the dump is left open.
TEST_F(MacroTable, MacroDumpListsEveryDefinition) {
  define("B 2");
  define("A 1");
  useMemoryBuffers(true);
  printAllMacros(true, false);
  std::string text = output();
  EXPECT_EQ(text.rfind("/* Currently defined macros. */\n", 0), 0u);
  EXPECT_NE(text.find("#define A 1 \t/* (predefined):0\t*/\n"), std::string::npos);
  EXPECT_NE(text.find("#define B 2 \t/* (predefined):0\t*/\n"), std::string::npos);
  useMemoryBuffers(true);
  printAllMacros(false, true);
  EXPECT_NE(output().find("/*mA*/\n"), std::string::npos);
}

}  // namespace
}  // namespace quop_test
