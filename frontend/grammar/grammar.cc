/*
 * Finds symbol names by kind, and a production's precedence by scanning its right-hand side
 * backwards for a terminal.
 */
#include "frontend/grammar/grammar.h"

namespace norba {
namespace grammar {

const std::string& Grammar::symbolName(Symbol s) const {
  return isTerminal(s) ? terminalNames[s] : nonterminalNames[nonterminalOf(s)];
}

Precedence Grammar::productionPrecedence(int production) const {
  const std::vector<Symbol>& rhs = productions[production].rhs;
  for (auto it = rhs.rbegin(); it != rhs.rend(); ++it) {
    if (isTerminal(*it)) {
      return terminalPrecedence[*it];
    }
  }
  // Without a terminal the result has level 0, meaning none declared.
  return Precedence();
}

}  // namespace grammar
}  // namespace norba
