// Turns a grammar into the literal arrays of its LALR(1) parse tables: builds the LR(0)
// collection and the lookaheads, settles shift/reduce conflicts by precedence and prefer
// rules, and keeps every other conflict as an ambiguous cell for the GLR parser.
// The array encodings are those of the parser's ParseTables (frontend/parser).
#ifndef NORBA_GRAMMAR_TABLE_BUILDER_H
#define NORBA_GRAMMAR_TABLE_BUILDER_H

#include <cstdint>
#include <vector>

#include "frontend/grammar/grammar.h"

namespace norba {
namespace grammar {

// The uncompressed tables, encoded as the parser reads them:
//   action 0 error; 1..numStates shift to state v-1; negative reduce by -v-1;
//   above numStates an ambiguous cell whose count and alternatives start at
//   ambigTable[v-numStates-1]. A goto of 0xFFFF means no transition.
struct ParseTableData {
  int numTerms = 0;
  int numNonterms = 0;
  int numStates = 0;
  int numProds = 0;
  int startState = 0;
  int finalProductionIndex = 0;
  std::vector<int16_t> actionTable;              // numStates x numTerms
  std::vector<uint16_t> gotoTable;               // numStates x numNonterms
  std::vector<std::pair<uint8_t, uint8_t>> prodInfo;  // (rhsLen, lhsIndex)
  std::vector<int16_t> stateSymbol;              // 0; terminal t+1; nonterminal -n-1
  std::vector<int16_t> ambigTable;
  std::vector<uint8_t> nontermOrder;
};

// A cell with more than one action; the shift comes first, then the reductions by
// ascending production number.
struct AmbiguousCell {
  int state = 0;
  int terminal = 0;
  std::vector<CellAction> actions;
};

struct TableBuildResult {
  ParseTableData tables;
  std::vector<AmbiguousCell> ambiguousCells;
  std::vector<PreferRule> unusedPreferRules;  // rules that settled no conflict
};

// Builds the tables of `grammar`. Throws GrammarError when a number does not fit its
// table entry (more than 256 nonterminals, or states and cells beyond 16 bits).
TableBuildResult buildTables(const Grammar& grammar);

}  // namespace grammar
}  // namespace norba

#endif
