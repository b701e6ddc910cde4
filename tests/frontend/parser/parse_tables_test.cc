/*
 * Checks the parser tables at three levels: the number encodings of single entries, the literal
 * tables of the C/C++ grammar, and the compressed forms. The compression tests build a small
 * hand-made table, finish it, compute its error bits and only then merge columns and rows. They
 * compare the result with an uncompressed twin, reading it through a subclass that follows the row
 * pointers and index maps. Misuse is tested by running a function that should assert and searching
 * the message it leaves.
 */
#include "frontend/parser/parse_tables.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "frontend/parser/cc_parse_tables.h"

namespace norba {
namespace {

// Takes a plain function pointer, so the lambdas passed in cannot capture anything. An empty
// result means that no assertion fired; exceptions of other types pass through to the test.
std::string assertionOf(void (*f)()) {
  try {
    f();
  } catch (const x_assert& e) {
    return FeString(e.msg).c_str();
  }
  return "";
}

// Reads the compressed forms back for checking.
class InspectableTables : public ParseTables {
 public:
  using ParseTables::ParseTables;
  int rows() const { return actionRows; }
  int cols() const { return actionCols; }
  int uniqueRows() const { return uniqueErrorRows; }
  // Each byte holds the bits of eight terminals, lowest bit first: terminal 10 is bit 2 of byte 1.
  // A set bit marks an error entry.
  bool isErrorBit(int state, int t) const { return (errorBitsPointers[state][t / 8] >> (t % 8)) & 1; }
  // Row pointers and the index map are each optional. Without pointers the row starts at state *
  // actionCols, where actionCols is the width after merging; without a map the terminal is its own
  // column.
  ActionEntry mergedAction(int state, int t) const {
    const ActionEntry* row = actionRowPointers ? actionRowPointers[state] : actionTable + state * actionCols;
    return row[actionIndexMap ? actionIndexMap[t] : t];
  }
  GotoEntry mergedGoto(int state, int nt) const {
    const GotoEntry* row = gotoRowPointers ? gotoRowPointers[state] : gotoTable + state * gotoCols;
    return row[gotoIndexMap ? gotoIndexMap[nt] : nt];
  }
};

TEST(ParseTables, ActionAndGotoEncodings) {
  // With 5 states, codes 1 to 5 are shifts to states 0 to 4, codes from 6 up are ambiguous, 0 is
  // an error and negative codes are reductions.
  ParseTables t(3, 2, 5, 4, 0, 0);
  EXPECT_EQ(t.encodeShift(4), 5);
  EXPECT_TRUE(t.isShiftAction(5));
  EXPECT_FALSE(t.isAmbigAction(5));
  EXPECT_EQ(ParseTables::decodeShift(5), 4);  // numStates shifts to the last state
  EXPECT_EQ(t.encodeShift(0), 1);             // 0 is an error, not a shift to state 0
  EXPECT_TRUE(ParseTables::isErrorAction(0));
  EXPECT_FALSE(t.isShiftAction(0));
  EXPECT_EQ(t.encodeReduce(0), -1);
  EXPECT_EQ(ParseTables::decodeReduce(-1), 0);
  EXPECT_EQ(t.encodeAmbig(0), 6);  // numStates + 1 is the first ambiguous index
  EXPECT_TRUE(t.isAmbigAction(6));
  EXPECT_EQ(t.encodeGoto(3), 3);
  EXPECT_TRUE(ParseTables::isErrorGoto(errorGotoEntry));

  ActionEntry alternatives[] = {t.encodeShift(2), t.encodeReduce(1)};
  ActionEntry first = t.appendAmbig(alternatives, 2);
  // The first group fills three slots, its count 2 and two actions, so the second starts at offset
  // 3 and gets code 6 + 3 = 9.
  ActionEntry second = t.appendAmbig(alternatives + 1, 1);
  t.finishTables();
  EXPECT_EQ(first, 6);
  EXPECT_EQ(second, 9);
  EXPECT_EQ(t.getAmbigEntry(first)[0], 2);
  // Slot 0 is the count and slot 1 the shift, so slot 2 holds the reduction by production 1,
  // encoded as -1 - 1 = -2.
  EXPECT_EQ(t.getAmbigEntry(first)[2], -2);
  EXPECT_EQ(t.getAmbigEntry(second)[1], -2);
}

TEST(ParseTables, EncodersAndLiteralConstructionCheckTheirArguments) {
  EXPECT_EQ(assertionOf([] {
              ParseTables t(1, 1, 40000, 1, 0, 0);
              // State 39999 encodes as 40000, which does not survive the conversion to the entry
              // type, so the comparison with the wide value fails.
              t.encodeShift(39999);
            }).rfind("Assertion failed: (int)ret == code, file parsetables line ", 0),
            0u);
  EXPECT_NE(assertionOf([] {
              ParseTables t(1, 1, 2, 1, 0, 0);
              // 0xFFFF is the value reserved for an error goto, so it cannot be encoded as a
              // state.
              t.encodeGoto(0xFFFF);
            }).find("ret != errorGotoEntry"),
            std::string::npos);
  EXPECT_NE(assertionOf([] { ParseTables t(true); }).find("owning == false"), std::string::npos);
}

TEST(ParseTables, GrammarTablesAreLiteralDataWithTheStatedCounts) {
  std::unique_ptr<ParseTables> t(makeGrammarTables());
  EXPECT_EQ(t->getNumTerms(), 137);
  EXPECT_EQ(t->getNumNonterms(), 192);
  EXPECT_EQ(t->getNumStates(), 1271);
  EXPECT_EQ(t->getNumProds(), 702);
  EXPECT_EQ(t->getStartState(), 0);
  EXPECT_EQ(t->getFinalProductionIndex(), 0);
  EXPECT_FALSE(t->hasErrorBits() || t->hasActionRowPointers() || t->hasActionIndexMap() ||
               t->hasFirstWithTerminal());
  int ambiguous = 0, entries = 0;
  for (int s = 0; s < t->getNumStates(); s++) {
    // Only the start state has symbol 0, since no symbol leads into it.
    EXPECT_EQ(t->getStateSymbol(s) == 0, s == 0);
    for (int term = 0; term < t->getNumTerms(); term++) {
      ActionEntry a = t->getActionEntry(s, term);
      if (t->isAmbigAction(a)) {
        ambiguous++;
        int n = t->getAmbigEntry(a)[0];
        EXPECT_TRUE(n == 2 || n == 3);
        // The extra 1 is the slot for the count. The totals below fit 285 cells with two
        // alternatives and 9 with three: 285 * 3 + 9 * 4 = 891.
        entries += n + 1;
      }
    }
  }
  EXPECT_EQ(ambiguous, 294);
  EXPECT_EQ(entries, 891);
  EXPECT_EQ(t->getProdInfo(0).rhsLen, 2);
  EXPECT_EQ(t->getProdInfo(0).lhsIndex, 1);
  EXPECT_EQ(t->getNontermOrdinal(2), 191);  // File
  // Deleting the record leaves the literal arrays alone: a second record reads them again.
  t.reset(makeGrammarTables());
  EXPECT_EQ(t->getNontermOrdinal(2), 191);
}

// A table of 4 states over 4 terminals and 2 nonterminals with mergeable rows and columns.
std::unique_ptr<InspectableTables> smallTables() {
  std::unique_ptr<InspectableTables> t(new InspectableTables(4, 2, 4, 1, 0, 0));
  // States 0 and 2 have equal rows. Columns 0, 1 and 2 never hold actions in the same state, so
  // they can share one column, while column 3 conflicts with columns 0 and 1.
  const ActionEntry actions[4][4] = {{1, 0, 0, -1}, {0, 2, 0, -1}, {1, 0, 0, -1}, {0, 0, 3, 0}};
  for (int s = 0; s < 4; s++) {
    for (int term = 0; term < 4; term++) {
      t->setActionEntry(s, term, actions[s][term]);
    }
    // Each nonterminal has a single valid goto, in different states, so the two goto columns can
    // be merged as well.
    t->setGotoEntry(s, 0, s == 1 ? 2 : errorGotoEntry);
    t->setGotoEntry(s, 1, s == 3 ? 1 : errorGotoEntry);
  }
  t->finishTables();
  return t;
}

TEST(ParseTables, ErrorBitsShareIdenticalRows) {
  auto t = smallTables();
  t->computeErrorBits();
  EXPECT_EQ(t->uniqueRows(), 3);  // states 0 and 2 have the same error entries
  EXPECT_FALSE(t->isErrorBit(0, 0));
  EXPECT_TRUE(t->isErrorBit(0, 1));
  EXPECT_TRUE(t->isErrorBit(3, 3));
  EXPECT_NE(assertionOf([] {
              auto again = smallTables();
              again->computeErrorBits();
              again->computeErrorBits();
            }).find("!errorBits"),
            std::string::npos);
  // Merging lets one column's action cover another's error entry, so the error bits must be saved
  // first.
  EXPECT_NE(assertionOf([] { smallTables()->mergeActionColumns(); }).find("errorBits"),
            std::string::npos);
}

TEST(ParseTables, MergedRowsAndColumnsKeepEveryEntry) {
  auto original = smallTables();
  auto t = smallTables();
  // The error bits come first because the action merges destroy the information they are computed
  // from.
  t->computeErrorBits();
  t->mergeActionColumns();
  t->mergeActionRows();
  t->mergeGotoColumns();
  t->mergeGotoRows();
  EXPECT_LT(t->cols(), 4);
  EXPECT_LT(t->rows(), 4);
  for (int s = 0; s < 4; s++) {
    for (int term = 0; term < 4; term++) {
      ActionEntry a = original->getActionEntry(s, term);
      // Error entries are skipped: after merging, such a cell may show the action of another row
      // or column, and only the error bits still tell that it is an error.
      if (!ParseTables::isErrorAction(a)) {
        EXPECT_EQ(t->mergedAction(s, term), a) << s << "," << term;
      }
    }
    for (int nt = 0; nt < 2; nt++) {
      GotoEntry g = original->getGotoEntry(s, nt);
      if (!ParseTables::isErrorGoto(g)) {
        EXPECT_EQ(t->mergedGoto(s, nt), g);
      }
    }
  }
  std::ostringstream out;
  t->emitConstructionCode(out, "Small", "makeSmallTables");
  std::string text = out.str();
  EXPECT_NE(text.find("  errorBitsPointers = new ErrorBitsEntry* [4];\n"), std::string::npos);
  EXPECT_NE(text.find("  static TermIndex const actionIndexMap_static[4] = {"), std::string::npos);
  EXPECT_NE(text.find("ParseTables *makeSmallTables()\n"), std::string::npos);
}

TEST(ParseTables, EmittingNeedsFinishedTables) {
  EXPECT_NE(assertionOf([] {
              // finishTables is left out on purpose, so the temporary building state still exists
              // and emission must refuse.
              ParseTables t(1, 1, 1, 1, 0, 0);
              std::ostringstream out;
              t.emitConstructionCode(out, "X", "f");
            }).find("!temp"),
            std::string::npos);
}

}  // namespace
}  // namespace norba
