// Type normalisation: one functor that gives every operator node the type C
// computes it in (commonType and promotedType of engine/ir/conversion_rank.h,
// boolean for comparisons and logic), writes out the implicit conversions
// that can change an operand's value (a signed operand meeting an unsigned
// one, an argument converted to the parameter type a called function
// declares), and removes the casts that change neither a value nor the type
// an operation computes in, so that model and code carry the same types and
// conversions whether or not the generator wrote the casts. Run through a
// GraphIterator (engine/transform/pass_adapters.h); the one-node rewrites are
// in rewrite_functors.h.
#ifndef DORVA_ENGINE_PASSES_NORM_TYPE_H
#define DORVA_ENGINE_PASSES_NORM_TYPE_H

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/ir/language_object.h"
#include "engine/ir/object_id_table.h"
#include "engine/passes/rewrite_functors.h"

namespace DVIR {

class ExprBinaryImpl;
class ExprFuncImpl;
class SymbolTable;

// How comparisons convert their operands: as C does (the code), or not at
// all, since a model block compares the values themselves.
enum class ComparisonRule { AsC, ByValue };

// Stage "NormType": each removed cast's tags pass to the operand that takes
// its place. Only entry 0 of a type list is ever set.
class NormType : public RewriteFunctor {
 public:
  // The table is kept, not owned; the rules read the nodes' types and the
  // functions the table declares.
  NormType(SymbolTable* table, ComparisonRule comparisons) : table_(table), comparisons_(comparisons) {}

  // Every rule gives the same result when repeated, so the graph adapter
  // hands each shared slot over once.
  static constexpr bool kOncePerSlot = true;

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

  // The nodes its applications have stored into slots and operand cells so
  // far: where the count stands still, a run changed nothing a walk finds.
  std::uint64_t stores() const { return stores_; }

 private:
  // Whether the node was normalised in this run and is not entered again.
  bool isDone(const ExpressionImpl* node) const;
  // The operation's type, with its operands' conversions written out.
  void typeBinary(ExprBinaryImpl* node, TagHandler* handler);
  // The arguments of a call of a function the table declares, converted to
  // the declared parameter types (one argument per parameter).
  void convertArguments(ExprFuncImpl* call, TagHandler* handler);

  SymbolTable* table_;
  ComparisonRule comparisons_;
  bool inRun_ = false;
  // 1 for a node normalised in this run.
  ObjectIdTable<unsigned char> done_;
  std::uint64_t stores_ = 0;
};

// A new factory-owned functor (null when creation fails).
NormType* makeNormType(SymbolTable* table, ComparisonRule comparisons);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_NORM_TYPE_H
