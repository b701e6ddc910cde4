// The constructed IR types: struct (`AggregateType`), array, enumeration,
// function, typedef name (`NamedType`) and pointer. They point to other types
// and to expressions, all factory-owned; a type releases only its name, its
// enumerator list and its embedded table. Built-in types: builtin_type.h.
#ifndef DORVA_ENGINE_IR_CONSTRUCTED_TYPES_H
#define DORVA_ENGINE_IR_CONSTRUCTED_TYPES_H

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ir/symbol_table.h"
#include "engine/ir/type.h"

namespace DVIR {

class ExpressionImpl;
class ExprVarImpl;

// A struct: its name and its members, declared in order in the embedded
// member table (which takes its identifier right after the aggregate).
class AggregateType : public TObject {
 public:
  explicit AggregateType(const std::string& name);

  std::string getName() const { return name_; }
  // Members are added by declaring them in this table.
  SymbolTable& getMembers() { return members_; }
  const SymbolTable& getMembers() const { return members_; }
  // Name and type of the i-th member; std::out_of_range beyond the count.
  std::string getMemberName(std::size_t index) const;
  TObject* getMemberType(std::size_t index) const;
  // Type of the named member; the "unknown" built-in type when absent.
  TObject* findMemberType(const std::string& name) const;
  TObject* findMemberType(const NameRef& name) const;

  // A union: its members share one storage, so a value written through one
  // member and read through another is not the IR's member-wise value.
  void setUnion(bool isUnion) { isUnion_ = isUnion; }
  bool isUnion() const { return isUnion_; }
  // Bit-field members hold their values in the width written for them,
  // which the member's type does not say.
  void addBitField(const std::string& member) { bitFields_.insert(member); }
  bool isBitField(const std::string& member) const { return bitFields_.count(member) != 0; }

  bool isAggregate() const override { return true; }
  // Same name, both structs or both unions, and the same member
  // declarations, in any order.
  bool equals(const TObject* other) const override;
  // The name, a line end, then the member table's print.
  void print(std::ostream& out) const override;

 private:
  std::string name_;
  SymbolTable members_;
  bool isUnion_ = false;
  std::set<std::string> bitFields_;
};

// An array of an element type with a dimension expression.
class ArrayType : public TObject {
 public:
  ArrayType(TObject* element, ExpressionImpl* dimension);

  TObject* getElementType() const { return element_; }
  void setElementType(TObject* element) { element_ = element; }
  ExpressionImpl* getDimension() const { return dimension_; }

  bool isArray() const override { return true; }
  bool isScalar() const override { return false; }
  // Equal element types and constant dimensions of equal value; arrays with
  // a non-constant dimension never compare equal, not even to themselves.
  bool equals(const TObject* other) const override;
  // "array of " <dimension> <element>, without separators.
  void print(std::ostream& out) const override;

 private:
  TObject* element_;
  ExpressionImpl* dimension_;
};

// An enumeration: its name and its enumerators (name, value expression or
// null when the declaration gives none), in order.
class EnumType : public TObject {
 public:
  using Enumerator = std::pair<std::string, ExpressionImpl*>;

  explicit EnumType(const std::string& name);

  std::string getName() const { return name_; }
  // Appends; duplicates are not checked.
  void addEnumerator(const std::string& name, ExpressionImpl* value);
  // The index must be below the count.
  Enumerator getEnumerator(std::size_t index) const { return enumerators_[index]; }
  std::size_t getEnumeratorCount() const { return enumerators_.size(); }

  bool isEnum() const override { return true; }
  // Same name and count; at each position whose enumerator names agree the
  // values are both absent or match structurally. Positions whose names
  // differ are passed over.
  bool equals(const TObject* other) const override;
  // name, line end, "{ ", then "name : value" lines, then " } ".
  void print(std::ostream& out) const override;

 private:
  std::string name_;
  std::vector<Enumerator> enumerators_;
};

// A function type: return type and parameters, declared in order in the
// embedded parameter table (identifier right after the function type).
class FunctionType : public TObject {
 public:
  explicit FunctionType(TObject* returnType);

  TObject* getReturnType() const { return returnType_; }
  SymbolTable& getParameters() { return parameters_; }
  const SymbolTable& getParameters() const { return parameters_; }
  // Indexes must be below the parameter count.
  std::size_t getParameterCount() const { return parameters_.getDeclarations().size(); }
  std::string getParameterName(std::size_t index) const;
  TObject* getParameterType(std::size_t index) const;
  // The parameter table's variable of the i-th name; the same on every call.
  ExprVarImpl* getParameterVariable(std::size_t index);

  bool isFunction() const override { return true; }
  // Equal return types and the same parameter declarations.
  bool equals(const TObject* other) const override;
  // "func " <return type>, line end, the parameter table, line end.
  void print(std::ostream& out) const override;

 private:
  TObject* returnType_;
  SymbolTable parameters_;
};

// A typedef name. The underlying type may be null; type resolution of a
// function's scopes replaces the name by what it is declared with.
class NamedType : public TObject {
 public:
  NamedType(const std::string& name, TObject* underlying);

  std::string getName() const { return name_; }
  TObject* getUnderlyingType() const { return underlying_; }

  bool isNamed() const override { return true; }
  // Same name; the underlying types are not compared.
  bool equals(const TObject* other) const override;
  // The name only.
  void print(std::ostream& out) const override;

 private:
  std::string name_;
  TObject* underlying_;
};

class PointerType : public TObject {
 public:
  explicit PointerType(TObject* pointee);

  TObject* getPointeeType() const { return pointee_; }
  void setPointeeType(TObject* pointee) { pointee_ = pointee; }

  bool isPointer() const override { return true; }
  // Equal pointee types.
  bool equals(const TObject* other) const override;
  // "pointer to " and the pointee; a struct pointee by its name only.
  void print(std::ostream& out) const override;

 private:
  TObject* pointee_;
};

// The element count of an array type with a constant whole dimension of at
// least 1 and at most 2^40 (no object of the generated code is larger); 0
// for anything else, a typedef name included.
std::uint64_t arrayLength(const TObject* type);

// Creation functions; each returns a new factory-owned type (null when the
// creation failed).
AggregateType* makeAggregateType(const std::string& name);
ArrayType* makeArrayType(TObject* element, ExpressionImpl* dimension);
// An array whose dimension is a new uint32 constant of the size.
ArrayType* makeArrayTypeOfSize(TObject* element, double size);
EnumType* makeEnumType(const std::string& name);
FunctionType* makeFunctionType(TObject* returnType);
NamedType* makeNamedType(const std::string& name, TObject* underlying);
PointerType* makePointerType(TObject* pointee);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_CONSTRUCTED_TYPES_H
