// A context-free grammar as the table generator reads it from a description file:
// terminals, nonterminals with their ranks, numbered productions, precedence, the rules
// that settle single conflicts, and the counts the generated tables must meet.
// grammar_reader.h parses the description; lr0_automaton.h starts the table construction.
#ifndef NORBA_GRAMMAR_GRAMMAR_H
#define NORBA_GRAMMAR_GRAMMAR_H

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace norba {
namespace grammar {

// A symbol of the grammar: terminals are 0 .. numTerminals-1, nonterminal n is
// numTerminals + n, so one integer names either kind.
using Symbol = int;

// A fault in a grammar description, or a grammar the tables cannot encode.
// For a description file, what() is "FILE:LINE: message".
class GrammarError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Associativity {
  Left,      // equal precedence reduces
  Right,     // equal precedence shifts
  NonAssoc,  // equal precedence is an error
};

struct Precedence {
  int level = 0;  // higher binds tighter; 0 means none declared
  Associativity assoc = Associativity::Left;
};

struct Production {
  int lhs = 0;              // nonterminal number
  std::vector<Symbol> rhs;  // right-hand side, left to right
  std::string action;       // reduction action text, empty when not given
  int line = 0;             // line of the description file, for messages
};

enum class Preference {
  Shift,   // the shift wins over the production's reduction
  Reduce,  // the reduction wins over the shift
};

// Settles the conflict between reducing by `production` and shifting `terminal`.
struct PreferRule {
  int production = 0;
  int terminal = 0;
  Preference prefer = Preference::Shift;
};

// One alternative of an ambiguous cell, as a conflict pattern names it.
struct CellAction {
  bool shift = false;
  int production = -1;  // for a reduction
  bool operator<(const CellAction& o) const {
    return shift != o.shift ? shift : production < o.production;
  }
  bool operator==(const CellAction& o) const {
    return shift == o.shift && production == o.production;
  }
};

// A set of acceptable actions for one alternative of a cell: the shift, or reductions.
struct PatternSlot {
  bool shift = false;
  std::vector<int> productions;
};

// Says that `count` ambiguous cells have alternatives matching one of `patterns`, on one of
// `terminals` when that list is not empty. Cells are matched against expectations in order.
struct ConflictExpectation {
  std::string group;
  int count = 0;
  std::vector<int> terminals;
  std::vector<std::vector<PatternSlot>> patterns;
  int line = 0;
};

struct Grammar {
  std::vector<std::string> terminalNames;
  std::vector<std::string> nonterminalNames;
  std::vector<int> nonterminalRanks;
  std::vector<Production> productions;     // production 0 is the start production
  std::vector<Precedence> terminalPrecedence;  // per terminal
  std::vector<PreferRule> preferRules;
  std::map<std::string, int> expectedCounts;   // "states", "ambiguous-cells", ...
  std::vector<ConflictExpectation> conflictExpectations;

  int numTerminals() const { return static_cast<int>(terminalNames.size()); }
  int numNonterminals() const { return static_cast<int>(nonterminalNames.size()); }
  int numProductions() const { return static_cast<int>(productions.size()); }
  int numSymbols() const { return numTerminals() + numNonterminals(); }

  bool isTerminal(Symbol s) const { return s < numTerminals(); }
  Symbol nonterminalSymbol(int nt) const { return numTerminals() + nt; }
  int nonterminalOf(Symbol s) const { return s - numTerminals(); }
  const std::string& symbolName(Symbol s) const;

  // Precedence of a production: that of the last terminal of its right-hand side.
  Precedence productionPrecedence(int production) const;
};

}  // namespace grammar
}  // namespace norba

#endif
