/*
 * Deletes, for each loop record, a true-branch edge leaving the loop's header; the change is made
 * in the graph, and the records are only read.
 */
#include "engine/passes/norm_loop.h"

#include <ostream>

#include "engine/ir/factory.h"
#include "engine/transform/ir_graph.h"

namespace DVIR {

NormLoop::NormLoop(IRGraph* graph, const LoopSet* loops, TagHandler* handler)
    : Transform("NormLoop", handler), graph_(graph), loops_(loops) {}

void NormLoop::print(std::ostream& out) const { printObject(out, graph_); }

void NormLoop::run() {
  for (Loop* loop : *loops_) {
    LObject* header = loop->getHeader();
    IRGraph::NodeList successors;
    graph_->successors(header, successors);
    // The loop runs over a local list, not the graph's own edges. A header without a true-branch
    // successor leaves the graph as it was.
    for (LObject* successor : successors) {
      if (graph_->edgeKind(header, successor) == DepType::CtrlTrue) {
        graph_->removeEdge(header, successor);
        break;
      }
    }
  }
}

NormLoop* makeNormLoop(IRGraph* graph, const LoopSet* loops, TagHandler* handler) {
  return Factory::instance()->create<NormLoop>(graph, loops, handler);
}

}  // namespace DVIR
