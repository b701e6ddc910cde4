/*
 * Works out the types of IR expressions from the declarations in the current scope and, from
 * these, which call arguments a callee could write through. A call's operands go through
 * mayBeAddress, which asks accessType, which in turn recurses through members and elements down to
 * a declared name. A type that cannot be found is null and counts as a possible address. The const
 * parameters are a table in the inspection context: unless noteReadOnlyParameters has run for a
 * function type, every possible address passed to it counts as writable.
 */
#include "engine/codereader/access_types.h"

#include <map>
#include <utility>

#include "engine/codereader/translate_unit.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/inspection_context.h"
#include "engine/ir/symbol_table.h"

namespace DVIR {
namespace {

// Which parameters of each function type met point to const.
struct ReadOnlyParameters : InspectionContext::Part {
  // Keyed by the type object's address, not its name or shape, so an entry is found only through
  // the very object it was noted for.
  std::map<const FunctionType*, std::vector<bool>> byFunction;
};

std::map<const FunctionType*, std::vector<bool>>& readOnlyParameters() {
  return inspectionContext().part<ReadOnlyParameters>().byFunction;
}

// Typedef chains are short; the bound only guards against a name that
// names itself through others.
constexpr int kNameSteps = 32;

// Serves variables, functions and type names alike. Null means no scope, no entry, or an entry
// that is not a type.
TObject* declaredType(const std::string& name) {
  SymbolTable* scope = currentDeclarationScope();
  if (scope == nullptr) return nullptr;
  return dynamic_cast<TObject*>(scope->lookup(name));
}

// The element of an array or the pointee of a pointer; null for others.
TObject* elementType(TObject* type) {
  if (type == nullptr) return nullptr;
  if (type->isArray()) return resolvedType(static_cast<ArrayType*>(type)->getElementType());
  if (type->isPointer()) return resolvedType(static_cast<PointerType*>(type)->getPointeeType());
  return nullptr;
}

AggregateType* asAggregate(TObject* type) {
  return type != nullptr && type->isAggregate() ? static_cast<AggregateType*>(type) : nullptr;
}

// Null and unknown types answer true, because a wrong no would hide a write made through the
// argument.
bool mayHoldAddress(TObject* type) {
  return type == nullptr || type->isPointer() || type->isArray() || type->isFunction() || type->isUnknown();
}

}  // namespace

TObject* resolvedType(TObject* type) {
  for (int step = 0; type != nullptr && type->isNamed() && step < kNameSteps; ++step) {
    auto* named = static_cast<NamedType*>(type);
    // A named type without an underlying type is looked up by its name in the current scope.
    type = named->getUnderlyingType() != nullptr ? named->getUnderlyingType() : declaredType(named->getName());
  }
  // Still named after the last step means the chain did not end within the bound, which is treated
  // as unresolved.
  return type != nullptr && type->isNamed() ? nullptr : type;
}

AggregateType* accessedAggregate(ExpressionImpl* access) {
  if (access == nullptr || access->getOperandCount() == 0) return nullptr;
  TObject* object = accessType(access->getOperand(0));
  // For p->x the object is p, so the aggregate is what p points to; for s.x it is the type of s
  // itself.
  if (access->getKind() == Kind::Arrow) object = elementType(object);
  return asAggregate(object);
}

TObject* accessType(ExpressionImpl* expression) {
  if (expression == nullptr) return nullptr;
  switch (expression->getKind()) {
    case Kind::Var:
      return resolvedType(declaredType(static_cast<ExprVarImpl*>(expression)->getName()));
    case Kind::Dot:
    case Kind::Arrow: {
      AggregateType* aggregate = accessedAggregate(expression);
      if (aggregate == nullptr) return nullptr;
      const std::string field = static_cast<ExprMemberAccessImpl*>(expression)->getFieldName();
      if (aggregate->getMembers().findDeclaration(field) == nullptr) return nullptr;
      return resolvedType(aggregate->findMemberType(field));
    }
    case Kind::Subscript:
    case Kind::Deref:
      // With int a[2][3], a[i] gives int[3] and a[i][j] gives int. For *(p + 1) the operand is a
      // sum, which has no type here, so the result is null even where p is declared.
      return elementType(accessType(expression->getOperand(0)));
    case Kind::Cast:
      return resolvedType(expression->getType());
    default:
      return nullptr;
  }
}

bool mayBeAddress(ExpressionImpl* expression) {
  if (expression == nullptr) return false;
  switch (expression->getKind()) {
    case Kind::AddressOf:
    case Kind::Nop:
      return true;
    case Kind::Const:
    case Kind::ConstVector:
    case Kind::BZFunc:
      return false;
    case Kind::Var:
    case Kind::Dot:
    case Kind::Arrow:
    case Kind::Subscript:
    case Kind::Deref:
    case Kind::Cast:
      return mayHoldAddress(accessType(expression));
    case Kind::Add:
    case Kind::Sub:
      // Either side may be the pointer, as in p + 1 or 1 + p.
      return mayBeAddress(expression->getOperand(0)) || mayBeAddress(expression->getOperand(1));
    case Kind::Cond:
      // Operand 0 is the condition, whose value is never the result.
      return mayBeAddress(expression->getOperand(1)) || mayBeAddress(expression->getOperand(2));
    case Kind::Assign:
      return mayBeAddress(expression->getOperand(0));
    case Kind::Func: {
      TObject* callee = declaredType(static_cast<ExprFuncImpl*>(expression)->getCalleeName());
      // Without a function declaration the return type is unknown, so the result counts as a
      // possible address.
      if (callee == nullptr || !callee->isFunction()) return true;
      return mayHoldAddress(resolvedType(static_cast<FunctionType*>(callee)->getReturnType()));
    }
    default:
      return false;
  }
}

void noteReadOnlyParameters(const FunctionType* function, std::vector<bool> readOnly) {
  readOnlyParameters()[function] = std::move(readOnly);
}

// The table does not own its keys, so an entry left over could match a different type later
// allocated at the same address.
void forgetReadOnlyParameters() { readOnlyParameters().clear(); }

std::vector<ExpressionImpl*> writableArguments(ExpressionImpl* call) {
  std::vector<ExpressionImpl*> writable;
  if (call == nullptr || (call->getKind() != Kind::Func && call->getKind() != Kind::BZFunc)) return writable;
  const std::vector<bool>* readOnly = nullptr;
  const std::string callee = call->getKind() == Kind::Func ? static_cast<ExprFuncImpl*>(call)->getCalleeName()
                                                           : static_cast<ExprBZFuncImpl*>(call)->getName();
  if (auto* declared = dynamic_cast<FunctionType*>(declaredType(callee))) {
    const auto& byFunction = readOnlyParameters();
    const auto found = byFunction.find(declared);
    if (found != byFunction.end()) readOnly = &found->second;
  }
  for (std::size_t i = 0; i < call->getOperandCount(); ++i) {
    // With flags {true, false} and three pointer arguments, the first is left out, the second is
    // writable by its flag, and the third because it lies past the flags.
    const bool pointsToConst = readOnly != nullptr && i < readOnly->size() && (*readOnly)[i];
    if (!pointsToConst && mayBeAddress(call->getOperand(i))) writable.push_back(call->getOperand(i));
  }
  return writable;
}

// Unlike writableArguments, this ignores const: a pointer passed to a const double* parameter
// counts here but is not writable there.
bool receivesAddress(ExpressionImpl* call) {
  if (call == nullptr || (call->getKind() != Kind::Func && call->getKind() != Kind::BZFunc)) return false;
  for (std::size_t i = 0; i < call->getOperandCount(); ++i) {
    if (mayBeAddress(call->getOperand(i))) return true;
  }
  return false;
}

}  // namespace DVIR
