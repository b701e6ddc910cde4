// Leaf expressions: variables (temporaries name themselves), the nop that
// stands for a missing port or parameter, numeric constants and constant
// vectors. All numbers in the IR are doubles; the type says how to read them.
#ifndef DORVA_ENGINE_IR_EXPR_LEAF_H
#define DORVA_ENGINE_IR_EXPR_LEAF_H

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ir/expression_impl.h"
#include "engine/ir/interned_name.h"

namespace DVIR {

// A named variable. Made with an empty name it names itself
// "<identifier>_temp".
class ExprVarImpl : public ExpressionImpl {
 public:
  explicit ExprVarImpl(const std::string& name);
  // A variable of the name another variable holds.
  explicit ExprVarImpl(const NameRef& name);

  const std::string& getName() const { return name_.text(); }
  const NameRef& getNameRef() const { return name_; }

  // "<name>{id_<id>}".
  void print(std::ostream& out) const override;
  // The type the scope (or a parent) declares for the name, else "unknown".
  void inferType(SymbolTable* scope) override;
  ExpressionImpl* clone() const override;
  // Equal names.
  bool sameAttributes(const ExpressionImpl* other) const override;

 private:
  // Shared with every variable of the name, as is the memo of the name's
  // last type lookup.
  NameRef name_;
};

// Nothing: prints "_nop_" and is typed "unknown".
class ExprNopImpl : public ExpressionImpl {
 public:
  ExprNopImpl();

  void print(std::ostream& out) const override;
  void inferType(SymbolTable* scope) override;
  // A new nop; the type list is not copied.
  ExpressionImpl* clone() const override;
};

class ExprConstImpl : public ExpressionImpl {
 public:
  explicit ExprConstImpl(double value);

  double getValue() const { return value_; }

  // The value in fixed notation with a decimal point ("2.000000"), then the
  // identity; the stream's format flags are left as they were.
  void print(std::ostream& out) const override;
  // The set type stays; a null type becomes "unknown".
  void inferType(SymbolTable* scope) override;
  ExpressionImpl* clone() const override;
  // Values nearly equal under this node's type (nearlyEqualForType).
  bool sameAttributes(const ExpressionImpl* other) const override;

 private:
  double value_;
};

class ExprConstVectorImpl : public ExpressionImpl {
 public:
  explicit ExprConstVectorImpl(const std::vector<double>& values);

  const std::vector<double>& getValues() const { return values_; }
  // A new constant holding element i, typed with the vector's element type.
  ExprConstImpl* elementAt(std::size_t index) const;

  // "[" each value and " " "]" then the identity.
  void print(std::ostream& out) const override;
  void inferType(SymbolTable* scope) override;
  ExpressionImpl* clone() const override;
  // Same count and every pair nearly equal under the innermost element type.
  bool sameAttributes(const ExpressionImpl* other) const override;

 private:
  std::vector<double> values_;
};

// Creation functions; each returns a new factory-owned node.
ExprVarImpl* makeVar(const std::string& name);
// A variable of a name held already (never a temporary).
ExprVarImpl* makeVar(const NameRef& name);
ExprNopImpl* makeNop();
// A constant whose type is `type` without any inference.
ExprConstImpl* makeConst(double value, TObject* type);
ExprConstImpl* makeIntConst(std::int32_t value, TObject* type);
ExprConstVectorImpl* makeConstVector(const std::vector<double>& values, TObject* type);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_EXPR_LEAF_H
