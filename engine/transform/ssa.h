// SSA construction: the pass "SSA" rebuilds the control-flow graph of its
// pipeline's function (control_flow_graph.h) into the driver's graph, places
// phi assignments on the iterated dominance frontiers (dominators.h) and
// renames: every definition gets a new version, a copy of its target, and
// every read it reaches is replaced by that very node. Phi operands pair a
// version with the control condition of the branch it comes through
// (expr_ssa.h). Loop normalisation (engine/passes) cuts the graph's loops.
#ifndef DORVA_ENGINE_TRANSFORM_SSA_H
#define DORVA_ENGINE_TRANSFORM_SSA_H

#include <cstdint>
#include <iosfwd>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/transform/control_flow_graph.h"
#include "engine/transform/dominators.h"
#include "engine/transform/loop.h"
#include "engine/transform/path_keys.h"
#include "engine/transform/transform.h"

namespace DVIR {

class ExprPhiImpl;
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
  using BlockSet = std::set<LObject*, ObjectIdLess>;
  using Key = PathKeyTable::Key;
  // The version each key has at the point of the renaming walk: a log of
  // the definitions of the blocks on the dominator-tree path being walked,
  // each entry linked to the entry of its key it hides; a block's entries
  // are undone once its children are renamed.
  class Versions {
   public:
    // The newest version of the key; null when it has none.
    ExpressionImpl* current(Key key) const;
    void push(Key key, ExpressionImpl* version);
    std::size_t size() const { return log_.size(); }
    // Undoes the entries pushed since the log had `size` entries.
    void undoTo(std::size_t size);

   private:
    static constexpr std::uint32_t kNoEntry = UINT32_MAX;
    struct Entry {
      ExpressionImpl* version;
      Key key;
      std::uint32_t hidden;
    };
    std::vector<Entry> log_;
    // Per key, its newest entry.
    std::vector<std::uint32_t> newest_;
  };
  // The target a phi assignment had before renaming, once it is renamed.
  using PhiOrigins = std::unordered_map<ExpressionImpl*, ExpressionImpl*>;

  void placePhis(const FrontierMap& frontiers);
  void renameVariables(const IRGraph& tree, const ControlMap& control);
  // Steps of one block before its dominator-tree children are renamed.
  void renameBlock(LObject* block, Versions& versions, PhiOrigins& phiOrigins, const ControlMap& control);
  // Gives the assignment's target a new version and answers the target it
  // had before.
  ExpressionImpl* defineTarget(ExpressionImpl* assignment, Versions& versions);
  // The key of a target being defined: the one placePhis found for that
  // very node, looked for a few entries past the last one found, else
  // keyOf's.
  Key keyOfDefined(const ExpressionImpl* target);
  // Replaces each read under the slot by the version of its path that
  // reaches it, where the version's path reads what the read's would there
  // (sameReadsAlongPath); a read that keeps its node has its own index
  // renamed.
  void renameUses(ExpressionImpl** slot, Versions& versions);
  // Notes what the path of the assignment's new version reads, with the
  // versions that reach its definition.
  void notePathReads(const ExpressionImpl* assignment, const Versions& versions);
  // The versions that reach the lvalues read along the lvalue's path (its
  // indexes and the pointers it dereferences, at every depth), in path
  // order; null where none reaches. Empty for a variable or member path.
  void collectPathReads(const ExpressionImpl* lvalue, const Versions& versions,
                        std::vector<ExpressionImpl*>& reads);
  void collectReadsUnder(const ExpressionImpl* expression, const Versions& versions,
                         std::vector<ExpressionImpl*>& reads);
  // Whether the read and the version of its path select the same place:
  // two reads of a[i] name the same element only where i has the same
  // version at both, and two loops over i do not.
  bool sameReadsAlongPath(const ExpressionImpl* read, const ExpressionImpl* version, const Versions& versions);
  void makePhiOperand(ExprPhiImpl* phi, ExpressionImpl* value, const ControlMap& control,
                      LObject* predecessor);
  // The condition that ends the controlling block: null when the block holds
  // none (a loop without a condition).
  ExpressionImpl** conditionSlotOf(LObject* controller) const;
  // The phi assignments of the block, in statement order.
  void phiAssignmentsOf(LObject* block, std::vector<ExpressionImpl*>& assignments) const;

  LObject* root_;
  IRGraph* graph_;
  LoopSet* loops_;
  // The keys by access path, for one run: they are forgotten as it ends.
  PathKeyTable keys_;
  // The targets placePhis keyed, block after block in the order met, each
  // with its key where no renaming can change the target's path
  // (isVariableOrMemberPath; else kAbsent), and where each block's start;
  // the renaming meets a block's definitions in nearly that order, so it
  // finds each a step or two past the last one found instead of keying the
  // target again. For one run.
  struct KnownKey {
    const ExpressionImpl* target;
    Key key;
  };
  std::vector<KnownKey> knownKeys_;
  std::unordered_map<const LObject*, std::size_t> knownStarts_;
  std::size_t nextKnown_ = 0;
  // The blocks that held phi assignments before this run placed its own
  // (which go in front): only there can one stand after another statement.
  std::unordered_set<LObject*> blocksWithEarlierPhis_;
  // This run's renamed assignments with the targets they had, in renaming
  // order; the identifier counter when the renaming began.
  std::vector<std::pair<ExpressionImpl*, ExpressionImpl*>> renamed_;
  std::uint64_t renamingStart_ = 0;
  // The path reads of each version of this run whose path has any, as
  // they were where the version was defined.
  std::unordered_map<const ExpressionImpl*, std::vector<ExpressionImpl*>> versionPathReads_;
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
