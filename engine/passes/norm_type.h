// Type normalisation: one functor that gives every operator node the result
// type of one fixed set of conversion rules (commonType and promotedType of
// engine/ir/conversion_rank.h, boolean for comparisons and logic) and
// removes the casts that cannot change a value, so that model and code carry
// the same types whether or not the generator wrote the casts. Run through a
// GraphIterator (engine/transform/pass_adapters.h); the one-node rewrites are
// in rewrite_functors.h.
#ifndef DORVA_ENGINE_PASSES_NORM_TYPE_H
#define DORVA_ENGINE_PASSES_NORM_TYPE_H

#include <unordered_set>
#include <vector>

#include "engine/ir/language_object.h"
#include "engine/ir/object_id_table.h"
#include "engine/passes/rewrite_functors.h"

namespace DVIR {

class SymbolTable;

// Stage "NormType": each removed cast's tags pass to the operand that takes
// its place. Only entry 0 of a type list is ever set.
class NormType : public RewriteFunctor {
 public:
  // The table is kept, not owned; the rules read only the nodes' types.
  explicit NormType(SymbolTable* table) : table_(table) {}

  // Every rule gives the same result when repeated, so the graph adapter
  // hands each shared slot over once.
  static constexpr bool kOncePerSlot = true;
  // It writes a slot or cell only to drop a cast there.
  static constexpr NodeKind kReplacedKind = Kind::Cast;

  // Normalises the subtree in the slot bottom-up, then the node itself.
  void apply(ExpressionImpl** slot, TagHandler* handler);

  // Within a run, a node normalised once is not entered again: its rules
  // would repeat their results. Casts are the exception, as a removed cast
  // leaves the other slots that hold it.
  void beginRun() { inRun_ = true; }
  void endRun() {
    inRun_ = false;
    done_.clear();
  }

  SymbolTable* getSymbolTable() const { return table_; }

 private:
  // Whether the node was normalised in this run and is not entered again.
  bool isDone(const ExpressionImpl* node) const;

  SymbolTable* table_;
  bool inRun_ = false;
  // 1 for a node normalised in this run.
  ObjectIdTable<unsigned char> done_;
};

// A new factory-owned functor (null when creation fails).
NormType* makeNormType(SymbolTable* table);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_NORM_TYPE_H
