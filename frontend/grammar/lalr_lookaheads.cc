#include "frontend/grammar/lalr_lookaheads.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace norba {
namespace grammar {
namespace {

// Closes `sets` over `relation`: afterwards sets[x] holds the union of sets[y] for every y
// reachable from x. Members of one strongly connected component end with equal sets.
void closeOverRelation(std::vector<TerminalSet>& sets,
                       const std::vector<std::vector<int>>& relation) {
  int n = static_cast<int>(sets.size());
  std::vector<int> depth(n, 0);
  std::vector<int> stack;
  std::function<void(int)> traverse = [&](int x) {
    stack.push_back(x);
    int d = static_cast<int>(stack.size());
    depth[x] = d;
    for (int y : relation[x]) {
      if (depth[y] == 0) {
        traverse(y);
      }
      depth[x] = std::min(depth[x], depth[y]);
      sets[x].unionWith(sets[y]);
    }
    if (depth[x] == d) {
      for (;;) {
        int top = stack.back();
        stack.pop_back();
        depth[top] = INT_MAX;
        if (top == x) {
          break;
        }
        sets[top] = sets[x];
      }
    }
  };
  for (int x = 0; x < n; ++x) {
    if (depth[x] == 0) {
      traverse(x);
    }
  }
}

}  // namespace

LalrLookaheads::LalrLookaheads(const Lr0Automaton& automaton) {
  const Grammar& g = automaton.grammar();
  int numStates = automaton.numStates();
  std::vector<std::vector<int>> byLhs(g.numNonterminals());
  for (int p = 0; p < g.numProductions(); ++p) {
    byLhs[g.productions[p].lhs].push_back(p);
  }

  // Number the nonterminal transitions (state, A).
  std::vector<std::pair<int, int>> transitions;
  std::vector<std::vector<int>> indexOf(numStates, std::vector<int>(g.numNonterminals(), -1));
  for (int s = 0; s < numStates; ++s) {
    for (const auto& t : automaton.transitions(s)) {
      if (!g.isTerminal(t.first)) {
        int nt = g.nonterminalOf(t.first);
        indexOf[s][nt] = static_cast<int>(transitions.size());
        transitions.emplace_back(s, nt);
      }
    }
  }
  int n = static_cast<int>(transitions.size());

  // Directly read terminals, and (s, A) reads (r, C) when r = goto(s, A) and C is nullable.
  std::vector<TerminalSet> follow(n, TerminalSet(g.numTerminals()));
  std::vector<std::vector<int>> reads(n);
  for (int i = 0; i < n; ++i) {
    int r = automaton.transition(transitions[i].first, g.nonterminalSymbol(transitions[i].second));
    for (const auto& t : automaton.transitions(r)) {
      if (g.isTerminal(t.first)) {
        follow[i].insert(t.first);
      } else if (automaton.nullable(g.nonterminalOf(t.first))) {
        reads[i].push_back(indexOf[r][g.nonterminalOf(t.first)]);
      }
    }
  }
  closeOverRelation(follow, reads);

  // (s', A) includes (s, B) when B -> beta A gamma, gamma nullable, and s' = goto*(s, beta).
  // The same walk finds the state where each production of B ends ("lookback").
  std::vector<std::vector<int>> includes(n);
  struct Lookback {
    int state, production, transition;
  };
  std::vector<Lookback> lookbacks;
  for (int i = 0; i < n; ++i) {
    int s = transitions[i].first;
    for (int p : byLhs[transitions[i].second]) {
      const Production& prod = g.productions[p];
      int state = s;
      for (size_t k = 0; k < prod.rhs.size(); ++k) {
        Symbol x = prod.rhs[k];
        if (!g.isTerminal(x)) {
          bool restNullable = std::all_of(prod.rhs.begin() + k + 1, prod.rhs.end(), [&](Symbol y) {
            return !g.isTerminal(y) && automaton.nullable(g.nonterminalOf(y));
          });
          if (restNullable) {
            includes[indexOf[state][g.nonterminalOf(x)]].push_back(i);
          }
        }
        state = automaton.transition(state, x);
      }
      lookbacks.push_back({state, p, i});
    }
  }
  closeOverRelation(follow, includes);

  lookaheads_.resize(numStates);
  for (int s = 0; s < numStates; ++s) {
    lookaheads_[s].assign(automaton.completedProductions(s).size(), TerminalSet(g.numTerminals()));
  }
  for (const Lookback& lb : lookbacks) {
    const std::vector<int>& completed = automaton.completedProductions(lb.state);
    size_t k = std::lower_bound(completed.begin(), completed.end(), lb.production) -
               completed.begin();
    lookaheads_[lb.state][k].unionWith(follow[lb.transition]);
  }
}

}  // namespace grammar
}  // namespace norba
