// Hints for the walks over lists of statements and expression slots. A
// run reads each entry once and the entries lie far apart in memory, so a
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

// Walks a statement list (a list's cells are apart in memory too) keeping
// an iterator some cells ahead of the one taken, whose statement it asks
// for. A walk that enters the compounds it takes (a function body is mostly
// small compounds, one per model block) reads their first cell and statement
// next: for a compound nearer ahead the cursor asks for its first cell, and
// nearer still for that cell's statement. The lists must not change while
// the cursor is in use.
class StatementCursor {
 public:
  explicit StatementCursor(const StatementList& statements)
      : cell_(statements.begin()), end_(statements.end()), ahead_(cell_), near_(cell_), close_(cell_) {
    for (std::size_t i = 0; i < kAhead && ahead_ != end_; ++i) advanceAhead();
    for (std::size_t i = 0; i < kNear && near_ != end_; ++i) ++near_;
    for (std::size_t i = 0; i < kClose && close_ != end_; ++i) ++close_;
  }

  bool done() const { return cell_ == end_; }
  // The next statement.
  StatementImpl* take() {
    StatementImpl* statement = *cell_;
    ++cell_;
    if (ahead_ != end_) advanceAhead();
    if (near_ != end_) {
      if (const StatementList* inner = compoundList(*near_); inner != nullptr && !inner->empty()) {
        __builtin_prefetch(&inner->front());
      }
      ++near_;
    }
    if (close_ != end_) {
      if (const StatementList* inner = compoundList(*close_); inner != nullptr && !inner->empty()) {
        __builtin_prefetch(inner->front());
      }
      ++close_;
    }
    return statement;
  }

 private:
  static constexpr std::size_t kAhead = 8;
  static constexpr std::size_t kNear = 4;
  static constexpr std::size_t kClose = 2;

  // Asks for the statement of the cell ahead and for the cell after it, whose
  // address that cell holds.
  [[gnu::always_inline]] void advanceAhead() {
    __builtin_prefetch(*ahead_);
    ++ahead_;
    if (ahead_ != end_) __builtin_prefetch(&*ahead_);
  }

  static const StatementList* compoundList(StatementImpl* statement) {
    if (statement == nullptr || statement->getKind() != Kind::StatComp) return nullptr;
    return &static_cast<const StatCompImpl*>(statement)->statements();
  }

  StatementList::const_iterator cell_;
  StatementList::const_iterator end_;
  StatementList::const_iterator ahead_;  // kAhead cells after cell_ (or the end)
  StatementList::const_iterator near_;   // kNear cells after cell_
  StatementList::const_iterator close_;  // kClose cells after cell_
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_TRANSFORM_PREFETCH_AHEAD_H
