// Calls: of C functions (ExprFuncImpl), of the model's own and the
// generated code's helper functions (ExprBZFuncImpl, typed by the helper
// table and folded through the host's evaluator), and the value a call
// writes through one of its arguments (ExprFuncVarImpl). The arguments are
// the call's operands; the callee is held beside them.
//
// Two seams reach layers above the IR: the interface registry that types C
// calls, and the host evaluator that folds helper calls. Each is a hook the
// upper layer installs; without one, C calls are typed "unknown" and helper
// calls fold only through the local fallbacks.
#ifndef DORVA_ENGINE_IR_EXPR_CALL_H
#define DORVA_ENGINE_IR_EXPR_CALL_H

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ir/expression_impl.h"

namespace DVIR {

class ExprVarImpl;
class FunctionType;

using ArgumentList = std::vector<ExpressionImpl*>;

// -- Seams
// The result declarations of the function interface registered under the
// name (in order), or false when no interface is registered for it.
using InterfaceResultLookup =
    std::function<bool(const std::string& name, std::vector<TObject*>& resultTypes)>;
void setInterfaceResultLookup(InterfaceResultLookup lookup);

// Evaluates a call text such as "bz_min(3, 0.10000000000000001)" on the
// host ("dorva.internal.evalStr"); the result's elements, empty when the
// host yields none or the evaluation failed.
using HelperCallEvaluator = std::function<std::vector<double>(const std::string& callText)>;
void setHelperCallEvaluator(HelperCallEvaluator evaluator);

// The function type the scope (or a parent) declares under the name; null
// when the name is declared otherwise or not at all.
const FunctionType* declaredFunction(const SymbolTable* scope, const std::string& name);

// callee(arguments) of a C function.
class ExprFuncImpl : public ExprWithOperandsImpl {
 public:
  // The callee is not owned; each call usually has its own variable node.
  ExprFuncImpl(ExprVarImpl* callee, const ArgumentList& arguments);

  ExprVarImpl* getCallee() const { return callee_; }
  // The callee's name (empty when there is no callee variable).
  std::string getCalleeName() const;

  // The branches under which a call statement runs, innermost first: one
  // control node (ExprCtrlImpl) per enclosing if branch or loop body, kept
  // beside the operands (not owned). Empty for a call that runs once on
  // every path; the slice of the call carries them.
  const std::vector<ExpressionImpl*>& getControls() const { return controls_; }
  void setControls(std::vector<ExpressionImpl*> controls) { controls_ = std::move(controls); }

  void print(std::ostream& out) const override;
  // A function the scope declares (the code's headers): its declared return
  // type. Otherwise from the registered interface: one result declaration
  // gives its promoted type, none "unknown", several leave the type; an
  // unregistered name gives "unknown".
  void inferType(SymbolTable* scope) override;
  // A new call of the callee's name, with a new callee variable and the
  // same controls.
  ExpressionImpl* clone() const override;
  // Equal callee names.
  bool sameAttributes(const ExpressionImpl* other) const override;

 private:
  ExprVarImpl* callee_;
  std::vector<ExpressionImpl*> controls_;
};

// callee(arguments) of a model or helper function.
class ExprBZFuncImpl : public ExprWithOperandsImpl {
 public:
  ExprBZFuncImpl(ExpressionImpl* callee, const ArgumentList& arguments);

  ExpressionImpl* getCallee() const { return callee_; }
  // The callee variable's name; empty when the callee is not a variable.
  std::string getName() const;
  // Argument i (not checked against the count).
  ExpressionImpl* getArgument(std::size_t index) const { return getOperand(index); }
  void setArgument(std::size_t index, ExpressionImpl* argument) { setOperand(index, argument); }

  bool isModelFunction() const override { return true; }
  bool isMin() const { return getName() == "bz_min"; }
  bool isMax() const { return getName() == "bz_max"; }
  bool isSaturate() const { return getName() == "bz_saturate"; }
  bool isSwitch() const { return getName() == "bz_switch"; }
  bool isAsin() const { return getName() == "asin"; }
  bool isAcos() const { return getName() == "acos"; }

  // The helper table's result type for the name (an unlisted name is added
  // with "long double"); the type list plays no part.
  TObject* getType() const override;
  TObject* getResultType() const { return getType(); }

  // Printed in place, without a line head.
  void print(std::ostream& out) const override;
  // Types the arguments, then sets entry 0 to getType.
  void inferType(SymbolTable* scope) override;
  // With all arguments constant: a constant of the host's value, else of a
  // local fallback ("fabs", "fmod", "pow"), typed with getType; the call
  // itself when nothing folds (verbose: a warning for unknown names).
  ExpressionImpl* simplify() override;
  ExpressionImpl* clone() const override;
  bool sameAttributes(const ExpressionImpl* other) const override;

 private:
  ExpressionImpl* callee_;
};

// The value that a call writes through argument `position`: its one operand
// is the written expression (a variable, element or dereference); the call
// is kept beside the operands. When the written value is taken apart (an
// array into its elements, a structure into its members), each part keeps
// the access steps that select it from what the argument receives (its
// element, "[2]" or ".a"; empty for all of it), since propagation later
// puts the call itself in the operand.
class ExprFuncVarImpl : public ExprWithOperandsImpl {
 public:
  ExprFuncVarImpl(ExpressionImpl* written, std::uint64_t position, ExpressionImpl* call);

  ExpressionImpl* getWritten() const { return getOperand(0); }
  std::uint64_t getPosition() const { return position_; }
  ExpressionImpl* getCall() const { return call_; }
  const std::string& getElement() const { return element_; }

  // The operand is now a part of `whole` (the operand it replaced): a
  // subscript or member access over it. The element grows by the access
  // steps from `whole` to the operand; a part that is no such access over
  // `whole` makes its whole path the element.
  void recordElementOf(const ExpressionImpl* whole);

  // "(operand).pos_<position>", then the element.
  void print(std::ostream& out) const override;
  // The written expression's type, unless that is "unknown".
  void inferType(SymbolTable* scope) override;
  // Keeps the position, the call and the element.
  ExpressionImpl* clone() const override;
  // Equal positions and equal elements.
  bool sameAttributes(const ExpressionImpl* other) const override;

 private:
  std::uint64_t position_;
  ExpressionImpl* call_;
  std::string element_;
};

// Creation functions; each returns a new factory-owned node.
// A call whose callee is a new variable of the name.
ExprFuncImpl* makeFuncCall(const std::string& name, const ArgumentList& arguments);
ExprBZFuncImpl* makeBZFuncCall(const std::string& name, const ArgumentList& arguments);
// A call of a variable callee: a model-function call for a known helper
// name, else a C call. Any other callee gives a nop (verbose: a
// "TODO : to supported function (" line) and the arguments are dropped.
ExpressionImpl* makeCall(ExpressionImpl* callee, const ArgumentList& arguments);
ExprFuncVarImpl* makeFuncVar(ExpressionImpl* written, std::uint64_t position, ExpressionImpl* call);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_EXPR_CALL_H
