// The message format: header, source line, include chain, macros involved, marker bytes.
#include <string>

#include "harness.h"
#include "preprocessor/diagnostics.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/run_state.h"

namespace quop_test {
namespace {

using namespace quop;

class Diagnostics : public PreprocessorTest {
 protected:
  // Opens a.c, reads its first two lines, then includes b.h and reads its first line.
  void includeChain() {
    openSource("a1\n#include \"b.h\"\na3\n", "a.c");
    readLine();
    readLine();
    openSource("b1 x\nb2\n", "b.h");
    readLine();
  }
};

TEST_F(Diagnostics, ShowsTheIncludeChain) {
  includeChain();
  reportWarning("Something about \"%s\"", "x");
  const std::string a = folder() + "/a.c";
  const std::string b = folder() + "/b.h";
  EXPECT_EQ(diagnostics(), b + ":1: warning: Something about \"x\"\n"
                               "    b1 x\n"
                               "    from " + a + ": 2:    #include \"b.h\"\n");
}

TEST_F(Diagnostics, ErrorsAreCountedWarningsAreNot) {
  includeChain();
  reportWarning("w");
  EXPECT_EQ(run.errorCount, 0);
  reportError("e%ld", nullptr, 7);
  EXPECT_EQ(run.errorCount, 1);
  EXPECT_NE(diagnostics().find(":1: error: e7\n"), std::string::npos);
}

TEST_F(Diagnostics, FatalErrorLeavesTheRun) {
  includeChain();
  // The %.0s uses up the null string without printing it, so the number is left for %lx, which
  // writes 0x40 as 40.
  EXPECT_THROW(reportFatal("Out of memory (required size is %.0s0x%lx bytes)", nullptr, 0x40), FatalRunError);
  EXPECT_NE(diagnostics().find(": fatal error: Out of memory (required size is 0x40 bytes)\n"), std::string::npos);
}

TEST_F(Diagnostics, NoSourceLinesWithOptionJ) {
  // Not just the source line goes: the whole text is compared, so the include chain must be
  // missing as well.
  includeChain();
  options.noSourceLine = 1;
  reportWarning("w");
  EXPECT_EQ(diagnostics(), folder() + "/b.h:1: warning: w\n");
}

TEST_F(Diagnostics, FileIncludedByOptionPrintsAsStdin) {
  openSource("x\n", "forced.h");
  openSource("y\n", "main.c");
  readLine();
  reportWarning("w");
  EXPECT_NE(diagnostics().find("    from <stdin>: 0:    \n"), std::string::npos) << diagnostics();
}

TEST_F(Diagnostics, MacrosBeingExpandedArePrintedOnce) {
  openSource("use M\n", "a.c");
  readLine();
  defineMacro("M", kMacroObject, "", "N N");
  defineMacro("N", kMacroObject, "", "1/0");
  // M is named twice, by the pushed text and by currentMacroName, and N is noted twice below. The
  // report must still define each of them once.
  pushText("N N", "M");
  pushText("rest", "T");
  currentMacroName = "M";
  noteExpandingMacro("N", false);
  noteExpandingMacro("N", false);
  reportError("Division by zero");
  currentMacroName = nullptr;
  clearExpandingMacros();
  const std::string text = diagnostics();
  const std::string m = "    macro \"M\" defined as: #define M N N \t/* ";
  const std::string n = "    macro \"N\" defined as: #define N 1/0 \t/* ";
  EXPECT_NE(text.find(m), std::string::npos) << text;
  EXPECT_NE(text.find(n), std::string::npos) << text;
  // First and last hit coincide when the text occurs once. They would also coincide at npos, which
  // the EXPECT_NE checks above rule out.
  EXPECT_EQ(text.find(m), text.rfind(m));
  EXPECT_EQ(text.find(n), text.rfind(n));
  EXPECT_LT(text.find(m), text.find("    from "));
}

TEST_F(Diagnostics, MarkerBytesAreRemovedFromArguments) {
  // The literals are split after the marker bytes because a hex escape swallows the hex digits
  // that follow it, and b and c are hex digits.
  reportWarning("token \"%s\" and %s", "a\x1E" "b\x19" "c\x1D\x1C", 0, "x\n");
  EXPECT_EQ(diagnostics(), "token \"abc\" and x\n");
  useMemoryBuffers(true);
  setMode(kModeKR);
  // In this mode both markers become blanks, whereas the report above dropped the 0x19 byte
  // without a trace.
  reportWarning("%s", "a\x1F" "b\x19" "c");
  EXPECT_EQ(diagnostics(), "a b c\n");
}

TEST_F(Diagnostics, FormatsTakeTheirArgumentsInOrder) {
  EXPECT_EQ(formatMessage("%.0s%ld trigraph(s) converted", "x", 3, nullptr), "3 trigraph(s) converted");
  // Precision 0 prints nothing for the value 0, but would print any other number.
  EXPECT_EQ(formatMessage("End of %s with %.0ld%s", "file", 0, "no newline"), "End of file with no newline");
  EXPECT_EQ(formatMessage("Illegal control character %.0s0lx%02x in quotation", nullptr, 7, nullptr),
            "Illegal control character 0lx07 in quotation");
  // Arguments are matched by kind, not by position: %d takes the 2 although the string "s" comes
  // before it in the call.
  EXPECT_EQ(formatMessage("%d error%s in preprocessor.", "s", 2, nullptr), "2 errors in preprocessor.");
  EXPECT_EQ(formatMessage("100%% of %s", nullptr, 0, nullptr), "100% of ");
}

}  // namespace
}  // namespace quop_test
