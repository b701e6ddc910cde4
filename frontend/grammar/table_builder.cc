/*
 * Fills the parse tables state by state from the automaton and its lookaheads. For each state and
 * terminal, the possible shift and the reductions the lookaheads allow go through the conflict
 * resolver, and what survives is encoded as an error, a single action or a reference into the
 * ambiguity table. One resolver serves the whole build because it remembers which prefer rules
 * were used, so the unused ones are listed only after the last cell.
 */
#include "frontend/grammar/table_builder.h"

#include <algorithm>
#include <string>

#include "frontend/grammar/lalr_lookaheads.h"
#include "frontend/grammar/lr0_automaton.h"

namespace norba {
namespace grammar {
namespace {

constexpr uint16_t kNoGoto = 0xFFFF;

void requireFits(bool fits, const std::string& what) {
  if (!fits) {
    throw GrammarError("the grammar is too large for the table encoding: " + what);
  }
}

// Settles the conflicts of one cell between the shift (when `shift`) and `reductions`.
class ConflictResolver {
 public:
  explicit ConflictResolver(const Grammar& g) : g_(g), used_(g.preferRules.size(), false) {}

  // Drops the losing actions of the cell (state, terminal) in place.
  void resolve(int terminal, bool& shift, std::vector<int>& reductions) {
    // Without a shift nothing is settled here: competing reductions all stay, and no prefer rule
    // is marked as used.
    if (!shift) {
      return;
    }
    bool keepShift = true;
    std::vector<int> kept;
    // Each reduction is weighed against the shift alone, and the shift survives only if no outcome
    // is Reduce or Neither. With reductions 3 and 7, Shift for 3 and Reduce for 7 leave just the
    // reduction by 7.
    for (int p : reductions) {
      switch (decide(p, terminal)) {
        case Outcome::Shift:
          break;
        case Outcome::Reduce:
          keepShift = false;
          kept.push_back(p);
          break;
        case Outcome::Neither:
          keepShift = false;
          break;
        case Outcome::Both:
          kept.push_back(p);
          break;
      }
    }
    shift = keepShift;
    reductions = kept;
  }

  std::vector<PreferRule> unusedRules() const {
    std::vector<PreferRule> unused;
    for (size_t i = 0; i < used_.size(); ++i) {
      if (!used_[i]) {
        unused.push_back(g_.preferRules[i]);
      }
    }
    return unused;
  }

 private:
  enum class Outcome { Shift, Reduce, Neither, Both };

  Outcome decide(int production, int terminal) {
    // Prefer rules come before precedence, and the first match wins, so a later duplicate for the
    // same pair stays unused.
    for (size_t i = 0; i < g_.preferRules.size(); ++i) {
      const PreferRule& r = g_.preferRules[i];
      if (r.production == production && r.terminal == terminal) {
        used_[i] = true;
        return r.prefer == Preference::Shift ? Outcome::Shift : Outcome::Reduce;
      }
    }
    Precedence rule = g_.productionPrecedence(production);
    Precedence token = g_.terminalPrecedence[terminal];
    // Level 0 counts as having no precedence; if either side has none, both actions stay and the
    // cell becomes ambiguous.
    if (rule.level == 0 || token.level == 0) {
      return Outcome::Both;
    }
    if (rule.level != token.level) {
      return rule.level > token.level ? Outcome::Reduce : Outcome::Shift;
    }
    // At equal levels the token's associativity decides: Left reduces, so a chain of one operator
    // groups from the left. NonAssoc removes both actions, which leaves an error cell if no other
    // reduction remains.
    switch (token.assoc) {
      case Associativity::Left:
        return Outcome::Reduce;
      case Associativity::Right:
        return Outcome::Shift;
      case Associativity::NonAssoc:
        break;
    }
    return Outcome::Neither;
  }

  const Grammar& g_;
  std::vector<bool> used_;
};

}  // namespace

TableBuildResult buildTables(const Grammar& g) {
  requireFits(g.numNonterminals() <= 256, "more than 256 nonterminals");
  requireFits(g.numTerminals() <= 256, "more than 256 terminals");
  Lr0Automaton automaton(g);
  LalrLookaheads lookaheads(automaton);

  TableBuildResult result;
  ParseTableData& t = result.tables;
  t.numTerms = g.numTerminals();
  t.numNonterms = g.numNonterminals();
  t.numStates = automaton.numStates();
  t.numProds = g.numProductions();
  // A shift is stored as target + 1, so values up to numStates must fit a signed 16-bit entry.
  requireFits(t.numStates < kNoGoto && t.numStates < INT16_MAX, "too many states");

  for (const Production& p : g.productions) {
    requireFits(p.rhs.size() <= 255, "a right-hand side longer than 255 symbols");
    t.prodInfo.emplace_back(static_cast<uint8_t>(p.rhs.size()), static_cast<uint8_t>(p.lhs));
  }
  for (int rank : g.nonterminalRanks) {
    t.nontermOrder.push_back(static_cast<uint8_t>(rank));
  }

  t.actionTable.assign(size_t(t.numStates) * t.numTerms, 0);
  t.gotoTable.assign(size_t(t.numStates) * t.numNonterms, kNoGoto);
  ConflictResolver resolver(g);
  for (int s = 0; s < t.numStates; ++s) {
    Symbol in = automaton.accessingSymbol(s);
    // The offset of one keeps terminal 0 (stored as 1) and nonterminal 0 (stored as -1) apart from
    // the 0 of the start state.
    t.stateSymbol.push_back(in < 0 ? 0
                            : g.isTerminal(in) ? static_cast<int16_t>(in + 1)
                                               : static_cast<int16_t>(-g.nonterminalOf(in) - 1));
    for (const auto& tr : automaton.transitions(s)) {
      if (!g.isTerminal(tr.first)) {
        t.gotoTable[size_t(s) * t.numNonterms + g.nonterminalOf(tr.first)] =
            static_cast<uint16_t>(tr.second);
      }
    }

    // Production 0 is run by the parser at acceptance, never reduced through the tables.
    const std::vector<int>& completed = automaton.completedProductions(s);
    for (int term = 0; term < t.numTerms; ++term) {
      int target = automaton.transition(s, term);
      bool shift = target >= 0;
      std::vector<int> reductions;
      for (size_t k = 0; k < completed.size(); ++k) {
        if (completed[k] != 0 && lookaheads.lookahead(s, static_cast<int>(k)).contains(term)) {
          reductions.push_back(completed[k]);
        }
      }
      resolver.resolve(term, shift, reductions);

      int16_t& entry = t.actionTable[size_t(s) * t.numTerms + term];
      size_t alternatives = reductions.size() + (shift ? 1 : 0);
      if (alternatives == 1) {
        // A shift to state 4 is stored as 5, a reduction by production 3 as -4.
        entry = shift ? static_cast<int16_t>(target + 1) : static_cast<int16_t>(-reductions[0] - 1);
      } else if (alternatives > 1) {
        AmbiguousCell cell{s, term, {}};
        // Taken before anything is pushed, so the index points at the count. With 100 states and
        // an empty table, a shift to 4 against a reduction by 3 stores 101 in the cell and appends
        // 2, 5, -4; the next ambiguous cell then gets 104.
        int index = static_cast<int>(t.ambigTable.size());
        requireFits(t.numStates + 1 + index <= INT16_MAX, "too many ambiguous cells");
        entry = static_cast<int16_t>(t.numStates + 1 + index);
        t.ambigTable.push_back(static_cast<int16_t>(alternatives));
        if (shift) {
          t.ambigTable.push_back(static_cast<int16_t>(target + 1));
          cell.actions.push_back({true, -1});
        }
        for (int p : reductions) {
          t.ambigTable.push_back(static_cast<int16_t>(-p - 1));
          cell.actions.push_back({false, p});
        }
        result.ambiguousCells.push_back(std::move(cell));
      }
    }
  }
  result.unusedPreferRules = resolver.unusedRules();
  return result;
}

}  // namespace grammar
}  // namespace norba
