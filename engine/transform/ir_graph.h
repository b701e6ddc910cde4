// The one graph type of the engine: a directed graph of IR language objects
// whose edges carry a DepType. It is a function's control-flow graph
// (control_flow_graph.h), the dominator tree (dominators.h) and the
// verifier's data-flow graphs, and prints itself as Graphviz text
// (graphviz_writer.h). visitTopological walks a control-flow graph's blocks.
#ifndef DORVA_ENGINE_TRANSFORM_IR_GRAPH_H
#define DORVA_ENGINE_TRANSFORM_IR_GRAPH_H

#include <cstdint>
#include <map>
#include <vector>

#include <boost/graph/adjacency_list.hpp>

#include "engine/ir/language_object.h"
#include "engine/transform/slot_origins.h"

namespace DVIR {

class ExpressionImpl;
class StatCompImpl;

// Edge kinds. Control-flow graphs use 1 to 4, dominator trees 3; data-flow
// graphs use 5 to 7 and, for edges leaving a control condition, its branch
// code 0 to 3.
enum class DepType : std::int32_t {
  Ctrl = 0,       // "ctrl": control dependence without a branch
  CtrlTrue = 1,   // "ctrl_t": taken when the condition holds (then, loop body)
  CtrlFalse = 2,  // "ctrl_f": taken when it fails (else, loop exit)
  Jump = 3,       // unconditional: into a join, pre-header to header, tree edges
  Back = 4,       // loop back edge, latch to header
  Data = 5,       // "data": an operand flowing into its user
  Linked = 6,     // "linked": a model node matched to a code node
  Failed = 7,     // "failed": a model node that failed to match a code node
};

class IRGraph : public Object {
 public:
  using Vertex = std::uint64_t;
  using NodeList = std::vector<LObject*>;
  using Store = boost::adjacency_list<
      boost::setS, boost::vecS, boost::bidirectionalS,
      boost::property<boost::vertex_name_t, LObject*,
                      boost::property<boost::vertex_color_t, boost::default_color_type>>,
      boost::property<boost::edge_name_t, DepType>, boost::no_property, boost::listS>;

  // One edge as the Graphviz text lists it.
  struct EdgeRecord {
    Vertex source;
    Vertex target;
    DepType kind;
  };

  IRGraph();
  IRGraph(const IRGraph&) = delete;
  IRGraph& operator=(const IRGraph&) = delete;

  // -- Building. Nodes are referred to, never owned; they must outlive the
  // graph's use of them (factory-owned IR objects do).
  // The node's vertex, appended when the node is new. Vertices are dense and
  // numbered in the order their nodes were first added.
  Vertex addNode(LObject* node);
  // Adds both nodes (from first) and the edge from -> to; an existing edge
  // keeps its place in the edge list and takes the new kind.
  void addEdge(LObject* from, LObject* to, DepType kind);
  // Removes the edge; nothing when it or either node is absent.
  void removeEdge(LObject* from, LObject* to);
  // Removes every vertex and edge; slot origins and the dominator tree stay.
  void clear();

  // -- Queries. A node that is not in the graph has no neighbours and degree
  // 0; vertexOf and edgeKind throw std::out_of_range for what is absent.
  bool contains(const LObject* node) const;
  Vertex vertexOf(const LObject* node) const;
  DepType edgeKind(const LObject* from, const LObject* to) const;
  // Append to the caller's list, in ascending vertex index.
  void predecessors(const LObject* node, NodeList& out) const;
  void successors(const LObject* node, NodeList& out) const;
  std::size_t inDegree(const LObject* node) const;
  std::size_t outDegree(const LObject* node) const;
  // Appends every node in vertex order.
  void nodes(NodeList& out) const;
  std::size_t vertexCount() const { return boost::num_vertices(store_); }
  LObject* nodeAt(Vertex vertex) const;
  // Node of the first vertex without incoming (outgoing) edges; null when
  // there is none.
  LObject* entryNode() const;
  LObject* exitNode() const;
  // Every edge in the order of first insertion.
  std::vector<EdgeRecord> edgeList() const;
  const Store& store() const { return store_; }

  // -- Combining
  // Adds every edge of the other graph, vertex by vertex in its order and
  // successors ascending, with its kind. Isolated vertices are not copied.
  void copyEdgesFrom(const IRGraph& other);
  // Adds to the other graph, for each edge u -> v in edge-list order, the
  // edge v -> u of kind Jump.
  void reverseInto(IRGraph& other) const;

  // -- Attachments used by SSA construction and its users
  // The dominator tree of the last SSA run over this graph; null until set.
  // Not owned (factory-owned).
  IRGraph* getDominatorTree() const { return dominatorTree_; }
  void setDominatorTree(IRGraph* tree) { dominatorTree_ = tree; }
  // For each expression slot that SSA renaming replaced, the expression that
  // stood there first. Recording a slot that has an entry changes nothing.
  void recordSlotOrigin(ExpressionImpl** slot, ExpressionImpl* original);
  // The recorded expression, or null.
  ExpressionImpl* slotOrigin(ExpressionImpl** slot) const;
  // Forgets every slot origin and gives back their memory.
  void releaseSlotOrigins();

  // The Graphviz text (graphviz_writer.h).
  void print(std::ostream& out) const override;

 private:
  using NodeMap = std::map<const LObject*, Vertex, ObjectIdLess>;

  // The vertex of a node, or false when the node is absent.
  bool findVertex(const LObject* node, Vertex& vertex) const;

  Store store_;
  NodeMap nodeMap_;
  IRGraph* dominatorTree_ = nullptr;
  SlotOrigins slotOrigins_;
};

// A new empty factory-owned graph (null when creation fails).
IRGraph* makeIRGraph();

// Prepends the graph's blocks to the compound so that it begins with them in
// topological order (depth-first from each unvisited vertex by ascending
// index, successors ascending, reversed finishing order), followed by what it
// held before. The blocks are shared, not copied; nodes that are not compound
// statements are skipped. A cycle raises boost::not_a_dag ("The graph must be
// a DAG.") before the compound is touched.
void visitTopological(StatCompImpl& compound, const IRGraph& graph);

}  // namespace DVIR

#endif  // DORVA_ENGINE_TRANSFORM_IR_GRAPH_H
