/*
 * Checks ExtractRange, which takes an expression and a window (start, length) and returns an
 * expression for just those elements together with a flag telling whether the cut worked. The
 * helpers build segment lists and subscripts, and extracted renders flag and expression into one
 * string. Windows count from the first element of the expression given, not from the start of the
 * underlying array. Later tests give the extractor a tag handler and check the stage and the
 * source lines recorded for the result.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/inspect/bz_code.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expr_segment.h"
#include "engine/ir/factory.h"
#include "engine/passes/extract_range.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_propagation.h"
#include "engine/tags/tag_stages.h"
#include "pass_fixtures.h"

namespace {

using namespace DVIR;
using passfixtures::Renderer;

ExprSegImpl* segmentsOf(std::initializer_list<ExprSegOpndImpl*> pieces) {
  ExprSegImpl* list = makeSeg();
  for (ExprSegOpndImpl* piece : pieces) list->appendOperand(piece);
  return list;
}

ExpressionImpl* element(const std::string& array, std::uint64_t start, std::uint64_t count) {
  return makeSubscript(makeVar(array), makeIndex(start, count, 1));
}

// The prefix carries the ok flag, so one comparison covers both flag and expression; the
// expression is rendered even when the cut fails.
std::string extracted(ExpressionImpl* expression, std::uint64_t start, std::uint64_t length,
                      TagHandler* handler = nullptr) {
  ExtractRange extractor(handler);
  ExtractRange::Result result = extractor.extract(expression, start, length);
  return std::string(result.ok ? "ok " : "cut-failed ") + Renderer()(result.expression);
}

TEST(ExtractRange, WindowOfASegmentListTakesThePartsOfThePiecesItSpans) {
  // The window (5, 4) of three pieces of 4: elements 1..3 of the second
  // piece's source and element 0 of the third's. A source that cannot be cut
  // (a subscript by a variable) keeps the window in its piece.
  ExprSegImpl* list = segmentsOf({makeSegOpnd(element("a", 0, 4), 0, 4),
                                  makeSegOpnd(makeSubscript(makeVar("b"), makeVar("i")), 0, 4),
                                  makeSegOpnd(element("c", 0, 4), 0, 4)});
  // The window covers elements 5 to 8 and the second piece holds 4 to 7, so it gives 3 elements
  // from its offset 1. The source b[i] cannot be narrowed and keeps @1+3, while c is cut to one
  // element and its piece starts at 0 again.
  EXPECT_EQ(extracted(list, 5, 4), "ok seg[b[i]@1+3, c[0:1:1]@0+1]");
  EXPECT_EQ(extracted(list, 1, 2), "ok seg[a[1:2:1]@0+2]");
  // The input is not changed.
  EXPECT_EQ(Renderer()(list), "seg[a[0:4:1]@0+4, b[i]@0+4, c[0:4:1]@0+4]");
  // Elements 10 to 13 run past the 12 that the list holds, so the cut fails and the list comes
  // back whole.
  EXPECT_EQ(extracted(list, 10, 4), "cut-failed seg[a[0:4:1]@0+4, b[i]@0+4, c[0:4:1]@0+4]");
}

TEST(ExtractRange, SubscriptsNarrowTheirIndexTriple) {
  EXPECT_EQ(extracted(element("x", 0, 4), 1, 2), "ok x[1:2:1]");
  // Elements 3 and 4 are asked for, but the subscript has only 0 to 3; it comes back with its old
  // triple.
  EXPECT_EQ(extracted(element("x", 0, 4), 3, 2), "cut-failed x[0:4:1]");
  // The window start is added to that of the subscript, 2 + 0, so a window over all 4 elements
  // gives the same triple.
  EXPECT_EQ(extracted(element("x", 2, 4), 0, 4), "ok x[2:4:1]");
  EXPECT_EQ(extracted(makeSubscript(makeVar("x"), makeVar("i")), 0, 1), "cut-failed x[i]");
  // A step other than 1 is not narrowed, even for a window of a single element.
  EXPECT_EQ(extracted(makeSubscript(makeVar("x"), makeIndex(0, 4, 2)), 0, 1), "cut-failed x[0:4:2]");
  // A constant index is one element.
  EXPECT_EQ(extracted(makeSubscript(makeVar("x"), makeConst(2, builtInTypeFor(BuiltIn::Int32))), 0, 1),
            "ok x[2:1:1]");
  // The constant index shows up as the triple 2:1:1 although the cut fails, since a second element
  // does not exist.
  EXPECT_EQ(extracted(makeSubscript(makeVar("x"), makeConst(2, builtInTypeFor(BuiltIn::Int32))), 1, 1),
            "cut-failed x[2:1:1]");
}

TEST(ExtractRange, CallsAreTakenWholeAndNullIsFine) {
  ExpressionImpl* call = makeFuncCall("f", {element("x", 0, 4)});
  ExtractRange extractor(nullptr);
  ExtractRange::Result result = extractor.extract(call, 1, 2);
  EXPECT_TRUE(result.ok);
  // The call comes back as the same node, with the window ignored and its argument uncut. A null
  // expression likewise counts as success and stays null.
  EXPECT_EQ(result.expression, call);
  ExtractRange::Result none = extractor.extract(nullptr, 0, 1);
  EXPECT_TRUE(none.ok);
  EXPECT_EQ(none.expression, nullptr);
}

TEST(ExtractRange, OperatorsExtractEachOperandAndWrapWhatDoesNotFit) {
  // x[0:4] + x[4:2] over the window (2, 2): the second operand has no
  // elements 2..3 and is wrapped into a piece that selects them.
  ExpressionImpl* sum = makeAdd(element("x", 0, 4), element("x", 4, 2));
  // The sum succeeds although one operand could not be cut: the piece @2+2 around x[4:2:1] stands
  // in for the missing narrowing. The first operand starts at 0 + 2 and needs no piece.
  EXPECT_EQ(extracted(sum, 2, 2), "ok (x[2:2:1] + x[4:2:1]@2+2)");
  EXPECT_EQ(Renderer()(sum), "(x[0:4:1] + x[4:2:1])");
  // Leaves come back as clones.
  ExpressionImpl* leaf = makeVar("v");
  ExtractRange extractor(nullptr);
  ExtractRange::Result clone = extractor.extract(leaf, 0, 3);
  EXPECT_TRUE(clone.ok);
  // A plain variable has no elements to choose from, so the window leaves its text alone, but
  // callers get a new node they can change without touching the input.
  EXPECT_NE(clone.expression, leaf);
  EXPECT_EQ(Renderer()(clone.expression), "v");
}

TEST(ExtractRange, TagsWhatItMakesUnderItsStage) {
  CodeTagHandler handler;
  ExpressionImpl* source = element("x", 0, 4);
  // Tags the source first, so that the extractor has tags to carry over to the nodes it makes.
  handler.tagAllExpressions(source, nullptr);
  ExtractRange extractor(&handler);
  EXPECT_EQ(extractor.getName(), "ExtractRange");
  ExtractRange::Result result = extractor.extract(source, 1, 2);
  ASSERT_TRUE(result.ok);
  Tag* tag = handler.getTagFor(result.expression);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->getStage(), transformStageId("ExtractRange"));
  EXPECT_TRUE(handler.hasTagFor(result.expression->getOperand(1)));
  EXPECT_NE(makeExtractRange(&handler), nullptr);
}

// The lines that the leaf tags of the object's tag name.
std::set<int> taggedLines(TagHandler& handler, LObject* object) {
  // A set drops repeated lines, so several leaves naming one line count once. An object without a
  // tag gives an empty set.
  std::set<int> lines;
  Tag* tag = handler.getTagFor(object);
  std::vector<Tag*> leaves;
  if (tag != nullptr && tag->kind() == CompositeTagKind) {
    static_cast<CompositeTag*>(tag)->collectLeafTags(leaves);
  } else if (tag != nullptr) {
    leaves.push_back(tag);
  }
  for (Tag* leaf : leaves) {
    // Leaves of other kinds, such as those added by a transform, have no source line; the check on
    // the kind also has to come before the cast.
    if (leaf->kind() == CodeLineTagKind) lines.insert(static_cast<CodeLineTag*>(leaf)->getSourceLine()->getLine());
  }
  return lines;
}

TEST(ExtractRange, AWindowOfASegmentListKeepsTheOriginsOfItsOwnPieces) {
  // Lines 1 and 2 write the two pieces; line 3 made the list. A window in
  // the first piece names lines 1 and 3, not line 2.
  CodeTagHandler handler;
  Factory* factory = Factory::instance();
  ExprSegOpndImpl* first = makeSegOpnd(element("a", 0, 4), 0, 4);
  ExprSegOpndImpl* second = makeSegOpnd(element("b", 0, 4), 0, 4);
  handler.tagAllExpressions(first, factory->createBZCode(1, 1, "gen.c"));
  handler.tagAllExpressions(second, factory->createBZCode(2, 1, "gen.c"));
  ExprSegImpl* list = segmentsOf({first, second});
  handler.tagObject(list, factory->createBZCode(3, 1, "gen.c"));
  copyTagsFromMany(list, &handler, "ExpandSegExpr", first, second);
  ASSERT_EQ(taggedLines(handler, list), (std::set<int>{1, 2, 3}));

  ExtractRange extractor(&handler);
  ExtractRange::Result window = extractor.extract(list, 1, 2);
  ASSERT_TRUE(window.ok);
  EXPECT_EQ(taggedLines(handler, window.expression), (std::set<int>{1, 3}));
  // The whole list keeps every origin.
  EXPECT_EQ(taggedLines(handler, extractor.extract(list, 0, 8).expression), (std::set<int>{1, 2, 3}));
}

}  // namespace
