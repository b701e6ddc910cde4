// What the two lowering passes share (expression_lower.h for the model's
// helper operations and narrow arithmetic, math_mode_lower.h for saturating
// arithmetic): the scope that keeps a lowering block on the block stack,
// temporaries, the frame that turns one assignment statement into a block of
// statements ending in the assignment, the guarded unsigned division and the
// names of the generated code's signed division helpers.
#ifndef DORVA_ENGINE_PASSES_LOWERING_SUPPORT_H
#define DORVA_ENGINE_PASSES_LOWERING_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/ir/expression_handle.h"
#include "engine/ir/expression_impl.h"

namespace DVIR {

class StatCompImpl;
class StatementImpl;
class SymbolTable;
class TObject;
class TagHandler;

// Keeps the block on top of the block stack for the scope's lifetime, so the
// expression handle's statements go into it; on leaving, the block stack and
// the branch stack are as they were found, even after an exception.
class BlockScope {
 public:
  explicit BlockScope(StatementImpl* block);
  ~BlockScope();
  BlockScope(const BlockScope&) = delete;
  BlockScope& operator=(const BlockScope&) = delete;

 private:
  std::size_t blockDepth_;
  std::size_t branchDepth_;
};

// A new temporary ("<identifier>_temp") declared with the type in the scope
// (neither is owned).
Expression newTemporary(TObject* type, SymbolTable* scope);

// Lowers one node held in a slot, emitting into the block.
using SlotLowering = std::function<void(ExpressionImpl** slot, StatCompImpl* block)>;

// A pass's rules for the four arithmetic operators, run by the kind of the
// node in a slot (+, -, *, /); any other kind has no rule.
template <class Pass>
struct ArithmeticRules {
  using Rule = void (Pass::*)(ExpressionImpl** slot, StatCompImpl* block);
  Rule add;
  Rule sub;
  Rule mul;
  Rule div;

  void apply(Pass* pass, ExpressionImpl** slot, StatCompImpl* block) const {
    const NodeKind kind = (*slot)->getKind();
    const Rule rule = kind == Kind::Add   ? add
                      : kind == Kind::Sub ? sub
                      : kind == Kind::Mul ? mul
                      : kind == Kind::Div ? div
                                          : nullptr;
    if (rule != nullptr) (pass->*rule)(slot, block);
  }
};

// Turns the assignment statement in statementSlot into block: lowerSlot
// runs on every slot under the right-hand side, children first, and last on
// the right-hand side's own slot; every untagged expression the block then
// holds is tagged from the assignment under stage; the block ends with a new
// statement holding the assignment and takes the statement's place. When
// the lowering puts nothing into the block, the statement stays in its
// place, the block stays empty and unused, and the answer is false.
bool lowerAssignmentInto(StatCompImpl* block, StatementImpl** statementSlot,
                         ExpressionImpl* assignment, const SlotLowering& lowerSlot,
                         TagHandler* handler, const std::string& stage);

// Emits into the block-stack top, declaring d (int32) then q (uint32):
//   d = b; if ((uint32)d == (uint32)0) q = 4294967295 else q = (uint32)a / (uint32)d;
//   result = (type)q
// so that a division by zero yields the largest uint32.
void emitGuardedUnsignedDivision(const Expression& result, TObject* type, const Expression& a,
                                 const Expression& b, SymbolTable* scope);

// The generated code's signed division helper for a quotient of the type
// (int32, int16, int8 or char): "div_s32_sat" when saturating, otherwise
// "div_s32", "div_s16s32" or "div_s8s32"; "_floor" appended for the Floor
// rounding mode.
std::string signedDivisionHelper(const TObject* type, bool saturating, std::int32_t roundingMode);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_LOWERING_SUPPORT_H
