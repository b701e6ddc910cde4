/*
 * Lets parser tests run on small grammars without the real lexer or real semantic actions. A
 * description is read and turned into table data, which is copied entry by entry into a
 * ParseTables object. The token list then feeds terminal codes to a parser, and the text actions
 * turn every reduction and merge into a bracketed string that shows the shape of the parse.
 * Semantic values are plain numbers throughout: positions for tokens, indexes into a list of texts
 * for nonterminals.
 */
#include "parser_test_support.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "frontend/grammar/grammar_reader.h"
#include "frontend/grammar/table_builder.h"

namespace norba {
namespace testing {

TestGrammar::TestGrammar(const std::string& description) {
  std::istringstream in(description);
  g = grammar::readGrammar(in, "test");
  grammar::TableBuildResult built = grammar::buildTables(g);
  const grammar::ParseTableData& t = built.tables;
  tables.reset(new ParseTables(t.numTerms, t.numNonterms, t.numStates, t.numProds,
                               static_cast<StateId>(t.startState), t.finalProductionIndex));
  // The table is a row of groups, each a count followed by that many actions, so a group with
  // count 2 moves k on by 3. The returned codes can be ignored: appending in the same order
  // reproduces the offsets that the action table already refers to.
  for (size_t k = 0; k < t.ambigTable.size(); k += t.ambigTable[k] + 1) {
    tables->appendAmbig(&t.ambigTable[k + 1], t.ambigTable[k]);
  }
  tables->finishTables();
  for (int s = 0; s < t.numStates; s++) {
    for (int term = 0; term < t.numTerms; term++) {
      // Both tables are stored row by row, one row per state.
      tables->setActionEntry(s, term, t.actionTable[s * t.numTerms + term]);
    }
    for (int nt = 0; nt < t.numNonterms; nt++) {
      tables->setGotoEntry(s, nt, t.gotoTable[s * t.numNonterms + nt]);
    }
    tables->setStateSymbol(s, t.stateSymbol[s]);
  }
  for (int p = 0; p < t.numProds; p++) {
    // The pair holds the length of the right side and then the left side's nonterminal.
    tables->setProdInfo(p, t.prodInfo[p].first, t.prodInfo[p].second);
  }
  for (int nt = 0; nt < t.numNonterms; nt++) {
    tables->setNontermOrdinal(nt, t.nontermOrder[nt]);
  }
}

int TestGrammar::terminal(const std::string& name) const {
  for (int t = 0; t < g.numTerminals(); t++) {
    if (g.terminalNames[t] == name) {
      return t;
    }
  }
  // An unknown name throws, so a misspelled terminal cannot pass as a valid code.
  throw std::invalid_argument("no terminal " + name);
}

const grammar::Grammar& ccGrammar() {
  // The file is read once, at the first call, and later calls share the same object.
  static const grammar::Grammar g = [] {
    std::ifstream in(std::string(DORVA_SOURCE_DIR) + "/frontend/grammar/cc.grammar");
    return grammar::readGrammar(in, "cc.grammar");
  }();
  return g;
}

std::vector<TestToken> tokensOf(const grammar::Grammar& g, const std::string& names) {
  std::vector<TestToken> tokens;
  std::istringstream words(names);
  for (std::string w; words >> w;) {
    int code = 0;
    while (code < g.numTerminals() && g.terminalNames[code] != w) {
      code++;
    }
    if (code == g.numTerminals()) {
      throw std::invalid_argument("no terminal " + w);
    }
    int pos = static_cast<int>(tokens.size());
    // Counting from 1 keeps 0 for the closing token, so the first name gets value 1.
    tokens.push_back({code, SemanticValue(pos + 1), LOC_UNKNOWN});
  }
  // Terminal code 0 is the end of input.
  tokens.push_back({0, 0, LOC_UNKNOWN});
  return tokens;
}

TokenList::TokenList(const grammar::Grammar& g, std::vector<TestToken> tokens, bool prime)
    : g_(g), tokens_(std::move(tokens)) {
  // Without priming, the first call of the next-token function delivers the first token.
  if (prime) {
    advance(this);
  }
}

NextTokenFunction TokenList::nextTokenFunction() const { return &advance; }

void TokenList::advance(LexerInterface* self) {
  TokenList* list = static_cast<TokenList*>(self);
  // The at() makes reading past the closing token throw std::out_of_range instead of repeating the
  // end of input.
  const TestToken& t = list->tokens_.at(list->next_++);
  list->tokenType = t.type;
  list->tokenValue = t.value;
  list->tokenLoc = t.loc;
}

FeString TokenList::describeToken() const { return describeTokenKind(tokenType); }

FeString TokenList::describeTokenKind(int kind) const {
  return FeString(g_.terminalNames.at(kind).c_str());
}

TextActions::TextActions(const grammar::Grammar& g) : g_(g) {}

SemanticValue TextActions::make(const std::string& text) {
  texts_.push_back(text);
  // The list starts with one empty text, so the first text made gets value 1 and 0 stays free.
  return texts_.size() - 1;
}

SemanticValue TextActions::reduce(UserActions* self, int production, SemanticValue const* svals,
                                  SourceLocation) {
  TextActions* a = static_cast<TextActions*>(self);
  // Counted before the throw below, so a reduction that fails is included.
  a->reductions++;
  if (production == a->throwAtProduction) {
    throw std::runtime_error("action failed");
  }
  std::string text = "(";
  const grammar::Production& p = a->g_.productions[production];
  for (size_t i = 0; i < p.rhs.size(); i++) {
    // Token values are positions; texts of tokens are their names.
    std::string part = a->g_.isTerminal(p.rhs[i]) ? a->g_.terminalNames[p.rhs[i]] : a->text(svals[i]);
    text += (i ? " " : "") + part;
  }
  // Nested reductions show as nested brackets: a token a followed by a nonterminal with text "(b)"
  // gives "(a (b))", and an empty right side gives "()".
  return a->make(text + ")");
}

SemanticValue TextActions::copyTerminalValue(int, SemanticValue sval) {
  // A copy is the same number, so both refer to one text; only the counter shows that a copy was
  // made.
  copies++;
  return sval;
}

SemanticValue TextActions::copyNonterminalValue(int, SemanticValue sval) {
  copies++;
  return sval;
}

SemanticValue TextActions::mergeAlternatives(int, SemanticValue left, SemanticValue right,
                                             SourceLocation) {
  // Counted in both modes. When the left value is kept, the right reading leaves no trace in the
  // result.
  merges++;
  if (mergeKeepsLeft) {
    return left;
  }
  return make("{" + text(left) + "|" + text(right) + "}");
}

bool TextActions::acceptNonterminalValue(int nonterm, SemanticValue) {
  return refused.count(nonterm) == 0;
}

// Returns the token type unchanged, so no token is reclassified.
int TextActions::reclassify(UserActions*, int type, SemanticValue) { return type; }

ReclassifyFunction TextActions::tokenReclassifier() { return &reclassify; }

// The pointer refers to the grammar's own string, so it stays valid only as long as the grammar
// does.
const char* TextActions::terminalSymbolName(int term) { return g_.terminalNames.at(term).c_str(); }

const char* TextActions::nonterminalSymbolName(int nonterm) {
  return g_.nonterminalNames.at(nonterm).c_str();
}

}  // namespace testing
}  // namespace norba
