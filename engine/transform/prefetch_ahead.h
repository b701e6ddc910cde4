// Hints for the walks over the lists of expression slots and statements
// that a run collects (a statement list's own cells: statement_cursor.h in
// engine/ir). A run reads each entry once and the entries lie far apart in memory, so a
// large tree misses the cache on nearly every one: these ask for the entries
// some places ahead of the one being worked on, and for what those hold
// nearer, so that the loads overlap the work before them. They only read;
// nothing a walk finds changes. The compiler takes a function that only
// prefetches for one without effect and drops its calls: each is inlined
// before it can.
#ifndef DORVA_ENGINE_TRANSFORM_PREFETCH_AHEAD_H
#define DORVA_ENGINE_TRANSFORM_PREFETCH_AHEAD_H

#include <cstddef>
#include <vector>

#include "engine/ir/expression_impl.h"
#include "engine/ir/statements.h"

namespace DVIR {

// Slot `at` of the list is worked on: the cells further ahead, their nodes
// nearer.
[[gnu::always_inline]] inline void prefetchSlotsAhead(const std::vector<ExpressionImpl**>& slots, std::size_t at) {
  constexpr std::size_t kCellAhead = 32;
  constexpr std::size_t kNodeAhead = 16;
  if (at + kCellAhead < slots.size()) __builtin_prefetch(slots[at + kCellAhead]);
  if (at + kNodeAhead < slots.size()) __builtin_prefetch(*slots[at + kNodeAhead]);
}

// Expression statement `at` is worked on: the statements ahead, their
// expressions nearer.
[[gnu::always_inline]] inline void prefetchStatementsAhead(const std::vector<StatExprImpl*>& statements,
                                                    std::size_t at) {
  constexpr std::size_t kStatementAhead = 16;
  constexpr std::size_t kExpressionAhead = 8;
  if (at + kStatementAhead < statements.size()) __builtin_prefetch(statements[at + kStatementAhead]);
  if (at + kExpressionAhead < statements.size()) {
    __builtin_prefetch(statements[at + kExpressionAhead]->getExpression());
  }
}

// The same for cells holding expression statements (as collectStatSlotsIf
// lists them): the cells furthest ahead, then the statements, then their
// expressions.
[[gnu::always_inline]] inline void prefetchStatementCellsAhead(const std::vector<StatementImpl**>& cells,
                                                        std::size_t at) {
  constexpr std::size_t kCellAhead = 24;
  constexpr std::size_t kStatementAhead = 16;
  constexpr std::size_t kExpressionAhead = 8;
  if (at + kCellAhead < cells.size()) __builtin_prefetch(cells[at + kCellAhead]);
  if (at + kStatementAhead < cells.size()) __builtin_prefetch(*cells[at + kStatementAhead]);
  if (at + kExpressionAhead < cells.size()) {
    __builtin_prefetch(static_cast<StatExprImpl*>(*cells[at + kExpressionAhead])->getExpression());
  }
}

}  // namespace DVIR

#endif  // DORVA_ENGINE_TRANSFORM_PREFETCH_AHEAD_H
