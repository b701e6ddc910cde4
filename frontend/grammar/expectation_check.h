// Compares generated tables with what the grammar description expects: the counts of
// states, symbols, productions and ambiguous cells, and the kept conflicts group by group.
// The table generator fails the build when this reports anything.
#ifndef NORBA_GRAMMAR_EXPECTATION_CHECK_H
#define NORBA_GRAMMAR_EXPECTATION_CHECK_H

#include <string>
#include <vector>

#include "frontend/grammar/grammar.h"
#include "frontend/grammar/table_builder.h"

namespace norba {
namespace grammar {

// One line per mismatch, empty when the tables meet every expectation. Each ambiguous
// cell is counted under the first conflict expectation it matches; a cell matching none is
// reported, and so is a prefer rule that settled no conflict.
std::vector<std::string> checkExpectations(const Grammar& grammar, const TableBuildResult& built);

// "s r25 r288": the actions of a cell as a conflict pattern writes them.
std::string describeCell(const AmbiguousCell& cell);

}  // namespace grammar
}  // namespace norba

#endif
