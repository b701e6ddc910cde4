/*
 * Checks the dominance results for control flow graphs by turning each one into a line of text and
 * comparing it with a line worked out by hand. A graph is built from named nodes, then
 * computeDominators fills the dominator map, while computeDominanceFrontier fills the frontiers
 * and the dominator tree in one call. The helper functions list nodes in vertex order, and that
 * order comes from the order of the addEdge calls, so reordering the edges of a case also reorders
 * its expected text. The last test takes its graph from buildCFG instead of listing the edges.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/ir/block_stack.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/transform/control_flow_graph.h"
#include "engine/transform/dominators.h"
#include "tests/engine/ir/ir_fixtures.h"
#include "transform_fixtures.h"

namespace {

using namespace DVIR;
using dorva_test::Nodes;

// "node:dominator" for every node of the graph that has an entry, in vertex
// order.
std::string dominatorText(const IRGraph& graph, const DominatorMap& dominators, const Nodes& n) {
  std::string text;
  for (LObject* node : dorva_test::nodesOf(graph)) {
    // A node without an entry is left out, while one whose entry yields no dominator prints as
    // "null"; the entry node E is therefore missing from the expected texts.
    if (dominators.count(node) == 0) continue;
    LObject* dominator = immediateDominatorOf(dominators, node);
    text += (text.empty() ? "" : " ") + n.names({node}) + ":" +
            (dominator == nullptr ? "null" : n.names({dominator}));
  }
  return text;
}

// "node{frontier}" for every node with a frontier, in vertex order.
std::string frontierText(const IRGraph& graph, const FrontierMap& frontiers, const Nodes& n) {
  std::string text;
  for (LObject* node : dorva_test::nodesOf(graph)) {
    // The map is const and a node with an empty frontier has no entry, so the lookup must not
    // insert one.
    auto found = frontiers.find(node);
    if (found == frontiers.end()) continue;
    // Nodes inside the braces come in the set's own order. The frontiers expected here hold one
    // node each, so that order does not matter yet.
    text += (text.empty() ? "" : " ") + n.names({node}) + "{" +
            n.names({found->second.begin(), found->second.end()}) + "}";
  }
  return text;
}

// "from->to" for every tree edge; every one must be unconditional.
std::string treeText(const IRGraph& tree, const Nodes& n) {
  std::string text;
  for (const auto& edge : tree.edgeList()) {
    EXPECT_EQ(edge.kind, DepType::Jump);
    text += (text.empty() ? "" : " ") + n.names({tree.nodeAt(edge.source)}) + "->" +
            n.names({tree.nodeAt(edge.target)});
  }
  return text;
}

// In the "if" case j is reached through t and through e, so neither dominates it and its immediate
// dominator is E. The tree then has E->j although the graph has no such edge, and j is the
// frontier of both t and e. In "loop", H is in its own frontier because it dominates B, which
// jumps back to it.
TEST(Dominators, ImmediateDominatorsTreeAndFrontiers) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> edges;
    const char* dominators;
    const char* tree;
    const char* frontiers;
  };
  const Case cases[] = {
      {"if", {{"E", "t"}, {"E", "e"}, {"t", "j"}, {"e", "j"}}, "t:E e:E j:E",
       "E->t E->e E->j", "t{j} e{j}"},
      {"loop", {{"E", "H"}, {"H", "B"}, {"B", "H"}, {"H", "X"}}, "H:E B:H X:H",
       "E->H H->B H->X", "H{H} B{H}"},
      {"join whose dominator jumps to it", {{"E", "a"}, {"E", "j"}, {"a", "j"}}, "a:E j:E",
       "E->a E->j", "a{j}"},
      {"two ifs in a row",
       {{"E", "a"}, {"E", "b"}, {"a", "j"}, {"b", "j"}, {"j", "c"}, {"j", "d"}, {"c", "k"},
        {"d", "k"}},
       "a:E b:E j:E c:j d:j k:j", "E->a E->b E->j j->c j->d j->k", "a{j} b{j} c{k} d{k}"},
      {"if in a loop body",
       {{"E", "H"}, {"H", "B"}, {"B", "t"}, {"B", "e"}, {"t", "L"}, {"e", "L"}, {"L", "H"},
        {"H", "X"}},
       "H:E B:H t:B e:B L:B X:H", "E->H H->B B->t B->e B->L H->X",
       "H{H} B{H} t{L} e{L} L{H}"},
  };
  for (const Case& c : cases) {
    Nodes n;
    IRGraph graph;
    // Fresh nodes and a fresh graph for each case restart the numbering. The "if" edges number E,
    // t, e, j as 0 to 3, the order its texts follow.
    for (const auto& [from, to] : c.edges) graph.addEdge(n[from], n[to], DepType::Jump);
    FrontierMap frontiers;
    IRGraph tree;
    computeDominanceFrontier(graph, frontiers, tree);
    DominatorMap dominators;
    computeDominators(graph, dominators);
    EXPECT_EQ(dominatorText(graph, dominators, n), c.dominators) << c.name;
    EXPECT_EQ(treeText(tree, n), c.tree) << c.name;
    EXPECT_EQ(frontierText(graph, frontiers, n), c.frontiers) << c.name;
  }
}

TEST(Dominators, EntryAloneGivesATreeOfOneVertexAndNoFrontier) {
  Nodes n;
  IRGraph graph;
  graph.addNode(n["E"]);
  DominatorMap dominators;
  computeDominators(graph, dominators);
  // The entry has no immediate dominator, so a graph of only that vertex leaves the map empty.
  EXPECT_TRUE(dominators.empty());
  FrontierMap frontiers;
  IRGraph tree;
  computeDominanceFrontier(graph, frontiers, tree);
  EXPECT_TRUE(frontiers.empty());
  EXPECT_EQ(n.names(dorva_test::nodesOf(tree)), "E");
  EXPECT_TRUE(tree.edgeList().empty());
}

TEST(Dominators, GraphsOutsideTheContractStayCalm) {
  // No entry at all: nothing is computed. A second vertex without
  // predecessors dominates only itself.
  Nodes n;
  IRGraph cycle;
  cycle.addEdge(n["a"], n["b"], DepType::Jump);
  cycle.addEdge(n["b"], n["a"], DepType::Jump);
  DominatorMap dominators;
  computeDominators(cycle, dominators);
  EXPECT_TRUE(dominators.empty());

  IRGraph twoRoots;
  twoRoots.addEdge(n["E"], n["j"], DepType::Jump);
  twoRoots.addEdge(n["r"], n["j"], DepType::Jump);
  // The map is still empty after the cycle, so anything found in it now would come from this call.
  // Vertex j is reachable from both roots and gets no entry.
  computeDominators(twoRoots, dominators);
  EXPECT_EQ(dominatorText(twoRoots, dominators, n), "");
  FrontierMap frontiers;
  IRGraph tree;
  computeDominanceFrontier(twoRoots, frontiers, tree);
  EXPECT_EQ(frontierText(twoRoots, frontiers, n), "E{j} r{j}");
}

TEST(Dominators, LoopOfABuiltControlFlowGraph) {
  dorva_test::BodyGuard body;
  ExprVarImpl* i = makeVar("i");
  BuildInType* int32 = builtInTypeFor(BuiltIn::Int32);
  pushForStatement(makeAssign(i, makeConst(0, int32)), makeLess(i, makeConst(10, int32)),
                   makeAssign(i, makeAdd(i, makeConst(1, int32))));
  // The loop has to be closed before buildCFG reads the collected body.
  popForStatement();
  IRGraph graph;
  ControlMap control;
  LoopSet loops;
  buildCFG(body.body(), &graph, &control, loops);
  // These lookups depend on the order in which buildCFG adds its blocks: entry, header, latch,
  // exit.
  LObject* entry = graph.nodeAt(0);
  LObject* header = graph.nodeAt(1);
  LObject* latch = graph.nodeAt(2);
  LObject* exit = graph.nodeAt(3);

  FrontierMap frontiers;
  IRGraph tree;
  computeDominanceFrontier(graph, frontiers, tree);
  // The size is checked first because the subscripts below would insert an empty set for a missing
  // node.
  EXPECT_EQ(frontiers.size(), 2u);
  EXPECT_EQ(frontiers[latch], NodeSet{header});
  EXPECT_EQ(frontiers[header], NodeSet{header});
  IRGraph::NodeList dominatorOfExit;
  // In the tree the only predecessor of a node is its immediate dominator.
  tree.predecessors(exit, dominatorOfExit);
  EXPECT_EQ(dominatorOfExit, IRGraph::NodeList{header});
  EXPECT_EQ(tree.entryNode(), entry);
}

}  // namespace
