// Loop-index normalisation, run on code functions after SSA and NormLoop
// (norm_loop.h): a counted loop (its induction variable starts at a
// constant, grows by 1 and stays below a constant bound) is replaced by its
// body, with every subscript that runs over the induction variable turned
// into an index triple (start : count : stride) over the whole iteration
// space. The next SSA run sees one statement over a range, as the model
// writes it. When the rewrite would change what the code computes the loop
// stays as it is (loop_replacement.h says when); a loop that never runs
// becomes an empty compound.
#ifndef DORVA_ENGINE_PASSES_NORM_LOOP_INDEX_H
#define DORVA_ENGINE_PASSES_NORM_LOOP_INDEX_H

#include <cstdint>
#include <iosfwd>
#include <map>
#include <vector>

#include "engine/passes/copy_chains.h"
#include "engine/transform/loop.h"
#include "engine/transform/transform.h"

namespace DVIR {

class CFunction;
class ExprIndexImpl;
class ExprPhiImpl;
class IRGraph;
class StatementImpl;
class TagHandler;

// What an induction phi of a loop header says about its loop.
struct CountedLoop {
  ExprPhiImpl* phi = nullptr;
  // The variable the phi defines (its assignment's target).
  ExpressionImpl* variable = nullptr;
  // The statement in the header that holds the phi assignment.
  StatementImpl* phiStatement = nullptr;
  // The lowest value the variable takes (the first, counting up).
  std::int64_t start = 0;
  // Iterations; 0 when the bound does not exceed the start.
  std::uint64_t count = 0;
};

// A subscript's index that runs over a counted loop: the loop's variable as
// the index names it, and the element of the first iteration, which may lie
// before the array (the index runs from it over the loop's count).
struct LoopIndex {
  ExpressionImpl* induction = nullptr;
  std::int64_t start = 0;
};

// One subscript whose index the pass replaced, with what stood there.
struct IndexRewrite {
  ExpressionImpl* subscript;
  ExpressionImpl* formerIndex;
  ExprIndexImpl* triple;
};

class NormLoopIndex : public Transform {
 public:
  // A pass named "NormLoopIndex" over the function body `root` and the
  // driver's graph and loop set, as the last SSA and NormLoop left them.
  // `code` is the function whose body the root is: each element access of
  // a counted loop (an enclosing one included) whose index range leaves its
  // array's dimension is recorded there as a construct without IR form
  // (engine/ir/untranslated_construct.h), once, at the access's line; a null
  // function records nothing. None of the pointers is owned; all must
  // outlive the pass.
  NormLoopIndex(LObject* root, IRGraph* graph, const LoopSet* loops, TagHandler* handler,
                CFunction* code = nullptr);

  // The graph's Graphviz text.
  void print(std::ostream& out) const override;
  // Rewrites the loops of the statement tree under the root; the graph and
  // its blocks are only read. Tags carry the stage "NormLoopIndex".
  void run() override;
  void releaseRunData() override;

 private:
  using EnclosingMap = std::map<const StatementImpl*, bool, ObjectIdLess>;

  void collectDefinitions();
  void markEnclosingLoops();
  Loop* recordOf(const StatementImpl* loop) const;
  // The first phi of the loop's header that describes a counted loop.
  bool findCountedLoop(const Loop& record, CountedLoop& loop) const;
  // Whether the phi, defining loop.variable, describes a counted loop: two
  // operands, one starting at a whole constant, the other taken on the true
  // branch of "v < bound" (or "bound > v", and the other relations) with a
  // whole constant bound and bringing v + 1 or v - 1 exactly. An integer
  // variable's type must hold the start and, for a loop that runs, the
  // bound. Fills the rest of loop; its lowest value may be below 0, which
  // only the check of its accesses takes (such a loop stays).
  bool deriveCountedLoop(ExprPhiImpl* phi, CountedLoop& loop) const;
  // Whether the subscript's index is the loop's variable, through casts and
  // copies, plus or minus a whole constant (not a constant minus it).
  bool loopIndexOf(ExpressionImpl* subscript, const CountedLoop& loop, LoopIndex& found) const;
  // The triple that replaces such an index when its start is not negative;
  // null otherwise. Made by the factory, typed as the variable the index
  // names.
  ExprIndexImpl* tripleFor(ExpressionImpl* subscript, const CountedLoop& loop) const;
  // Records the accesses under the body whose index over the loop leaves
  // their array.
  void recordAccessesOutside(StatementImpl* body, const CountedLoop& loop) const;
  // Replaces the loop by its body, or by nothing when it never runs, if
  // loop_replacement.h allows; leaves it as it was otherwise.
  void normaliseLoop(StatementImpl** cell);
  // Installs the triples into the subscripts under the loop's body.
  std::vector<IndexRewrite> rewriteSubscripts(StatementImpl* body, const CountedLoop& loop) const;
  void tagRewrites(const std::vector<IndexRewrite>& rewrites, const CountedLoop& loop) const;

  LObject* root_;
  IRGraph* graph_;
  const LoopSet* loops_;
  CFunction* code_;
  // SSA name -> assigned value, copy chains collapsed.
  DefinitionMap definitions_;
  // Loop statement -> whether it encloses another loop.
  EnclosingMap enclosing_;
};

// A new factory-owned pass (null when creation fails).
NormLoopIndex* makeNormLoopIndex(LObject* root, IRGraph* graph, const LoopSet* loops,
                                 TagHandler* handler, CFunction* code = nullptr);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_NORM_LOOP_INDEX_H
