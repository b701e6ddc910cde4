/*
 * Joins values through phis, whose operands pair a value with a control, and decides when two such
 * joins agree. Types are inferred bottom up: a control takes its condition's type, a phi operand
 * its value's, and a phi chooses between two values. Comparison aligns phis by branch side where
 * it can and otherwise searches for partners among the operands. A phi tries its matches in
 * scratch link tables, so that the caller's table receives only the records that fit the outcome.
 */
#include "engine/ir/expr_ssa.h"

#include <ostream>
#include <vector>

#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/link_table.h"

namespace DVIR {

namespace {

TObject* unknownType() { return builtInTypeFor(BuiltIn::Unknown); }

// Must run before an inferType below reads an operand's type; null operands are skipped.
void inferOperands(ExpressionImpl& node, SymbolTable* scope) {
  for (ExpressionImpl* operand : node.getOperands()) {
    if (operand != nullptr) inferOperandType(operand, scope);
  }
}

// The branch code of a phi operand's control, 0 when it has none.
std::int32_t controlCode(const ExpressionImpl* operand) {
  // The result 0 equals neither Branch::True nor Branch::False, so getTrueFalse finds no sides
  // when an operand is null, of another kind or without a control.
  if (operand == nullptr || operand->getKind() != Kind::PhiOpnd) return 0;
  const ExpressionImpl* control = operand->getOperand(1);
  if (control == nullptr || control->getKind() != Kind::Ctrl) return 0;
  return static_cast<const ExprCtrlImpl*>(control)->getBranchCode();
}

// The value a phi operand carries (the operand itself if it is not one).
const ExpressionImpl* valueOf(const ExpressionImpl* operand) {
  if (operand == nullptr || operand->getKind() != Kind::PhiOpnd) return operand;
  return operand->getOperand(0);
}

bool matchOrBothAbsent(ExpressionImpl* model, ExpressionImpl* code, LinkTable& table) {
  // Null on one side only is a mismatch that adds nothing to the table.
  if (model == nullptr || code == nullptr) return model == code;
  return model->matchLinked(code, table);
}

}  // namespace

// -- ExprPhiImpl

ExprPhiImpl::ExprPhiImpl() : ExprWithOperandsImpl(Kind::Phi, 0) {}

ExprPhiImpl::Sides ExprPhiImpl::getTrueFalse() {
  // Controls coded 2 and 1 give operand 1 as the true side and operand 0 as the false side; codes
  // 1 and 1 are not found.
  if (getOperandCount() == 2) {
    const std::int32_t first = controlCode(getOperand(0));
    const std::int32_t second = controlCode(getOperand(1));
    if (first == Branch::True && second == Branch::False) {
      return {true, getOperand(0), getOperand(1)};
    }
    if (first == Branch::False && second == Branch::True) {
      return {true, getOperand(1), getOperand(0)};
    }
  }
  return {false, this, this};
}

void ExprPhiImpl::print(std::ostream& out) const {
  printOperands(out);
  printLineHead(out);
  out << id() << " := ";
  printTypePrefix(out);
  out << nodeKindName(this) << "(";
  for (const ExpressionImpl* operand : getOperands()) {
    printOperandRef(out, operand);
    out << " ";
  }
  out << ")";
}

void ExprPhiImpl::inferType(SymbolTable* scope) {
  inferOperands(*this, scope);
  // More or fewer than two operands yield unknown even when their values share one type.
  if (getOperandCount() == 2) {
    setType(choiceOfValueTypes(valueOf(getOperand(0)), valueOf(getOperand(1))));
  } else {
    setType(unknownType());
  }
}

ExpressionImpl* ExprPhiImpl::clone() const {
  ExprPhiImpl* copy = makePhi();
  if (copy != nullptr) copy->getOperands() = getOperands();
  return withTypesCopied(copy);
}

bool ExprPhiImpl::isEquivalent(ExpressionImpl* other, LinkTable& table) {
  if (other == nullptr || other->getKind() != Kind::Phi) return false;
  auto* that = static_cast<ExprPhiImpl*>(other);
  const Sides mine = getTrueFalse();
  const Sides theirs = that->getTrueFalse();
  // Sides are aligned only when both phis have them; if just one does, the search over the
  // operands below decides.
  if (mine.found && theirs.found) {
    LinkTable sides;
    // Both sides are matched before the results are combined, so a failing true side does not keep
    // the false side's records from being gathered.
    const bool trueMatch = mine.trueSide->matchLinked(theirs.trueSide, sides);
    const bool falseMatch = mine.falseSide->matchLinked(theirs.falseSide, sides);
    // Links found on either side are kept even when the phis differ, whereas unlinked records are
    // passed on only then.
    table.mergeLinked(sides);
    if (!trueMatch || !falseMatch) table.mergeUnlinked(sides);
    return trueMatch && falseMatch;
  }
  const std::size_t count = getOperandCount();
  if (count != that->getOperandCount()) return false;

  LinkTable failures;
  const LinkTable fresh;
  std::vector<LinkTable> attempts(count, fresh);
  std::vector<bool> matched(count, false);
  for (std::size_t i = 0; i < count; ++i) {
    for (std::size_t j = 0; j < count; ++j) {
      // Clearing after each rejected pair leaves attempts[i] with the accepted pair's records
      // alone. For operands (A, B) against (B, A), where A and B differ, A fails at j = 0, its
      // unlinked records go to failures, and it matches at j = 1; B matches at j = 0. Both have
      // found a partner, so failures is dropped.
      if (matchOrBothAbsent(getOperand(i), that->getOperand(j), attempts[i])) {
        matched[i] = true;
        break;
      }
      matched[i] = false;
      failures.mergeUnlinked(attempts[i]);
      attempts[i].clear();
    }
  }
  for (bool operandMatched : matched) {
    if (!operandMatched) {
      // Unlike the two-sided case, links from operands that did find a partner are not passed on
      // here.
      table.mergeUnlinked(failures);
      return false;
    }
  }
  for (const LinkTable& attempt : attempts) table.mergeLinked(attempt);
  return true;
}

// -- ExprPhiOpndImpl

ExprPhiOpndImpl::ExprPhiOpndImpl(ExpressionImpl* value, ExpressionImpl* control)
    : ExprWithOperandsImpl(Kind::PhiOpnd, 2) {
  setOperand(0, value);
  setOperand(1, control);
}

void ExprPhiOpndImpl::print(std::ostream& out) const {
  printOperands(out);
  printLineHead(out);
  out << id() << " := ";
  printTypePrefix(out);
  out << "(";
  if (getValue() != nullptr) {
    out << "D:[";
    printOperandRef(out, getValue());
    out << "]";
  }
  if (getControl() != nullptr) {
    out << "C:[";
    printOperandRef(out, getControl());
    out << "]";
  }
  out << ")";
}

void ExprPhiOpndImpl::inferType(SymbolTable* scope) {
  inferOperands(*this, scope);
  setType(getValue() == nullptr ? unknownType() : getValue()->getType());
}

ExpressionImpl* ExprPhiOpndImpl::clone() const {
  return withTypesCopied(makePhiOpnd(getValue(), getControl()));
}

bool ExprPhiOpndImpl::isEquivalent(ExpressionImpl* other, LinkTable& table) {
  if (other == nullptr || other->getKind() != Kind::PhiOpnd) return false;
  auto* that = static_cast<ExprPhiOpndImpl*>(other);
  // The controls are matched even if the values differ, so the table gets the records of both.
  const bool values = matchOrBothAbsent(getValue(), that->getValue(), table);
  if (getControl() != nullptr && that->getControl() != nullptr) {
    const bool controls = getControl()->matchLinked(that->getControl(), table);
    return values && controls;
  }
  if (getControl() == nullptr && that->getControl() == nullptr) return values;
  return false;
}

// -- ExprCtrlImpl

ExprCtrlImpl::ExprCtrlImpl(ExpressionImpl* condition, std::int32_t branchCode)
    : ExprWithOperandsImpl(Kind::Ctrl, 1), branchCode_(branchCode) {
  setOperand(0, condition);
}

void ExprCtrlImpl::print(std::ostream& out) const {
  // The branch code is left out here too, so true and false controls without a condition print
  // alike.
  if (getCondition() == nullptr) {
    printLineHead(out);
    out << id() << " := NONE";
    return;
  }
  printOperands(out);
  printLineHead(out);
  out << id() << " := ";
  out << (branchCode_ == Branch::True ? "T_" : branchCode_ == Branch::False ? "F_" : "X_");
  printOperandRef(out, getCondition());
}

void ExprCtrlImpl::inferType(SymbolTable* scope) {
  if (getCondition() == nullptr) {
    setType(unknownType());
    return;
  }
  inferOperands(*this, scope);
  setType(getCondition()->getType());
}

ExpressionImpl* ExprCtrlImpl::clone() const {
  return withTypesCopied(makeCtrl(getCondition(), branchCode_));
}

bool ExprCtrlImpl::sameAttributes(const ExpressionImpl* other) const {
  // The base isEquivalent looks at operands only; the branch code is compared here instead. The
  // cast is unchecked: other must be a control.
  return static_cast<const ExprCtrlImpl*>(other)->branchCode_ == branchCode_;
}

bool ExprCtrlImpl::isEquivalent(ExpressionImpl* other, LinkTable& table) {
  if (ExpressionImpl::isEquivalent(other, table)) return true;
  table.addComparison(this, other, false);
  return false;
}

// -- Creation

ExprPhiImpl* Factory::createExprPhiImpl() { return create<ExprPhiImpl>(); }
ExprPhiOpndImpl* Factory::createExprPhiOpndImpl(ExpressionImpl* value, ExpressionImpl* control) {
  return create<ExprPhiOpndImpl>(value, control);
}
ExprCtrlImpl* Factory::createExprCtrlImpl(ExpressionImpl* condition, std::int32_t branchCode) {
  return create<ExprCtrlImpl>(condition, branchCode);
}

ExprPhiImpl* makePhi() { return Factory::instance()->createExprPhiImpl(); }
ExprPhiOpndImpl* makePhiOpnd(ExpressionImpl* value, ExpressionImpl* control) {
  return Factory::instance()->createExprPhiOpndImpl(value, control);
}
ExprCtrlImpl* makeCtrl(ExpressionImpl* condition, std::int32_t branchCode) {
  return Factory::instance()->createExprCtrlImpl(condition, branchCode);
}

}  // namespace DVIR
