// What every expression node shares: its kind, its type list (entry 0 is the
// node's type, "unknown" until set), its operands, the virtual operations
// (print, typing, folding, copying, likeness, structural equivalence) and the
// print pieces the classes build their text forms from. The classes are in
// the expr_*.h headers; folding helpers in constants.h; walks in
// tree_walks.h; access paths in lvalue_paths.h.
#ifndef DORVA_ENGINE_IR_EXPRESSION_IMPL_H
#define DORVA_ENGINE_IR_EXPRESSION_IMPL_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <unordered_map>
#include <vector>

#include "engine/ir/language_object.h"
#include "engine/ir/object_id_table.h"
#include "engine/ir/operand_list.h"
#include "engine/ir/type_list.h"

namespace DVIR {

class LinkTable;
class SymbolTable;
class TObject;
class ExpressionImpl;

// Kinds printed inline where they are used (subscript, dereference, ranged
// variable, variable, constant, constant vector, arrow, dot, initialiser).
bool isLeafKind(NodeKind kind);

// Kinds whose nodes never have operands and keep no operand list: index
// triple, variable, nop, constant, constant vector. Their codes follow one
// another, so the test is one comparison (it runs on every operand access).
constexpr bool isLeafNodeKind(NodeKind kind) {
  static_assert(Kind::Var == Kind::Index + 1 && Kind::Nop == Kind::Index + 2 && Kind::Const == Kind::Index + 3 &&
                    Kind::ConstVector == Kind::Index + 4,
                "the leaf kinds are one run of codes");
  return static_cast<std::uint32_t>(kind - Kind::Index) <= Kind::ConstVector - Kind::Index;
}

// While one is alive, the nodes inferred through inferOperandType on this
// thread are remembered: a node inferred before whose subtree makes no new
// type objects (no address-of, no ranged variable) is not inferred again, as
// that would give it the same type. A pass whose nodes' operands and scope
// do not change between its inferences opens one for its run; memos nest.
class InferenceMemo {
 public:
  InferenceMemo();
  ~InferenceMemo();
  InferenceMemo(const InferenceMemo&) = delete;
  InferenceMemo& operator=(const InferenceMemo&) = delete;

  // 0 not inferred, 1 inferred, 2 inferred and inferring its subtree again
  // makes new type objects.
  ObjectIdTable<unsigned char> inferred;

 private:
  InferenceMemo* outer_;
};

// node->inferType(scope), skipped as the open memo allows; what the node
// classes call on their operands.
void inferOperandType(ExpressionImpl* node, SymbolTable* scope);

class ExpressionImpl : public LObject {
 public:
  using TypeList = DVIR::TypeList;
  // Appending keeps the addresses of existing operand cells valid, so slots
  // handed out by the tree walks survive growing lists; cells that leave the
  // list are retired (operand_list.h).
  using OperandList = DVIR::OperandList;

  // A leaf node of the kind (isLeafNodeKind), without operands, the type
  // list holding the "unknown" type. A kind that keeps operands raises
  // std::logic_error: those nodes derive from ExprWithOperandsImpl.
  explicit ExpressionImpl(NodeKind kind);

  bool isExpression() const override { return true; }

  // -- Types
  // Entry 0 of the type list (null when the list is empty).
  virtual TObject* getType() const;
  // Sets entry 0.
  void setType(TObject* type);
  TypeList& getTypes() { return types_; }
  const TypeList& getTypes() const { return types_; }
  // Computes the node's type from its operands and the scope into entry 0.
  virtual void inferType(SymbolTable* scope) = 0;
  // inferType, then getType.
  TObject* typeAfterInference(SymbolTable* scope);

  // -- Operands (indexes are not checked; stay below the count)
  // Only nodes of the kinds that keep operands hold a list (the class
  // ExprWithOperandsImpl below); a leaf has none and answers as an empty one.
  bool keepsOperands() const { return !isLeafNodeKind(getKind()); }
  std::size_t getOperandCount() const { return keepsOperands() ? ownOperands().size() : 0; }
  // A leaf answers null for any index.
  ExpressionImpl* getOperand(std::size_t index) const {
    return keepsOperands() ? ownOperands()[index] : nullptr;
  }
  void setOperand(std::size_t index, ExpressionImpl* operand) { ownOperands()[index] = operand; }
  // The cell holding operand i, valid while the node lives.
  ExpressionImpl** getOperandSlot(std::size_t index) { return &ownOperands()[index]; }
  // A leaf gives one shared empty list, which must stay empty: clearing it
  // does nothing, and it must never be grown or assigned to.
  OperandList& getOperands() { return keepsOperands() ? ownOperands() : noOperands_; }
  const OperandList& getOperands() const { return keepsOperands() ? ownOperands() : noOperands_; }
  // Appending to a leaf raises std::logic_error.
  void appendOperand(ExpressionImpl* operand);

  // -- Folding, copying, likeness, equivalence
  // The folded replacement; the node itself when nothing folds. Never
  // changes the node.
  virtual ExpressionImpl* simplify();
  // A new factory-owned node of the same class and own fields, sharing the
  // operand objects, with a copy of the type list.
  virtual ExpressionImpl* clone() const = 0;
  // Whether the own attributes (name, value, field, range) equal those of
  // another node of the same kind.
  virtual bool sameAttributes(const ExpressionImpl* other) const;
  // Operand-wise equivalence with a code-side node, recorded in the table.
  // This node is the model-side one.
  virtual bool isEquivalent(ExpressionImpl* other, LinkTable& table);
  // The matching step for one model/code pair (this is the model side).
  bool matchLinked(ExpressionImpl* other, LinkTable& table);

  // -- Print pieces
  // "{id_<identifier>}".
  void printIdentity(std::ostream& out) const;
  // "(<type>)" for each built-in entry of the type list, last entry first.
  void printTypePrefix(std::ostream& out) const;
  // A leaf operand inline with its type prefix, any other by identifier.
  static void printOperandRef(std::ostream& out, const ExpressionImpl* operand);
  // The print of every operand that is not printed inline, in order; an
  // operand already printed in the same outermost print is left out (its
  // users' lines name it by identifier).
  void printOperands(std::ostream& out) const;
  // A line break and the block-stack indentation.
  static void printLineHead(std::ostream& out);

 protected:
  // Gives the copy this node's type list; returns the copy.
  ExpressionImpl* withTypesCopied(ExpressionImpl* copy) const;

 private:
  friend class ExprWithOperandsImpl;
  ExpressionImpl(NodeKind kind, bool keepsOperands);

  // The list of a node that keeps operands (not checked here).
  inline OperandList& ownOperands();
  inline const OperandList& ownOperands() const;
  // What a leaf answers with (made before any node, as it is constant).
  static OperandList noOperands_;

  TypeList types_;
};

// An expression node that keeps operands: every kind but the leaves'.
// Leaves (variables, nops, constants, constant vectors, index triples) are
// the most numerous nodes, so they do without the list's cells.
class ExprWithOperandsImpl : public ExpressionImpl {
 public:
  // A node of the kind with `operandCount` null operands. A leaf kind
  // raises std::logic_error. Operands are never owned.
  ExprWithOperandsImpl(NodeKind kind, std::size_t operandCount);

  // The list itself, for walks that know the node keeps one.
  OperandList& operands() { return operands_; }

 private:
  friend class ExpressionImpl;
  OperandList operands_;
};

OperandList& ExpressionImpl::ownOperands() { return static_cast<ExprWithOperandsImpl*>(this)->operands_; }
const OperandList& ExpressionImpl::ownOperands() const {
  return static_cast<const ExprWithOperandsImpl*>(this)->operands_;
}


// Gives the second node the math mode of the first (defaults included).
void copyMathMode(const ExpressionImpl* from, const ExpressionImpl* to);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_EXPRESSION_IMPL_H
