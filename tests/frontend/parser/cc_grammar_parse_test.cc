// The C/C++ grammar's generated tables driven by the GLR parser over token streams.
#include <gtest/gtest.h>

#include <memory>

#include "frontend/parser/cc_parse_tables.h"
#include "frontend/parser/glr_parser.h"
#include "parser_test_support.h"

namespace norba {
namespace {

using testing::ccGrammar;
using testing::TextActions;
using testing::TokenList;
using testing::tokensOf;

// GoogleTest builds a new fixture for each test, so each test has its own tables. Inputs within
// one test share those tables but not the parser, which parse() builds anew each time.
class CcGrammarParse : public ::testing::Test {
 protected:
  CcGrammarParse() : tables(makeGrammarTables()) {}

  // Returns whether the token names in the string were accepted. The parser's printed text is
  // handed over only if the caller passes output.
  bool parse(UserActions& actions, const std::string& tokens, std::string* output = nullptr) {
    GlrParser parser(actions, *tables);
    TokenList source(ccGrammar(), tokensOf(ccGrammar(), tokens));
    SemanticValue result = 0;
    ::testing::internal::CaptureStdout();
    bool ok = parser.parse(source, result);
    // The capture has to be ended even when nobody wants the text, because GoogleTest allows only
    // one capture of standard output at a time and the next call starts another.
    std::string printed = ::testing::internal::GetCapturedStdout();
    if (output) {
      *output = printed;
    }
    return ok;
  }

  std::unique_ptr<ParseTables> tables;
};

TEST_F(CcGrammarParse, DeclarationsAndFunctionsParseWithTrivialActions) {
  TrivialUserActions actions;
  // The empty string comes first: a source without a single declaration has to be accepted too.
  // The others cover a declaration with an initializer list, a function body with if and else, and
  // a typedef of an unnamed struct.
  const char* const inputs[] = {
      "",
      "TOK_INT TOK_NAME TOK_SEMICOLON",
      "TOK_STATIC TOK_CONST TOK_UNSIGNED TOK_LONG TOK_NAME TOK_LBRACKET TOK_INT_LITERAL "
      "TOK_RBRACKET TOK_EQUAL TOK_LBRACE TOK_INT_LITERAL TOK_COMMA TOK_INT_LITERAL TOK_RBRACE "
      "TOK_SEMICOLON",
      "TOK_VOID TOK_NAME TOK_LPAREN TOK_VOID TOK_RPAREN TOK_LBRACE TOK_NAME TOK_EQUAL "
      "TOK_NAME TOK_PLUS TOK_INT_LITERAL TOK_STAR TOK_NAME TOK_SEMICOLON TOK_IF TOK_LPAREN "
      "TOK_NAME TOK_RPAREN TOK_RETURN TOK_SEMICOLON TOK_ELSE TOK_NAME TOK_LPAREN TOK_RPAREN "
      "TOK_SEMICOLON TOK_RBRACE",
      "TOK_TYPEDEF TOK_STRUCT TOK_LBRACE TOK_DOUBLE TOK_NAME TOK_SEMICOLON TOK_RBRACE "
      "TOK_NAME TOK_SEMICOLON",
  };
  for (const char* input : inputs) {
    std::string output;
    EXPECT_TRUE(parse(actions, input, &output)) << input << "\n" << output;
  }
}

TEST_F(CcGrammarParse, AmbiguousStatementMergesBothReadings) {
  TextActions actions(ccGrammar());
  // Inside a body, "a * b ;" is a multiplication or a declaration of a pointer b.
  std::string output;
  ASSERT_TRUE(parse(actions,
                    "TOK_VOID TOK_NAME TOK_LPAREN TOK_RPAREN TOK_LBRACE "
                    "TOK_NAME TOK_STAR TOK_NAME TOK_SEMICOLON TOK_RBRACE",
                    &output))
      << output;
  // Both readings cover the same tokens, so they have to meet in a merge. The check sets a lower
  // bound and leaves open how many merges the grammar needs.
  EXPECT_GE(actions.merges, 1);
}

TEST_F(CcGrammarParse, ParseErrorNamesTheExpectedTokens) {
  TrivialUserActions actions;
  std::string output;
  // After a type and a name a semicolon could follow, but a closing brace cannot. The message must
  // therefore list the semicolon among the expected tokens and name the brace as the place of the
  // error.
  EXPECT_FALSE(parse(actions, "TOK_INT TOK_NAME TOK_RBRACE", &output));
  EXPECT_NE(output.find("I expected one of these tokens:\n"), std::string::npos) << output;
  EXPECT_NE(output.find("TOK_SEMICOLON, "), std::string::npos) << output;
  EXPECT_NE(output.find("Parse error (state "), std::string::npos);
  EXPECT_NE(output.find(") at TOK_RBRACE\n"), std::string::npos);
}

TEST_F(CcGrammarParse, TokensWithoutActionsAreParseErrors) {
  TrivialUserActions actions;
  // Each kind of token stands where an ordinary name would be accepted, so it is the token kind
  // alone that makes the parse fail.
  for (const char* token : {"TOK_TYPE_NAME", "TOK_VARIABLE_NAME", "TOK___LABEL__"}) {
    EXPECT_FALSE(parse(actions, std::string("TOK_INT ") + token + " TOK_SEMICOLON")) << token;
  }
}

}  // namespace
}  // namespace norba
