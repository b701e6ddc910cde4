/*
 * Checks how NormLoop makes a loop graph acyclic and how later passes use the result. The first
 * tests run SSA on a hand-built body and compare the graph's edges as text around the pass; SSA
 * goes first because it is handed the graph and the loop set that NormLoop then works on. The
 * fixture tests push the same two passes, then tagging and slicing, into one driver and look at
 * the slices of y and at the dumps.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <boost/graph/topological_sort.hpp>

#include "engine/inspect/dump_files.h"
#include "engine/inspect/result_tables.h"
#include "engine/ir/block_stack.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expr_ssa.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/statements.h"
#include "engine/ir/verbose.h"
#include "engine/passes/norm_loop.h"
#include "engine/tags/tag_handler.h"
#include "engine/transform/ir_graph.h"
#include "engine/transform/slicer.h"
#include "engine/transform/ssa.h"
#include "engine/transform/tag_all_container.h"
#include "engine/transform/transform_driver.h"
#include "tests/engine/ir/ir_fixtures.h"
#include "tests/engine/transform/transform_fixtures.h"
#include "tests/support/temp_files.h"

namespace {

using namespace DVIR;
using dorva_test::BodyGuard;
using dorva_test::constant;
using dorva_test::emit;

// for (i = 0; i < n; i = i + 1) around what the caller emits.
void openLoop(const char* index, double bound) {
  // Init, test and step share this one index node. The loop is still open on return, so each call
  // needs a popForStatement of its own after the body has been emitted.
  ExprVarImpl* i = makeVar(index);
  pushForStatement(makeAssign(i, constant(0)), makeLess(i, constant(bound)), makeAssign(i, makeAdd(i, constant(1))));
}

// Lists the edges in edgeList order as source->target:kind, so 0->1:3 is an edge of kind 3 from
// block 0 to block 1. A change of order, number or kind gives a different text.
std::string edgeKinds(const IRGraph& graph) {
  std::string text;
  for (const auto& edge : graph.edgeList()) {
    text += (text.empty() ? "" : " ") + std::to_string(edge.source) + "->" + std::to_string(edge.target) + ":" +
            std::to_string(static_cast<int>(edge.kind));
  }
  return text;
}

TEST(NormLoop, CutsEachLoopOpenAtItsHeader) {
  BodyGuard body;
  openLoop("i", 10);
  openLoop("j", 5);
  emit(makeAssign(makeVar("y"), makeVar("j")));
  popForStatement();
  popForStatement();
  CodeTagHandler handler;
  IRGraph* graph = makeIRGraph();
  LoopSet loops;
  makeSSA(body.body(), graph, &loops, &handler)->run();
  StatCompImpl blocks;
  // Each latch still jumps back to a header that leads into its body, so no topological order
  // exists yet.
  EXPECT_THROW(visitTopological(blocks, *graph), boost::not_a_dag);

  NormLoop* pass = makeNormLoop(graph, &loops, &handler);
  EXPECT_EQ(pass->getName(), "NormLoop");
  pass->run();
  // E, H1, B1 (j = 0), H2, B2, X2 (outer latch), X1: only the two
  // header-to-body edges went.
  EXPECT_EQ(edgeKinds(*graph), "0->1:3 2->3:3 4->3:4 3->5:2 5->1:4 1->6:2");
  // With 1->2 and 3->4 gone neither header reaches its body, although the latch edges 4->3 and
  // 5->1 remain. Block 4 can now come before 3, and 3, 5, 1, 6 follow in a line.
  EXPECT_NO_THROW(visitTopological(blocks, *graph));
  // A second run finds the header-to-body edges already cut and must not take others.
  pass->run();
  EXPECT_EQ(edgeKinds(*graph), "0->1:3 2->3:3 4->3:4 3->5:2 5->1:4 1->6:2");
}

TEST(NormLoop, LeavesAGraphWithoutLoopsAlone) {
  BodyGuard body;
  pushIfStatement(makeVar("c"));
  emit(makeAssign(makeVar("y"), constant(1)));
  popIfStatement();
  CodeTagHandler handler;
  IRGraph* graph = makeIRGraph();
  LoopSet loops;
  makeSSA(body.body(), graph, &loops, &handler)->run();
  const std::string before = edgeKinds(*graph);
  makeNormLoop(graph, &loops, &handler)->run();
  EXPECT_EQ(edgeKinds(*graph), before);
}

// The tail every pipeline ends with, built by hand: SSA, NormLoop,
// TagAllContainer and the driver's own slicer.
class LoopPipeline : public dorva_test::DumpingTest {
 protected:
  TransformDriver& build(const std::string& name) {
    driver = std::make_unique<TransformDriver>(name, &handler);
    driver->setRoot(body.body());
    // The order matters: SSA works on the graph and the loops first, NormLoop then cuts the
    // cycles, and the slicer comes last so that it meets a graph without them.
    driver->push(makeSSA(body.body(), driver->getGraph(), &driver->getLoops(), &handler));
    driver->push(makeNormLoop(driver->getGraph(), &driver->getLoops(), &handler));
    driver->push(createTagAllContainer(driver->getGraph(), &handler));
    driver->push(driver->getSlicer());
    return *driver;
  }

  BodyGuard body;
  CodeTagHandler handler;
  // Declared last, so it is destroyed first, while the handler and the body it was given still
  // exist.
  std::unique_ptr<TransformDriver> driver;
};

TEST_F(LoopPipeline, ALoopBodyIsSlicedWithoutCycles) {
  openLoop("i", 10);
  ExpressionImpl* write = emit(makeAssign(makeVar("y"), makeVar("u")));
  popForStatement();
  TransformDriver& pipeline = build("c_output");
  ASSERT_NO_THROW(pipeline.run());

  // The blocks in order B, E, H, X: y's slice is the header's phi, fed by
  // the body's write.
  EXPECT_EQ(pipeline.getSlicer()->assignmentSlices().front()->getRoot(), write);
  const SliceMap slices = pipeline.getSlicer()->slicesForVariable("y");
  ASSERT_EQ(slices.size(), 1u);
  EXPECT_EQ(slices.begin()->first, "y");
  ExpressionImpl* phi = slices.begin()->second->getRoot()->getOperand(1);
  ASSERT_EQ(phi->getKind(), Kind::Phi);
  // y has no definition before the loop, so the header's phi holds just the one value that comes
  // round from the body.
  ASSERT_EQ(phi->getOperandCount(), 1u);
  EXPECT_EQ(static_cast<ExprPhiOpndImpl*>(phi->getOperand(0))->getValue(), write->getOperand(0));
}

TEST_F(LoopPipeline, AnIfElseMeetsInAPhiThatTheDumpsShow) {
  verboseFlag = 1;
  pushIfStatement(makeVar("c"));
  emit(makeAssign(makeVar("y"), makeVar("a")));
  pushElseBranch();
  emit(makeAssign(makeVar("y"), makeVar("b")));
  popIfStatement();
  build("m_output").run();

  std::vector<std::string> expected;
  // A dump's name is the driver's name, the step's position from 0 and the pass name, so inserting
  // a step renumbers those behind it.
  for (const char* step : {"m_output_0_SSA", "m_output_1_NormLoop", "m_output_2_TagAllContainer", "m_output_3_Slicer"}) {
    for (const char* extension : {".txt", ".dot"}) {
      EXPECT_TRUE(std::filesystem::exists(std::string(step) + extension)) << step << extension;
    }
    expected.push_back(step);
  }
  const std::string graphDump = testsupport::readText("m_output_0_SSA.dot");
  EXPECT_NE(graphDump.find("phi("), std::string::npos) << graphDump;
  EXPECT_NE(graphDump.find("T_"), std::string::npos);
  EXPECT_NE(graphDump.find("F_"), std::string::npos);
  EXPECT_NE(testsupport::readText("m_output_2_TagAllContainer.txt").find("ExprAddr-TagID"), std::string::npos);

  EXPECT_EQ(profilerRows(), expected);

  const SliceMap slices = driver->getSlicer()->slicesForVariable("y");
  ASSERT_EQ(slices.size(), 1u);
  ExpressionImpl* value = slices.begin()->second->getRoot()->getOperand(1);
  ASSERT_EQ(value->getKind(), Kind::Phi) << "the join's phi assignment is the slice of y";
  // One operand for each branch's assignment to y.
  EXPECT_EQ(value->getOperandCount(), 2u);
}

}  // namespace
