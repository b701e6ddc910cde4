// Dominators of a control-flow graph built by buildCFG
// (control_flow_graph.h): immediate dominators from iterative bit-set
// dominator sets, the dominator tree as a second IRGraph (ir_graph.h), and
// dominance frontiers. SSA construction uses computeDominanceFrontier.
#ifndef DORVA_ENGINE_TRANSFORM_DOMINATORS_H
#define DORVA_ENGINE_TRANSFORM_DOMINATORS_H

#include <map>
#include <set>

#include "engine/ir/language_object.h"

namespace DVIR {

class IRGraph;

// Node -> its immediate dominator. A node with a strict dominator has an
// entry (null when no single immediate dominator was found); the entry node
// has none. See immediateDominatorOf for lookups.
using DominatorMap = std::map<LObject*, LObject*, ObjectIdLess>;
using NodeSet = std::set<LObject*, ObjectIdLess>;
// Node -> its dominance frontier; only non-empty frontiers have an entry.
using FrontierMap = std::map<LObject*, NodeSet, ObjectIdLess>;

// The immediate dominator of the node; null when the map has no entry.
LObject* immediateDominatorOf(const DominatorMap& dominators, LObject* node);

// Fills the map from the dominator sets of the graph, whose entry is its
// first vertex without incoming edges. Sets are swept in vertex order until
// none changes. A graph without such a vertex leaves the map unchanged; a
// further vertex without predecessors is dominated by itself only.
void computeDominators(const IRGraph& graph, DominatorMap& dominators);

// Adds to the tree an edge d -> x of kind Jump for each entry (x, d) with d
// not null, in the map's order; with an empty map, the graph's first node as
// the tree's only vertex.
void buildDominatorTree(const DominatorMap& dominators, IRGraph& tree, const IRGraph& graph);

// Computes the immediate dominators (kept local), fills the tree and the
// frontier of every node: for each node b with two or more predecessors,
// the walk from each predecessor up the immediate dominators to b's own
// immediate dominator puts b into the frontier of every node it passes.
void computeDominanceFrontier(const IRGraph& graph, FrontierMap& frontiers, IRGraph& tree);

}  // namespace DVIR

#endif  // DORVA_ENGINE_TRANSFORM_DOMINATORS_H
