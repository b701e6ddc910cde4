// The token kinds: their codes agree with the grammar's terminals, and their flags.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>

#include "frontend/base/exceptions.h"
#include "frontend/grammar/grammar_reader.h"
#include "frontend/parser/token_kinds.h"

namespace norba {
namespace {

// The grammar source is read when the test runs, so a terminal added, dropped or renumbered on
// just one side makes the comparison fail.
TEST(TokenKinds, CodesAndNamesAreTheGrammarsTerminals) {
  std::ifstream in(std::string(DORVA_SOURCE_DIR) + "/frontend/grammar/cc.grammar");
  const grammar::Grammar g = grammar::readGrammar(in, "cc.grammar");
  // An ASSERT, since the loop indexes terminalNames with codes up to NUM_TOKEN_TYPES - 1 and would
  // run past the end of a shorter list.
  ASSERT_EQ(g.numTerminals(), NUM_TOKEN_TYPES);
  for (int code = 0; code < NUM_TOKEN_TYPES; code++) {
    EXPECT_EQ(g.terminalNames[code], tokenKindName(code)) << "code " << code;
  }
}

TEST(TokenKinds, DescriptionsAndFlags) {
  EXPECT_STREQ(tokenKindName(TOK_WCHAR_T), "TOK_WCHAR_T");
  EXPECT_EQ(TOK_ASM, 8);
  EXPECT_EQ(TOK_BOOL, 11);
  EXPECT_EQ(TOK_WHILE, 72);
  EXPECT_EQ(TOK_RESTRICT, 136);
  int cplusplusOnly = 0;
  // This needs the keyword codes to be one unbroken run: 8 to 72, which is 65 kinds.
  for (int kind = TOK_ASM; kind <= TOK_WHILE; kind++) {
    // A keyword's description is the keyword, its name TOK_ and the keyword in capitals.
    std::string upper = tokenKindDescription(kind);
    // toupper is undefined for negative values other than EOF, hence the step through unsigned
    // char.
    for (char& c : upper) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ("TOK_" + upper, tokenKindName(kind));
    // With the C++ flag masked out the rest must equal TOKF_NONSEPARATING exactly, so a stray
    // TOKF_TEXT on a keyword fails here too.
    EXPECT_EQ(tokenKindFlags(kind) & ~TOKF_CPLUSPLUS, TOKF_NONSEPARATING) << tokenKindName(kind);
    if (tokenKindHasFlag(kind, TOKF_CPLUSPLUS)) cplusplusOnly++;
  }
  EXPECT_EQ(cplusplusOnly, 29);
  const struct {
    int kind;
    const char* description;
    int flags;
  } others[] = {
      {TOK_EOF, "<EOF>", 0},
      {TOK_NAME, "<name>", TOKF_TEXT | TOKF_NONSEPARATING},
      {TOK_FLOAT_LITERAL, "<float literal>", TOKF_TEXT | TOKF_NONSEPARATING},
      {TOK_STRING_LITERAL, "<string literal>", TOKF_TEXT},
      {TOK_CHAR_LITERAL, "<char literal>", TOKF_TEXT},
      {TOK_ARROWSTAR, "->*", 0},
      {TOK_RBRACE, "}", 0},
      {TOK_PREFER_SHIFT, "<prefer shift>", 0},
      {TOK___ATTRIBUTE__, "__attribute__", TOKF_NONSEPARATING},
      {TOK_MAX_OP, ">?", 0},
      {TOK_RESTRICT, "restrict", TOKF_NONSEPARATING},
  };
  for (const auto& o : others) {
    EXPECT_STREQ(tokenKindDescription(o.kind), o.description);
    EXPECT_EQ(tokenKindFlags(o.kind), o.flags) << o.description;
  }
}

TEST(TokenKinds, CodesOutsideTheRangeFailTheAssertion) {
  // The condition compares as unsigned, so -1 turns into a huge value and the single test covers
  // both ends; NUM_TOKEN_TYPES is the first code past the range.
  for (int kind : {-1, static_cast<int>(NUM_TOKEN_TYPES)}) {
    try {
      tokenKindDescription(kind);
      ADD_FAILURE() << kind;
    } catch (const x_assert& e) {
      EXPECT_EQ(e.condition, "(unsigned)type < (unsigned)NUM_TOKEN_TYPES");
    }
  }
}

}  // namespace
}  // namespace norba
