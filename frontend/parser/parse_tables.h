// LR parse tables that drive the GLR parser (glr_parser.h): per state the action on each
// terminal and the goto on each nonterminal, per production its length and left-hand side,
// the ambiguous cells and the nonterminal ranks that order reductions. The grammar's tables
// are literal data made by the generator in frontend/grammar (cc_parse_tables.h); the
// owning constructor and the operations in parse_tables_build.cc fill, compress and emit
// tables in memory.
#ifndef NORBA_PARSER_PARSE_TABLES_H
#define NORBA_PARSER_PARSE_TABLES_H

#include <cstdint>
#include <ostream>

#include "frontend/base/exceptions.h"

namespace norba {

// One action cell: 0 error; 1..numStates shift to state v-1; negative reduce by
// production -v-1; above numStates an ambiguous cell (see ParseTables::getAmbigEntry).
typedef int16_t ActionEntry;
// A destination state, or errorGotoEntry.
typedef uint16_t GotoEntry;
typedef uint16_t StateId;
// 0 none; v > 0 terminal v-1; v < 0 nonterminal -v-1.
typedef int16_t SymbolId;
typedef uint8_t NtIndex;
typedef uint8_t TermIndex;
typedef uint8_t ErrorBitsEntry;

const GotoEntry errorGotoEntry = 0xFFFF;

struct ParseTablesBuildData;

class ParseTables {
 public:
  struct ProdInfo {
    unsigned char rhsLen;    // number of right-hand-side symbols
    unsigned char lhsIndex;  // the left-hand nonterminal
  };

  // For tables over literal data, which a derived class points at its arrays; `owning`
  // must be false.
  explicit ParseTables(bool owning);
  // Owning, zero-filled tables to be built in memory (parse_tables_build.cc).
  ParseTables(int numTerms, int numNonterms, int numStates, int numProds, StateId startState,
              int finalProductionIndex);
  ParseTables(const ParseTables&) = delete;
  ParseTables& operator=(const ParseTables&) = delete;
  // Frees the arrays only when owning, and the derived arrays always.
  virtual ~ParseTables();

  int getNumTerms() const { return numTerms; }
  int getNumNonterms() const { return numNonterms; }
  int getNumStates() const { return numStates; }
  int getNumProds() const { return numProds; }
  StateId getStartState() const { return startState; }
  int getFinalProductionIndex() const { return finalProductionIndex; }

  // Lookups; indices are trusted.
  ActionEntry getActionEntry(int state, int terminal) const {
    return actionTable[state * actionCols + terminal];
  }
  // Where getActionEntry reads, for a prefetch.
  const ActionEntry* actionCell(int state, int terminal) const {
    return actionTable + state * actionCols + terminal;
  }
  GotoEntry getGotoEntry(int state, int nonterminal) const {
    return gotoTable[state * gotoCols + nonterminal];
  }
  const ProdInfo& getProdInfo(int production) const { return prodInfo[production]; }
  SymbolId getStateSymbol(int state) const { return stateSymbol[state]; }
  NtIndex getNontermOrdinal(int nonterminal) const { return nontermOrder[nonterminal]; }
  // The alternatives of ambiguous entry `code`: element 0 is their count n, elements 1..n
  // are action entries.
  const ActionEntry* getAmbigEntry(ActionEntry code) const {
    return ambigTable + (code - numStates - 1);
  }

  static bool isErrorAction(ActionEntry code) { return code == 0; }
  bool isShiftAction(ActionEntry code) const { return code > 0 && code <= numStates; }
  static StateId decodeShift(ActionEntry code) { return static_cast<StateId>(code - 1); }
  static bool isReduceAction(ActionEntry code) { return code < 0; }
  static int decodeReduce(ActionEntry code) { return -(code + 1); }
  bool isAmbigAction(ActionEntry code) const { return code > numStates; }
  static bool isErrorGoto(GotoEntry code) { return code == errorGotoEntry; }
  static StateId decodeGoto(GotoEntry code) { return code; }

  // Encoders; each fails "(int)ret == code" when the value does not fit the entry type.
  ActionEntry encodeShift(StateId destination) const;
  ActionEntry encodeReduce(int production) const;
  static ActionEntry encodeError() { return 0; }
  ActionEntry encodeAmbig(int ambigIndex) const;
  GotoEntry encodeGoto(StateId destination) const;

  // Which compressed forms the tables carry (the parser runs none of them).
  bool hasErrorBits() const { return errorBits != nullptr; }
  bool hasActionRowPointers() const { return actionRowPointers != nullptr; }
  bool hasActionIndexMap() const { return actionIndexMap != nullptr; }
  bool hasFirstWithTerminal() const { return firstWithTerminal != nullptr; }

  // ---- building in memory (owning tables only; parse_tables_build.cc)
  void setActionEntry(int state, int terminal, ActionEntry code) {
    actionTable[state * actionCols + terminal] = code;
  }
  void setGotoEntry(int state, int nonterminal, GotoEntry code) {
    gotoTable[state * gotoCols + nonterminal] = code;
  }
  void setProdInfo(int production, int rhsLen, int lhsIndex);
  void setStateSymbol(int state, SymbolId symbol) { stateSymbol[state] = symbol; }
  void setNontermOrdinal(int nonterminal, NtIndex rank) { nontermOrder[nonterminal] = rank; }
  // Appends an ambiguous cell of `count` alternatives and returns its action entry.
  ActionEntry appendAmbig(const ActionEntry* alternatives, int count);
  // Turns the appended cells into ambigTable and frees the build data.
  void finishTables();

  // Compression (each at most once; the merges need the error bits first).
  void computeErrorBits();
  void mergeActionColumns();
  void mergeActionRows();
  void mergeGotoColumns();
  void mergeGotoRows();

  // Writes C++ source that rebuilds these (finished) tables over literal arrays: the class
  // `prefix`_ParseTables and the function `function` (qualified when a member).
  void emitConstructionCode(std::ostream& out, const char* prefix, const char* function) const;

 protected:
  bool owning;
  ParseTablesBuildData* buildData;
  int numTerms;
  int numNonterms;
  int numStates;
  int numProds;
  int actionCols;
  ActionEntry* actionTable;
  int gotoCols;
  GotoEntry* gotoTable;
  ProdInfo* prodInfo;
  SymbolId* stateSymbol;
  int ambigTableSize;
  ActionEntry* ambigTable;
  NtIndex* nontermOrder;
  // Fields of the code-reduction form, never used here.
  ActionEntry** firstWithTerminal;
  ActionEntry** firstWithNonterminal;
  int bigProductionListSize;
  ActionEntry* bigProductionList;
  ActionEntry** productionsForState;
  ActionEntry** ambigStateTable;
  // Error-entry factoring and graph-coloured forms.
  int errorBitsRowSize;
  int uniqueErrorRows;
  ErrorBitsEntry* errorBits;
  ErrorBitsEntry** errorBitsPointers;
  TermIndex* actionIndexMap;
  int actionRows;
  ActionEntry** actionRowPointers;
  NtIndex* gotoIndexMap;
  int gotoRows;
  GotoEntry** gotoRowPointers;
  StateId startState;
  int finalProductionIndex;

 private:
  void clearFields();
};

}  // namespace norba

#endif
