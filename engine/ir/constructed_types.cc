/*
 * Implements the types built from other types: aggregates, arrays, enums, functions, named types
 * and pointers. Equality is structural for most of them and recurses through typesEqual or the
 * member tables, while a named type is compared by its name alone. Printing recurses in a similar
 * way, except that a pointer to an aggregate stops at the aggregate's name. The make functions at
 * the end are shorthands that forward to the shared factory instance.
 */
#include "engine/ir/constructed_types.h"

#include <cmath>
#include <ostream>

#include "engine/ir/builtin_type.h"
#include "engine/ir/constants.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/factory.h"
#include "engine/ir/link_table.h"

namespace DVIR {

namespace {

// A null on the left equals nothing, not even another null. Pointers without a pointee and
// functions without a return type are therefore unequal even to themselves.
bool typesEqual(const TObject* mine, const TObject* theirs) {
  return mine != nullptr && mine->equals(theirs);
}

}  // namespace

// -- AggregateType

AggregateType::AggregateType(const std::string& name) : name_(name) {}

// An index past the last member makes at() throw std::out_of_range.
std::string AggregateType::getMemberName(std::size_t index) const {
  return members_.getDeclarations().at(index).first.text();
}

TObject* AggregateType::getMemberType(std::size_t index) const {
  return static_cast<TObject*>(members_.getDeclarations().at(index).second);
}

// A missing member yields the shared "unknown" type, never null, so a caller has to test isUnknown
// to notice it. A declared member's type is returned as stored.
TObject* AggregateType::findMemberType(const std::string& name) const {
  const SymbolTable::Declaration* member = members_.findDeclaration(name);
  return member != nullptr ? static_cast<TObject*>(member->second) : builtInTypeFor(BuiltIn::Unknown);
}

TObject* AggregateType::findMemberType(const NameRef& name) const {
  const SymbolTable::Declaration* member = members_.findDeclaration(name);
  return member != nullptr ? static_cast<TObject*>(member->second) : builtInTypeFor(BuiltIn::Unknown);
}

// Two aggregates with the same members still differ when their names differ or when one is a union
// and the other is not.
bool AggregateType::equals(const TObject* other) const {
  if (other == nullptr || !other->isAggregate()) return false;
  const auto* that = static_cast<const AggregateType*>(other);
  return name_ == that->name_ && isUnion_ == that->isUnion_ && members_.sameDeclarations(that->members_);
}

void AggregateType::print(std::ostream& out) const {
  out << name_ << std::endl;
  members_.print(out);
}

// -- ArrayType

ArrayType::ArrayType(TObject* element, ExpressionImpl* dimension)
    : element_(element), dimension_(dimension) {}

bool ArrayType::equals(const TObject* other) const {
  if (other == nullptr || !other->isArray()) return false;
  const auto* that = static_cast<const ArrayType*>(other);
  if (!typesEqual(element_, that->element_)) return false;
  // Both dimensions must be constant expressions, since lengths that are not known cannot be shown
  // to agree. An array with a null or computed dimension is thus unequal even to itself.
  if (!isConstantExpr(dimension_) || !isConstantExpr(that->dimension_)) return false;
  // Only the values count, not the types of the constants: a dimension of 4 as uint32 equals a
  // dimension of 4 as double.
  return constantValue(dimension_) == constantValue(that->dimension_);
}

void ArrayType::print(std::ostream& out) const {
  out << "array of ";
  printObject(out, dimension_);
  printObject(out, element_);
}

// -- EnumType

EnumType::EnumType(const std::string& name) : name_(name) {}

// Appends without looking for an earlier enumerator of the same name; the order of calls is the
// order that equals and print use.
void EnumType::addEnumerator(const std::string& name, ExpressionImpl* value) {
  enumerators_.emplace_back(name, value);
}

bool EnumType::equals(const TObject* other) const {
  if (other == nullptr || !other->isEnum()) return false;
  const auto* that = static_cast<const EnumType*>(other);
  if (name_ != that->name_ || enumerators_.size() != that->enumerators_.size()) return false;
  // The sizes were found equal above, so one index is valid in both lists.
  for (std::size_t i = 0; i < enumerators_.size(); ++i) {
    const Enumerator& mine = enumerators_[i];
    const Enumerator& theirs = that->enumerators_[i];
    if (mine.first != theirs.first) continue;
    // Two enumerators without an explicit value agree, whereas a value on one side only makes the
    // enums unequal.
    if (mine.second == nullptr && theirs.second == nullptr) continue;
    if (mine.second == nullptr || theirs.second == nullptr) return false;
    // A new table for each pair, so that links recorded while matching one value do not carry over
    // to the next.
    LinkTable links;
    if (!mine.second->matchLinked(theirs.second, links)) return false;
  }
  return true;
}

void EnumType::print(std::ostream& out) const {
  out << name_ << std::endl << "{ ";
  for (const Enumerator& enumerator : enumerators_) {
    out << enumerator.first << " : ";
    printObject(out, enumerator.second) << std::endl;
  }
  out << " } ";
}

// -- FunctionType

FunctionType::FunctionType(TObject* returnType) : returnType_(returnType) {}

// The index must be below the number of declared parameters; it counts them in declaration order,
// starting at 0.
std::string FunctionType::getParameterName(std::size_t index) const {
  return parameters_.getDeclarations()[index].first.text();
}

TObject* FunctionType::getParameterType(std::size_t index) const {
  return static_cast<TObject*>(parameters_.getDeclarations()[index].second);
}

// Goes from index to name to variable, so the result is whatever variable the parameter table
// holds under that name.
ExprVarImpl* FunctionType::getParameterVariable(std::size_t index) {
  return parameters_.getVariable(getParameterName(index));
}

bool FunctionType::equals(const TObject* other) const {
  if (other == nullptr || !other->isFunction()) return false;
  const auto* that = static_cast<const FunctionType*>(other);
  return typesEqual(returnType_, that->returnType_) &&
         parameters_.sameDeclarations(that->parameters_);
}

void FunctionType::print(std::ostream& out) const {
  out << "func ";
  printObject(out, returnType_) << std::endl;
  parameters_.print(out);
  out << std::endl;
}

// -- NamedType

NamedType::NamedType(const std::string& name, TObject* underlying)
    : name_(name), underlying_(underlying) {}

// The underlying type is ignored: two objects named T are equal even if they stand for different
// types. Nor does a named type equal the type it stands for, because the other side must be a
// named type as well.
bool NamedType::equals(const TObject* other) const {
  return other != nullptr && other->isNamed() &&
         static_cast<const NamedType*>(other)->name_ == name_;
}

void NamedType::print(std::ostream& out) const { out << name_; }

// -- PointerType

PointerType::PointerType(TObject* pointee) : pointee_(pointee) {}

bool PointerType::equals(const TObject* other) const {
  return other != nullptr && other->isPointer() &&
         typesEqual(pointee_, static_cast<const PointerType*>(other)->pointee_);
}

void PointerType::print(std::ostream& out) const {
  out << "pointer to ";
  // Writes only the aggregate's name, because its print also writes the member table. For a struct
  // that holds a pointer to itself, that could lead back here without end.
  if (pointee_ != nullptr && pointee_->isAggregate()) {
    out << static_cast<const AggregateType*>(pointee_)->getName();
  } else {
    printObject(out, pointee_);
  }
}

// Gives the element count of an array, or 0 when there is no usable one: not an array, no constant
// dimension, or a value out of range. Since a valid length is at least 1, 0 cannot be mistaken for
// a real count.
std::uint64_t arrayLength(const TObject* type) {
  // The upper limit is 2^40, that is 1099511627776 elements, a value that double represents
  // exactly.
  constexpr double kMaxLength = static_cast<double>(std::uint64_t{1} << 40);
  if (type == nullptr || !type->isArray()) return 0;
  const ExpressionImpl* dimension = static_cast<const ArrayType*>(type)->getDimension();
  // Takes a plain constant only. A dimension under a cast or a unary minus gives 0 here, although
  // equals would look through it.
  if (dimension == nullptr || dimension->getKind() != Kind::Const) return 0;
  const double value = static_cast<const ExprConstImpl*>(dimension)->getValue();
  // Written as a negated comparison so that a NaN is rejected too. The floor test refuses
  // fractions: 2.5 gives 0, while 3 gives 3.
  if (!(value >= 1) || value > kMaxLength || std::floor(value) != value) return 0;
  return static_cast<std::uint64_t>(value);
}

// -- Creation

AggregateType* Factory::createAggregateType(const std::string& name) {
  return create<AggregateType>(name);
}
ArrayType* Factory::createArrayType(TObject* element, ExpressionImpl* dimension) {
  return create<ArrayType>(element, dimension);
}
EnumType* Factory::createEnumType(const std::string& name) { return create<EnumType>(name); }
FunctionType* Factory::createFunctionType(TObject* returnType) {
  return create<FunctionType>(returnType);
}
NamedType* Factory::createNamedType(const std::string& name, TObject* underlying) {
  return create<NamedType>(name, underlying);
}
PointerType* Factory::createPointerType(TObject* pointee) { return create<PointerType>(pointee); }

AggregateType* makeAggregateType(const std::string& name) {
  return Factory::instance()->createAggregateType(name);
}
ArrayType* makeArrayType(TObject* element, ExpressionImpl* dimension) {
  return Factory::instance()->createArrayType(element, dimension);
}
// Wraps the size in a uint32 constant, the plain form that arrayLength can read back. The size is
// not checked here; a size of 0 makes an array whose arrayLength is 0.
ArrayType* makeArrayTypeOfSize(TObject* element, double size) {
  return makeArrayType(element, makeConst(size, builtInTypeFor(BuiltIn::UInt32)));
}
EnumType* makeEnumType(const std::string& name) { return Factory::instance()->createEnumType(name); }
FunctionType* makeFunctionType(TObject* returnType) {
  return Factory::instance()->createFunctionType(returnType);
}
NamedType* makeNamedType(const std::string& name, TObject* underlying) {
  return Factory::instance()->createNamedType(name, underlying);
}
PointerType* makePointerType(TObject* pointee) {
  return Factory::instance()->createPointerType(pointee);
}

}  // namespace DVIR
