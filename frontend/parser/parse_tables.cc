/*
 * Gives the tables their empty state, frees what they hold, and packs parser actions into table
 * cells. Construction clears the fields before it sets ownership, and the destructor uses that
 * flag to tell heap arrays from literal data. The encoders split one signed range into shifts,
 * reduces and ambiguous cells around 0, the error action, and stop on a value that the cell type
 * would truncate.
 */
#include "frontend/parser/parse_tables.h"

#include "frontend/parser/parse_tables_build_data.h"

namespace norba {
namespace {
const char* const kAssertSource = "parsetables";
}  // namespace

ParseTables::ParseTables(bool owningArg) {
  // Every field starts empty, so literal tables that leave a field unassigned read it as
  // absent rather than as an indeterminate pointer.
  clearFields();
  owning = owningArg;
  xassert(owning == false);
}

ParseTables::~ParseTables() {
  // Still set only if finishTables was not called, since that call frees it and nulls the pointer.
  delete buildData;
  if (owning) {
    delete[] actionTable;
    delete[] gotoTable;
    delete[] prodInfo;
    delete[] stateSymbol;
    delete[] ambigTable;
    delete[] nontermOrder;
    delete[] firstWithTerminal;
    delete[] firstWithNonterminal;
    delete[] bigProductionList;
    delete[] errorBits;
    delete[] actionIndexMap;
    delete[] gotoIndexMap;
  }
  delete[] productionsForState;
  delete[] ambigStateTable;
  delete[] errorBitsPointers;
  delete[] actionRowPointers;
  delete[] gotoRowPointers;
}

void ParseTables::clearFields() {
  owning = false;
  buildData = nullptr;
  numTerms = numNonterms = numStates = numProds = 0;
  actionCols = gotoCols = actionRows = gotoRows = 0;
  actionTable = nullptr;
  gotoTable = nullptr;
  prodInfo = nullptr;
  stateSymbol = nullptr;
  ambigTableSize = 0;
  ambigTable = nullptr;
  nontermOrder = nullptr;
  firstWithTerminal = firstWithNonterminal = nullptr;
  bigProductionListSize = 0;
  bigProductionList = nullptr;
  productionsForState = ambigStateTable = nullptr;
  errorBitsRowSize = uniqueErrorRows = 0;
  errorBits = nullptr;
  errorBitsPointers = nullptr;
  actionIndexMap = nullptr;
  actionRowPointers = nullptr;
  gotoIndexMap = nullptr;
  gotoRowPointers = nullptr;
  startState = 0;
  finalProductionIndex = 0;
}

namespace {
// Checks that `code` survives the conversion to the entry type.
template <class Entry>
Entry encoded(int code) {
  Entry ret = static_cast<Entry>(code);
  xassert((int)ret == code);
  return ret;
}
}  // namespace

// The offset keeps state 0 apart from the error action: destination 0 becomes 1.
ActionEntry ParseTables::encodeShift(StateId destination) const {
  return encoded<ActionEntry>(destination + 1);
}

// Production 0 becomes -1 and production 4 becomes -5, so no reduce encodes as 0.
ActionEntry ParseTables::encodeReduce(int production) const {
  return encoded<ActionEntry>(-production - 1);
}

// With numStates 100, index 0 becomes 101, just past the last shift code.
ActionEntry ParseTables::encodeAmbig(int ambigIndex) const {
  return encoded<ActionEntry>(numStates + 1 + ambigIndex);
}

GotoEntry ParseTables::encodeGoto(StateId destination) const {
  GotoEntry ret = encoded<GotoEntry>(destination);
  // State 0xFFFF would fit the type but read back as an absent goto.
  xassert(ret != errorGotoEntry);
  return ret;
}

}  // namespace norba
