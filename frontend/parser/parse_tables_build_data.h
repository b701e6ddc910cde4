// What owning ParseTables keep while they are being built (parse_tables_build.cc): the
// ambiguous cells appended so far, and the lists the code-reduction form would use.
#ifndef NORBA_PARSER_PARSE_TABLES_BUILD_DATA_H
#define NORBA_PARSER_PARSE_TABLES_BUILD_DATA_H

#include "frontend/base/growable_array.h"
#include "frontend/parser/parse_tables.h"

namespace norba {

struct ParseTablesBuildData {
  explicit ParseTablesBuildData(int numStates)
      : ambigTable(10), bigProductionList(10), productionsForState(numStates),
        ambigStateTable(numStates) {
    for (int i = 0; i < numStates; i++) {
      productionsForState[i] = -1;
      ambigStateTable[i] = -1;
    }
  }

  GrowableStack<ActionEntry> ambigTable;  // per cell: its count, then its alternatives
  GrowableStack<ActionEntry> bigProductionList;
  GrowableArray<int> productionsForState;
  GrowableArray<int> ambigStateTable;
};

}  // namespace norba

#endif
