// ExpandSegExpr: the pass that brings the right-hand side of every
// assignment of the IR graph's blocks, and the arguments of C function
// calls, into one flat segment list (expand_expr.h). NormSegExpr
// (norm_seg_expr.h) then drops the one-piece lists it leaves.
#ifndef DORVA_ENGINE_PASSES_EXPAND_SEG_EXPR_H
#define DORVA_ENGINE_PASSES_EXPAND_SEG_EXPR_H

#include <set>

#include "engine/passes/expand_expr.h"
#include "engine/transform/transform.h"

namespace DVIR {

class ExpressionImpl;
class IRGraph;

class ExpandSegExpr : public Transform {
 public:
  // The graph (the pipeline's) and the handler are not owned.
  ExpandSegExpr(IRGraph* graph, TagHandler* handler);

  // Prints the graph.
  void print(std::ostream& out) const override;
  // Every assignment of the graph's blocks, blocks in topological order.
  void run() override;
  // Gives back the calls expanded and the subtree flags: the pass object
  // outlives its run, and the flags take a byte per object identifier in
  // the ranges the walks met.
  void releaseRunData() override;

  // Replaces the right-hand side by its expansion when it holds segment
  // lists; expands the call arguments below it either way.
  void expandAssignment(ExpressionImpl* assignment);
  // Expands the arguments of every C call strictly below node, inner calls
  // first; a call already expanded by this pass is left alone.
  void expandCallArguments(ExpressionImpl* node);

 private:
  IRGraph* graph_;
  std::set<const ExpressionImpl*, ObjectIdLess> visited_;
  SubtreeContents contents_;
};

// A new factory-owned pass (null when creation fails).
ExpandSegExpr* makeExpandSegExpr(IRGraph* graph, TagHandler* handler);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_EXPAND_SEG_EXPR_H
