#include "engine/passes/norm_type.h"

#include <cmath>

#include "engine/ir/builtin_type.h"
#include "engine/ir/constants.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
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

// The cell receives a copy of the cast's operand, tagged from the operand
// and the cast. The operand itself may stand in other places too (shared
// subtrees): tagging it would give them the origins of this cast.
void dropCast(ExpressionImpl** cell, TagHandler* handler) {
  ExpressionImpl* cast = *cell;
  ExpressionImpl* operand = cast->getOperand(0);
  ExpressionImpl* copy = operand->clone();
  copyTagsFromMany(copy, handler, kStage, operand, cast);
  *cell = copy;
}

// Under an assignment to a target of type `target`: the casts in front of
// the value that the target's own conversion makes redundant (the same type,
// or a wider type of the target's signedness). Segment lists are entered
// piece by piece.
void dropCastsBeforeTarget(ExpressionImpl** cell, TObject* target, TagHandler* handler) {
  while (*cell != nullptr && (*cell)->getKind() == Kind::SegOpnd) cell = (*cell)->getOperandSlot(0);
  if (*cell == nullptr) return;
  if ((*cell)->getKind() == Kind::Seg) {
    for (std::size_t i = 0; i < (*cell)->getOperandCount(); ++i) {
      dropCastsBeforeTarget((*cell)->getOperandSlot(i), target, handler);
    }
    return;
  }
  while (*cell != nullptr && (*cell)->getKind() == Kind::Cast && (*cell)->getOperand(0) != nullptr) {
    TObject* source = (*cell)->getType();
    if (source != target && !(sameSignedness(source, target) && isLowerRank(target, source))) return;
    dropCast(cell, handler);
  }
}

// Whether the cast cannot change its operand's value, tried in order: the
// same type; single to double; a whole constant in the integer target's
// range; an integer widened within its signedness or from unsigned into
// signed; a boolean source; 0 or 1 into boolean.
bool isValuePreservingCast(const ExpressionImpl* cast) {
  const ExpressionImpl* operand = cast->getOperand(0);
  TObject* source = operand->getType();
  TObject* target = cast->getType();
  if (source == target) return true;
  if (source != nullptr && target != nullptr && source->isSingle() && target->isDouble()) return true;
  const bool constant = isConstantExpr(operand);
  if (constant && isIntegerType(target)) {
    // A fraction would be cut off by the cast, so its cast stays.
    const double value = constantValue(operand);
    return std::trunc(value) == value && minValueOf(target) <= value && value <= maxValueOf(target);
  }
  if (isIntegerType(source) && isIntegerType(target)) {
    return isLowerRank(source, target) &&
           (sameSignedness(source, target) || isUnsignedIntegerType(source));
  }
  if (source != nullptr && source->isBoolean()) return true;
  if (target != nullptr && target->isBoolean() && constant) {
    const double value = constantValue(operand);
    return value == 0 || value == 1;
  }
  return false;
}

// The call's arguments cast to exactly the call's result type lose the cast.
void dropCastsToResultType(ExprBZFuncImpl* call, TagHandler* handler) {
  TObject* result = call->getResultType();
  for (std::size_t i = 0; i < call->getOperandCount(); ++i) {
    ExpressionImpl** cell = call->getOperandSlot(i);
    if (*cell != nullptr && (*cell)->getKind() == Kind::Cast && (*cell)->getType() == result &&
        (*cell)->getOperand(0) != nullptr) {
      dropCast(cell, handler);
    }
  }
}

}  // namespace

bool NormType::isDone(const ExpressionImpl* node) const {
  return inRun_ && node->getKind() != Kind::Cast && done_.get(node) != 0;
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
      dropCastsBeforeTarget(node->getOperandSlot(1), node->getOperand(0)->getType(), handler);
    }
  } else if (node->isBinary()) {
    auto* binary = static_cast<ExprBinaryImpl*>(node);
    if (binary->isEquality() || binary->isOrdering() || binary->isLogical()) {
      node->setType(builtInTypeFor(BuiltIn::Boolean));
    } else if (node->getOperand(0) != nullptr && node->getOperand(1) != nullptr) {
      node->setType(commonType(node->getOperand(0)->getType(), node->getOperand(1)->getType()));
    }
  } else if (node->isUnary()) {
    if (node->getKind() == Kind::Not) {
      node->setType(builtInTypeFor(BuiltIn::Boolean));
    } else if (node->getOperand(0) != nullptr) {
      node->setType(promotedType(node->getOperand(0)->getType()));
    }
  } else if (node->getKind() == Kind::Cast) {
    if (node->getOperand(0) != nullptr && isValuePreservingCast(node)) dropCast(slot, handler);
  } else if (node->getKind() == Kind::BZFunc) {
    dropCastsToResultType(static_cast<ExprBZFuncImpl*>(node), handler);
  }
  if (inRun_) done_.set(node, 1);
}

NormType* makeNormType(SymbolTable* table) { return Factory::instance()->create<NormType>(table); }

}  // namespace DVIR
