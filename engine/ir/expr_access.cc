/*
 * Builds, types, prints and copies the expression nodes that reach storage. Nodes with operands
 * keep them in the base class's slots, and their inferType first types those operands, passing the
 * scope down, then derives its own type from operand 0. Creation runs from the make functions
 * through the factory's create; makeSubscript is the one that may replace an argument on the way.
 * clone builds a new node on the same operands and hands it to withTypesCopied. Field names are
 * shared entries that also carry a memo of the member type lookup, which dot uses.
 */
#include "engine/ir/expr_access.h"

#include <ostream>

#include "engine/ir/builtin_type.h"
#include "engine/ir/constants.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/factory.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/ir/symbol_table.h"

namespace DVIR {

namespace {

TObject* unknownType() { return builtInTypeFor(BuiltIn::Unknown); }

// Types the operands, then answers the type of operand 0 (null if absent).
TObject* inferredFirstOperandType(ExpressionImpl& node, SymbolTable* scope) {
  // Every operand is typed, not just the first, so a subscript's index gets its type here although
  // the answer comes from operand 0 alone. Slots may be null and are skipped.
  for (ExpressionImpl* operand : node.getOperands()) {
    if (operand != nullptr) inferOperandType(operand, scope);
  }
  // The count is tested first so that operand 0 is not asked of a node without operands.
  ExpressionImpl* first = node.getOperandCount() == 0 ? nullptr : node.getOperand(0);
  return first == nullptr ? nullptr : first->getType();
}

}  // namespace

// -- ExprBracketsImpl

ExprBracketsImpl::ExprBracketsImpl(ExpressionImpl* array, ExpressionImpl* index)
    : ExprWithOperandsImpl(Kind::Subscript, 2) {
  // Slot 0 must hold the array, because inferType takes the element type from operand 0.
  setOperand(0, array);
  setOperand(1, index);
}

void ExprBracketsImpl::print(std::ostream& out) const {
  printObject(out, getOperand(0));
  out << "[";
  printObject(out, getOperand(1));
  out << "]";
  printIdentity(out);
}

void ExprBracketsImpl::inferType(SymbolTable* scope) {
  TObject* array = inferredFirstOperandType(*this, scope);
  setType(array != nullptr && array->isArray() ? static_cast<ArrayType*>(array)->getElementType()
                                               : unknownType());
}

ExpressionImpl* ExprBracketsImpl::clone() const {
  // An index that is already a triple is not a constant, so makeSubscript passes it through and
  // the copy refers to the same index node.
  return withTypesCopied(makeSubscript(getOperand(0), getOperand(1)));
}

// -- ExprAddressOfImpl

ExprAddressOfImpl::ExprAddressOfImpl(ExpressionImpl* operand) : ExprWithOperandsImpl(Kind::AddressOf, 1) {
  setOperand(0, operand);
}

void ExprAddressOfImpl::print(std::ostream& out) const {
  // The operands come first, so that the line defining this node can refer to its operand through
  // printOperandRef instead of nesting the operand's text as the subscript does.
  printOperands(out);
  printLineHead(out);
  out << id() << " := ";
  printTypePrefix(out);
  out << "(" << nodeKindName(this);
  printOperandRef(out, getOperand(0));
  out << ")";
}

void ExprAddressOfImpl::inferType(SymbolTable* scope) {
  // An operand without a type hands null to makePointerType. As each inference makes a new type
  // object, results must be compared through equals, not by address.
  setType(makePointerType(inferredFirstOperandType(*this, scope)));
}

ExpressionImpl* ExprAddressOfImpl::clone() const {
  return withTypesCopied(makeAddressOf(getOperand(0)));
}

// -- ExprDerefImpl

ExprDerefImpl::ExprDerefImpl(ExpressionImpl* pointer) : ExprWithOperandsImpl(Kind::Deref, 1) {
  setOperand(0, pointer);
}

void ExprDerefImpl::print(std::ostream& out) const {
  out << nodeKindName(this);
  printIdentity(out);
  printObject(out, getOperand(0));
}

void ExprDerefImpl::inferType(SymbolTable* scope) {
  TObject* pointer = inferredFirstOperandType(*this, scope);
  // The pointee is passed on as stored, even when it is null; the unknown type stands only for an
  // operand that is no pointer.
  setType(pointer != nullptr && pointer->isPointer()
              ? static_cast<PointerType*>(pointer)->getPointeeType()
              : unknownType());
}

ExpressionImpl* ExprDerefImpl::clone() const { return withTypesCopied(makeDeref(getOperand(0))); }

// -- ExprMemberAccessImpl

ExprMemberAccessImpl::ExprMemberAccessImpl(NodeKind kind, ExpressionImpl* operand,
                                           const std::string& field)
    : ExprWithOperandsImpl(kind, 1), field_(field) {
  setOperand(0, operand);
}

ExprMemberAccessImpl::ExprMemberAccessImpl(NodeKind kind, ExpressionImpl* operand, const NameRef& field)
    : ExprWithOperandsImpl(kind, 1), field_(field) {
  setOperand(0, operand);
}

void ExprMemberAccessImpl::print(std::ostream& out) const {
  printObject(out, getOperand(0));
  out << nodeKindName(this);
  printIdentity(out);
  out << field_.text();
}

// The cast relies on the caller having matched the node kinds. Arrow and dot share this method, so
// it cannot tell p->x from p.x by itself.
bool ExprMemberAccessImpl::sameAttributes(const ExpressionImpl* other) const {
  return static_cast<const ExprMemberAccessImpl*>(other)->field_ == field_;
}

// -- ExprArrowImpl

ExprArrowImpl::ExprArrowImpl(ExpressionImpl* pointer, const std::string& field)
    : ExprMemberAccessImpl(Kind::Arrow, pointer, field) {}

ExprArrowImpl::ExprArrowImpl(ExpressionImpl* pointer, const NameRef& field)
    : ExprMemberAccessImpl(Kind::Arrow, pointer, field) {}

void ExprArrowImpl::inferType(SymbolTable* scope) {
  TObject* pointer = inferredFirstOperandType(*this, scope);
  // An operand that is no pointer, or a pointer to int32, never reaches setType, so a type from an
  // earlier inference stays in place. Unlike with dot, the unknown type is therefore no sign that
  // the operand was unsuitable.
  if (pointer == nullptr || !pointer->isPointer()) return;
  TObject* pointee = static_cast<PointerType*>(pointer)->getPointeeType();
  if (pointee != nullptr && pointee->isAggregate()) {
    setType(static_cast<AggregateType*>(pointee)->findMemberType(field()));
  }
}

ExpressionImpl* ExprArrowImpl::clone() const {
  // Goes straight to the factory because makeArrow takes only a string, while this keeps the
  // NameRef.
  return withTypesCopied(Factory::instance()->create<ExprArrowImpl>(getOperand(0), field()));
}

// -- ExprDotImpl

ExprDotImpl::ExprDotImpl(ExpressionImpl* aggregate, const std::string& field)
    : ExprMemberAccessImpl(Kind::Dot, aggregate, field) {}

ExprDotImpl::ExprDotImpl(ExpressionImpl* aggregate, const NameRef& field)
    : ExprMemberAccessImpl(Kind::Dot, aggregate, field) {}

void ExprDotImpl::inferType(SymbolTable* scope) {
  TObject* aggregate = inferredFirstOperandType(*this, scope);
  // The type is tested as it stands. A NamedType is not opened here, so a typedef name has to be
  // resolved to its struct beforehand for the member to be found.
  if (aggregate == nullptr || !aggregate->isAggregate()) {
    setType(unknownType());
    return;
  }
  // The generation is part of the memo's key along with the aggregate, so a type stored under one
  // state of the declarations is not asked for under another.
  const std::uint32_t generation = SymbolTable::declarationsGeneration();
  // The entry belongs to the name, not to this node, so accesses to a field called x share it even
  // across structs; the aggregate in the key tells them apart.
  InternedName& entry = field().entry();
  TObject* type = nullptr;
  // With the shortcuts off, recall is not called and the member table is searched every time, but
  // the result is still remembered.
  if (!speedShortcutsOn || !entry.recall(InternedName::Lookup::Member, aggregate, generation, type)) {
    type = static_cast<AggregateType*>(aggregate)->findMemberType(field());
    entry.remember(InternedName::Lookup::Member, aggregate, generation, type);
  }
  setType(type);
}

ExpressionImpl* ExprDotImpl::clone() const {
  return withTypesCopied(Factory::instance()->create<ExprDotImpl>(getOperand(0), field()));
}

// -- ExprRangedVarImpl

ExprRangedVarImpl::ExprRangedVarImpl(ExpressionImpl* variable, std::uint64_t start,
                                     std::uint64_t count)
    : ExprWithOperandsImpl(Kind::RangedVar, 1), start_(start), count_(count) {
  setOperand(0, variable);
}

void ExprRangedVarImpl::print(std::ostream& out) const {
  printObject(out, getOperand(0));
  out << "[" << start_ << ":" << count_ << "]";
}

void ExprRangedVarImpl::inferType(SymbolTable* scope) {
  TObject* variable = inferredFirstOperandType(*this, scope);
  // The start does not enter the type: 4 elements from element 2 of an int32 array give an int32
  // array of 4. A count of 1 on an array still gives an array of one, not the bare element type.
  if (variable != nullptr && variable->isArray()) {
    // The count passes through double, which is exact for whole numbers up to 2^53.
    setType(makeArrayTypeOfSize(static_cast<ArrayType*>(variable)->getElementType(),
                                static_cast<double>(count_)));
  } else if (variable != nullptr && variable->isScalar() && count_ == 1) {
    setType(variable);
  } else {
    setType(unknownType());
  }
}

ExpressionImpl* ExprRangedVarImpl::clone() const {
  return withTypesCopied(makeRangedVar(getOperand(0), start_, count_));
}

// -- ExprIndexImpl

ExprIndexImpl::ExprIndexImpl(std::uint64_t start, std::uint64_t count, std::uint64_t stride)
    : ExpressionImpl(Kind::Index), start_(start), count_(count), stride_(stride) {
  // The type has to be set here because inferType is empty for this node; typing the tree again
  // leaves it as int32.
  setType(builtInTypeFor(BuiltIn::Int32));
}

void ExprIndexImpl::print(std::ostream& out) const {
  out << "(" << start_ << ":" << count_ << ":" << stride_ << ")";
  printIdentity(out);
}

void ExprIndexImpl::inferType(SymbolTable*) {}

ExpressionImpl* ExprIndexImpl::clone() const {
  return withTypesCopied(makeIndex(start_, count_, stride_));
}

bool ExprIndexImpl::sameAttributes(const ExpressionImpl* other) const {
  const auto* that = static_cast<const ExprIndexImpl*>(other);
  // A triple has no operands, so these three numbers are all that tells (3:1:1) from (3:1:2).
  return that->start_ == start_ && that->count_ == count_ && that->stride_ == stride_;
}

// -- Creation

ExprBracketsImpl* Factory::createExprBracketsImpl(ExpressionImpl* array, ExpressionImpl* index) {
  // Stores the index as given. Only the path through makeSubscript turns a constant into a triple,
  // so code that expects that form must create subscripts there.
  return create<ExprBracketsImpl>(array, index);
}
ExprAddressOfImpl* Factory::createExprAddressOfImpl(ExpressionImpl* operand) {
  return create<ExprAddressOfImpl>(operand);
}
ExprDerefImpl* Factory::createExprDerefImpl(ExpressionImpl* pointer) {
  return create<ExprDerefImpl>(pointer);
}
ExprArrowImpl* Factory::createExprArrowImpl(ExpressionImpl* pointer, const std::string& field) {
  return create<ExprArrowImpl>(pointer, field);
}
ExprDotImpl* Factory::createExprDotImpl(ExpressionImpl* aggregate, const std::string& field) {
  return create<ExprDotImpl>(aggregate, field);
}
ExprRangedVarImpl* Factory::createExprRangedVarImpl(ExpressionImpl* variable, std::uint64_t start,
                                                    std::uint64_t count) {
  return create<ExprRangedVarImpl>(variable, start, count);
}
ExprIndexImpl* Factory::createExprIndexImpl(std::uint64_t start, std::uint64_t count,
                                            std::uint64_t stride) {
  return create<ExprIndexImpl>(start, count, stride);
}

ExprBracketsImpl* makeSubscript(ExpressionImpl* array, ExpressionImpl* index) {
  // A constant 2.7 becomes (2:1:1), one element at stride 1, and the constant node is not an
  // operand of the result. A null index skips the test and is passed on.
  if (index != nullptr && index->getKind() == Kind::Const) {
    index = makeIndex(truncatedIndex(constantValue(index)), 1, 1);
  }
  return Factory::instance()->createExprBracketsImpl(array, index);
}
ExprAddressOfImpl* makeAddressOf(ExpressionImpl* operand) {
  return Factory::instance()->createExprAddressOfImpl(operand);
}
ExprDerefImpl* makeDeref(ExpressionImpl* pointer) {
  return Factory::instance()->createExprDerefImpl(pointer);
}
ExprArrowImpl* makeArrow(ExpressionImpl* pointer, const std::string& field) {
  return Factory::instance()->createExprArrowImpl(pointer, field);
}
ExprDotImpl* makeDot(ExpressionImpl* aggregate, const std::string& field) {
  return Factory::instance()->createExprDotImpl(aggregate, field);
}
ExprDotImpl* makeDot(ExpressionImpl* aggregate, const NameRef& field) {
  // Bypasses createExprDotImpl, which takes a string, so that the given NameRef itself reaches the
  // node.
  return Factory::instance()->create<ExprDotImpl>(aggregate, field);
}
ExprRangedVarImpl* makeRangedVar(ExpressionImpl* variable, std::uint64_t start, std::uint64_t count) {
  return Factory::instance()->createExprRangedVarImpl(variable, start, count);
}
ExprIndexImpl* makeIndex(std::uint64_t start, std::uint64_t count, std::uint64_t stride) {
  return Factory::instance()->createExprIndexImpl(start, count, stride);
}

}  // namespace DVIR
