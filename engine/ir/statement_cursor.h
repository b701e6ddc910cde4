// A cursor over the cells of a statement list that asks early for what the
// walk reads next. A list's cells lie apart in memory, and so do the
// statements they hold: reading them one after the other is a chain of
// misses that nothing overlaps. The cursor keeps a lead some cells ahead of
// the one taken that asks for each cell's statement and for the cell after
// it; the lead grows two cells per take until it reaches its distance, so
// that a walk's start waits for no cell but its first. For a compound about
// to be entered (a function body is mostly small compounds, one per model
// block, which a walk enters) it asks for the compound's first cell, then
// for the statements of its first cells. A near lead asks for the
// expressions of the statements a few cells ahead. The cursor only reads;
// the lists must not change while it is in use.
#ifndef DORVA_ENGINE_IR_STATEMENT_CURSOR_H
#define DORVA_ENGINE_IR_STATEMENT_CURSOR_H

#include <cstddef>
#include <iterator>

#include "engine/ir/statements.h"

namespace DVIR {

class StatementCursor {
 public:
  explicit StatementCursor(StatementList& cells)
      : cell_(cells.begin()), end_(cells.end()), ahead_(cell_), near_(cell_) {}

  bool done() const { return cell_ == end_; }
  // The next cell, valid while the list keeps it.
  [[gnu::always_inline]] StatementImpl** take() {
    StatementImpl** cell = &*cell_;
    ++cell_;
    ahead_.follow(cell_, end_);
    // What follows reads statements the lead asked for: until it is a full
    // distance ahead they would be waited for, so it is left out.
    if ((ahead_.lead == kAhead || ahead_.at == end_) && cell_ != end_) {
      near_.follow(cell_, end_);
      // The compounds about to be entered, each a step further on as the
      // cursor comes nearer: the third cell's, its first cell; the second
      // cell's, the statements of its first cells; the next cell's, its
      // first statement (for a list too short for the others) and that
      // statement's expression. A body's compounds are mostly a few
      // statements each, entered one after the other: asked for only on
      // entry, the statements after a compound's first would be waited for.
      askForFirstExpression(*cell_);
      if (const Cell second = std::next(cell_); second != end_) {
        askForFirstStatements(*second);
        if (const Cell third = std::next(second); third != end_) askForFirstCell(*third);
      }
    }
    return cell;
  }

 private:
  using Cell = StatementList::iterator;

  // How many cells ahead of the one taken the lead asks for statements.
  static constexpr std::size_t kAhead = 8;

  // The near lead asks for the expressions of the statements the lead
  // asked for some takes before, which a walk reads after each statement.
  static constexpr std::size_t kNear = 4;

  // A lead: `lead` cells after the cell to take next (or the end), at most
  // kDistance. The lead proper asks for the statement of each cell it passes
  // and for the cell after, whose address that cell holds; the near lead
  // for the expression of each expression statement it passes.
  template <std::size_t kDistance, bool kStatements>
  struct Lead {
    Cell at;
    std::size_t lead = 0;

    explicit Lead(Cell start) : at(start) {}

    // The cell to take moved one on: catches up to kDistance cells ahead of
    // it, two cells at most.
    [[gnu::always_inline]] void follow(Cell next, Cell end) {
      if (lead > 0) {
        --lead;
      } else {
        at = next;
      }
      for (int step = 0; step < 2 && lead < kDistance && at != end; ++step) {
        if constexpr (kStatements) {
          __builtin_prefetch(*at);
        } else {
          askForExpression(*at);
        }
        ++at;
        ++lead;
        if constexpr (kStatements) {
          if (at != end) __builtin_prefetch(&*at);
        }
      }
    }
  };

  [[gnu::always_inline]] static void askForExpression(const StatementImpl* statement) {
    if (statement != nullptr && statement->getKind() == Kind::StatExpr) {
      __builtin_prefetch(static_cast<const StatExprImpl*>(statement)->getExpression());
    }
  }

  [[gnu::always_inline]] static void askForFirstCell(const StatementImpl* statement) {
    if (const StatementList* inner = compoundCells(statement); inner != nullptr && !inner->empty()) {
      __builtin_prefetch(&inner->front());
    }
  }
  // How many of a compound's first statements are asked for ahead of it.
  static constexpr std::size_t kCompoundStatementsAhead = 4;

  [[gnu::always_inline]] static void askForFirstStatements(const StatementImpl* statement) {
    if (const StatementList* inner = compoundCells(statement); inner != nullptr) {
      std::size_t count = 0;
      for (auto at = inner->begin(); at != inner->end() && count < kCompoundStatementsAhead; ++at, ++count) {
        __builtin_prefetch(*at);
      }
    }
  }
  // Reads the compound's first statement: for a list too short for the
  // other asks, that read is its ask.
  [[gnu::always_inline]] static void askForFirstExpression(const StatementImpl* statement) {
    if (const StatementList* inner = compoundCells(statement); inner != nullptr && !inner->empty()) {
      askForExpression(inner->front());
    }
  }

  [[gnu::always_inline]] static const StatementList* compoundCells(const StatementImpl* statement) {
    if (statement == nullptr || statement->getKind() != Kind::StatComp) return nullptr;
    return &static_cast<const StatCompImpl*>(statement)->statements();
  }

  Cell cell_;
  Cell end_;
  Lead<kAhead, true> ahead_;
  Lead<kNear, false> near_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_STATEMENT_CURSOR_H
