/*
 * Rewrites calls of functions with a registered interface so that their operands become the
 * scalarised values the function takes in. run gathers the call slots and scalarizeCall builds a
 * copy of each call, choosing by argument position what to keep. Each kept argument is reduced by
 * readValueOf or stateValueOf, wrapped as a single statement in a temporary compound, run through
 * a local Scalarize and then appended to the copy. The slot is overwritten only after the last
 * argument, and results_ remembers the copies so that a second visit leaves them alone.
 */
#include "engine/passes/scalarize_expr_func.h"

#include <ostream>
#include <string>
#include <vector>

#include "engine/inspect/model_configuration.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/factory.h"
#include "engine/ir/ir_error.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/tree_walks.h"
#include "engine/passes/scalarize.h"
#include "engine/tags/tag_propagation.h"
#include "engine/transform/kept_for_next_step.h"
// The interface registry belongs to the model reader, which names the
// interfaces of the functions the calls reach.
#include "engine/blocks/bz_interface.h"
#include "engine/blocks/interface_registry.h"

namespace DVIR {

namespace {

// A subscript whose index is the constant element 0.
bool isFirstElement(const ExpressionImpl* subscript) {
  // Both parts matter: a range of four elements starting at 0 has the right start but count 4, and
  // fails.
  const IndexRange range = constantIndexRange(subscript->getOperand(1));
  return range.valid && range.start == 0 && range.count == 1;
}

}  // namespace

ScalarizeExprFunc::ScalarizeExprFunc(LObject* root, SymbolTable* table, ModelConfiguration* configuration,
                                     TagHandler* handler)
    : Transform("ScalarizeExprFunc", handler), root_(root), table_(table), configuration_(configuration) {}

void ScalarizeExprFunc::print(std::ostream& out) const { printObject(out, root_); }

void ScalarizeExprFunc::run() {
  // Only calls are scalarized: none under the root, as the step before
  // found, leaves nothing to do.
  if (keptKindsRuleOut(root_, Kind::Func)) return;
  std::vector<ExpressionImpl**> slots;
  // Slots are collected rather than nodes because a call is replaced through the pointer that
  // holds it. In f(g(x)) the slot of g comes first, so f already finds the rewritten g among its
  // operands.
  collectExprSlotsIf(root_, slots, [](const LObject* node) { return node->getKind() == Kind::Func; });
  for (ExpressionImpl** slot : slots) scalarizeCall(slot);
}

void ScalarizeExprFunc::scalarizeCall(ExpressionImpl** slot) {
  ExpressionImpl* call = *slot;
  // The operands of a finished copy no longer line up with the interface's argument positions, so
  // handling it again would match values with the wrong parameters.
  if (call == nullptr || call->getKind() != Kind::Func || results_.count(call) != 0) return;
  const std::string name = static_cast<ExprFuncImpl*>(call)->getCalleeName();
  if (!isInterfaceRegistered(name)) return;
  const BZInterface* interface = getRegisteredInterface(name);
  // Equal counts are required because the loop below uses the operand position as the index into
  // the interface.
  if (interface == nullptr || interface->getArgumentCount() != call->getOperandCount()) return;

  // The clone supplies everything but the operands; they are cleared and only the kept ones come
  // back. With a read-only scalar u, an output y and a work variable dw, f(u, &y, &dw) becomes
  // f(u, dw).
  ExpressionImpl* copy = call->clone();
  copyTags(copy, getTagHandler(), getName(), call);
  copy->getOperands().clear();
  for (std::size_t i = 0; i < call->getOperandCount(); ++i) {
    ExpressionImpl* read = nullptr;
    if (isRegisteredArgumentReadOnly(name, i)) {
      read = readValueOf(call->getOperand(i), interface->getArgumentType(i));
    } else if (interface->isDWorkArgument(i) || interface->isBlockIOArgument(i)) {
      read = stateValueOf(call->getOperand(i), interface->getArgumentType(i));
    } else {
      continue;
    }
    // The compound exists only to give Scalarize a statement tree to rewrite. One argument may
    // come back as several operands: a three-element array that is unrolled adds three.
    StatCompImpl argument;
    argument.append(makeStatExpr(read));
    // The threshold is read per kept argument, so a call whose arguments are all dropped does not
    // touch the configuration.
    Scalarize scalarize(&argument, table_, rollThreshold(), getTagHandler());
    scalarize.run();
    appendScalarizedArguments(copy, argument);
  }
  *slot = copy;
  results_[copy] = copy;
}

void ScalarizeExprFunc::appendScalarizedArguments(ExpressionImpl* call, StatCompImpl& arguments) {
  // Scalarize may have replaced the single statement by a nested compound, hence the search
  // through the whole tree. An argument that scalarised into nothing adds no operand.
  std::vector<LObject*> statements;
  collectNodesIf(&arguments, statements, [](const LObject* node) { return node->getKind() == Kind::StatExpr; });
  for (LObject* statement : statements) call->appendOperand(static_cast<StatExprImpl*>(statement)->getExpression());
}

// For a parameter double[4], (double*)&u[0] first loses its cast, since double is the element
// type, and then becomes u. With &u[2] the cast goes too, but the address stays.
ExpressionImpl* ScalarizeExprFunc::readValueOf(ExpressionImpl* argument, const TObject* parameterType) const {
  while (argument != nullptr && argument->getKind() == Kind::Cast &&
         restatesParameter(argument->getType(), parameterType)) {
    argument = argument->getOperand(0);
  }
  if (parameterType == nullptr || !parameterType->isArray() || argument == nullptr ||
      argument->getKind() != Kind::AddressOf) {
    return argument;
  }
  // &x passes the array x, and so does &x[0]; the address of a later or an
  // unknown element stays as written, since it passes the array from there.
  ExpressionImpl* addressed = argument->getOperand(0);
  if (addressed == nullptr || addressed->getKind() != Kind::Subscript) return addressed;
  return isFirstElement(addressed) ? addressed->getOperand(0) : argument;
}

ExpressionImpl* ScalarizeExprFunc::stateValueOf(ExpressionImpl* argument, const TObject* parameterType) {
  // Casts and whole-array addresses are already gone after this call, so an address-of that
  // remains is undone by taking its operand, and a pointer p passed for a pointer parameter
  // becomes *p.
  ExpressionImpl* read = readValueOf(argument, parameterType);
  if (read == nullptr) return read;
  if (read->getKind() == Kind::AddressOf) return read->getOperand(0);
  const TObject* type = read->typeAfterInference(table_);
  if (type == nullptr || !type->isPointer() || parameterType == nullptr || !parameterType->isPointer()) return read;
  ExpressionImpl* pointee = makeDeref(read);
  // The dereference is a new node, so it takes its tags from the pointer it was built from.
  copyTagsFromMany(pointee, getTagHandler(), getName(), read);
  return pointee;
}

bool ScalarizeExprFunc::restatesParameter(const TObject* castType, const TObject* parameterType) const {
  if (castType == nullptr || parameterType == nullptr) return false;
  if (castType->equals(parameterType)) return true;
  if (!castType->isPointer() || !parameterType->isArray()) return false;
  const TObject* pointee = static_cast<const PointerType*>(castType)->getPointeeType();
  // Only a named pointee is resolved, and only one step through the table. If the name is declared
  // as something other than a type, the dynamic_cast gives null and the cast is kept.
  if (pointee != nullptr && pointee->isNamed() && table_ != nullptr) {
    const std::string typeName = static_cast<const NamedType*>(pointee)->getName();
    if (table_->contains(typeName)) pointee = dynamic_cast<const TObject*>(table_->lookup(typeName));
  }
  return pointee != nullptr && pointee->equals(static_cast<const ArrayType*>(parameterType)->getElementType());
}

std::uint64_t ScalarizeExprFunc::rollThreshold() const {
  if (configuration_ == nullptr) raiseIrMessage(IrMessage::Internal, "ScalarizeExprFunc has no model configuration");
  const std::int32_t threshold = configuration_->requireOption("RollThreshold")->getIntValue();
  // Widening through the signed type turns -1 into 18446744073709551615, a threshold no real
  // element count reaches.
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(threshold));
}

ScalarizeExprFunc* makeScalarizeExprFunc(LObject* root, SymbolTable* table, ModelConfiguration* configuration,
                                         TagHandler* handler) {
  return Factory::instance()->create<ScalarizeExprFunc>(root, table, configuration, handler);
}

}  // namespace DVIR
