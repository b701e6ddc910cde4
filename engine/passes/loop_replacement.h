// When a counted loop may give way to its body in loop-index normalisation
// (norm_loop_index.h) without changing what the function computes. The
// statement tree says what runs; the graph's blocks hold what the last SSA
// run added beside it: the phis that join values at loop headers and joins,
// and the assignment of the value a counted loop leaves in its variable,
// in the loop's exit block (control_flow_graph.h).
#ifndef DORVA_ENGINE_PASSES_LOOP_REPLACEMENT_H
#define DORVA_ENGINE_PASSES_LOOP_REPLACEMENT_H

#include <set>
#include <string>
#include <vector>

#include "engine/ir/language_object.h"

namespace DVIR {

class ExpressionImpl;
class IRGraph;
class Loop;
class StatForImpl;
class StatementImpl;
struct CountedLoop;
struct IndexRewrite;

class LoopReplacement {
 public:
  // The function body, the graph of the last SSA run, one loop statement
  // with its record and its counted loop. Nothing is owned; everything must
  // outlive the object. Reads only.
  LoopReplacement(LObject* root, const IRGraph& graph, StatForImpl* loop, const Loop& record,
                  const CountedLoop& counted);
  LoopReplacement(const LoopReplacement&) = delete;
  LoopReplacement& operator=(const LoopReplacement&) = delete;

  // A loop that runs, with the rewrites installed: its body run once over
  // the whole range computes what the iterations did. That holds when
  //  - init and step write only the induction variable, a local;
  //  - the body no longer mentions the induction variable;
  //  - every element the body writes is chosen by a rewritten subscript
  //    (an element written on every iteration keeps the last value), and
  //    every scalar it writes is a local;
  //  - the body reads an array it writes only over the range it writes;
  //  - no value is carried from one iteration to the next or out of the
  //    loop: nothing reads the header's phis of scalars, the induction
  //    variable after the loop, or what a later phi joins from them.
  bool bodyMayReplace(const std::vector<IndexRewrite>& rewrites) const;

  // A loop that never runs: init and step write only the induction
  // variable, a local, and nothing after the loop reads what it leaves.
  bool mayVanish() const;

 private:
  using NodeSet = std::set<const LObject*, ObjectIdLess>;

  bool writesOnlyLocalInduction() const;
  bool bodyMentionsInduction() const;
  bool bodyWritesFixedPlaces(const NodeSet& rewritten) const;
  bool bodyMixesRanges(const NodeSet& rewritten) const;
  // Whether a tree statement outside `skipped` reads a seed or the target
  // of a phi that joins one (followed through every phi of the graph).
  bool readsAny(NodeSet seeds, const NodeSet& skipped) const;
  // The targets the loop's exit block assigns the induction variable.
  void addExitValues(NodeSet& seeds) const;
  // The targets of the header's phis of scalars, the induction's excepted.
  void addCarriedScalars(NodeSet& seeds) const;
  bool isLocal(const std::string& name) const;

  LObject* root_;
  const IRGraph& graph_;
  StatForImpl* loop_;
  const Loop& record_;
  const CountedLoop& counted_;
  std::string inductionPath_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_LOOP_REPLACEMENT_H
