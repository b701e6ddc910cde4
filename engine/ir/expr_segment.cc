/*
 * Assembles a value from segment pieces laid end to end and does the arithmetic that locates
 * elements in it. Both searches walk the operand list through pieceCount and change their
 * arguments in place. Types flow upwards, from source to piece and from the first piece to the
 * segment, while clones share their operands with the node they were made from.
 */
#include "engine/ir/expr_segment.h"

#include <ostream>

#include "engine/ir/builtin_type.h"
#include "engine/ir/factory.h"

namespace DVIR {

namespace {

void inferOperands(ExpressionImpl& node, SymbolTable* scope) {
  for (ExpressionImpl* operand : node.getOperands()) {
    if (operand != nullptr) inferOperandType(operand, scope);
  }
}

}  // namespace

// -- ExprSegImpl

ExprSegImpl::ExprSegImpl() : ExprWithOperandsImpl(Kind::Seg, 0) {}

// A count of 0 makes both searches step over a null or foreign operand, except that findOperand
// stops at it once remaining is 0.
std::uint64_t ExprSegImpl::pieceCount(std::uint64_t piece) const {
  const ExpressionImpl* operand = getOperand(piece);
  if (operand == nullptr || operand->getKind() != Kind::SegOpnd) return 0;
  return static_cast<const ExprSegOpndImpl*>(operand)->getCount();
}

// Here remaining is a number of elements, not an index, so an exact fit stays in the piece. With
// counts 4 and 3, piece 0 and remaining 6 become piece 1 and remaining 2.
bool ExprSegImpl::findOperand(std::uint64_t& piece, std::uint64_t& remaining) const {
  while (piece < getOperandCount()) {
    const std::uint64_t count = pieceCount(piece);
    if (count >= remaining) return true;
    remaining -= count;
    ++piece;
  }
  return false;
}

bool ExprSegImpl::clipToOperand(std::uint64_t& first, std::uint64_t& last, std::uint64_t& offset,
                                std::uint64_t& length) const {
  // offset is an index, so one equal to the count belongs to the next piece. With counts 4 and 3,
  // first 0, offset 5 and length 4 end as first 1, offset 1, length 2 and last 2, one past the
  // final piece.
  while (first < getOperandCount() && offset >= pieceCount(first)) {
    offset -= pieceCount(first);
    ++first;
  }
  if (first >= getOperandCount()) return false;
  // The loop left offset below this count, so the unsigned subtraction cannot wrap and at least
  // one element is available.
  const std::uint64_t available = pieceCount(first) - offset;
  if (available < length) {
    length = available;
    last = first + 1;
  } else {
    last = first;
  }
  return true;
}

void ExprSegImpl::print(std::ostream& out) const {
  printOperands(out);
  printLineHead(out);
  out << id() << " := " << nodeKindName(this) << "(";
  for (const ExpressionImpl* piece : getOperands()) {
    printOperandRef(out, piece);
    out << " ";
  }
  out << ")";
}

void ExprSegImpl::inferType(SymbolTable* scope) {
  inferOperands(*this, scope);
  if (getOperandCount() > 0 && getOperand(0) != nullptr) setType(getOperand(0)->getType());
}

ExpressionImpl* ExprSegImpl::clone() const {
  ExprSegImpl* copy = makeSeg();
  if (copy != nullptr) copy->getOperands() = getOperands();
  return withTypesCopied(copy);
}

// -- ExprSegOpndImpl

ExprSegOpndImpl::ExprSegOpndImpl(ExpressionImpl* source, std::uint64_t start, std::uint64_t count)
    : ExprWithOperandsImpl(Kind::SegOpnd, 1), start_(start), count_(count) {
  setOperand(0, source);
}

void ExprSegOpndImpl::print(std::ostream& out) const {
  printOperands(out);
  printLineHead(out);
  out << id() << " := " << nodeKindName(this) << "_" << start_ << "_" << count_ << "(";
  printOperandRef(out, getSource());
  out << ")";
}

void ExprSegOpndImpl::inferType(SymbolTable* scope) {
  inferOperands(*this, scope);
  setType(getSource() == nullptr ? builtInTypeFor(BuiltIn::Unknown) : getSource()->getType());
}

ExpressionImpl* ExprSegOpndImpl::clone() const {
  return withTypesCopied(makeSegOpnd(getSource(), start_, count_));
}

bool ExprSegOpndImpl::sameAttributes(const ExpressionImpl* other) const {
  // The cast is unchecked: other must be a segment piece.
  const auto* that = static_cast<const ExprSegOpndImpl*>(other);
  return that->start_ == start_ && that->count_ == count_;
}

// -- Creation

ExprSegImpl* Factory::createExprSegImpl() { return create<ExprSegImpl>(); }
ExprSegOpndImpl* Factory::createExprSegOpndImpl(ExpressionImpl* source, std::uint64_t start,
                                                std::uint64_t count) {
  return create<ExprSegOpndImpl>(source, start, count);
}

ExprSegImpl* makeSeg() { return Factory::instance()->createExprSegImpl(); }
ExprSegOpndImpl* makeSegOpnd(ExpressionImpl* source, std::uint64_t start, std::uint64_t count) {
  return Factory::instance()->createExprSegOpndImpl(source, start, count);
}

}  // namespace DVIR
