// The record of one loop of a control-flow graph: its header block, the
// blocks that belong to it, its latch and the loop statement it came from.
// Made by the control-flow graph builder (control_flow_graph.h); read by loop
// normalisation.
#ifndef DORVA_ENGINE_TRANSFORM_LOOP_H
#define DORVA_ENGINE_TRANSFORM_LOOP_H

#include <set>

#include "engine/ir/language_object.h"

namespace DVIR {

class StatForImpl;

class Loop : public Object {
 public:
  using BlockSet = std::set<LObject*, ObjectIdLess>;

  // The header starts the block set. Neither pointer is owned.
  Loop(LObject* header, StatForImpl* statement);
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;

  LObject* getHeader() const { return header_; }
  StatForImpl* getStatement() const { return statement_; }
  // A copy of the block set.
  BlockSet getNodes() const { return blocks_; }
  const BlockSet& getLatches() const { return latches_; }
  void addBlock(LObject* block) { blocks_.insert(block); }
  void addLatch(LObject* block) { latches_.insert(block); }
  // Adds every block of the other loop to this loop's blocks.
  void merge(const Loop& other);

  // Prints nothing.
  void print(std::ostream& out) const override;

 private:
  LObject* header_;
  BlockSet blocks_;
  BlockSet latches_;
  StatForImpl* statement_;
};

// The loop records of one graph.
using LoopSet = std::set<Loop*, ObjectIdLess>;

// A new factory-owned loop record (null when creation fails).
Loop* makeLoop(LObject* header, StatForImpl* statement);

}  // namespace DVIR

#endif  // DORVA_ENGINE_TRANSFORM_LOOP_H
