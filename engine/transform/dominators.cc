/*
 * Computes dominators as bit sets, reduces them to immediate dominators, and builds the dominator
 * tree and the dominance frontiers from those. Vertex numbers serve as bit positions throughout,
 * so the graph must not change in between. computeDominanceFrontier runs the whole chain in order.
 */
#include "engine/transform/dominators.h"

#include <cstddef>
#include <vector>

#include <boost/dynamic_bitset.hpp>

#include "engine/transform/ir_graph.h"

namespace DVIR {

namespace {

using BitSet = boost::dynamic_bitset<>;

// Dominator sets by the iterative data-flow computation; bit i stands for
// the node of vertex i. Empty when the graph has no entry.
std::vector<BitSet> dominatorSets(const IRGraph& graph) {
  const std::size_t count = graph.vertexCount();
  LObject* entry = graph.entryNode();
  if (entry == nullptr) return {};
  const std::size_t entryIndex = graph.vertexOf(entry);

  std::vector<BitSet> sets(count, BitSet(count));
  // Starting from full sets lets a loop's back edge leave the first meet unharmed. Empty sets
  // would wipe out dominators for good.
  for (std::size_t i = 0; i < count; ++i) {
    if (i != entryIndex) sets[i].set();
  }
  sets[entryIndex].set(entryIndex);

  bool changed = true;
  while (changed) {
    changed = false;
    for (std::size_t y = 0; y < count; ++y) {
      if (y == entryIndex) continue;
      IRGraph::NodeList predecessors;
      graph.predecessors(graph.nodeAt(y), predecessors);
      // Stays empty for a vertex without predecessors, which then dominates only itself.
      BitSet meet(count);
      for (std::size_t p = 0; p < predecessors.size(); ++p) {
        const BitSet& other = sets[graph.vertexOf(predecessors[p])];
        if (p == 0) {
          meet = other;
        } else {
          meet &= other;
        }
      }
      meet.set(y);
      // Sets only ever shrink from the full start, so the passes come to an end.
      if (meet != sets[y]) {
        sets[y] = meet;
        changed = true;
      }
    }
  }
  return sets;
}

}  // namespace

LObject* immediateDominatorOf(const DominatorMap& dominators, LObject* node) {
  auto found = dominators.find(node);
  return found == dominators.end() ? nullptr : found->second;
}

void computeDominators(const IRGraph& graph, DominatorMap& dominators) {
  std::vector<BitSet> strict = dominatorSets(graph);
  for (std::size_t i = 0; i < strict.size(); ++i) strict[i].reset(i);

  for (std::size_t x = 0; x < strict.size(); ++x) {
    if (strict[x].none()) continue;
    // Drop every candidate that strictly dominates another candidate.
    BitSet remaining = strict[x];
    // In the chain 0, 1, 2, 3, vertex 3 has the candidates 0, 1 and 2. Candidate 1 removes 0,
    // candidate 2 removes 0 and 1, and 2 is left as the immediate dominator.
    for (std::size_t c = strict[x].find_first(); c != BitSet::npos; c = strict[x].find_next(c)) {
      remaining -= strict[c];
    }
    dominators[graph.nodeAt(x)] =
        remaining.count() == 1 ? graph.nodeAt(remaining.find_first()) : nullptr;
  }
}

void buildDominatorTree(const DominatorMap& dominators, IRGraph& tree, const IRGraph& graph) {
  if (dominators.empty()) {
    // A lone block has no strict dominators and so no map entry; it still becomes the tree's only
    // node.
    if (graph.vertexCount() > 0) tree.addNode(graph.nodeAt(0));
    return;
  }
  for (const auto& [node, dominator] : dominators) {
    if (dominator != nullptr) tree.addEdge(dominator, node, DepType::Jump);
  }
}

void computeDominanceFrontier(const IRGraph& graph, FrontierMap& frontiers, IRGraph& tree) {
  DominatorMap dominators;
  computeDominators(graph, dominators);
  buildDominatorTree(dominators, tree, graph);

  for (IRGraph::Vertex b = 0; b < graph.vertexCount(); ++b) {
    LObject* join = graph.nodeAt(b);
    if (graph.inDegree(join) < 2) continue;
    LObject* joinDominator = immediateDominatorOf(dominators, join);
    IRGraph::NodeList predecessors;
    graph.predecessors(join, predecessors);
    for (LObject* runner : predecessors) {
      // In a diamond 0 to 1 and 2, both to 3, the runners 1 and 2 each get 3 and stop at 0. A loop
      // header reached from its latch can enter its own frontier.
      while (runner != nullptr && runner != joinDominator) {
        frontiers[runner].insert(join);
        runner = immediateDominatorOf(dominators, runner);
      }
    }
  }
}

}  // namespace DVIR
