/*
 * Collects the differences between the built tables and the grammar's expectations as text, going
 * on after a mismatch so that one run shows them together. Totals are compared by name; ambiguous
 * cells are assigned to conflict expectations and then counted per expectation. A cell fits a
 * pattern when a backtracking search pairs its actions with the slots, whatever order either is
 * in.
 */
#include "frontend/grammar/expectation_check.h"

#include <algorithm>
#include <map>

namespace norba {
namespace grammar {
namespace {

bool slotAccepts(const PatternSlot& slot, const CellAction& action) {
  // A shift pairs only with a shift slot; the production numbers matter only when both sides are
  // reductions.
  if (slot.shift || action.shift) {
    return slot.shift && action.shift;
  }
  return std::find(slot.productions.begin(), slot.productions.end(), action.production) !=
         slot.productions.end();
}

// True when the cell's actions can be paired one to one with the pattern's slots.
bool matchesFrom(const std::vector<PatternSlot>& pattern, const std::vector<CellAction>& actions,
                 size_t slot, std::vector<bool>& taken) {
  if (slot == pattern.size()) {
    return true;
  }
  for (size_t i = 0; i < actions.size(); ++i) {
    if (!taken[i] && slotAccepts(pattern[slot], actions[i])) {
      taken[i] = true;
      if (matchesFrom(pattern, actions, slot + 1, taken)) {
        return true;
      }
      // Undoes the choice when the remaining slots can't be filled. For the pattern "r1|r2 r1" and
      // the cell "r1 r2", slot 0 first takes r1, which leaves r2 for slot 1 and fails; slot 0 then
      // takes r2 and slot 1 gets r1.
      taken[i] = false;
    }
  }
  return false;
}

bool matches(const ConflictExpectation& e, const AmbiguousCell& cell) {
  if (!e.terminals.empty() &&
      std::find(e.terminals.begin(), e.terminals.end(), cell.terminal) == e.terminals.end()) {
    return false;
  }
  for (const auto& pattern : e.patterns) {
    std::vector<bool> taken(cell.actions.size(), false);
    // matchesFrom only makes sure that each slot is filled, so equal sizes are needed to leave no
    // action of the cell unpaired.
    if (pattern.size() == cell.actions.size() && matchesFrom(pattern, cell.actions, 0, taken)) {
      return true;
    }
  }
  return false;
}

void compareCount(std::vector<std::string>& problems, const Grammar& g, const std::string& what,
                  int actual) {
  auto it = g.expectedCounts.find(what);
  // A count that the description doesn't mention is not checked.
  if (it != g.expectedCounts.end() && it->second != actual) {
    problems.push_back(what + ": expected " + std::to_string(it->second) + ", the tables have " +
                       std::to_string(actual));
  }
}

}  // namespace

std::string describeCell(const AmbiguousCell& cell) {
  std::string text;
  for (const CellAction& a : cell.actions) {
    text += (text.empty() ? "" : " ") + (a.shift ? std::string("s") : "r" + std::to_string(a.production));
  }
  return text;
}

std::vector<std::string> checkExpectations(const Grammar& g, const TableBuildResult& built) {
  std::vector<std::string> problems;
  const ParseTableData& t = built.tables;
  compareCount(problems, g, "states", t.numStates);
  compareCount(problems, g, "terminals", t.numTerms);
  compareCount(problems, g, "nonterminals", t.numNonterms);
  compareCount(problems, g, "productions", t.numProds);
  compareCount(problems, g, "ambiguous-cells", static_cast<int>(built.ambiguousCells.size()));
  compareCount(problems, g, "ambiguous-entries", static_cast<int>(t.ambigTable.size()));

  // Without any conflict expectation, ambiguous cells are not reported one by one; only the totals
  // above can object to them.
  if (!g.conflictExpectations.empty()) {
    std::vector<int> counts(g.conflictExpectations.size(), 0);
    for (const AmbiguousCell& cell : built.ambiguousCells) {
      size_t e = 0;
      // The first match takes the cell, so a narrow expectation must stand before a broader one
      // that also fits, or its count stays too low.
      while (e < g.conflictExpectations.size() && !matches(g.conflictExpectations[e], cell)) {
        ++e;
      }
      if (e == counts.size()) {
        problems.push_back("unexpected conflict in state " + std::to_string(cell.state) + " on " +
                           g.terminalNames[cell.terminal] + ": " + describeCell(cell));
      } else {
        ++counts[e];
      }
    }
    for (size_t e = 0; e < counts.size(); ++e) {
      const ConflictExpectation& c = g.conflictExpectations[e];
      if (counts[e] != c.count) {
        problems.push_back("conflict group " + c.group + " (line " + std::to_string(c.line) +
                           "): expected " + std::to_string(c.count) + " cells, the tables have " +
                           std::to_string(counts[e]));
      }
    }
  }

  for (const PreferRule& r : built.unusedPreferRules) {
    problems.push_back("prefer rule for production " + std::to_string(r.production) + " and " +
                       g.terminalNames[r.terminal] + " settled no conflict");
  }
  return problems;
}

}  // namespace grammar
}  // namespace norba
