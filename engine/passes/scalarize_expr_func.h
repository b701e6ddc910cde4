// ScalarizeExprFunc: the pass, in all four pipelines, that writes every call
// of a function with a registered interface (engine/blocks/interface_registry.h)
// over the values the function reads: the call is replaced by a copy whose
// arguments are the read-only ones (inputs and parameters) and the state the
// function keeps between calls (work-variable and block I/O arguments, read
// as well as written), each freed of casts that restate the parameter type
// and scalarised like a statement by a local Scalarize (scalarize.h). Output
// arguments are dropped; their writes, and those of the state arguments, are
// the assignments of NormalizeExprFuncToAssign.
#ifndef DORVA_ENGINE_PASSES_SCALARIZE_EXPR_FUNC_H
#define DORVA_ENGINE_PASSES_SCALARIZE_EXPR_FUNC_H

#include <cstdint>
#include <iosfwd>
#include <map>

#include "engine/ir/object.h"
#include "engine/transform/transform.h"

namespace DVIR {

class ExpressionImpl;
class LObject;
class ModelConfiguration;
class StatCompImpl;
class SymbolTable;
class TObject;

class ScalarizeExprFunc : public Transform {
 public:
  // A pass named "ScalarizeExprFunc" over the tree `root`; `table` types
  // the arguments; the configuration gives "RollThreshold". None is owned;
  // all outlive the pass.
  ScalarizeExprFunc(LObject* root, SymbolTable* table, ModelConfiguration* configuration, TagHandler* handler);

  // Prints the root.
  void print(std::ostream& out) const override;
  // Every slot holding a C function call under the root, children first.
  void run() override;

  // Replaces the call in the slot by its copy over the scalarised read-only
  // and state arguments. Nothing when the slot holds a copy this pass made, when no
  // interface is registered under the callee's name, or when the interface
  // has another number of arguments than the call. Raises
  // ERROR_MISSING_OPTION when a read-only argument needs "RollThreshold"
  // and the configuration lacks it.
  void scalarizeCall(ExpressionImpl** slot);
  // Appends to the call the expression of every expression statement under
  // the compound, in order, nested compounds entered.
  void appendScalarizedArguments(ExpressionImpl* call, StatCompImpl& arguments);

 private:
  // The argument as the function reads it: casts that restate the parameter
  // type removed, and for an array parameter the address of the array, or of
  // its element 0, taken as the array.
  ExpressionImpl* readValueOf(ExpressionImpl* argument, const TObject* parameterType) const;
  // Whether a cast to `castType` restates the parameter type: the same type,
  // or a pointer to the element type of an array parameter (a named pointee
  // seen as the type the table declares for its name).
  bool restatesParameter(const TObject* castType, const TObject* parameterType) const;
  // The state a work-variable or block I/O argument lets the function read:
  // what the argument's address points at (the operand of an address-of, or
  // the pointee of a pointer passed for a pointer parameter), else the
  // argument as passed (a state passed by value). The same place the
  // function's write of the argument goes to.
  ExpressionImpl* stateValueOf(ExpressionImpl* argument, const TObject* parameterType);
  // "RollThreshold", widened with its sign.
  std::uint64_t rollThreshold() const;

  LObject* root_;
  SymbolTable* table_;
  ModelConfiguration* configuration_;
  // Every call this pass made, under itself.
  std::map<const ExpressionImpl*, ExpressionImpl*, ObjectIdLess> results_;
};

// A new factory-owned pass (null when creation fails).
ScalarizeExprFunc* makeScalarizeExprFunc(LObject* root, SymbolTable* table, ModelConfiguration* configuration,
                                         TagHandler* handler);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_SCALARIZE_EXPR_FUNC_H
