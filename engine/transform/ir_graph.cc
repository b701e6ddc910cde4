/*
 * Stores the graph in a Boost adjacency list and keeps a map from node to vertex in step with it.
 * Building goes through addNode, which extends both, and lookups by node go through findVertex.
 * Vertices are not removed one by one, only by clear, so a vertex number stays valid until then.
 * Vertex order decides which entry and exit node is found and the order of listings, so the order
 * in which nodes are added matters to callers.
 */
#include "engine/transform/ir_graph.h"

#include <iterator>
#include <stdexcept>

#include <boost/graph/topological_sort.hpp>

#include "engine/ir/factory.h"
#include "engine/ir/language_object.h"
#include "engine/ir/statements.h"
#include "engine/transform/graphviz_writer.h"

namespace DVIR {

IRGraph::IRGraph() = default;

IRGraph::Vertex IRGraph::addNode(LObject* node) {
  auto found = nodeMap_.find(node);
  if (found != nodeMap_.end()) return found->second;
  const Vertex vertex = boost::add_vertex(store_);
  boost::put(boost::vertex_name, store_, vertex, node);
  nodeMap_.emplace(node, vertex);
  return vertex;
}

void IRGraph::addEdge(LObject* from, LObject* to, DepType kind) {
  // The source is resolved first: in an empty graph, adding a -> b makes a vertex 0 and b vertex
  // 1.
  const Vertex source = addNode(from);
  const Vertex target = addNode(to);
  auto edge = boost::edge(source, target, store_);
  // An ordered pair has at most one edge. Adding a -> b as Jump and then as Back leaves a single
  // edge of kind Back.
  if (!edge.second) edge = boost::add_edge(source, target, store_);
  boost::put(boost::edge_name, store_, edge.first, kind);
}

void IRGraph::removeEdge(LObject* from, LObject* to) {
  Vertex source = 0;
  Vertex target = 0;
  // Looks the nodes up instead of calling addNode, so that a removal cannot create vertices. Both
  // nodes stay in the graph even when this was their last edge.
  if (findVertex(from, source) && findVertex(to, target)) boost::remove_edge(source, target, store_);
}

void IRGraph::clear() {
  store_.clear();
  // The map must be emptied together with the store, or addNode would return numbers of vertices
  // that are gone.
  nodeMap_.clear();
}

bool IRGraph::findVertex(const LObject* node, Vertex& vertex) const {
  auto found = nodeMap_.find(node);
  // The output is untouched on failure. Callers must test the result, as their initial 0 is also
  // the number of a real vertex.
  if (found == nodeMap_.end()) return false;
  vertex = found->second;
  return true;
}

bool IRGraph::contains(const LObject* node) const { return nodeMap_.count(node) != 0; }

IRGraph::Vertex IRGraph::vertexOf(const LObject* node) const {
  Vertex vertex = 0;
  if (!findVertex(node, vertex)) throw std::out_of_range("node is not in the graph");
  return vertex;
}

DepType IRGraph::edgeKind(const LObject* from, const LObject* to) const {
  // An absent node throws from vertexOf before the edge is looked up.
  auto edge = boost::edge(vertexOf(from), vertexOf(to), store_);
  if (!edge.second) throw std::out_of_range("edge is not in the graph");
  return boost::get(boost::edge_name, store_, edge.first);
}

void IRGraph::predecessors(const LObject* node, NodeList& out) const {
  Vertex vertex = 0;
  if (!findVertex(node, vertex)) return;
  // The setS selector keeps a vertex's edges sorted by their other end, which gives the ascending
  // order. The list is appended to, not cleared first.
  for (auto edges = boost::in_edges(vertex, store_); edges.first != edges.second; ++edges.first) {
    out.push_back(nodeAt(boost::source(*edges.first, store_)));
  }
}

void IRGraph::successors(const LObject* node, NodeList& out) const {
  Vertex vertex = 0;
  if (!findVertex(node, vertex)) return;
  for (auto edges = boost::out_edges(vertex, store_); edges.first != edges.second; ++edges.first) {
    out.push_back(nodeAt(boost::target(*edges.first, store_)));
  }
}

std::size_t IRGraph::inDegree(const LObject* node) const {
  Vertex vertex = 0;
  return findVertex(node, vertex) ? boost::in_degree(vertex, store_) : 0;
}

std::size_t IRGraph::outDegree(const LObject* node) const {
  Vertex vertex = 0;
  return findVertex(node, vertex) ? boost::out_degree(vertex, store_) : 0;
}

void IRGraph::nodes(NodeList& out) const {
  for (Vertex vertex = 0; vertex < vertexCount(); ++vertex) out.push_back(nodeAt(vertex));
}

LObject* IRGraph::nodeAt(Vertex vertex) const {
  // The vertex must be below vertexCount(), because a vecS store uses it directly as a position in
  // its vertex vector.
  return boost::get(boost::vertex_name, store_, vertex);
}

LObject* IRGraph::entryNode() const {
  for (Vertex vertex = 0; vertex < vertexCount(); ++vertex) {
    if (boost::in_degree(vertex, store_) == 0) return nodeAt(vertex);
  }
  // Reached for an empty graph and for one where every vertex has an incoming edge, such as a -> b
  // with b -> a.
  return nullptr;
}

LObject* IRGraph::exitNode() const {
  for (Vertex vertex = 0; vertex < vertexCount(); ++vertex) {
    if (boost::out_degree(vertex, store_) == 0) return nodeAt(vertex);
  }
  return nullptr;
}

std::vector<IRGraph::EdgeRecord> IRGraph::edgeList() const {
  std::vector<EdgeRecord> records;
  for (auto edges = boost::edges(store_); edges.first != edges.second; ++edges.first) {
    records.push_back({boost::source(*edges.first, store_), boost::target(*edges.first, store_),
                       boost::get(boost::edge_name, store_, *edges.first)});
  }
  return records;
}

void IRGraph::copyEdgesFrom(const IRGraph& other) {
  // Walks by vertex and not by edge list, so insertion order may change: with a before b, edges
  // added as b -> c, a -> b are copied as a -> b, b -> c.
  for (Vertex vertex = 0; vertex < other.vertexCount(); ++vertex) {
    for (auto edges = boost::out_edges(vertex, other.store_); edges.first != edges.second;
         ++edges.first) {
      addEdge(other.nodeAt(vertex), other.nodeAt(boost::target(*edges.first, other.store_)),
              boost::get(boost::edge_name, other.store_, *edges.first));
    }
  }
}

void IRGraph::reverseInto(IRGraph& other) const {
  for (const EdgeRecord& edge : edgeList()) {
    // The target is added first, so reversing a -> b into an empty graph makes b vertex 0. The
    // original edge kinds are not carried over.
    other.addEdge(nodeAt(edge.target), nodeAt(edge.source), DepType::Jump);
  }
}

void IRGraph::recordSlotOrigin(ExpressionImpl** slot, ExpressionImpl* original) {
  slotOrigins_.record(slot, original);
}

void IRGraph::releaseSlotOrigins() { slotOrigins_.release(); }

ExpressionImpl* IRGraph::slotOrigin(ExpressionImpl** slot) const { return slotOrigins_.find(slot); }

void IRGraph::print(std::ostream& out) const { writeGraphviz(out, *this); }

IRGraph* Factory::createIRGraph() { return create<IRGraph>(); }

IRGraph* makeIRGraph() { return Factory::instance()->createIRGraph(); }

void visitTopological(StatCompImpl& compound, const IRGraph& graph) {
  std::vector<IRGraph::Vertex> finished;
  // The sort delivers vertices as they finish, successors before predecessors. For a -> b -> c
  // that is c, b, a, and prepending them one after another leaves a, b, c.
  boost::topological_sort(graph.store(), std::back_inserter(finished));
  for (IRGraph::Vertex vertex : finished) {
    LObject* node = graph.nodeAt(vertex);
    if (node != nullptr && node->getKind() == Kind::StatComp) {
      compound.prepend(static_cast<StatCompImpl*>(node));
    }
  }
}

}  // namespace DVIR
