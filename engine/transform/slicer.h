// Slices: the units that verification compares. A slice is one assignment of
// a normalised function with a name: the access path of its target, or for
// a call the called function's name. The Slicer, last pass of every pipeline
// (transform_driver.h), cuts the blocks of the pipeline's graph (ir_graph.h)
// into one slice per assignment and one per call, and finds the slices of one
// variable by access path. Tags of the slices' nodes: tag_all_container.h.
#ifndef DORVA_ENGINE_TRANSFORM_SLICER_H
#define DORVA_ENGINE_TRANSFORM_SLICER_H

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "engine/inspect/compact_text.h"
#include "engine/ir/object.h"
#include "engine/transform/transform.h"

namespace DVIR {

class ExpressionImpl;
class IRGraph;
class TagAllContainer;
class TagHandler;

class Slice : public Object {
 public:
  // root: the assignment that heads the slice; not owned (factory-owned).
  Slice(ExpressionImpl* root, const std::string& name);
  Slice(const Slice&) = delete;
  Slice& operator=(const Slice&) = delete;

  ExpressionImpl* getRoot() const { return root_; }
  void setRoot(ExpressionImpl* root) { root_ = root; }
  std::string getName() const { return name_.str(); }
  // A mark of the name of the variable at the root of the root's target
  // (rootVariableMarkOf), kept beside the identifier when the slicer made
  // the slice; 0 when none was taken.
  std::uint16_t rootVariableMark() const { return besideId(); }
  void setRootVariableMark(std::uint16_t mark) { setBesideId(mark); }

  // printObject of the root.
  void print(std::ostream& out) const override;
  // A new tag-completion pass over a new one-block graph whose block holds
  // the root as its only statement; the caller runs it. Factory-owned.
  TagAllContainer* makeTagAllContainer(TagHandler* handler) const;

 private:
  ExpressionImpl* root_;
  CompactText name_;  // a slice is made per assignment, its access path mostly too long to sit in a string
};

// A new factory-owned slice (null when creation fails).
Slice* createSlice(ExpressionImpl* root, const std::string& name);

// A number from 1 to 65535 made from the variable name: equal names give
// equal marks.
std::uint16_t rootVariableMarkOf(const std::string& variable);

// Slices by access path, ordered byte by byte.
using SliceMap = std::map<std::string, Slice*>;
using SliceList = std::vector<Slice*>;

class Slicer : public Transform {
 public:
  // A pass named "Slicer" over the graph of the driver named `ownerName`.
  // Graph and handler are not owned and must outlive the pass.
  Slicer(IRGraph* graph, std::string ownerName, TagHandler* handler);

  // Appends one slice per assignment statement and one per call statement
  // of the graph's blocks, blocks in topological order. A call's slice is
  // headed by a new assignment of the call to a new variable named after the
  // callee; neither enters the IR. A call that runs under branches
  // (ExprFuncImpl::getControls) is assigned as the value of its controls: a
  // phi operand of the call and its innermost control, within one of the
  // next control, and so on. Running twice lists everything twice.
  void run() override;

  // For each access path of the variable named exactly `variable`, the last
  // assignment slice (in slice order) whose target is that path. Targets
  // that are not lvalues are never returned. Raises
  // ERROR_UNSUPPORTED_STAT_EXPR for a target without a root variable.
  SliceMap slicesForVariable(const std::string& variable) const;
  // The same over the slices of zero assignments that NormZeroAssign
  // dropped: what the function sets to zero on memory that is zero already.
  SliceMap zeroSlicesForVariable(const std::string& variable) const;

  // The lists, in slice order; they own neither the slices nor their roots.
  // Passes that drop slices edit the assignment list in place.
  SliceList& assignmentSlices() { return assignments_; }
  const SliceList& assignmentSlices() const { return assignments_; }
  const SliceList& callSlices() const { return calls_; }
  // The assignment slices dropped as zero assignments, in slice order.
  SliceList& zeroSlices() { return zeroSlices_; }
  IRGraph* getGraph() const { return graph_; }

  // Each assignment slice, then a separator line.
  void print(std::ostream& out) const override;

 private:
  void addCallSlice(ExpressionImpl* call);
  // Per access path of the variable, the last slice of the list that
  // writes it.
  static SliceMap lastSlicesByPath(const SliceList& list, const std::string& variable);

  IRGraph* graph_;
  SliceList assignments_;
  std::string ownerName_;
  SliceList calls_;
  SliceList zeroSlices_;
};

// A new factory-owned slicer (null when creation fails).
Slicer* createSlicer(IRGraph* graph, const std::string& ownerName, TagHandler* handler);

}  // namespace DVIR

#endif  // DORVA_ENGINE_TRANSFORM_SLICER_H
