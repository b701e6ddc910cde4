// Helpers of the parser tests: tables built from a grammar description with the table
// generator, a token source over a list of tokens, and actions that build bracketed texts.
#ifndef NORBA_TESTS_PARSER_TEST_SUPPORT_H
#define NORBA_TESTS_PARSER_TEST_SUPPORT_H

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frontend/grammar/grammar.h"
#include "frontend/parser/lexer_interface.h"
#include "frontend/parser/parse_tables.h"
#include "frontend/parser/user_actions.h"

namespace norba {
namespace testing {

// A grammar description and the owning tables the generator makes from it.
struct TestGrammar {
  explicit TestGrammar(const std::string& description);
  grammar::Grammar g;
  std::unique_ptr<ParseTables> tables;
  int terminal(const std::string& name) const;
};

// The C/C++ grammar description of the source tree.
const grammar::Grammar& ccGrammar();

struct TestToken {
  int type;
  SemanticValue value;
  SourceLocation loc;
};

// Tokens from a blank-separated list of terminal names; each token's value is its position
// + 1, its location unknown. An end-of-input token with value 0 closes the list.
std::vector<TestToken> tokensOf(const grammar::Grammar& g, const std::string& names);

class TokenList : public LexerInterface {
 public:
  // Primed: the first token is current. `g` names the token kinds and must outlive this.
  TokenList(const grammar::Grammar& g, std::vector<TestToken> tokens, bool prime = true);
  NextTokenFunction nextTokenFunction() const override;
  FeString describeToken() const override;
  FeString describeTokenKind(int kind) const override;

 private:
  static void advance(LexerInterface* self);
  const grammar::Grammar& g_;
  std::vector<TestToken> tokens_;
  size_t next_ = 0;
};

// Builds texts: a token's value is its terminal name, a reduction "(" its values ")", and a
// merge "{" left "|" right "}". Counts the calls of every operation.
class TextActions : public UserActions {
 public:
  explicit TextActions(const grammar::Grammar& g);

  const std::string& text(SemanticValue v) const { return texts_.at(v); }
  SemanticValue make(const std::string& text);

  ReductionFunction reductionFunction() override { return &reduce; }
  SemanticValue copyTerminalValue(int, SemanticValue sval) override;
  SemanticValue copyNonterminalValue(int, SemanticValue sval) override;
  void freeTerminalValue(int, SemanticValue) override { terminalFrees++; }
  void freeNonterminalValue(int, SemanticValue) override { nonterminalFrees++; }
  SemanticValue mergeAlternatives(int, SemanticValue left, SemanticValue right,
                                  SourceLocation) override;
  bool acceptNonterminalValue(int nonterm, SemanticValue sval) override;
  ReclassifyFunction tokenReclassifier() override;
  FeString describeTerminal(int, SemanticValue) override { return FeString(""); }
  FeString describeNonterminal(int, SemanticValue) override { return FeString(""); }
  const char* terminalSymbolName(int term) override;
  const char* nonterminalSymbolName(int nonterm) override;

  int copies = 0, terminalFrees = 0, nonterminalFrees = 0, merges = 0, reductions = 0;
  // Reductions of these nonterminals are refused.
  std::set<int> refused;
  // Merges return the left value unchanged instead of a new text.
  bool mergeKeepsLeft = false;
  // The reduction by this production throws; -1 throws at none.
  int throwAtProduction = -1;

 private:
  static SemanticValue reduce(UserActions* self, int production, SemanticValue const* svals,
                              SourceLocation loc);
  static int reclassify(UserActions* self, int type, SemanticValue sval);
  const grammar::Grammar& g_;
  // Value v is texts_[v]; 0 stands for no value.
  std::vector<std::string> texts_{""};
};

}  // namespace testing
}  // namespace norba

#endif
