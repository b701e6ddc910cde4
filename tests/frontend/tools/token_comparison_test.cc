// The lexer against clang's tokens on a committed fixture (tests/fixtures/lexer: sample.c,
// its preprocessed sample.i and clang's dump of it), and the comparison itself.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frontend/base/source_location.h"
#include "frontend/tools/token_comparison.h"

namespace norba {
namespace {

// The process's location manager, for every test of this executable.
SourceLocManager processLocManager;

const std::string kFixtures = std::string(DORVA_TEST_FIXTURES) + "/lexer/";

LanguageOptions cLanguage() {
  LanguageOptions lang;
  lang.setCLanguage();
  return lang;
}

// Sends dump text written inside a test through the same reader as the fixture file, so the small
// cases exercise the parsing that the sample relies on.
std::vector<ListedToken> clangTokensOf(const std::string& dump) {
  std::istringstream in(dump);
  return readClangTokenDump(in);
}

// The check is an EXPECT because an ASSERT returns without a value and would not compile in a
// function that returns one. A dump that fails to open is therefore recorded as a failure, and the
// read still runs.
std::vector<ListedToken> fixtureReference() {
  std::ifstream dump(kFixtures + "sample.clang-tokens");
  EXPECT_TRUE(dump.good());
  return readClangTokenDump(dump);
}

TEST(TokenComparison, SampleAgreesWithClang) {
  const TokenListing ours = listTokens((kFixtures + "sample.i").c_str(), cLanguage());
  const std::vector<ListedToken> reference = fixtureReference();
  EXPECT_EQ(ours.lexErrors, 0);
  // The end of input is not listed, so this is one less than the 522 leaves that parse-tree mode
  // counts for the same sample.i.
  EXPECT_EQ(ours.tokens.size(), 521u);
  EXPECT_EQ(compareTokenListings(ours.tokens, reference), "");
  ASSERT_FALSE(ours.tokens.empty());
  EXPECT_EQ(ours.tokens[0].kind, "TOK_TYPEDEF");
  // The location names the header the token came from, not the preprocessed file that was read.
  EXPECT_EQ(ours.tokens[0].location, "sample_inc.h:1:1");
}

TEST(TokenComparison, ReportsTheFirstDifference) {
  const std::vector<ListedToken> ours =
      listTokens((kFixtures + "sample.i").c_str(), cLanguage()).tokens;
  const std::vector<ListedToken> reference = fixtureReference();
  ASSERT_EQ(ours.size(), reference.size());
  const struct {
    const char* what;
    void (*change)(ListedToken&);
  } changes[] = {
      {"kind", [](ListedToken& t) { t.kind = "TOK_PLUS"; }},
      {"spelling", [](ListedToken& t) { t.spelling += "x"; }},
      {"location", [](ListedToken& t) { t.location = "sample.c:99:1"; }},
  };
  for (const auto& c : changes) {
    // A fresh copy for each change keeps the difference to one field. Index 100 counts from zero,
    // so the report calls it token 101.
    std::vector<ListedToken> changed = reference;
    c.change(changed[100]);
    const std::string difference = compareTokenListings(ours, changed);
    // With start position 0, rfind can match only at the very beginning, so this tests the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(difference.rfind("token 101 differs", 0), 0u) << c.what << ": " << difference;
  }
  // The first 520 tokens still agree, so the difference is the 521st, which only our listing has.
  std::vector<ListedToken> shorter(reference.begin(), reference.end() - 1);
  EXPECT_EQ(compareTokenListings(ours, shorter).rfind("token 521 differs (521 tokens, reference 520)", 0), 0u);
}

// Twelve lines give nine tokens: the warning, __extension__ and the end of input are dropped.
// Spelling can decide the kind, as cdecl is a plain identifier to clang, and a numeric constant
// accepts either literal kind because clang does not tell them apart. The character and string
// literals hold quotes and a tab, so a spelling cannot be cut at the first of these.
TEST(TokenComparison, ClangKindsBecomeOurs) {
  const std::vector<ListedToken> tokens = clangTokensOf(
      "identifier 'x'\t [StartOfLine]\tLoc=<a.c:1:1>\n"
      "a.c:1:3: warning: something\n"
      "__extension__ '__extension__'\t [LeadingSpace]\tLoc=<a.c:1:3>\n"
      "identifier 'cdecl'\t\tLoc=<a.c:1:4>\n"
      "const '__const'\t\tLoc=<a.c:1:5>\n"
      "typeof '__typeof__'\t\tLoc=<a.c:1:6>\n"
      "_Bool '_Bool'\t\tLoc=<a.c:1:7>\n"
      "numeric_constant '1.5f'\t\tLoc=<a.c:1:8>\n"
      "wide_char_constant 'L'y''\t\tLoc=<a.c:1:9>\n"
      "lesslessequal '<<='\t\tLoc=<a.c:1:10>\n"
      "string_literal '\"a'\tb\"'\t\tLoc=<a.c:1:11>\n"
      "eof ''\t\tLoc=<a.c:2:1>\n");
  std::string kinds;
  for (const ListedToken& t : tokens) kinds += t.kind + "/" + t.spelling + "@" + t.location + " ";
  EXPECT_EQ(kinds,
            "TOK_NAME/x@a.c:1:1 TOK_CDECL/cdecl@a.c:1:4 TOK_CONST/__const@a.c:1:5 "
            "TOK___TYPEOF__/__typeof__@a.c:1:6 TOK_NAME/_Bool@a.c:1:7 "
            "TOK_INT_LITERAL|TOK_FLOAT_LITERAL/1.5f@a.c:1:8 TOK_CHAR_LITERAL/L'y'@a.c:1:9 "
            "TOK_LEFTSHIFTEQUAL/<<=@a.c:1:10 TOK_STRING_LITERAL/\"a'\tb\"@a.c:1:11 ");
}

}  // namespace
}  // namespace norba
