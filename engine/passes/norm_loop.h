// Loop normalisation after SSA construction (engine/transform/ssa.h):
// NormLoop cuts each loop of the pipeline's graph open by removing the edge
// from its header into its body, so that the graph can be sorted
// topologically, which every later graph pass needs. The back edge and the
// exit edge stay.
#ifndef DORVA_ENGINE_PASSES_NORM_LOOP_H
#define DORVA_ENGINE_PASSES_NORM_LOOP_H

#include <iosfwd>

#include "engine/transform/loop.h"
#include "engine/transform/transform.h"

namespace DVIR {

class IRGraph;
class TagHandler;

class NormLoop : public Transform {
 public:
  // A pass named "NormLoop" over the driver's graph and loop set (neither
  // owned; both must outlive the pass).
  NormLoop(IRGraph* graph, const LoopSet* loops, TagHandler* handler);

  // The graph's Graphviz text.
  void print(std::ostream& out) const override;
  // Per loop record, in set order: removes the first header successor edge
  // of kind "ctrl_t" (at most one edge per loop).
  void run() override;

 private:
  IRGraph* graph_;
  const LoopSet* loops_;
};

// A new factory-owned pass (null when creation fails).
NormLoop* makeNormLoop(IRGraph* graph, const LoopSet* loops, TagHandler* handler);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_NORM_LOOP_H
