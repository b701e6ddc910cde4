// The value handle through which model blocks and lowering passes write
// their statements as ordinary-looking arithmetic: operators on handles make
// new nodes, assigning to a handle appends an assignment statement to the
// statement on top of the block stack (block_stack.h), and beginIf/endIf,
// beginFor/endFor open and close structured statements.
//
// Handles are values; every handle (each copy and operator result too)
// takes a new identifier after the node it wraps has been made. A handle
// does not own its node (the factory does) and does not check it: a handle
// on null makes nodes with null operands.
#ifndef DORVA_ENGINE_IR_EXPRESSION_HANDLE_H
#define DORVA_ENGINE_IR_EXPRESSION_HANDLE_H

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ir/object.h"

namespace DVIR {

class BuildInType;
class ExpressionImpl;
class FIELD;
class SymbolTable;
class TObject;

class Expression : public Object {
 public:
  // Wraps an existing node.
  explicit Expression(ExpressionImpl* node);
  // A new temporary ("<identifier>_temp") declared with the type in the
  // scope.
  Expression(BuildInType* type, SymbolTable* scope);
  // The same node under a new identifier.
  Expression(const Expression& other);
  // A call of the C function with the handles' nodes as arguments, appended
  // as a statement to the block-stack top (which must exist).
  Expression(const std::string& name, const std::vector<Expression>& arguments);
  // A call of a model or helper function with one or two arguments; nothing
  // is emitted.
  Expression(const std::string& name, const Expression& argument);
  Expression(const std::string& name, const Expression& first, const Expression& second);
  // The bus member that the dotted path names: each piece is found by name
  // in the FIELD tree of the bus (engine/blocks/field.h) and selects the
  // member of the same position in the structure type, starting from base,
  // whose type is type. An empty path gives the base's node. Defined with
  // FIELD in the model reader; raises std::out_of_range for a position
  // beyond a structure's members and std::invalid_argument for a path that
  // leaves the tree or the structures.
  Expression(const Expression& base, TObject* type, const std::vector<FIELD*>& fields, const std::string& path);

  // Emits "this = value" to the block-stack top (which must exist) and
  // answers a handle on the assignment; this handle keeps its own node.
  Expression operator=(const Expression& value);

  ExpressionImpl* getNode() const { return node_; }
  // A handle on the node's clone.
  Expression clone() const;
  // node.field.
  Expression dot(const std::string& field) const;
  // node[index], the index a uint32 constant (so the subscript carries the
  // triple (index, 1, 1)).
  Expression operator[](std::int32_t index) const;

  // "(Expr <identifier>)".
  void print(std::ostream& out) const override;

 private:
  ExpressionImpl* node_;
};

Expression operator+(const Expression& a, const Expression& b);
Expression operator-(const Expression& a, const Expression& b);
Expression operator*(const Expression& a, const Expression& b);
Expression operator/(const Expression& a, const Expression& b);
Expression operator==(const Expression& a, const Expression& b);
Expression operator!=(const Expression& a, const Expression& b);
Expression operator>=(const Expression& a, const Expression& b);
Expression operator>(const Expression& a, const Expression& b);
Expression operator<=(const Expression& a, const Expression& b);
Expression operator<(const Expression& a, const Expression& b);
// Both sides are always built: these are node makers, not C's short circuit.
Expression operator&&(const Expression& a, const Expression& b);
Expression operator||(const Expression& a, const Expression& b);
Expression operator&(const Expression& a, const Expression& b);
Expression operator|(const Expression& a, const Expression& b);
Expression operator^(const Expression& a, const Expression& b);
Expression operator-(const Expression& a);
Expression operator!(const Expression& a);
// Dereference and address-of nodes (use std::addressof for the handle's
// own address).
Expression operator*(const Expression& a);
Expression operator&(const Expression& a);

Expression abs(const Expression& a);
Expression cast(TObject* type, const Expression& a);
Expression constant(double value, TObject* type);
// "bz_switch"(a, b, c).
Expression modelSwitch(const Expression& a, const Expression& b, const Expression& c);

// Structured statements on the block stack.
void beginIf(const Expression& condition);
void beginElseIf(const Expression& condition);
void beginElse();
void endIf();
void beginFor(const Expression& init, const Expression& condition, const Expression& step);
void endFor();

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_EXPRESSION_HANDLE_H
