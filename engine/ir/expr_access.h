// Expressions that reach storage: subscripts, address-of, dereference,
// member access through a pointer (arrow) and directly (dot), ranged
// variables (start:count of an array variable) and the index triples
// (start : count : stride) that constant subscripts carry.
#ifndef DORVA_ENGINE_IR_EXPR_ACCESS_H
#define DORVA_ENGINE_IR_EXPR_ACCESS_H

#include <cstdint>
#include <string>

#include "engine/ir/expression_impl.h"
#include "engine/ir/interned_name.h"

namespace DVIR {

// array[index]; made through makeSubscript, a constant index is a triple.
class ExprBracketsImpl : public ExprWithOperandsImpl {
 public:
  ExprBracketsImpl(ExpressionImpl* array, ExpressionImpl* index);

  // "<array>[<index>]" then the identity.
  void print(std::ostream& out) const override;
  // The element type of the array's type; "unknown" for a non-array.
  void inferType(SymbolTable* scope) override;
  // Through makeSubscript, so a constant index becomes a triple.
  ExpressionImpl* clone() const override;
};

class ExprAddressOfImpl : public ExprWithOperandsImpl {
 public:
  explicit ExprAddressOfImpl(ExpressionImpl* operand);

  void print(std::ostream& out) const override;
  // A new pointer type to the operand's type at every call.
  void inferType(SymbolTable* scope) override;
  ExpressionImpl* clone() const override;
};

class ExprDerefImpl : public ExprWithOperandsImpl {
 public:
  explicit ExprDerefImpl(ExpressionImpl* pointer);

  // "*" and the identity, then the pointer.
  void print(std::ostream& out) const override;
  // The pointee of a pointer type; "unknown" otherwise.
  void inferType(SymbolTable* scope) override;
  ExpressionImpl* clone() const override;
};

// What arrow and dot share: the one operand (pointer or aggregate) and the
// field's name, printed "<operand><kind name><identity><field>".
class ExprMemberAccessImpl : public ExprWithOperandsImpl {
 public:
  const std::string& getFieldName() const { return field_.text(); }
  const NameRef& getFieldNameRef() const { return field_; }

  void print(std::ostream& out) const override;
  // Equal field names.
  bool sameAttributes(const ExpressionImpl* other) const override;

 protected:
  ExprMemberAccessImpl(NodeKind kind, ExpressionImpl* operand, const std::string& field);
  ExprMemberAccessImpl(NodeKind kind, ExpressionImpl* operand, const NameRef& field);

  const NameRef& field() const { return field_; }

 private:
  // Shared with every access of the name, as is the memo of the member's
  // last type lookup.
  NameRef field_;
};

// pointer->field.
class ExprArrowImpl : public ExprMemberAccessImpl {
 public:
  ExprArrowImpl(ExpressionImpl* pointer, const std::string& field);
  ExprArrowImpl(ExpressionImpl* pointer, const NameRef& field);

  // The member's type when the pointer points to a struct; otherwise the
  // type is left as it was.
  void inferType(SymbolTable* scope) override;
  ExpressionImpl* clone() const override;
};

// aggregate.field.
class ExprDotImpl : public ExprMemberAccessImpl {
 public:
  ExprDotImpl(ExpressionImpl* aggregate, const std::string& field);
  ExprDotImpl(ExpressionImpl* aggregate, const NameRef& field);

  // The member's type of a struct; "unknown" otherwise.
  void inferType(SymbolTable* scope) override;
  ExpressionImpl* clone() const override;
};

// count elements of a variable from element start.
class ExprRangedVarImpl : public ExprWithOperandsImpl {
 public:
  ExprRangedVarImpl(ExpressionImpl* variable, std::uint64_t start, std::uint64_t count);

  std::uint64_t getStart() const { return start_; }
  std::uint64_t getCount() const { return count_; }

  // "<variable>[<start>:<count>]", without identity.
  void print(std::ostream& out) const override;
  // An array of count elements for an array variable, the variable's type
  // for a scalar with count 1, else "unknown".
  void inferType(SymbolTable* scope) override;
  ExpressionImpl* clone() const override;

 private:
  std::uint64_t start_;
  std::uint64_t count_;
};

// start : count : stride; typed int32 from creation, no operands.
class ExprIndexImpl : public ExpressionImpl {
 public:
  ExprIndexImpl(std::uint64_t start, std::uint64_t count, std::uint64_t stride);

  std::uint64_t getStart() const { return start_; }
  std::uint64_t getCount() const { return count_; }
  std::uint64_t getStride() const { return stride_; }

  // "(<start>:<count>:<stride>)" then the identity.
  void print(std::ostream& out) const override;
  void inferType(SymbolTable* scope) override;
  ExpressionImpl* clone() const override;
  // Start, count and stride all equal.
  bool sameAttributes(const ExpressionImpl* other) const override;

 private:
  std::uint64_t start_;
  std::uint64_t count_;
  std::uint64_t stride_;
};

// Creation functions; each returns a new factory-owned node.
// A constant index (kind 41) is replaced by the triple (value, 1, 1), the
// value truncated to unsigned 64 bits; any other index is kept.
ExprBracketsImpl* makeSubscript(ExpressionImpl* array, ExpressionImpl* index);
ExprAddressOfImpl* makeAddressOf(ExpressionImpl* operand);
ExprDerefImpl* makeDeref(ExpressionImpl* pointer);
ExprArrowImpl* makeArrow(ExpressionImpl* pointer, const std::string& field);
ExprDotImpl* makeDot(ExpressionImpl* aggregate, const std::string& field);
ExprDotImpl* makeDot(ExpressionImpl* aggregate, const NameRef& field);
ExprRangedVarImpl* makeRangedVar(ExpressionImpl* variable, std::uint64_t start, std::uint64_t count);
ExprIndexImpl* makeIndex(std::uint64_t start, std::uint64_t count, std::uint64_t stride);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_EXPR_ACCESS_H
