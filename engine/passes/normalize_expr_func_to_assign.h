// NormalizeExprFuncToAssign: the pass, early in every pipeline, that makes
// the writes of a call through its output arguments explicit. For a call of
// a function with a registered interface (engine/blocks/interface_registry.h)
// each output argument v gets the pair F = call; v = F, where F is the value
// the call writes through that argument (ExprFuncVarImpl), so that SSA,
// slicing and comparison see the write as an ordinary definition. The
// removal of zero assignments that closes the model's initialisation
// pipeline is NormZeroAssign (norm_zero_assign.h).
#ifndef DORVA_ENGINE_PASSES_NORMALIZE_EXPR_FUNC_TO_ASSIGN_H
#define DORVA_ENGINE_PASSES_NORMALIZE_EXPR_FUNC_TO_ASSIGN_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/ir/tree_walks.h"
#include "engine/transform/transform.h"

namespace DVIR {

class ExpressionImpl;
class StatCompImpl;
class StatementImpl;
class SymbolTable;

class NormalizeExprFuncToAssign : public Transform {
 public:
  // root: the function body rewritten in place; scope: the function's
  // table, which says what the output arguments name. Neither is owned;
  // both must outlive the pass.
  NormalizeExprFuncToAssign(StatementImpl* root, SymbolTable* scope, TagHandler* handler);

  // Prints the root.
  void print(std::ostream& out) const override;
  // Every statement that holds a call (through assignments, operators and
  // casts; a call of a function without a registered interface anywhere)
  // is visited in pre-order: an assignment becomes a compound of the
  // expansions of the calls on its right-hand side followed by itself; a
  // call statement becomes its expansion when the call writes something;
  // the test of an if becomes a compound of the calls without an interface
  // in it followed by itself. A call statement that the code reader placed
  // before the assignment using its value, which holds a copy of the call
  // over the same argument nodes, is one evaluation with that copy: it
  // goes, and the copy is expanded. A call
  // statement left as it is (a call that writes nothing) inside an if branch
  // or a loop body is then marked with the controls it runs under
  // (ExprFuncImpl::getControls), which its slice carries. Raises
  // ERROR_UNSUPPORTED_STAT_EXPR, naming the callee, the argument and where
  // the call comes from, for an output argument that names no variable.
  void run() override;

  // Appends the expansion of the call to the compound: the call as a
  // statement of its own, so that it is sliced and compared as a call
  // wherever its values go (also where its value lands in a local that
  // nothing reads), then, when the callee's registered interface has as
  // many arguments as the call, the write pair of every output argument.
  void expandCall(ExpressionImpl* call, StatCompImpl* writes);

 private:
  // Appends the cells of the statements under the root that hold a call
  // (in pre-order) and answers the kinds of every node under the root, the
  // root included, found by the same walk.
  NodeKindSet collectCallCellsNotingKinds(std::vector<StatementImpl**>& cells) const;
  // Marks the call statements under the statement with their controls:
  // `enclosing` holds the controls of the branches around it, outermost
  // first.
  void markControlledCalls(StatementImpl* statement, std::vector<ExpressionImpl*>& enclosing);
  // Marks the statements as run under a new control of the condition and
  // branch.
  void markUnder(ExpressionImpl* condition, std::int32_t branch, std::initializer_list<StatementImpl*> statements,
                 std::vector<ExpressionImpl*>& enclosing);
  // What receives output argument i of the call, as the argument is written.
  ExpressionImpl* receiverOf(ExpressionImpl* call, std::size_t position);
  void tagFrom(ExpressionImpl* node, ExpressionImpl* source);

  StatementImpl* root_;
  SymbolTable* scope_;
};

// A new factory-owned pass (null when creation fails).
NormalizeExprFuncToAssign* makeNormalizeExprFuncToAssign(StatementImpl* root, SymbolTable* scope,
                                                         TagHandler* handler);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_NORMALIZE_EXPR_FUNC_TO_ASSIGN_H
