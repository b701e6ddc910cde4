/*
 * Builds the states with a worklist that grows while it is walked. A state is identified by its
 * sorted kernel; closing it and advancing its items yields the kernels of its successors, and a
 * kernel not met before is appended to the list, so the loop ends once no new one turns up.
 * Nullability is a separate fixpoint over the productions that does not depend on the states.
 */
#include "frontend/grammar/lr0_automaton.h"

#include <algorithm>
#include <map>

namespace norba {
namespace grammar {

Lr0Automaton::Lr0Automaton(const Grammar& grammar) : grammar_(grammar) {
  computeNullable();

  // Items are numbered: production p's item with the dot before symbol k is base[p] + k.
  std::vector<int> base, itemProduction, itemDot;
  std::vector<std::vector<int>> byLhs(grammar.numNonterminals());
  for (int p = 0; p < grammar.numProductions(); ++p) {
    const Production& prod = grammar.productions[p];
    base.push_back(static_cast<int>(itemProduction.size()));
    for (size_t k = 0; k <= prod.rhs.size(); ++k) {
      itemProduction.push_back(p);
      itemDot.push_back(static_cast<int>(k));
    }
    byLhs[prod.lhs].push_back(p);
  }

  std::map<std::vector<int>, int> stateOfKernel;
  std::vector<std::vector<int>> kernels;
  auto stateFor = [&](std::vector<int> kernel, Symbol symbol) {
    // Sorting makes the kernel a canonical key: the same items collected in another order find the
    // same state.
    std::sort(kernel.begin(), kernel.end());
    auto found = stateOfKernel.emplace(kernel, static_cast<int>(kernels.size()));
    if (found.second) {
      kernels.push_back(std::move(kernel));
      accessingSymbol_.push_back(symbol);
    }
    return found.first->second;
  };
  stateFor({base[0]}, -1);

  std::vector<int> closureMark(grammar.numNonterminals(), -1);
  for (int state = 0; state < static_cast<int>(kernels.size()); ++state) {
    std::vector<int> items = kernels[state];
    for (size_t i = 0; i < items.size(); ++i) {
      const Production& prod = grammar.productions[itemProduction[items[i]]];
      int dot = itemDot[items[i]];
      if (dot < static_cast<int>(prod.rhs.size()) && !grammar.isTerminal(prod.rhs[dot])) {
        int nt = grammar.nonterminalOf(prod.rhs[dot]);
        // Marking with the state number spares a reset per state and keeps a recursive nonterminal
        // from adding its productions again.
        if (closureMark[nt] != state) {
          closureMark[nt] = state;
          for (int q : byLhs[nt]) {
            items.push_back(base[q]);
          }
        }
      }
    }

    std::vector<int> completed;
    std::map<Symbol, std::vector<int>> advanced;
    for (int item : items) {
      const Production& prod = grammar.productions[itemProduction[item]];
      int dot = itemDot[item];
      if (dot == static_cast<int>(prod.rhs.size())) {
        completed.push_back(itemProduction[item]);
      } else {
        // A production's items are numbered consecutively, so adding 1 moves the dot one symbol
        // on: with base 5 and two symbols it owns items 5, 6 and 7.
        advanced[prod.rhs[dot]].push_back(item + 1);
      }
    }
    std::sort(completed.begin(), completed.end());
    completed_.push_back(std::move(completed));

    std::vector<std::pair<Symbol, int>> out;
    // The map yields symbols in ascending order, which the binary search in transition() relies
    // on.
    for (auto& entry : advanced) {
      out.emplace_back(entry.first, stateFor(std::move(entry.second), entry.first));
    }
    transitions_.push_back(std::move(out));
  }
}

int Lr0Automaton::transition(int state, Symbol symbol) const {
  const auto& out = transitions_[state];
  // No target is below -1, so the search lands on the symbol's own entry if there is one.
  auto it = std::lower_bound(out.begin(), out.end(), std::make_pair(symbol, -1));
  return it != out.end() && it->first == symbol ? it->second : -1;
}

void Lr0Automaton::computeNullable() {
  nullable_.assign(grammar_.numNonterminals(), false);
  for (bool changed = true; changed;) {
    changed = false;
    for (const Production& p : grammar_.productions) {
      if (nullable_[p.lhs]) {
        continue;
      }
      // An empty right-hand side passes at once, which seeds the fixpoint.
      bool all = std::all_of(p.rhs.begin(), p.rhs.end(), [&](Symbol s) {
        return !grammar_.isTerminal(s) && nullable_[grammar_.nonterminalOf(s)];
      });
      if (all) {
        nullable_[p.lhs] = true;
        changed = true;
      }
    }
  }
}

}  // namespace grammar
}  // namespace norba
