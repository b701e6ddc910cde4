// The LR(0) collection of a grammar: one state per set of items, state 0 holding the start
// production's first item, with the transitions between states. lalr_lookaheads.h adds
// the lookaheads of each state's reductions; table_builder.h turns both into tables.
#ifndef NORBA_GRAMMAR_LR0_AUTOMATON_H
#define NORBA_GRAMMAR_LR0_AUTOMATON_H

#include <utility>
#include <vector>

#include "frontend/grammar/grammar.h"

namespace norba {
namespace grammar {

class Lr0Automaton {
 public:
  // Builds the collection; `grammar` must outlive the automaton.
  explicit Lr0Automaton(const Grammar& grammar);
  Lr0Automaton(const Lr0Automaton&) = delete;
  Lr0Automaton& operator=(const Lr0Automaton&) = delete;

  const Grammar& grammar() const { return grammar_; }
  int numStates() const { return static_cast<int>(transitions_.size()); }

  // The state entered on `symbol` from `state`, or -1 when there is none.
  int transition(int state, Symbol symbol) const;
  // Every transition of `state` as (symbol, target), in ascending symbol order.
  const std::vector<std::pair<Symbol, int>>& transitions(int state) const {
    return transitions_[state];
  }
  // The symbol every transition into `state` is made on; -1 for state 0.
  Symbol accessingSymbol(int state) const { return accessingSymbol_[state]; }
  // Productions whose item is complete in `state` (its closure included), ascending.
  const std::vector<int>& completedProductions(int state) const { return completed_[state]; }

  bool nullable(int nonterminal) const { return nullable_[nonterminal]; }

 private:
  void computeNullable();

  const Grammar& grammar_;
  std::vector<bool> nullable_;
  std::vector<std::vector<std::pair<Symbol, int>>> transitions_;
  std::vector<Symbol> accessingSymbol_;
  std::vector<std::vector<int>> completed_;
};

}  // namespace grammar
}  // namespace norba

#endif
