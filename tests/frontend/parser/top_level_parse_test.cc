// The top-level parse: argument processing, the parse session with its swaps of actions and
// token source, runTopLevelParse, and whole parses from an argument vector.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/base/exceptions.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/base/trace.h"
#include "frontend/parser/cc_symbol_names.h"
#include "frontend/parser/lexer.h"
#include "frontend/parser/top_level_parse.h"
#include "lexer_test_support.h"

namespace norba {
namespace {

// An argument vector the functions may modify.
class Args {
 public:
  // The parameter hides the member, so `this->words` is what makes the pointers refer to the
  // object's own modifiable strings and not to the const elements of the list. The closing null
  // pointer follows the argv convention and is not counted by argc().
  Args(std::initializer_list<std::string> words) : words(words) {
    for (std::string& w : this->words) pointers.push_back(&w[0]);
    pointers.push_back(nullptr);
  }
  // A copied object would hold pointers into the strings of its source, so copying is ruled out.
  Args(const Args&) = delete;
  Args& operator=(const Args&) = delete;
  int argc() const { return static_cast<int>(words.size()); }
  char** argv() { return pointers.data(); }

 private:
  std::vector<std::string> words;
  std::vector<char*> pointers;
};

// Trace flags outlive a test, so each test that sets some has to take them off again. The removal
// is repeated until the flag is gone, which also covers a flag that was added more than once.
void turnOff(std::initializer_list<const char*> flags) {
  for (const char* flag : flags) {
    while (isTracing(flag)) traceRemoveSys(flag);
  }
}

const char* const kUsage =
    "usage: x [options] input-file\n"
    "  options:\n"
    "    -tr <flags>:       turn on given tracing flags (comma-separated)\n";

TEST(ProcessFrontEndArgs, ConsumesTraceOptionsAndReturnsTheInput) {
  // Both -tr pairs are consumed, the first one split at its comma into aa and bb, and "f" is what
  // remains as input.
  Args args{"x", "-tr", "aa,bb", "-tr", "cc", "f"};
  EXPECT_STREQ(processFrontEndArgs(args.argc(), args.argv(), nullptr), "f");
  EXPECT_TRUE(isTracing("aa") && isTracing("bb") && isTracing("cc"));
  turnOff({"aa", "bb", "cc"});

  // A -tr with no word after it is not taken as an option but returned as the input name.
  Args tracedName{"x", "-tr"};
  EXPECT_STREQ(processFrontEndArgs(tracedName.argc(), tracedName.argv(), nullptr), "-tr");
}

TEST(ProcessFrontEndArgs, PrintsTheUsageAndThrowsTheExitStatus) {
  // Having no arguments at all gives status 0, while a wrong number of inputs gives 2. In the
  // third case the pair "-tr aa" is consumed and no input is left, yet the status is 2 because
  // arguments were given. Args cannot be copied, so the rows depend on being built in place.
  struct {
    Args args;
    int status;
  } cases[] = {
      {Args{"x"}, 0},
      {Args{"x", "f", "g"}, 2},
      {Args{"x", "-tr", "aa"}, 2},
      {Args{"x", "-tr", "aa", "f", "g"}, 2},
  };
  for (auto& c : cases) {
    ::testing::internal::CaptureStdout();
    // The help text is printed before the throw, so the capture is read after the handler, and the
    // extra text must follow the option list directly.
    try {
      processFrontEndArgs(c.args.argc(), c.args.argv(), "  more help\n");
      ADD_FAILURE() << "no usage for status " << c.status;
    } catch (const XUsage& usage) {
      EXPECT_EQ(usage.exitStatus, c.status);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string(kUsage) + "  more help\n");
  }
  turnOff({"aa"});

  // A null extra text adds nothing to the usage.
  Args none{"x"};
  ::testing::internal::CaptureStdout();
  EXPECT_THROW(processFrontEndArgs(none.argc(), none.argv(), nullptr), XUsage);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), kUsage);
}

class ParseSessionTest : public ::testing::Test {
 protected:
  // The path string is a temporary that lives until the session's constructor returns, so the
  // input has to be opened in there.
  ParseSessionTest()
      : lang(testing::cplusplusOptions()),
        session(lang, &result, globalStringTable(),
                testing::writeInputFile("int x;").c_str()) {}

  // Gives the condition of the assertion that stopped the parse, or an empty string when it ran
  // through. The text is copied into the returned string before the exception object goes away.
  std::string failedAssertion() {
    try {
      runTopLevelParse(session);
    } catch (const x_assert& e) {
      return e.condition.c_str();
    }
    return "";
  }

  // The order of these members matters: the session is built from `lang` and the address of
  // `result`, so both have to be declared before it.
  LanguageOptions lang;
  // Starts at a value other than 0, so that the later check for 0 proves that the parse stored its
  // result.
  SemanticValue result = 7;
  ParseSession session;
  CCTrivialActions grammar;
};

TEST_F(ParseSessionTest, RunNeedsActionsAndTables) {
  // The first token is already read once the session is constructed, before any parse runs.
  EXPECT_EQ(session.lexer->tokenType, TOK_INT);
  EXPECT_EQ(failedAssertion(), "ptree.userAct != NULL");
  session.userAct = &grammar;
  EXPECT_EQ(failedAssertion(), "ptree.tables != NULL");
  // The session gets a plain pointer, so this owner has to stay alive through the parse below.
  std::unique_ptr<ParseTables> tables(grammar.createTables());
  session.tables = tables.get();
  EXPECT_TRUE(runTopLevelParse(session));
  EXPECT_EQ(result, 0u);
}

TEST_F(ParseSessionTest, SimpleActionsOnlyWithTheirTraceFlag) {
  session.userAct = &grammar;
  selectSimpleActionsIfTraced(session);
  EXPECT_EQ(session.userAct, &grammar);

  addTraceSystem("trivialActions");
  ::testing::internal::CaptureStdout();
  selectSimpleActionsIfTraced(session);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "using trivial (er, simple..) actions\n");
  // The flag comes off before the ASSERT, which would leave the test on failure and let the flag
  // reach later tests.
  turnOff({"trivialActions"});
  ASSERT_NE(session.userAct, &grammar);
  // The replacement set is recognised by what its reclassifier does: it turns TOK_NAME into
  // TOK_VARIABLE_NAME.
  const ReclassifyFunction reclassify = session.userAct->tokenReclassifier();
  EXPECT_EQ(reclassify(session.userAct, TOK_NAME, 0), TOK_VARIABLE_NAME);
}

TEST(ParseSession, MissingInputThrowsXOpen) {
  const LanguageOptions lang;
  SemanticValue result = 0;
  EXPECT_THROW(ParseSession(lang, &result, globalStringTable(), "/nonexistent/norba/in.i"),
               XOpen);
}

// The names of the leaves below `node`, first readings only, blank-separated.
std::string leafNames(const PTreeNode* node) {
  // A node without children is either a token or a nonterminal that matched nothing; the second
  // kind has no TOK_ prefix and adds nothing. Each token name brings its own trailing blank, so
  // expected strings end in one as well.
  if (node->childCount == 0) {
    const std::string name = node->symbolName;
    return name.compare(0, 4, "TOK_") == 0 ? name + " " : "";
  }
  std::string names;
  for (int i = 0; i < node->childCount; i++) names += leafNames(node->children[i]);
  return names;
}

// Parses `text` from a file with the trace flags `flags` through parseFromArguments;
// what the parser printed goes to `printed`.
bool parseText(const std::string& text, const std::string& flags, FrontEndRun& run,
               std::string* printed = nullptr) {
  static CCTrivialActions grammar;
  // The flags travel as one comma-separated word, so a caller can turn on several at once.
  Args args{"x", "-tr", flags, testing::writeInputFile(text)};
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  const bool parsed = parseFromArguments(args.argc(), args.argv(), nullptr, grammar, run);
  const std::string out = ::testing::internal::GetCapturedStdout();
  ::testing::internal::GetCapturedStderr();
  if (printed) *printed = out;
  // This list has to name each flag that a caller passes in, or the flag stays on for the tests
  // that follow.
  turnOff({"parseTree", "c_lang", "trivialActions"});
  return parsed;
}

TEST(ParseFromArguments, ParseTreeLeavesAreTheTokens) {
  FrontEndRun run;
  ASSERT_TRUE(parseText("int x; void f(void) { x = x + 1; }", "parseTree,c_lang", run));
  ASSERT_TRUE(run.parseTreeMode);
  PTreeNode* tree = run.parseTree();
  EXPECT_STREQ(tree->symbolName, "__EarlyStartSymbol");
  EXPECT_EQ(leafNames(tree),
            "TOK_INT TOK_NAME TOK_SEMICOLON TOK_VOID TOK_NAME TOK_LPAREN TOK_VOID TOK_RPAREN "
            "TOK_LBRACE TOK_NAME TOK_EQUAL TOK_NAME TOK_PLUS TOK_INT_LITERAL TOK_SEMICOLON "
            "TOK_RBRACE TOK_EOF ");
  // One tree means that no statement was read in two ways.
  EXPECT_EQ(tree->countTrees(), 1);
  EXPECT_EQ(run.lexErrors, 0);
}

TEST(ParseFromArguments, AmbiguousStatementsKeepBothReadings) {
  FrontEndRun run;
  // Without knowing what `a` names, the parser can read a declaration of pointer b or a product of
  // a and b, so two trees come back.
  ASSERT_TRUE(parseText("void f() { a * b; }", "parseTree", run));
  EXPECT_EQ(run.parseTree()->countTrees(), 2);
  std::ostringstream out;
  run.parseTree()->printTree(out);
  EXPECT_NE(out.str().find("--------- ambiguous Statement: 1 of 2 ---------"), std::string::npos)
      << out.str();
}

TEST(ParseFromArguments, OutcomesAndCounts) {
  FrontEndRun plain;
  EXPECT_TRUE(parseText("int x;", "c_lang", plain));
  EXPECT_FALSE(plain.parseTreeMode);
  EXPECT_EQ(plain.result, 0u);

  FrontEndRun lexicalError;
  // A number prefix without digits is counted as a lexical error, but the parse goes on and still
  // returns true; a syntax error, as in the next case, makes it false.
  EXPECT_TRUE(parseText("int x = 0x;", "c_lang", lexicalError));
  EXPECT_EQ(lexicalError.lexErrors, 1);

  FrontEndRun syntaxError;
  std::string printed;
  EXPECT_FALSE(parseText("int ;;; }", "c_lang", syntaxError, &printed));
  EXPECT_NE(printed.find("Parse error"), std::string::npos) << printed;

  // Simple actions make every name a variable name, which no production takes.
  FrontEndRun simple;
  EXPECT_FALSE(parseText("int x;", "trivialActions", simple, &printed));
  // Position 0 means the notice is printed ahead of the parse error.
  EXPECT_EQ(printed.find("using trivial (er, simple..) actions\n"), 0u) << printed;
}

}  // namespace
}  // namespace norba
