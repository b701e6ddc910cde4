/*
 * Pins down how an IRGraph numbers its vertices, orders its edges and neighbours, and answers for
 * nodes it does not hold, then how visitTopological places a graph's blocks in a compound
 * statement. Most tests build a small graph from named nodes and compare it with text in which
 * "0->1:3" means an edge from vertex 0 to vertex 1 of kind 3. Vertex numbers follow the order of
 * first addition, while the edge list keeps the order in which edges were first added. The diamond
 * fixture at the end uses real blocks, because the visit works on statements.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <boost/config.hpp>
#include <boost/graph/exception.hpp>

#include "engine/ir/expr_leaf.h"
#include "engine/ir/statements.h"
#include "engine/transform/ir_graph.h"
#include "transform_fixtures.h"

namespace {

using namespace DVIR;
using dorva_test::edgeText;
using dorva_test::Nodes;
using dorva_test::nodesOf;
using dorva_test::predecessorsOf;
using dorva_test::successorsOf;

TEST(IRGraph, VerticesAreNumberedByFirstAdditionSourceFirst) {
  Nodes n;
  IRGraph graph;
  graph.addEdge(n["a"], n["b"], DepType::Jump);
  EXPECT_EQ(graph.vertexOf(n["a"]), 0u);
  EXPECT_EQ(graph.vertexOf(n["b"]), 1u);
  // Adding a node again returns the number it already has, so the next new node, c, gets 2 with no
  // gap.
  EXPECT_EQ(graph.addNode(n["a"]), 0u);
  EXPECT_EQ(graph.addNode(n["c"]), 2u);
  EXPECT_EQ(n.names(nodesOf(graph)), "a b c");
}

TEST(IRGraph, SecondEdgeOfAPairKeepsItsPlaceAndTakesTheNewKind) {
  Nodes n;
  IRGraph graph;
  graph.addEdge(n["a"], n["b"], DepType::Jump);
  graph.addEdge(n["c"], n["d"], DepType::Data);
  graph.addEdge(n["a"], n["b"], DepType::CtrlTrue);
  // The pair a, b was set last but stays first in the list, now with kind 1 in place of 3.
  EXPECT_EQ(edgeText(graph), "0->1:1 2->3:5");
  EXPECT_EQ(graph.edgeKind(n["a"], n["b"]), DepType::CtrlTrue);
  EXPECT_EQ(graph.outDegree(n["a"]), 1u);
}

TEST(IRGraph, SelfEdgeIsOneEdgeAndMakesTheNodeItsOwnNeighbour) {
  Nodes n;
  IRGraph graph;
  graph.addEdge(n["a"], n["a"], DepType::Back);
  graph.addEdge(n["a"], n["a"], DepType::Back);
  EXPECT_EQ(edgeText(graph), "0->0:4");
  EXPECT_EQ(n.names(predecessorsOf(graph, n["a"])), "a");
  EXPECT_EQ(n.names(successorsOf(graph, n["a"])), "a");
  // The self edge counts once as incoming, although it was added twice.
  EXPECT_EQ(graph.inDegree(n["a"]), 1u);
}

TEST(IRGraph, NeighboursComeInAscendingVertexOrder) {
  Nodes n;
  IRGraph graph;
  // Adding the nodes first fixes a to d as 0 to 3, so the expected neighbour order does not depend
  // on the edges added below.
  for (const char* name : {"a", "b", "c", "d"}) graph.addNode(n[name]);
  graph.addEdge(n["c"], n["d"], DepType::Jump);
  graph.addEdge(n["a"], n["d"], DepType::Jump);
  graph.addEdge(n["b"], n["d"], DepType::Jump);
  graph.addEdge(n["d"], n["c"], DepType::Jump);
  graph.addEdge(n["d"], n["a"], DepType::Jump);
  EXPECT_EQ(n.names(predecessorsOf(graph, n["d"])), "a b c");
  EXPECT_EQ(n.names(successorsOf(graph, n["d"])), "a c");
  // The edge list is not sorted: it keeps the order of addition, unlike the neighbour lists.
  EXPECT_EQ(edgeText(graph), "2->3:3 0->3:3 1->3:3 3->2:3 3->0:3");
}

// A cycle has neither entry nor exit, since each vertex has an edge in and an edge out. With a in
// front of the cycle b, c, the entry is a but there is still no exit.
TEST(IRGraph, EntryAndExitAreTheFirstVerticesWithoutInOrOutEdges) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> edges;
    const char* entry;
    const char* exit;
  };
  const Case cases[] = {
      {"empty", {}, "", ""},
      {"chain", {{"a", "b"}, {"b", "c"}}, "a", "c"},
      {"cycle", {{"a", "b"}, {"b", "a"}}, "", ""},
      {"cycle behind an entry", {{"a", "b"}, {"b", "c"}, {"c", "b"}}, "a", ""},
  };
  for (const Case& c : cases) {
    Nodes n;
    IRGraph graph;
    for (const auto& [from, to] : c.edges) graph.addEdge(n[from], n[to], DepType::Jump);
    LObject* entry = graph.entryNode();
    LObject* exit = graph.exitNode();
    // A null result is compared as the empty string, which is how the table writes "none".
    EXPECT_EQ(entry == nullptr ? "" : n.names({entry}), c.entry) << c.name;
    EXPECT_EQ(exit == nullptr ? "" : n.names({exit}), c.exit) << c.name;
  }
}

TEST(IRGraph, RemovedEdgeLeavesListAndNeighbourSets) {
  Nodes n;
  IRGraph graph;
  graph.addEdge(n["a"], n["b"], DepType::CtrlTrue);
  graph.addEdge(n["a"], n["c"], DepType::CtrlFalse);
  graph.addEdge(n["b"], n["c"], DepType::Jump);
  graph.removeEdge(n["a"], n["b"]);
  // Removing the edge keeps vertex b, so the numbers do not shift and b->c is still 1->2.
  EXPECT_EQ(edgeText(graph), "0->2:2 1->2:3");
  EXPECT_EQ(n.names(successorsOf(graph, n["a"])), "c");
  EXPECT_EQ(predecessorsOf(graph, n["b"]).size(), 0u);
  EXPECT_EQ(graph.vertexCount(), 3u);

  // Neither call matches an edge: the first names a->c in the wrong direction, the second a node
  // the graph never held. Both leave the graph as it was.
  graph.removeEdge(n["c"], n["a"]);
  graph.removeEdge(n["a"], n["stranger"]);
  EXPECT_EQ(edgeText(graph), "0->2:2 1->2:3");
}

TEST(IRGraph, AbsentNodesHaveNoNeighboursAndNoVertex) {
  Nodes n;
  IRGraph graph;
  graph.addEdge(n["a"], n["b"], DepType::Jump);
  EXPECT_FALSE(graph.contains(n["c"]));
  EXPECT_EQ(predecessorsOf(graph, n["c"]).size(), 0u);
  EXPECT_EQ(graph.outDegree(n["c"]), 0u);
  // Queries for neighbours and degrees answer an absent node with nothing, but asking for its
  // number throws.
  EXPECT_THROW(graph.vertexOf(n["c"]), std::out_of_range);
  // Both nodes are in the graph here; the lookup throws because the edge runs only from a to b.
  EXPECT_THROW(graph.edgeKind(n["b"], n["a"]), std::out_of_range);
}

TEST(IRGraph, CopiedEdgesFollowTheOtherGraphsVerticesAndOverwriteKinds) {
  Nodes n;
  IRGraph other;
  other.addEdge(n["c"], n["b"], DepType::Data);
  other.addEdge(n["a"], n["b"], DepType::Linked);
  other.addEdge(n["c"], n["a"], DepType::Data);
  other.addNode(n["lonely"]);

  IRGraph graph;
  // This edge is also in the other graph as Linked. Copying overwrites the kind but leaves the
  // edge first in the list, and a and b keep the numbers 0 and 1 they get here.
  graph.addEdge(n["a"], n["b"], DepType::Failed);
  graph.copyEdgesFrom(other);
  // Other's vertices: c 0, b 1, a 2; c's successors ascending: b, then a.
  EXPECT_EQ(edgeText(graph), "0->1:6 2->1:5 2->0:5");
  EXPECT_FALSE(graph.contains(n["lonely"]));

  IRGraph isolated;
  isolated.addNode(n["lonely"]);
  IRGraph empty;
  // Only edges bring nodes along, so a graph without edges copies nothing.
  empty.copyEdgesFrom(isolated);
  EXPECT_EQ(empty.vertexCount(), 0u);
}

TEST(IRGraph, ReverseAddsEveryEdgeBackwardsAsUnconditional) {
  Nodes n;
  IRGraph graph;
  graph.addEdge(n["a"], n["b"], DepType::CtrlTrue);
  graph.addEdge(n["b"], n["a"], DepType::Back);
  graph.addEdge(n["a"], n["c"], DepType::CtrlFalse);
  IRGraph reversed;
  graph.reverseInto(reversed);
  // The first edge a->b is added as b->a, so b becomes vertex 0 and a vertex 1. All kinds turn
  // into 3, the unconditional jump.
  EXPECT_EQ(n.names(nodesOf(reversed)), "b a c");
  EXPECT_EQ(edgeText(reversed), "0->1:3 1->0:3 2->1:3");
}

TEST(IRGraph, ClearKeepsSlotOriginsAndDominatorTree) {
  Nodes n;
  IRGraph graph;
  IRGraph tree;
  ExpressionImpl* slot = makeVar("s");
  ExpressionImpl* first = makeVar("first");
  graph.addEdge(n["a"], n["b"], DepType::Jump);
  graph.setDominatorTree(&tree);
  // The key is the address of the pointer variable, not the node it points to. The first origin
  // recorded for a slot stays, so the call below with "second" changes nothing.
  graph.recordSlotOrigin(&slot, first);
  graph.recordSlotOrigin(&slot, makeVar("second"));
  graph.clear();
  EXPECT_EQ(graph.vertexCount(), 0u);
  EXPECT_EQ(graph.edgeList().size(), 0u);
  EXPECT_FALSE(graph.contains(n["a"]));
  EXPECT_EQ(graph.getDominatorTree(), &tree);
  EXPECT_EQ(graph.slotOrigin(&slot), first);
  // A slot that was never recorded has a null origin.
  EXPECT_EQ(graph.slotOrigin(nullptr), nullptr);
  // Numbering starts again from 0.
  EXPECT_EQ(graph.addNode(n["b"]), 0u);
}

TEST(IRGraph, FactoryGraphsStartEmpty) {
  IRGraph* graph = makeIRGraph();
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->vertexCount(), 0u);
  EXPECT_EQ(graph->getDominatorTree(), nullptr);
  EXPECT_EQ(graph->entryNode(), nullptr);
}

// Blocks 0..3 of a diamond; each holds one statement naming it.
class DiamondBlocks : public ::testing::Test {
 protected:
  // Adding the blocks in the loop before any edge makes block i vertex i, which the digits
  // returned by order() rely on.
  DiamondBlocks() {
    for (int i = 0; i < 4; ++i) {
      blocks[i] = makeStatComp();
      blocks[i]->append(makeStatExpr(makeVar("b" + std::to_string(i))));
      graph.addNode(blocks[i]);
    }
    graph.addEdge(blocks[0], blocks[1], DepType::CtrlTrue);
    graph.addEdge(blocks[0], blocks[2], DepType::CtrlFalse);
    graph.addEdge(blocks[1], blocks[3], DepType::Jump);
    graph.addEdge(blocks[2], blocks[3], DepType::Jump);
  }
  // Writes the index of each block found by pointer comparison and "x" for any statement that is
  // not a compound. A copied block would match no pointer and add nothing, so the text also shows
  // that the blocks themselves were placed.
  std::string order(const StatCompImpl& compound) const {
    std::string text;
    for (StatementImpl* statement : compound.statements()) {
      for (int i = 0; i < 4; ++i) {
        if (statement == blocks[i]) text += std::to_string(i);
      }
      if (statement->getKind() != Kind::StatComp) text += "x";
    }
    return text;
  }
  StatCompImpl* blocks[4];
  IRGraph graph;
};

TEST_F(DiamondBlocks, TopologicalVisitPrependsBlocksBeforeEarlierContents) {
  StatCompImpl compound;
  compound.append(makeStatExpr(makeVar("earlier")));
  visitTopological(compound, graph);
  // Both 0123 and 0213 respect the edges, but this pins the second. A depth-first walk that takes
  // block 1 before block 2 finishes 3, 1, 2, 0, and the reverse of that is 0, 2, 1, 3. The earlier
  // statement ends up last.
  EXPECT_EQ(order(compound), "0213x");
  // Shared, not copied.
  EXPECT_EQ(compound.statements().front(), blocks[0]);
}

TEST_F(DiamondBlocks, TopologicalVisitRejectsACycleAndLeavesTheCompound) {
  // The edge from 3 to 0 closes the diamond into a cycle, and marking it as Back does not exempt
  // it from the sort.
  graph.addEdge(blocks[3], blocks[0], DepType::Back);
  StatCompImpl compound;
  EXPECT_THROW(visitTopological(compound, graph), boost::not_a_dag);
  EXPECT_TRUE(compound.statements().empty());
  // The visit is repeated because EXPECT_THROW does not hand over the exception, whose message is
  // checked here.
  try {
    visitTopological(compound, graph);
  } catch (const boost::not_a_dag& error) {
    EXPECT_STREQ(error.what(), "The graph must be a DAG.");
  }
}

}  // namespace
