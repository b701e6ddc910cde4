// SSA construction: the pass "SSA" rebuilds the control-flow graph of its
// pipeline's function (control_flow_graph.h) into the driver's graph, places
// phi assignments on the iterated dominance frontiers (dominators.h) and
// renames: every definition gets a new version, a copy of its target, and
// every read it reaches is replaced by that very node. Phi operands pair a
// version with the control condition of the branch it comes through
// (expr_ssa.h). Loop normalisation (engine/passes) cuts the graph's loops.
#ifndef DORVA_ENGINE_TRANSFORM_SSA_H
#define DORVA_ENGINE_TRANSFORM_SSA_H

#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/transform/control_flow_graph.h"
#include "engine/transform/dominators.h"
#include "engine/transform/loop.h"
#include "engine/transform/transform.h"

namespace DVIR {

class ExprPhiImpl;
class ExprVarImpl;
class ExpressionImpl;
class IRGraph;
class LObject;
class TagHandler;

class SSA : public Transform {
 public:
  // A pass named "SSA" over the function body `root`, rebuilding `graph` and
  // refilling `loops`. None of the pointers is owned; all must outlive the
  // pass (the driver's graph and loop set do).
  SSA(LObject* root, IRGraph* graph, LoopSet* loops, TagHandler* handler);
  ~SSA() override;

  // The graph's Graphviz text.
  void print(std::ostream& out) const override;
  // Clears the graph and the loop set, builds the control-flow graph and its
  // dominator tree (kept as the graph's dominator tree), places the phis and
  // renames. The function's statements are shared with the blocks; the phi
  // statements stand in the blocks only.
  void run() override;
  void releaseRunData() override;
  // Empties the blocks' statement lists and the dominator tree's edges: no
  // step reads them after the last pass of the list (the slicer) has cut the
  // graph. The slots' origins go with the driver's run (TransformDriver::run).
  void releaseListData() override;

 private:
  // Variable keys: one variable of the pass's own table per access path.
  using BlockSet = std::set<LObject*, ObjectIdLess>;
  // Looked up only, never listed: hashed by address.
  using VersionStacks = std::unordered_map<ExprVarImpl*, std::vector<ExpressionImpl*>>;
  // Per assignment: the target it had before renaming, and the key whose
  // stack its definition pushed onto.
  struct Definition {
    ExpressionImpl* origin;
    ExprVarImpl* key;
  };
  using Definitions = std::unordered_map<ExpressionImpl*, Definition>;

  void placePhis(const FrontierMap& frontiers);
  void renameVariables(const IRGraph& tree, const ControlMap& control);
  // Steps of one block before its dominator-tree children are renamed.
  void renameBlock(LObject* block, VersionStacks& stacks, Definitions& definitions,
                   const ControlMap& control);
  // After the children: pops what the block's definitions pushed.
  void popBlock(LObject* block, VersionStacks& stacks, const Definitions& definitions);
  void defineTarget(ExpressionImpl* assignment, VersionStacks& stacks, Definitions& definitions);
  void renameUses(ExpressionImpl** slot, VersionStacks& stacks);
  void makePhiOperand(ExprPhiImpl* phi, ExpressionImpl* value, const ControlMap& control,
                      LObject* predecessor);
  // The condition that ends the controlling block: null when the block holds
  // none (a loop without a condition).
  ExpressionImpl** conditionSlotOf(LObject* controller) const;
  // The variable key of the lvalue's access path.
  ExprVarImpl* ssaKey(const ExpressionImpl* lvalue);

  LObject* root_;
  IRGraph* graph_;
  LoopSet* loops_;
  // The keys by access path. They are the pass's own, never part of the
  // IR, and go with the run's data.
  std::unordered_map<std::string, std::unique_ptr<ExprVarImpl>> variables_;
  // This run's keys of the assignment targets whose path renaming cannot
  // change, by node: definitions ask for them again.
  std::unordered_map<const ExpressionImpl*, ExprVarImpl*> targetKeys_;
  // Headers of this run's loops that have no condition.
  BlockSet headersWithoutCondition_;
};

// A new factory-owned pass (null when creation fails).
SSA* makeSSA(LObject* root, IRGraph* graph, LoopSet* loops, TagHandler* handler);

// The targets of every assignment under the block, in pre-order.
void collectDefinedTargets(LObject* block, std::vector<ExpressionImpl*>& targets);

// The slots under the slot that hold read lvalues: an lvalue's own slot
// (its operands are not entered); an assignment's value and, for a
// subscripted target, the target's index; any other node's operands.
void collectUseSlots(ExpressionImpl** slot, std::vector<ExpressionImpl**>& slots);

}  // namespace DVIR

#endif  // DORVA_ENGINE_TRANSFORM_SSA_H
