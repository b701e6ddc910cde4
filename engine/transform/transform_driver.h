// The transform driver: an ordered list of passes (transform.h) run over one
// function's IR root with one tag handler. It owns the state the passes of
// one pipeline share: the IR graph (ir_graph.h) that SSA construction
// (ssa.h) rebuilds and graph passes read, the loop records that control-flow
// construction finds (loop.h), and the slicer (slicer.h) that cuts the final
// IR. In verbose mode each step leaves a text and a Graphviz dump named after
// the driver, the step index and the pass, and one "PROFILER" row.
#ifndef DORVA_ENGINE_TRANSFORM_TRANSFORM_DRIVER_H
#define DORVA_ENGINE_TRANSFORM_TRANSFORM_DRIVER_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/ir/object.h"
#include "engine/transform/loop.h"

namespace DVIR {

class IRGraph;
class LObject;
class Slicer;
class TagHandler;
class Transform;

class TransformDriver : public Object {
 public:
  // Makes the driver's graph and its slicer (both factory-owned). The
  // handler is not owned and must outlive the driver. Drivers are local
  // objects of the verification of one function.
  TransformDriver(std::string name, TagHandler* handler);
  TransformDriver(const TransformDriver&) = delete;
  TransformDriver& operator=(const TransformDriver&) = delete;
  // Frees the driver's own lists only: passes, graph, slicer, root and loop
  // records belong to the factory.
  ~TransformDriver() override;

  // Appends a pass (not owned) to the list.
  void push(Transform* pass);
  // Runs the passes from the cursor to the end of the list; the cursor stays
  // at the end, so a later run only runs passes pushed in between. An error
  // of a pass leaves with the cursor at that pass, its run data given back
  // (Transform::releaseRunData); a missing (null) pass
  // raises ERROR_INTERNAL. The graph's slot origins serve the passes of one
  // run (SSA records them, later passes of the pipeline read them): a run
  // that ends gives them back. Once a run has run passes to the end of the
  // list, every pass of the list also gives back what it kept for the later
  // passes (Transform::releaseListData).
  void run();

  // "<driver>_<index>_<pass name>", the index in decimal.
  std::string stepName(std::uint64_t index, const Transform* pass) const;

  // The tree the passes work on; null until a pipeline sets it. Not owned.
  LObject* getRoot() const { return root_; }
  void setRoot(LObject* root) { root_ = root; }
  const std::string& getName() const { return name_; }
  TagHandler* getTagHandler() const { return handler_; }
  IRGraph* getGraph() const { return graph_; }
  Slicer* getSlicer() const { return slicer_; }
  // Emptied and refilled by each SSA step.
  LoopSet& getLoops() { return loops_; }
  std::uint64_t getCursor() const { return cursor_; }
  // The pushed passes in run order (not owned; an entry may be null).
  const std::vector<Transform*>& getPasses() const { return passes_; }

  // Every step name, one per line, whatever the cursor.
  void print(std::ostream& out) const override;

 private:
  // The step's ".txt" (root, then the pass's dump) and ".dot" (the graph)
  // files, and its profiling row.
  void dumpStep(std::uint64_t index, Transform* pass) const;

  std::vector<Transform*> passes_;
  std::string name_;
  std::uint64_t cursor_ = 0;
  LObject* root_ = nullptr;
  IRGraph* graph_;
  Slicer* slicer_;
  LoopSet loops_;
  TagHandler* handler_;
};

// The number of passes the drivers of the inspection have started, counting
// each call of run once more: two passes one driver runs back to back have
// consecutive numbers, and nothing else does. A pass run outside a driver
// sees the number of the last pass started.
std::uint64_t driverStepSerial();

}  // namespace DVIR

#endif  // DORVA_ENGINE_TRANSFORM_TRANSFORM_DRIVER_H
