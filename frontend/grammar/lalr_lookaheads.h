// LALR(1) lookaheads of the reductions of an LR(0) collection, computed over its
// nonterminal transitions with the relations "reads" and "includes" (each closed by a
// strongly-connected-component traversal). table_builder.h reads them.
#ifndef NORBA_GRAMMAR_LALR_LOOKAHEADS_H
#define NORBA_GRAMMAR_LALR_LOOKAHEADS_H

#include <vector>

#include "frontend/grammar/lr0_automaton.h"
#include "frontend/grammar/terminal_set.h"

namespace norba {
namespace grammar {

class LalrLookaheads {
 public:
  // Computes every lookahead set of `automaton`.
  explicit LalrLookaheads(const Lr0Automaton& automaton);
  LalrLookaheads(const LalrLookaheads&) = delete;
  LalrLookaheads& operator=(const LalrLookaheads&) = delete;

  // The terminals on which `state` reduces by its k-th completed production
  // (Lr0Automaton::completedProductions order).
  const TerminalSet& lookahead(int state, int k) const { return lookaheads_[state][k]; }

 private:
  std::vector<std::vector<TerminalSet>> lookaheads_;
};

}  // namespace grammar
}  // namespace norba

#endif
