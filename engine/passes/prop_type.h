// Type propagation: a functor that recomputes the type of the expression in
// a slot from its operands and a symbol table (the node's own inference,
// engine/ir/expression_impl.h). The pipelines run it through a
// RootExprDriver over statement expressions and a GraphIterator over the
// graph's expressions (engine/transform/pass_adapters.h), which hand it the
// slots children first.
#ifndef DORVA_ENGINE_PASSES_PROP_TYPE_H
#define DORVA_ENGINE_PASSES_PROP_TYPE_H

#include <memory>

#include "engine/ir/expression_impl.h"
#include "engine/passes/rewrite_functors.h"

namespace DVIR {

class SymbolTable;

class PropType : public RewriteFunctor {
 public:
  // The table is kept, not owned; it must outlive the functor.
  explicit PropType(SymbolTable* table) : table_(table) {}

  // Inference is pure: a second run over a slot gives the same types, so the
  // graph adapter hands each shared slot over once.
  static constexpr bool kOncePerSlot = true;
  // Inference sets types only: no slot or operand cell is written.
  static constexpr bool kKeepsShape = true;

  // Infers the type of the node in the slot (an empty slot is left alone);
  // nothing else changes. The handler is not used.
  void apply(ExpressionImpl** slot, TagHandler* handler);

  // A run infers each shared subexpression once (InferenceMemo), not once
  // per node above it.
  void beginRun() { memo_ = std::make_unique<InferenceMemo>(); }
  void endRun() { memo_.reset(); }

  SymbolTable* getSymbolTable() const { return table_; }

 private:
  SymbolTable* table_;
  std::unique_ptr<InferenceMemo> memo_;
};

// A new factory-owned functor (null when creation fails).
PropType* makePropType(SymbolTable* table);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_PROP_TYPE_H
