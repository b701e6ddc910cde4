#include "engine/ir/expression_impl.h"

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <stdexcept>
#include <string>

#include "engine/ir/block_stack.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/link_table.h"
#include "engine/ir/math_mode.h"
#include "engine/ir/object_id_table.h"
#include "engine/ir/speed_shortcuts.h"

namespace DVIR {

ExpressionImpl::ExpressionImpl(NodeKind kind, bool keepsOperands)
    : LObject(kind), types_{builtInTypeFor(BuiltIn::Unknown)} {
  // Where the operands are is told by the kind alone, so a class must keep
  // a list exactly when its kind says so.
  if (isLeafNodeKind(kind) == keepsOperands) {
    throw std::logic_error("expression kind " + std::to_string(kind) +
                           (keepsOperands ? " keeps no operands" : " keeps operands"));
  }
}

ExpressionImpl::ExpressionImpl(NodeKind kind) : ExpressionImpl(kind, false) {}

ExprWithOperandsImpl::ExprWithOperandsImpl(NodeKind kind, std::size_t operandCount)
    : ExpressionImpl(kind, true), operands_(operandCount, nullptr) {}

void ExpressionImpl::appendOperand(ExpressionImpl* operand) {
  if (!keepsOperands()) throw std::logic_error("operand appended to a leaf expression");
  ownOperands().push_back(operand);
}

OperandList ExpressionImpl::noOperands_;

TObject* ExpressionImpl::getType() const { return types_.empty() ? nullptr : types_.front(); }

void ExpressionImpl::setType(TObject* type) {
  if (types_.empty()) {
    types_.push_back(type);
  } else {
    types_.front() = type;
  }
}

TObject* ExpressionImpl::typeAfterInference(SymbolTable* scope) {
  inferType(scope);
  return getType();
}

namespace {

thread_local InferenceMemo* openMemo = nullptr;

}  // namespace

InferenceMemo::InferenceMemo() : outer_(openMemo) { openMemo = this; }

InferenceMemo::~InferenceMemo() { openMemo = outer_; }

void inferOperandType(ExpressionImpl* node, SymbolTable* scope) {
  InferenceMemo* memo = openMemo;
  if (memo == nullptr || !speedShortcutsOn) {
    node->inferType(scope);
    return;
  }
  ObjectIdTable<unsigned char>& inferred = memo->inferred;
  if (inferred.get(node) == 1) return;
  // The inference reads the operands' types: the loads of the operands after
  // the first overlap the inference below the first.
  const OperandList& operands = node->getOperands();
  const std::size_t asked = std::min<std::size_t>(operands.size(), 3);
  for (std::size_t i = 1; i < asked; ++i) __builtin_prefetch(operands[i]);
  node->inferType(scope);
  bool allocates = node->getKind() == Kind::AddressOf || node->getKind() == Kind::RangedVar;
  for (const ExpressionImpl* operand : node->getOperands()) {
    if (allocates) break;
    if (operand == nullptr) continue;
    allocates = inferred.get(operand) == 2;
  }
  inferred.set(node, allocates ? 2 : 1);
}

ExpressionImpl* ExpressionImpl::simplify() { return this; }

bool ExpressionImpl::sameAttributes(const ExpressionImpl*) const { return true; }

bool ExpressionImpl::isEquivalent(ExpressionImpl* other, LinkTable& table) {
  if (other == nullptr || getOperandCount() != other->getOperandCount()) return false;
  bool all = true;
  for (std::size_t i = 0; i < getOperandCount(); ++i) {
    ExpressionImpl* mine = getOperand(i);
    ExpressionImpl* theirs = other->getOperand(i);
    // Two absent operands (a control without condition) are alike; one
    // absent operand is a mismatch with nothing to record.
    if (mine == nullptr || theirs == nullptr) {
      all = all && mine == theirs;
      continue;
    }
    if (!mine->matchLinked(theirs, table)) all = false;
  }
  return all;
}

bool ExpressionImpl::matchLinked(ExpressionImpl* other, LinkTable& table) {
  return matchTrees(this, other, table);
}

void ExpressionImpl::printIdentity(std::ostream& out) const { out << "{id_" << id() << "}"; }

void ExpressionImpl::printTypePrefix(std::ostream& out) const {
  for (auto type = types_.rbegin(); type != types_.rend(); ++type) {
    if (*type != nullptr && (*type)->isBuildIn()) {
      out << "(";
      (*type)->print(out);
      out << ")";
    }
  }
}

void ExpressionImpl::printOperandRef(std::ostream& out, const ExpressionImpl* operand) {
  if (operand == nullptr) {
    printObject(out, operand);
  } else if (isLeafKind(operand->getKind())) {
    operand->printTypePrefix(out);
    out << "(";
    operand->print(out);
    out << ")";
  } else {
    out << operand->id();
  }
}

namespace {

// The operands whose lines the outermost print running has written. An
// operand that the passes share between several users is written at its
// first use only; the later users' lines name it by its identifier, as they
// name every operand. Printed as a tree, a chain of shared stages would
// double its lines with every stage.
thread_local ObjectMarks* operandsPrinted = nullptr;

}  // namespace

void ExpressionImpl::printOperands(std::ostream& out) const {
  ObjectMarks own;
  const bool outermost = operandsPrinted == nullptr;
  if (outermost) operandsPrinted = &own;
  struct EndOfPrint {
    bool outermost;
    ~EndOfPrint() {
      if (outermost) operandsPrinted = nullptr;
    }
  } endOfPrint{outermost};
  for (const ExpressionImpl* operand : getOperands()) {
    if (operand != nullptr && !isLeafKind(operand->getKind()) && operandsPrinted->mark(operand)) {
      operand->print(out);
    }
  }
}

void ExpressionImpl::printLineHead(std::ostream& out) {
  out << std::endl;
  printIndent(out, "");
}

ExpressionImpl* ExpressionImpl::withTypesCopied(ExpressionImpl* copy) const {
  if (copy != nullptr) copy->types_ = types_;
  return copy;
}

bool isLeafKind(NodeKind kind) {
  switch (kind) {
    case Kind::Subscript:
    case Kind::Deref:
    case Kind::RangedVar:
    case Kind::Var:
    case Kind::Const:
    case Kind::ConstVector:
    case Kind::Arrow:
    case Kind::Dot:
    case Kind::InitComp:
      return true;
    default:
      return false;
  }
}

void copyMathMode(const ExpressionImpl* from, const ExpressionImpl* to) {
  setMathMode(to, getMathMode(from));
}

}  // namespace DVIR
