/*
 * Exercises the passes over segment lists, which print as seg[source@start+count, ...]. ExpandExpr
 * cuts one expression at the boundaries of the lists in it, ExpandSegExpr does this for the
 * statements and call arguments of a graph, and NormSegExpr afterwards removes one-piece lists
 * that add nothing. Expansion leaves such lists behind, so the full sequence runs ExpandSegExpr
 * first. Tests of a single pass show the nested form in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ir/constants.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expr_segment.h"
#include "engine/ir/statements.h"
#include "engine/passes/expand_expr.h"
#include "engine/passes/expand_seg_expr.h"
#include "engine/passes/norm_seg_expr.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_stages.h"
#include "engine/transform/ir_graph.h"
#include "engine/transform/pass_adapters.h"
#include "pass_fixtures.h"

namespace {

using namespace DVIR;
using passfixtures::Renderer;

// seg[a@0+2, b@0+3] over the variables a and b.
ExprSegImpl* twoPieces() {
  // A piece's start counts within its own source, not within the list. Both pieces start at 0, yet
  // in the list a covers elements 0 to 1 and b covers 2 to 4.
  ExprSegImpl* list = makeSeg();
  list->appendOperand(makeSegOpnd(makeVar("a"), 0, 2));
  list->appendOperand(makeSegOpnd(makeVar("b"), 0, 3));
  return list;
}

// name[0:count:1].
ExpressionImpl* sliceOf(const std::string& name, std::uint64_t count) {
  return makeSubscript(makeVar(name), makeIndex(0, count, 1));
}

ExprSegImpl* onePiece(ExpressionImpl* source, std::uint64_t start, std::uint64_t count) {
  ExprSegImpl* list = makeSeg();
  list->appendOperand(makeSegOpnd(source, start, count));
  return list;
}

std::string expanded(ExpressionImpl* root) {
  // The result is available after run(), and a null result means there was nothing to cut. The
  // word "none" keeps that case apart from any rendered list.
  ExpandExpr expansion(root, nullptr);
  expansion.run();
  return expansion.getResult() == nullptr ? "none" : Renderer()(expansion.getResult());
}

// A graph of blocks in a chain, each a compound of the given assignments,
// as the control-flow graph of a function without branches looks.
class BlockGraph {
 public:
  explicit BlockGraph(const std::vector<std::vector<ExpressionImpl*>>& blocks) : graph(makeIRGraph()) {
    StatCompImpl* previous = nullptr;
    for (const auto& expressions : blocks) {
      StatCompImpl* block = makeStatComp();
      for (ExpressionImpl* expression : expressions) block->append(makeStatExpr(expression));
      // The first block has no predecessor and must be added as a node, or a graph of one block
      // would be empty. Later blocks enter the graph through the edge that leads to them.
      if (previous != nullptr) graph->addEdge(previous, block, DepType::Jump);
      else graph->addNode(block);
      previous = block;
    }
  }

  // ExpandSegExpr, then the "NormSegExpr" graph iterator, as the pipelines
  // run them.
  void normalise(TagHandler* handler = nullptr) {
    // The order matters: expanding creates one-piece lists such as seg[a@0+2] inside the new
    // pieces, and the second pass takes them off again.
    makeExpandSegExpr(graph, handler)->run();
    makeGraphIterator<NormSegExpr>("NormSegExpr", graph, makeNormSegExpr(), handler)->run();
  }

  IRGraph* graph;
};

TEST(ExpandExpr, CutsAnExpressionAtEveryPieceBoundary) {
  // The worked example: S + c with S = seg[a@0+2, b@0+3].
  EXPECT_EQ(expanded(makeAdd(twoPieces(), makeVar("c"))),
            "seg[(seg[a@0+2] + c)@0+2, (seg[b@0+3] + c)@0+3]");
  // Nested lists are cut at their own boundaries within the window; array
  // values are subscripts by index triples, which the cut narrows.
  ExprSegImpl* inner = makeSeg();
  inner->appendOperand(makeSegOpnd(sliceOf("x", 2), 0, 2));
  inner->appendOperand(makeSegOpnd(sliceOf("y", 3), 0, 3));
  ExprSegImpl* outer = makeSeg();
  // The inner list numbers x as 0 to 1 and y as 2 to 4. A window of 3 from 1 therefore takes x[1]
  // and y[0] to y[1], and the piece d follows as the fourth element. The result has pieces of 1, 2
  // and 1 elements, with the offsets moved into the index triples: x[1:1:1] and y[0:2:1].
  outer->appendOperand(makeSegOpnd(inner, 1, 3));
  outer->appendOperand(makeSegOpnd(makeVar("d"), 0, 1));
  EXPECT_EQ(expanded(outer),
            "seg[seg[seg[x[1:1:1]@0+1]@0+1]@0+1, seg[seg[y[0:2:1]@0+2]@0+2]@0+2, seg[d@0+1]@0+1]");
  // Two top-level lists both number from 0; equal ranges are kept once.
  EXPECT_EQ(expanded(makeMul(twoPieces(), twoPieces())),
            "seg[(seg[a@0+2] * seg[a@0+2])@0+2, (seg[b@0+3] * seg[b@0+3])@0+3]");
}

TEST(ExpandExpr, LeavesExpressionsWithoutSegmentListsAndDoesNotEnterCalls) {
  EXPECT_EQ(expanded(makeAdd(makeVar("a"), makeVar("b"))), "none");
  // The list inside the argument doesn't make the call itself splittable. Arguments are expanded
  // by ExpandSegExpr, as the tests further down show.
  EXPECT_EQ(expanded(makeFuncCall("f", {twoPieces()})), "none");
  EXPECT_EQ(expanded(nullptr), "none");
  // A window that runs past the pieces contributes nothing.
  ExprSegImpl* outer = makeSeg();
  // The inner list has 2 elements, but the window asks for 4 from 1. No cut comes from inside, so
  // the outer range of 4 stays whole and the piece keeps its 1+4.
  outer->appendOperand(makeSegOpnd(onePiece(makeVar("a"), 0, 2), 1, 4));
  EXPECT_EQ(expanded(outer), "seg[seg[seg[a@0+2]@1+4]@0+4]");
}

TEST(ExpandExpr, CollectsRangesInTheWholeExpressionsNumbering) {
  ExpandExpr expansion(nullptr, nullptr);
  RangeList ranges;
  // Called directly, without a root or run(). The variable c adds no range, and the printed ends
  // are inclusive: 2 elements from 0 give [0 : 1], the next 3 give [2 : 4].
  expansion.collectRanges(makeAdd(makeVar("c"), twoPieces()), 0, 0, 0, ranges, true);
  std::ostringstream out;
  for (const Range& range : ranges) range.print(out);
  EXPECT_EQ(out.str(), "[0 : 1][2 : 4]");
}

TEST(ExpandSegExpr, AVectorAssignmentSplitsIntoItsPiecesAndBack) {
  ExprAssignImpl* sum = makeAssign(makeVar("y"), makeAdd(twoPieces(), makeVar("c")));
  ExprAssignImpl* whole = makeAssign(makeVar("z"), makeAdd(onePiece(makeVar("v"), 0, 5), makeVar("c")));
  ExprAssignImpl* plain = makeAssign(makeVar("w"), twoPieces());
  BlockGraph blocks({{sum}, {whole, plain}});
  blocks.normalise();
  // Expansion gives seg[(seg[a@0+2] + c)@0+2, ...]. The inner one-piece lists are then replaced by
  // a and b, while the outer list has two pieces and must stay.
  EXPECT_EQ(Renderer()(sum), "y = seg[(a + c)@0+2, (b + c)@0+3]");
  // A single piece of 5 adds no boundary, so both the inner and the outer list vanish again.
  EXPECT_EQ(Renderer()(whole), "z = (v + c)");
  EXPECT_EQ(Renderer()(plain), "w = seg[a@0+2, b@0+3]");
}

TEST(ExpandSegExpr, ExpandsCallArgumentsOncePerCall) {
  // One call node is used by two statements in different blocks. If it were expanded once per use,
  // the second time would wrap its argument in a further layer of lists, and both statements would
  // show it.
  ExpressionImpl* call = makeFuncCall("f", {twoPieces()});
  ExprAssignImpl* first = makeAssign(makeVar("y"), makeAdd(call, makeVar("c")));
  ExprAssignImpl* second = makeAssign(makeVar("z"), call);
  BlockGraph blocks({{first}, {second}});
  makeExpandSegExpr(blocks.graph, nullptr)->run();
  // The right-hand side holds no list of its own and keeps its node.
  EXPECT_EQ(Renderer()(first), "y = (f(seg[seg[a@0+2]@0+2, seg[b@0+3]@0+3]) + c)");
  EXPECT_EQ(Renderer()(second), "z = f(seg[seg[a@0+2]@0+2, seg[b@0+3]@0+3])");
}

TEST(ExpandSegExpr, ExpandsCallsInsideTheNewPieces) {
  ExprAssignImpl* assignment =
      makeAssign(makeVar("y"), makeAdd(twoPieces(), makeFuncCall("g", {onePiece(makeVar("u"), 0, 1)})));
  BlockGraph blocks({{assignment}});
  makeExpandSegExpr(blocks.graph, nullptr)->run();
  // The call is taken whole into both pieces, so it is expanded once.
  EXPECT_EQ(Renderer()(assignment),
            "y = seg[(seg[a@0+2] + g(seg[seg[u@0+1]@0+1]))@0+2, (seg[b@0+3] + g(seg[seg[u@0+1]@0+1]))@0+3]");
  std::ostringstream printed;
  // A second pass object is made just for printing and is not run, so the graph is printed as the
  // first one left it.
  makeExpandSegExpr(blocks.graph, nullptr)->print(printed);
  EXPECT_NE(printed.str().find("digraph"), std::string::npos);
}

// A list goes away if it has one piece that starts at 0 and whose count equals the source's
// element count. A source of unknown count passes as well: a@0+7 becomes a. A start of 1 keeps the
// list, and so does taking 2 elements of the 3 in x[0:3:1].
TEST(NormSegExpr, ReplacesOnlyAOnePieceListCoveringItsSource) {
  struct Case {
    ExpressionImpl* list;
    std::string result;
  };
  ExpressionImpl* threeElements = makeSubscript(makeVar("x"), makeIndex(0, 3, 1));
  ExprSegImpl* whole = onePiece(makeSubscript(makeVar("x"), makeIndex(0, 3, 1)), 0, 3);
  const std::vector<Case> cases = {
      {twoPieces(), "seg[a@0+2, b@0+3]"},
      {onePiece(makeVar("a"), 1, 2), "seg[a@1+2]"},
      {onePiece(threeElements, 0, 2), "seg[x[0:3:1]@0+2]"},
      {whole, "x[0:3:1]"},
      {onePiece(makeVar("a"), 0, 7), "a"},
      {makeVar("a"), "a"},
  };
  NormSegExpr functor;
  for (const Case& c : cases) {
    // The functor replaces a node by writing through the pointer to its slot, so it needs a local
    // that can change; the cases themselves are const.
    ExpressionImpl* slot = c.list;
    functor.apply(&slot, nullptr);
    EXPECT_EQ(Renderer()(slot), c.result);
  }
}

TEST(NormSegExpr, ASourceSeenBeforeIsClonedAndTheNodeIsTagged) {
  CodeTagHandler handler;
  ExpressionImpl* source = makeVar("s");
  // Both lists hold the same source node. The block visited first gets that node itself, the later
  // one a clone, so the two statements don't end up sharing it.
  ExprSegImpl* first = onePiece(source, 0, 1);
  ExprSegImpl* second = onePiece(source, 0, 1);
  handler.tagAllExpressions(first, nullptr);
  ExprAssignImpl* early = makeAssign(makeVar("y"), first);
  ExprAssignImpl* late = makeAssign(makeVar("z"), second);
  BlockGraph blocks({{early}, {late}});
  makeGraphIterator<NormSegExpr>("NormSegExpr", blocks.graph, makeNormSegExpr(), &handler)->run();
  EXPECT_EQ(early->getOperand(1), source);
  ASSERT_NE(late->getOperand(1), source);
  EXPECT_EQ(Renderer()(late->getOperand(1)), "s");
  Tag* tag = handler.getTagFor(source);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->getStage(), transformStageId("NormSegExpr"));
}

TEST(NormSegExpr, ElementCountsOfTheNodesThatTellThem) {
  ExpressionImpl* five = makeConst(5, builtInTypeFor(BuiltIn::Int32));
  ExpressionImpl* byConstant = makeSubscript(makeVar("x"), makeVar("i"));
  // The index is swapped for a negated constant, which selects one element just as a plain
  // constant does.
  byConstant->setOperand(1, makeNegate(five));
  EXPECT_EQ(NormSegExpr::elementCount(makeSubscript(makeVar("x"), five)), 1u);
  EXPECT_EQ(NormSegExpr::elementCount(byConstant), 1u);
  EXPECT_EQ(NormSegExpr::elementCount(makeSubscript(makeVar("x"), makeIndex(2, 4, 1))), 4u);
  // 0 stands for unknown, not for empty: a variable index or a bare variable doesn't tell its
  // count. A list adds up its pieces, 2 + 3 = 5, and a triple or a piece gives its count and not
  // its start.
  EXPECT_EQ(NormSegExpr::elementCount(makeSubscript(makeVar("x"), makeVar("i"))), 0u);
  EXPECT_EQ(NormSegExpr::elementCount(twoPieces()), 5u);
  EXPECT_EQ(NormSegExpr::elementCount(makeSegOpnd(makeVar("a"), 3, 6)), 6u);
  EXPECT_EQ(NormSegExpr::elementCount(makeVar("a")), 0u);
}

TEST(ExpandExpr, TagsTheListAndItsPieces) {
  CodeTagHandler handler;
  ExpressionImpl* root = makeAdd(twoPieces(), makeVar("c"));
  handler.tagAllExpressions(root, nullptr);
  ExpandExpr expansion(root, &handler);
  expansion.run();
  ASSERT_NE(expansion.getResult(), nullptr);
  EXPECT_EQ(handler.getTagFor(expansion.getResult())->getStage(), transformStageId("ExpandExpr"));
  ASSERT_EQ(expansion.getPieces().size(), 2u);
  for (ExprSegOpndImpl* piece : expansion.getPieces()) {
    EXPECT_EQ(handler.getTagFor(piece)->getStage(), transformStageId("ExpandExpr"));
    // The sources inside the pieces were made by cutting out a range, so they carry a different
    // stage from the list and the pieces around them.
    EXPECT_EQ(handler.getTagFor(piece->getSource())->getStage(), transformStageId("ExtractRange"));
  }
  EXPECT_NE(makeExpandExpr(root, &handler), nullptr);
}

}  // namespace
