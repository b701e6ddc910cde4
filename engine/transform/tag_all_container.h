// The pass run at the end of every pipeline, directly before the slicer: it
// gives every expression slot of the graph's blocks the tag of the expression
// it holds, because the slicer (slicer.h) and the tag information look tags
// up by slot as well as by object. Its dump lists both kinds of rows.
#ifndef DORVA_ENGINE_TRANSFORM_TAG_ALL_CONTAINER_H
#define DORVA_ENGINE_TRANSFORM_TAG_ALL_CONTAINER_H

#include <iosfwd>

#include "engine/transform/transform.h"

namespace DVIR {

class ExpressionImpl;
class IRGraph;
class LObject;
class TagHandler;

class TagAllContainer : public Transform {
 public:
  // A pass named "TagAllContainer". Graph and handler are not owned and must
  // outlive the pass.
  TagAllContainer(IRGraph* graph, TagHandler* handler);

  IRGraph* getGraph() const { return graph_; }

  // printObject of the graph.
  void print(std::ostream& out) const override;
  // Per expression statement under root: the expression's row, then one row
  // per distinct slot below it; then the descriptions of every tag reached.
  void dump(LObject* root, std::ostream& out) const override;
  // tagSlot on every expression slot of the graph's blocks, taken in
  // topological order, children before parents.
  void run() override;
  // The expression's own tag for the slot, unless the slot has one already
  // or the expression has none; the slot shares the very tag object.
  void tagSlot(ExpressionImpl** slot);

 private:
  IRGraph* graph_;
};

// A new factory-owned pass over the graph (null when creation fails).
TagAllContainer* createTagAllContainer(IRGraph* graph, TagHandler* handler);

}  // namespace DVIR

#endif  // DORVA_ENGINE_TRANSFORM_TAG_ALL_CONTAINER_H
