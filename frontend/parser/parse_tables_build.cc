// Building ParseTables in memory, compressing them and writing them out as source text.
#include <algorithm>
#include <vector>

#include "frontend/base/growable_array.h"
#include "frontend/base/trace.h"
#include "frontend/grammar/table_source_writer.h"
#include "frontend/parser/parse_tables.h"
#include "frontend/parser/parse_tables_build_data.h"

namespace norba {
namespace {

const char* const kAssertSource = "parsetables";
const int UNASSIGNED = -1;

// A symmetric conflict relation over n vertices.
class ConflictGraph {
 public:
  explicit ConflictGraph(int n) : n_(n), adjacent_(size_t(n) * n, false) {}
  int size() const { return n_; }
  // Sets both halves of the matrix, so callers visit an unordered pair once and either argument
  // order gives the same answer.
  void add(int a, int b) { adjacent_[size_t(a) * n_ + b] = adjacent_[size_t(b) * n_ + a] = true; }
  bool conflicts(int a, int b) const { return adjacent_[size_t(a) * n_ + b]; }

 private:
  int n_;
  std::vector<bool> adjacent_;
};

// Colours the graph so that no two conflicting vertices share a colour: repeatedly the
// uncoloured vertex with the most coloured neighbours (ties: fewest uncoloured neighbours)
// takes the smallest colour its coloured neighbours leave free. Returns the colour count.
int colorGraph(const ConflictGraph& g, std::vector<int>& color) {
  int n = g.size();
  if (isTracing("graphColor") && n < 20) {
    traceStream("graphColor") << "conflict matrix:\n";
    for (int i = 0; i < n; i++) {
      std::ostream& row = traceStream("graphColor");
      for (int j = 0; j < n; j++) {
        row << (g.conflicts(i, j) ? '1' : '.');
      }
      row << "\n";
    }
  }
  // `degree` counts all neighbours of a vertex and `blocked` those already coloured, so their
  // difference is the number still uncoloured.
  std::vector<int> degree(n, 0), blocked(n, 0);
  for (int i = 0; i < n; i++) {
    for (int j = 0; j < n; j++) {
      degree[i] += g.conflicts(i, j);
    }
  }
  color.assign(n, UNASSIGNED);
  int numColors = 0;
  for (int round = 0; round < n; round++) {
    int best = -1;
    for (int i = 0; i < n; i++) {
      if (color[i] != UNASSIGNED) {
        continue;
      }
      // Both comparisons are strict, so a full tie stays with the lowest index and equal input
      // gives equal colours. On the path 0-1-2, vertex 0 goes first with colour 0, vertex 1 is
      // then the most blocked and takes 1, and vertex 2 reuses 0: two colours in all.
      if (best < 0 || blocked[i] > blocked[best] ||
          (blocked[i] == blocked[best] &&
           degree[i] - blocked[i] < degree[best] - blocked[best])) {
        best = i;
      }
    }
    // Has one slot more than the colours in use. That last slot is never marked, so the search for
    // a free colour below stops there at the latest, and reaching it opens a new colour.
    std::vector<bool> taken(numColors + 1, false);
    int bestBlocked = blocked[best];
    int adjIndex = 0;
    for (int j = 0; j < n; j++) {
      if (g.conflicts(best, j) && color[j] != UNASSIGNED) {
        taken[color[j]] = true;
        adjIndex++;
      }
    }
    // Recounts the coloured neighbours directly, to check the count kept up to date from round to
    // round.
    xassert(adjIndex == bestBlocked);
    int c = 0;
    while (taken[c]) {
      c++;
    }
    color[best] = c;
    numColors = std::max(numColors, c + 1);
    // Coloured neighbours are counted up too. Selection no longer looks at them, but the check
    // after the loop depends on it: once every vertex is coloured, `blocked` must equal `degree`
    // everywhere.
    for (int j = 0; j < n; j++) {
      if (g.conflicts(best, j)) {
        blocked[j]++;
      }
    }
  }
  for (int i = 0; i < n; i++) {
    xassert(blocked[i] == degree[i]);
    xassert(color[i] != UNASSIGNED);
  }
  std::ostream& out = traceStream("graphColor");
  out << "colors[]:";
  for (int i = 0; i < n; i++) {
    out << " " << color[i];
  }
  out << "\n";
  return numColors;
}

// A table of `rows` x `cols` entries where `error` marks an empty cell.
template <class Entry>
struct EntryTable {
  Entry* data;
  int rows;
  int cols;
  // 0 for action tables and errorGotoEntry for goto tables, where 0 is a real destination state.
  Entry error;
  Entry at(int r, int c) const { return data[size_t(r) * cols + c]; }
  // Both cells hold an entry and they differ.
  bool clash(Entry a, Entry b) const { return a != error && b != error && a != b; }
};

// Columns that never clash in a row share one column. Returns the new table (rows x colour
// count, owned by the caller) and fills the column map.
template <class Entry>
Entry* mergeColumns(const EntryTable<Entry>& t, std::vector<int>& color, int& numColors) {
  // An empty cell is compatible with anything, which is where the saving comes from: over two
  // rows, columns (5, 0) and (0, 7) with error 0 become the single column (5, 7). The price is
  // that the merged table no longer shows which cells were empty.
  ConflictGraph g(t.cols);
  for (int a = 0; a < t.cols; a++) {
    for (int b = a + 1; b < t.cols; b++) {
      for (int r = 0; r < t.rows; r++) {
        if (t.clash(t.at(r, a), t.at(r, b))) {
          g.add(a, b);
          // One clashing row is enough to keep the two columns apart.
          break;
        }
      }
    }
  }
  numColors = colorGraph(g, color);
  Entry* merged = new Entry[size_t(t.rows) * numColors];
  // The new array starts indeterminate. Cells that no source column fills must read as the error
  // value, and the check below relies on it to recognise a cell not yet written.
  std::fill(merged, merged + size_t(t.rows) * numColors, t.error);
  for (int r = 0; r < t.rows; r++) {
    for (int c = 0; c < t.cols; c++) {
      Entry src = t.at(r, c);
      if (src != t.error) {
        Entry& dest = merged[size_t(r) * numColors + color[c]];
        // Columns of one colour never clash, so a second write to a cell can only repeat the value
        // already there.
        xassert(dest == t.error || dest == src);
        dest = src;
      }
    }
  }
  return merged;
}

// Rows that never clash in a column share one row. Returns the new table (colour count x
// cols, owned by the caller) and fills the per-row pointers into it.
template <class Entry>
Entry* mergeRows(const EntryTable<Entry>& t, Entry**& rowPointers, int& numColors,
                 int& sameRows) {
  ConflictGraph g(t.rows);
  sameRows = 0;
  // Counts a row once however many earlier rows equal it: three identical rows add 2 to
  // `sameRows`. The count feeds only the trace output and does not affect the merge.
  for (int a = 0; a < t.rows; a++) {
    bool sameAsEarlier = false;
    for (int b = 0; b < a; b++) {
      bool clash = false, same = true;
      // Stopping at a clash cannot leave `same` wrongly true, because clashing cells differ and
      // clear it in the same step. Rows that differ only where one cell is empty do not clash, yet
      // are not the same.
      for (int c = 0; c < t.cols && !clash; c++) {
        clash = t.clash(t.at(a, c), t.at(b, c));
        same = same && t.at(a, c) == t.at(b, c);
      }
      if (clash) {
        g.add(a, b);
      }
      sameAsEarlier = sameAsEarlier || same;
    }
    sameRows += sameAsEarlier;
  }
  // Stays local, unlike in mergeColumns, because the row pointers already carry the mapping from
  // old row to merged row.
  std::vector<int> color;
  numColors = colorGraph(g, color);
  Entry* merged = new Entry[size_t(numColors) * t.cols];
  std::fill(merged, merged + size_t(numColors) * t.cols, t.error);
  // Indexed by the old row number. Rows of one colour get the same pointer, and the caller takes
  // ownership of this array as well as of the merged table.
  rowPointers = new Entry*[t.rows];
  for (int r = 0; r < t.rows; r++) {
    Entry* row = merged + size_t(color[r]) * t.cols;
    rowPointers[r] = row;
    for (int c = 0; c < t.cols; c++) {
      Entry src = t.at(r, c);
      if (src != t.error) {
        xassert(row[c] == t.error || row[c] == src);
        row[c] = src;
      }
    }
  }
  return merged;
}

std::vector<long> offsetsInto(const void* const* pointers, const void* base, int count,
                              size_t elementSize) {
  // Offsets count elements, not bytes: with 2-byte entries, a pointer 24 bytes past `base` gives
  // 12. A null pointer gives -1, and a missing pointer array gives an empty list. The pointers
  // must not lie before `base`, since dividing by a size_t makes the quotient unsigned.
  std::vector<long> offsets;
  if (pointers == nullptr) {
    return offsets;
  }
  for (int i = 0; i < count; i++) {
    offsets.push_back(pointers[i] == nullptr
                          ? -1
                          : static_cast<long>((static_cast<const char*>(pointers[i]) -
                                               static_cast<const char*>(base)) /
                                              elementSize));
  }
  return offsets;
}

// A null array yields an empty SourceArray, so forms that the tables do not carry need no test at
// the call.
template <class T>
grammar::SourceArray sourceArray(const T* data, size_t count) {
  if (data == nullptr) {
    return {};
  }
  return {grammar::decimalElements(data, count), sizeof(T)};
}

}  // namespace

ParseTables::ParseTables(int numTerms_, int numNonterms_, int numStates_, int numProds_,
                         StateId startState_, int finalProductionIndex_) {
  clearFields();
  // Has to follow clearFields, which resets the flag to false.
  owning = true;
  numTerms = numTerms_;
  numNonterms = numNonterms_;
  numStates = numStates_;
  numProds = numProds_;
  actionCols = numTerms;
  actionRows = numStates;
  gotoCols = numNonterms;
  gotoRows = numStates;
  // Zero is the error action, so untouched action cells are already errors.
  actionTable = new ActionEntry[size_t(actionRows) * actionCols]();
  // Zero here means a goto to state 0, so whoever fills the table has to store errorGotoEntry in
  // the cells that have no goto.
  gotoTable = new GotoEntry[size_t(gotoRows) * gotoCols]();
  prodInfo = new ProdInfo[numProds]();
  stateSymbol = new SymbolId[numStates]();
  nontermOrder = new NtIndex[numNonterms]();
  // Bytes for one bit per terminal, rounded up to a multiple of 4: 32 terminals take 4 bytes and
  // 33 take 8.
  errorBitsRowSize = (numTerms + 31) / 32 * 4;
  startState = startState_;
  finalProductionIndex = finalProductionIndex_;
  // Collects the ambiguous cells, whose total size is unknown until the last one is appended. It
  // lives until finishTables.
  buildData = new ParseTablesBuildData(numStates);
}

void ParseTables::setProdInfo(int production, int rhsLen, int lhsIndex) {
  prodInfo[production].rhsLen = static_cast<unsigned char>(rhsLen);
  prodInfo[production].lhsIndex = static_cast<unsigned char>(lhsIndex);
}

// Cells lie back to back in one list, and the code is built from the position of the cell's count.
// With 100 states, a first cell of two alternatives fills positions 0 to 2 and gets code 101; the
// next starts at 3 and gets 104, from which getAmbigEntry recovers 3. Must be called before
// finishTables.
ActionEntry ParseTables::appendAmbig(const ActionEntry* alternatives, int count) {
  xassert(buildData != nullptr);
  GrowableStack<ActionEntry>& list = buildData->ambigTable;
  int index = list.length();
  list.push(static_cast<ActionEntry>(count));
  for (int i = 0; i < count; i++) {
    list.push(alternatives[i]);
  }
  return encodeAmbig(index);
}

void ParseTables::finishTables() {
  xassert(buildData != nullptr);
  GrowableStack<ActionEntry>& list = buildData->ambigTable;
  ambigTableSize = list.length();
  delete[] ambigTable;
  // Allocates at least one element, so the pointer is valid even when the grammar has no ambiguous
  // cell.
  ambigTable = new ActionEntry[ambigTableSize > 0 ? ambigTableSize : 1];
  for (int i = 0; i < ambigTableSize; i++) {
    ambigTable[i] = list[i];
  }
  delete buildData;
  // The null marks the tables as finished: appendAmbig and emitConstructionCode test it, and the
  // destructor would otherwise free the data a second time.
  buildData = nullptr;
}

// Has to see the action table in its original shape, one row per state and one column per
// terminal. Once columns or rows are merged, an error cell may hold another cell's action, and the
// errors can no longer be read from the table.
void ParseTables::computeErrorBits() {
  progressStream(1) << "computing errorBits[]\n";
  xassert(!errorBits);
  std::vector<ErrorBitsEntry> rows(size_t(numStates) * errorBitsRowSize, 0);
  for (int s = 0; s < numStates; s++) {
    for (int t = 0; t < numTerms; t++) {
      if (isErrorAction(actionTable[size_t(s) * actionCols + t])) {
        // A set bit means error. Terminal 10 is bit 2 of byte 1, mask 4.
        rows[size_t(s) * errorBitsRowSize + t / 8] |= static_cast<ErrorBitsEntry>(1 << (t % 8));
      }
    }
  }
  // Identical rows are stored once.
  std::vector<int> uniqueOf(numStates);
  // Holds the first state that shows each distinct row, while `uniqueOf` maps every state to a
  // position in this list. If states 0, 1 and 2 have rows A, B and A, the list is {0, 1} and the
  // map {0, 1, 0}.
  std::vector<int> uniqueRows;
  for (int s = 0; s < numStates; s++) {
    const ErrorBitsEntry* row = &rows[size_t(s) * errorBitsRowSize];
    int found = -1;
    for (size_t u = 0; u < uniqueRows.size() && found < 0; u++) {
      if (std::equal(row, row + errorBitsRowSize, &rows[size_t(uniqueRows[u]) * errorBitsRowSize])) {
        found = static_cast<int>(u);
      }
    }
    if (found < 0) {
      found = static_cast<int>(uniqueRows.size());
      uniqueRows.push_back(s);
    }
    uniqueOf[s] = found;
  }
  uniqueErrorRows = static_cast<int>(uniqueRows.size());
  errorBits = new ErrorBitsEntry[size_t(uniqueErrorRows) * errorBitsRowSize];
  for (int u = 0; u < uniqueErrorRows; u++) {
    std::copy_n(&rows[size_t(uniqueRows[u]) * errorBitsRowSize], errorBitsRowSize,
                errorBits + size_t(u) * errorBitsRowSize);
  }
  // States with equal error rows point at the same stored row, so a change through one pointer
  // would show in all of them.
  errorBitsPointers = new ErrorBitsEntry*[numStates];
  for (int s = 0; s < numStates; s++) {
    errorBitsPointers[s] = errorBits + size_t(uniqueOf[s]) * errorBitsRowSize;
  }
}

// Run this before mergeActionRows: it replaces the action table without rebuilding
// actionRowPointers, which would be left pointing into the freed one.
void ParseTables::mergeActionColumns() {
  progressStream(1) << "merging action columns\n";
  // After the merge, a terminal that was an error in some state may read the action of another
  // terminal sharing its column. Only the error bits still tell the two apart.
  xassert(errorBits);
  xassert(!actionIndexMap);
  size_t oldBytes = size_t(actionRows) * actionCols * sizeof(ActionEntry);
  std::vector<int> color;
  int numColors;
  ActionEntry* merged =
      mergeColumns(EntryTable<ActionEntry>{actionTable, actionRows, actionCols, 0}, color, numColors);
  actionIndexMap = new TermIndex[numTerms];
  for (int t = 0; t < numTerms; t++) {
    int c = color[t];
    TermIndex ti = static_cast<TermIndex>(c);
    // A column number must fit the one-byte map entry, which allows at most 256 merged columns.
    xassert(ti == c);
    actionIndexMap[t] = ti;
  }
  // Arrays that are not owned are literal data and must not be deleted.
  if (owning) {
    delete[] actionTable;
  }
  actionTable = merged;
  // Must change along with the table, because lookups multiply by it. From here on a terminal has
  // to go through actionIndexMap to find its column.
  actionCols = numColors;
  traceStream("compression") << "action table: from " << oldBytes << " down to "
                             << size_t(actionRows) * actionCols * sizeof(ActionEntry)
                             << " bytes\n";
}

void ParseTables::mergeActionRows() {
  progressStream(1) << "merging action rows\n";
  xassert(errorBits);
  xassert(!actionRowPointers);
  size_t oldBytes = size_t(actionRows) * actionCols * sizeof(ActionEntry);
  int numColors, sameRows;
  // Works on the table as it now stands, so columns merged earlier make the rows shorter to
  // compare and to store.
  ActionEntry* merged = mergeRows(EntryTable<ActionEntry>{actionTable, actionRows, actionCols, 0},
                                  actionRowPointers, numColors, sameRows);
  if (owning) {
    delete[] actionTable;
  }
  actionTable = merged;
  // There may now be fewer rows than states, so a state's row has to be reached through
  // actionRowPointers, not by multiplying the state number.
  actionRows = numColors;
  traceStream("compression") << sameRows << " same-valued action rows\n";
  traceStream("compression") << "action table: from " << oldBytes << " down to "
                             << size_t(actionRows) * actionCols * sizeof(ActionEntry)
                             << " bytes\n";
}

// As with actions, columns go before rows, since the goto row pointers are not rebuilt here.
void ParseTables::mergeGotoColumns() {
  progressStream(1) << "merging goto columns\n";
  xassert(errorBits);
  xassert(!gotoIndexMap);
  size_t oldBytes = size_t(gotoRows) * gotoCols * sizeof(GotoEntry);
  std::vector<int> color;
  int numColors;
  GotoEntry* merged = mergeColumns(
      EntryTable<GotoEntry>{gotoTable, gotoRows, gotoCols, errorGotoEntry}, color, numColors);
  gotoIndexMap = new NtIndex[numNonterms];
  for (int nt = 0; nt < numNonterms; nt++) {
    int c = color[nt];
    NtIndex nti = static_cast<NtIndex>(c);
    xassert(nti == c);
    gotoIndexMap[nt] = nti;
  }
  if (owning) {
    delete[] gotoTable;
  }
  // A nonterminal now finds its column through gotoIndexMap. A cell that was errorGotoEntry may
  // hold the destination of another nonterminal, so isErrorGoto no longer detects every absent
  // goto.
  gotoTable = merged;
  gotoCols = numColors;
  traceStream("compression") << "goto table: from " << oldBytes << " down to "
                             << size_t(gotoRows) * gotoCols * sizeof(GotoEntry) << " bytes\n";
}

void ParseTables::mergeGotoRows() {
  progressStream(1) << "merging goto rows\n";
  xassert(errorBits);
  xassert(!gotoRowPointers);
  size_t oldBytes = size_t(gotoRows) * gotoCols * sizeof(GotoEntry);
  int numColors, sameRows;
  // The error value decides which cells may be overlaid. With 0 in its place, gotos to state 0
  // would count as empty and be lost.
  GotoEntry* merged = mergeRows(EntryTable<GotoEntry>{gotoTable, gotoRows, gotoCols, errorGotoEntry},
                                gotoRowPointers, numColors, sameRows);
  if (owning) {
    delete[] gotoTable;
  }
  gotoTable = merged;
  gotoRows = numColors;
  traceStream("compression") << sameRows << " same-valued goto rows\n";
  traceStream("compression") << "goto table: from " << oldBytes << " down to "
                             << size_t(gotoRows) * gotoCols * sizeof(GotoEntry) << " bytes\n";
}

void ParseTables::emitConstructionCode(std::ostream& out, const char* prefix,
                                       const char* function) const {
  bool temp = buildData != nullptr;
  // Before finishTables the ambiguous cells exist only in the build data, so the output would lack
  // them.
  xassert(!temp);
  grammar::TableSource s;
  s.numTerms = numTerms;
  s.numNonterms = numNonterms;
  s.numStates = numStates;
  s.numProds = numProds;
  s.actionCols = actionCols;
  s.actionRows = actionRows;
  s.gotoCols = gotoCols;
  s.gotoRows = gotoRows;
  s.ambigTableSize = ambigTableSize;
  s.startState = startState;
  s.finalProductionIndex = finalProductionIndex;
  s.bigProductionListSize = bigProductionListSize;
  s.errorBitsRowSize = errorBitsRowSize;
  s.uniqueErrorRows = uniqueErrorRows;
  // Uses the current dimensions, so a compressed table is written in its merged size.
  s.actionTable = sourceArray(actionTable, size_t(actionRows) * actionCols);
  s.gotoTable = sourceArray(gotoTable, size_t(gotoRows) * gotoCols);
  std::vector<std::pair<int, int>> info;
  // The null test leaves the list empty when there is no production array.
  for (int p = 0; p < numProds && prodInfo; p++) {
    info.emplace_back(prodInfo[p].rhsLen, prodInfo[p].lhsIndex);
  }
  s.prodInfo = {grammar::productionElements(info), sizeof(ProdInfo)};
  s.stateSymbol = sourceArray(stateSymbol, numStates);
  s.ambigTable = sourceArray(ambigTable, ambigTableSize);
  s.nontermOrder = sourceArray(nontermOrder, numNonterms);
  if (errorBits) {
    s.errorBits = {grammar::hexByteElements(errorBits, size_t(uniqueErrorRows) * errorBitsRowSize),
                   sizeof(ErrorBitsEntry)};
  }
  // Addresses mean nothing in another program, so row pointers are written as element offsets into
  // their table. With 50 columns, a pointer to merged row 2 of the action table becomes 100.
  s.errorBitsPointers.offsets =
      offsetsInto(reinterpret_cast<const void* const*>(errorBitsPointers), errorBits, numStates,
                  sizeof(ErrorBitsEntry));
  // Sized by the terminals, not by the merged columns, because the map is indexed by the original
  // terminal number.
  s.actionIndexMap = sourceArray(actionIndexMap, numTerms);
  s.actionRowPointers.offsets =
      offsetsInto(reinterpret_cast<const void* const*>(actionRowPointers), actionTable, numStates,
                  sizeof(ActionEntry));
  s.gotoIndexMap = sourceArray(gotoIndexMap, numNonterms);
  s.gotoRowPointers.offsets =
      offsetsInto(reinterpret_cast<const void* const*>(gotoRowPointers), gotoTable, numStates,
                  sizeof(GotoEntry));
  grammar::writeConstructionCode(out, s, prefix, function);
}

}  // namespace norba
