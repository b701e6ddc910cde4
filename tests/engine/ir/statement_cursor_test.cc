#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/ir/expr_leaf.h"
#include "engine/ir/statement_cursor.h"
#include "engine/ir/statements.h"

namespace {

using namespace DVIR;

// Lists shorter than the cursor's leads, as long, and longer; among the
// statements compounds of none to six statements (whose cells the cursor
// reads ahead).
// The cursor hands out the list's own cells: a walk writes through them.
TEST(StatementCursor, TakesEveryStatementInListOrder) {
  for (std::size_t count : {0, 1, 2, 3, 7, 8, 9, 40}) {
    SCOPED_TRACE(count);
    StatCompImpl* compound = makeStatComp();
    std::vector<StatementImpl*> made;
    for (std::size_t i = 0; i < count; ++i) {
      if (i % 3 == 2) {
        StatCompImpl* inner = makeStatComp();
        // From none to more statements than the cursor asks for ahead.
        for (std::size_t k = 0; k < i % 7; ++k) inner->append(makeStatExpr(makeVar("w" + std::to_string(k))));
        made.push_back(inner);
      } else {
        made.push_back(makeStatExpr(makeVar("v" + std::to_string(i))));
      }
      compound->append(made.back());
    }
    std::vector<StatementImpl**> taken;
    for (StatementCursor cursor(*compound->getStatements()); !cursor.done();) taken.push_back(cursor.take());
    std::vector<StatementImpl**> cells;
    for (StatementImpl*& cell : *compound->getStatements()) cells.push_back(&cell);
    EXPECT_EQ(taken, cells);
    std::vector<StatementImpl*> statements;
    for (StatementImpl** cell : taken) statements.push_back(*cell);
    EXPECT_EQ(statements, made);
  }
}

}  // namespace
