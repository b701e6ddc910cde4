#include "engine/passes/norm_type.h"

#include <cmath>
#include <cstdint>

#include "engine/ir/builtin_type.h"
#include "engine/ir/constants.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/ir/symbol_table.h"
#include "engine/tags/tag_propagation.h"

namespace DVIR {

namespace {

const char* const kStage = "NormType";

// Strictly lower conversion rank; both must be built-in types.
bool isLowerRank(const TObject* type, const TObject* than) {
  ConversionRank rank(static_cast<const BuildInType*>(type));
  ConversionRank other(static_cast<const BuildInType*>(than));
  return rank.isLower(other);
}

bool sameSignedness(const TObject* a, const TObject* b) {
  return (isSignedIntegerType(a) && isSignedIntegerType(b)) ||
         (isUnsignedIntegerType(a) && isUnsignedIntegerType(b));
}

// The rules below count every node they store into a slot or an operand
// cell in `stores`, so that the pass can tell when a run changed nothing.

// The cell receives a copy of the cast's operand, tagged from the operand
// and the cast. The operand itself may stand in other places too (shared
// subtrees): tagging it would give them the origins of this cast.
void dropCast(ExpressionImpl** cell, TagHandler* handler, std::uint64_t& stores) {
  ExpressionImpl* cast = *cell;
  ExpressionImpl* operand = cast->getOperand(0);
  ExpressionImpl* copy = operand->clone();
  copyTagsFromMany(copy, handler, kStage, operand, cast);
  *cell = copy;
  ++stores;
}

// Whether the low bits of the node's value depend only on the low bits of
// its operands: integer +, -, *, &, |, ^ and unary - and +.
bool keepsLowBits(const ExpressionImpl* node) {
  switch (node->getKind()) {
    case Kind::Add: case Kind::Sub: case Kind::Mul:
    case Kind::BitAnd: case Kind::BitOr: case Kind::BitXor:
    case Kind::Negate: case Kind::UnaryPlus:
      return isIntegerType(node->getType());
    default:
      return false;
  }
}

// A cast between integer types at least `width` bits wide: its value has
// the low `width` bits of its operand's.
bool keepsBits(const ExpressionImpl* node, int width) {
  return node->getKind() == Kind::Cast && node->getOperand(0) != nullptr && isIntegerType(node->getType()) &&
         isIntegerType(node->getOperand(0)->getType()) && bitWidthOf(node->getType()) >= width;
}

// An integer constant at least `width` bits wide whose value an int32 holds:
// under the narrowing only its low bits count, so it is carried as an int32
// (one side may hold 1 as a uint8, the other as a uint32 made from a cast).
bool isRetypedConstant(const ExpressionImpl* node, int width) {
  TObject* int32 = builtInTypeFor(BuiltIn::Int32);
  return isConstantExpr(node) && isIntegerType(node->getType()) && node->getType() != int32 &&
         bitWidthOf(node->getType()) >= width && keepsValue(constantValue(node), int32);
}

// Whether a walk of narrowedOperation would change anything below the node.
bool hasCastsBelowNarrowing(const ExpressionImpl* node, int width) {
  if (!keepsLowBits(node)) return false;
  for (const ExpressionImpl* operand : node->getOperands()) {
    if (operand != nullptr && (keepsBits(operand, width) || isRetypedConstant(operand, width) ||
                               hasCastsBelowNarrowing(operand, width))) {
      return true;
    }
  }
  return false;
}

// The node's type from its operands, as C types it.
void retype(ExpressionImpl* node) {
  if (node->isBinary()) {
    node->setType(commonType(node->getOperand(0)->getType(), node->getOperand(1)->getType()));
  } else {
    node->setType(promotedType(node->getOperand(0)->getType()));
  }
}

// Under a use that keeps only the low `width` bits of a value (a store into,
// or a cast to, an integer type that wide), an operation whose low bits
// depend only on its operands' low bits gives the same bits whatever integer
// type it is carried out in: the integer casts of its operands to types at
// least that wide go, so that code that widens before it narrows
// ((uint8)((uint32)a + b)) and code that does not ((uint8)(a + b)) meet.
// Operations are copied before they change, as another use may share them.
void narrowedOperation(ExpressionImpl** cell, int width, TagHandler* handler, std::uint64_t& stores) {
  if (*cell == nullptr || !hasCastsBelowNarrowing(*cell, width)) return;
  ExpressionImpl* original = *cell;
  ExpressionImpl* copy = original->clone();
  if (copy == nullptr) return;
  copyMathMode(original, copy);
  copyTags(copy, handler, kStage, original);
  *cell = copy;
  ++stores;
  for (std::size_t i = 0; i < copy->getOperandCount(); ++i) {
    ExpressionImpl** operand = copy->getOperandSlot(i);
    while (*operand != nullptr && keepsBits(*operand, width)) dropCast(operand, handler, stores);
    if (*operand != nullptr && isRetypedConstant(*operand, width)) {
      ExpressionImpl* constant = makeConst(constantValue(*operand), builtInTypeFor(BuiltIn::Int32));
      copyTags(constant, handler, kStage, *operand);
      *operand = constant;
      ++stores;
    }
    narrowedOperation(operand, width, handler, stores);
  }
  retype(copy);
}

// Under an assignment to a target of type `target`: the casts in front of
// the value that the target's own conversion makes redundant (the same type,
// a wider type of the target's signedness, or for an integer target any
// integer type at least as wide, as the store keeps only the low bits), and
// below them what narrowedOperation drops. Segment lists are entered piece
// by piece.
void dropCastsBeforeTarget(ExpressionImpl** cell, TObject* target, TagHandler* handler, std::uint64_t& stores) {
  while (*cell != nullptr && (*cell)->getKind() == Kind::SegOpnd) cell = (*cell)->getOperandSlot(0);
  if (*cell == nullptr) return;
  if ((*cell)->getKind() == Kind::Seg) {
    for (std::size_t i = 0; i < (*cell)->getOperandCount(); ++i) {
      dropCastsBeforeTarget((*cell)->getOperandSlot(i), target, handler, stores);
    }
    return;
  }
  const int width = isIntegerType(target) ? bitWidthOf(target) : 0;
  while (*cell != nullptr && (*cell)->getKind() == Kind::Cast && (*cell)->getOperand(0) != nullptr) {
    TObject* source = (*cell)->getType();
    if (source != target && !(sameSignedness(source, target) && isLowerRank(target, source)) &&
        !(width > 0 && keepsBits(*cell, width))) {
      return;
    }
    dropCast(cell, handler, stores);
  }
  if (width > 0) narrowedOperation(cell, width, handler, stores);
}

// Whether a cast to `target` keeps the operand's value: for a constant the
// one value, otherwise every value of its type.
bool keepsOperandValue(const ExpressionImpl* operand, const TObject* target) {
  if (isConstantExpr(operand)) return keepsValue(constantValue(operand), target);
  return keepsEveryValue(operand->getType(), target);
}

// Whether an integer operand widened to `target` takes part in an operation
// as it would without the cast: both promote to the same type (int8 and
// int16 both compute as int32; uint16 widened to uint32 does not).
bool computesAlike(TObject* source, TObject* target) { return promotedType(source) == promotedType(target); }

// What the cast rule does with a cast.
enum class CastRule { Keep, Drop, ToConstant };

// Whether the cast can go because it changes neither its operand's value
// nor the type an operation over it computes in, tried in order: the same
// type; a whole constant in the integer target's range (which becomes a
// constant of the target type where the types compute differently); an
// integer widened within its signedness or from unsigned into signed that
// computes alike; a boolean source; 0 or 1 into boolean. A widening into a
// type that computes differently (single into double, uint16 into uint32)
// stays: the operation above it computes in the wider type.
CastRule castRuleFor(const ExpressionImpl* cast) {
  const ExpressionImpl* operand = cast->getOperand(0);
  TObject* source = operand->getType();
  TObject* target = cast->getType();
  if (source == target) return CastRule::Drop;
  const bool constant = isConstantExpr(operand);
  if (constant && isIntegerType(target)) {
    // A fraction would be cut off by the cast, so its cast stays.
    const double value = constantValue(operand);
    if (std::trunc(value) != value || value < minValueOf(target) || maxValueOf(target) < value) {
      return CastRule::Keep;
    }
    return isIntegerType(source) && computesAlike(source, target) ? CastRule::Drop : CastRule::ToConstant;
  }
  if (isIntegerType(source) && isIntegerType(target)) {
    return isLowerRank(source, target) && (sameSignedness(source, target) || isUnsignedIntegerType(source)) &&
                   computesAlike(source, target)
               ? CastRule::Drop
               : CastRule::Keep;
  }
  if (source != nullptr && source->isBoolean()) return CastRule::Drop;
  if (target != nullptr && target->isBoolean() && constant) {
    const double value = constantValue(operand);
    return value == 0 || value == 1 ? CastRule::Drop : CastRule::Keep;
  }
  return CastRule::Keep;
}

// The cast of a constant becomes a constant of the cast's type and value.
void castToConstant(ExpressionImpl** cell, TagHandler* handler, std::uint64_t& stores) {
  ExpressionImpl* cast = *cell;
  ExpressionImpl* constant = makeConst(convertedValue(constantValue(cast->getOperand(0)), cast->getType()),
                                       cast->getType());
  copyTagsFromMany(constant, handler, kStage, cast->getOperand(0), cast);
  *cell = constant;
  ++stores;
}

// The conversion C applies to an operand that meets the other in `common`,
// written out where it can change the operand's value (a signed operand
// meeting an unsigned one, an int32 meeting a single); conversions that keep
// every value stay implicit.
void convertOperand(ExpressionImpl** cell, TObject* common, TagHandler* handler, std::uint64_t& stores) {
  ExpressionImpl* operand = *cell;
  if (operand == nullptr || !(isIntegerType(common) || isFloatingType(common))) return;
  if (keepsOperandValue(operand, common)) return;
  ExpressionImpl* conversion = makeCast(operand, common);
  copyTags(conversion, handler, kStage, operand);
  *cell = conversion;
  ++stores;
}

// The call's arguments cast to exactly the call's result type lose the cast.
void dropCastsToResultType(ExprBZFuncImpl* call, TagHandler* handler, std::uint64_t& stores) {
  TObject* result = call->getResultType();
  for (std::size_t i = 0; i < call->getOperandCount(); ++i) {
    ExpressionImpl** cell = call->getOperandSlot(i);
    if (*cell != nullptr && (*cell)->getKind() == Kind::Cast && (*cell)->getType() == result &&
        (*cell)->getOperand(0) != nullptr) {
      dropCast(cell, handler, stores);
    }
  }
}

}  // namespace

bool NormType::isDone(const ExpressionImpl* node) const {
  return speedShortcutsOn && inRun_ && node->getKind() != Kind::Cast && done_.get(node) != 0;
}

void NormType::apply(ExpressionImpl** slot, TagHandler* handler) {
  ExpressionImpl* node = *slot;
  if (isDone(node)) return;
  for (std::size_t i = 0; i < node->getOperandCount(); ++i) {
    const ExpressionImpl* operand = node->getOperand(i);
    if (operand != nullptr && !isDone(operand)) apply(node->getOperandSlot(i), handler);
  }
  if (node->getKind() == Kind::Assign) {
    if (node->getOperand(0) != nullptr) {
      dropCastsBeforeTarget(node->getOperandSlot(1), node->getOperand(0)->getType(), handler, stores_);
    }
  } else if (node->isBinary()) {
    typeBinary(static_cast<ExprBinaryImpl*>(node), handler);
  } else if (node->isUnary()) {
    if (node->getKind() == Kind::Not) {
      node->setType(builtInTypeFor(BuiltIn::Boolean));
    } else if (node->getOperand(0) != nullptr) {
      node->setType(promotedType(node->getOperand(0)->getType()));
    }
  } else if (node->getKind() == Kind::Cast) {
    if (node->getOperand(0) != nullptr) {
      const CastRule rule = castRuleFor(node);
      if (rule == CastRule::Drop) dropCast(slot, handler, stores_);
      if (rule == CastRule::ToConstant) castToConstant(slot, handler, stores_);
      if (rule == CastRule::Keep && isIntegerType(node->getType())) {
        narrowedOperation(node->getOperandSlot(0), bitWidthOf(node->getType()), handler, stores_);
      }
    }
  } else if (node->getKind() == Kind::BZFunc) {
    dropCastsToResultType(static_cast<ExprBZFuncImpl*>(node), handler, stores_);
  } else if (node->getKind() == Kind::Func) {
    convertArguments(static_cast<ExprFuncImpl*>(node), handler);
  }
  if (inRun_) done_.set(node, 1);
}

void NormType::typeBinary(ExprBinaryImpl* node, TagHandler* handler) {
  ExpressionImpl* left = node->getOperand(0);
  ExpressionImpl* right = node->getOperand(1);
  if (node->isLogical()) {
    node->setType(builtInTypeFor(BuiltIn::Boolean));
    return;
  }
  if (left == nullptr || right == nullptr) {
    if (node->isEquality() || node->isOrdering()) node->setType(builtInTypeFor(BuiltIn::Boolean));
    return;
  }
  if (node->getKind() == Kind::ShiftLeft || node->getKind() == Kind::ShiftRight) {
    // A shift has the promoted type of the shifted operand.
    node->setType(promotedType(left->getType()));
    return;
  }
  TObject* common = commonType(left->getType(), right->getType());
  if (node->isEquality() || node->isOrdering()) {
    // C compares in the common type; the model compares values.
    if (comparisons_ == ComparisonRule::AsC) {
      convertOperand(node->getOperandSlot(0), common, handler, stores_);
      convertOperand(node->getOperandSlot(1), common, handler, stores_);
    }
    node->setType(builtInTypeFor(BuiltIn::Boolean));
    return;
  }
  convertOperand(node->getOperandSlot(0), common, handler, stores_);
  convertOperand(node->getOperandSlot(1), common, handler, stores_);
  node->setType(common);
}

void NormType::convertArguments(ExprFuncImpl* call, TagHandler* handler) {
  const FunctionType* function = declaredFunction(table_, call->getCalleeName());
  // Arguments that scalarisation spread over elements no longer stand at
  // their parameters' positions.
  if (function == nullptr || function->getParameterCount() != call->getOperandCount()) return;
  for (std::size_t i = 0; i < call->getOperandCount(); ++i) {
    TObject* parameter = function->getParameterType(i);
    if (parameter != nullptr && parameter->isBuildIn()) {
      convertOperand(call->getOperandSlot(i), parameter, handler, stores_);
    }
  }
}

NormType* makeNormType(SymbolTable* table, ComparisonRule comparisons) {
  return Factory::instance()->create<NormType>(table, comparisons);
}

}  // namespace DVIR
