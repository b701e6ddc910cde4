// The start-up state of the model's initialize function (bz_model.h): the
// zero that every block signal member it is given holds before its
// statements run. The zero slices are left out of what the code must write
// (NormZeroAssign) and compared where the code writes such a member. (The
// states are not given such zeros: what the initialize function reads of
// them, the instance data a referenced model's initialize is given, would
// then differ from the code's, which leaves them to zeroed memory.)
#include <cstddef>
#include <string>
#include <vector>

#include "engine/blocks/bz_block.h"
#include "engine/blocks/bz_interface.h"
#include "engine/blocks/bz_model_interface.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/model/bz_model.h"
#include "engine/tags/tag_handler.h"

namespace DVIR {

namespace {

// The zero assignments one member may become: an array of structures beyond
// it keeps no start-up zero (the code's writes there then fail as unexpected).
constexpr std::size_t kMaxZeros = 65536;

// Typedef names followed through the interface's types; null when one is
// not known.
TObject* plainType(TObject* type, const BZInterface& interface) {
  for (int step = 0; type != nullptr && type->isNamed() && step < 32; ++step) {
    auto* named = static_cast<NamedType*>(type);
    type = named->getUnderlyingType() != nullptr ? named->getUnderlyingType() : interface.findType(named->getName());
  }
  return type != nullptr && type->isNamed() ? nullptr : type;
}

// The type of a member access on an argument of the interface
// (`localDW->X`).
TObject* memberTypeOf(const ExpressionImpl* field, const SymbolTable& arguments, const BZInterface& interface) {
  const auto* access = dynamic_cast<const ExprMemberAccessImpl*>(field);
  const auto* base = access == nullptr ? nullptr : dynamic_cast<const ExprVarImpl*>(access->getOperand(0));
  if (base == nullptr) return nullptr;
  TObject* argument = plainType(dynamic_cast<TObject*>(arguments.lookup(base->getName())), interface);
  if (argument != nullptr && argument->isPointer()) {
    argument = plainType(static_cast<PointerType*>(argument)->getPointeeType(), interface);
  }
  if (argument == nullptr || !argument->isAggregate()) return nullptr;
  const auto* aggregate = static_cast<AggregateType*>(argument);
  if (aggregate->getMembers().findDeclaration(access->getFieldName()) == nullptr) return nullptr;
  return aggregate->findMemberType(access->getFieldName());
}

std::size_t arrayCount(const TObject* type) {
  const ExpressionImpl* dimension = static_cast<const ArrayType*>(type)->getDimension();
  if (dimension == nullptr || dimension->getKind() != Kind::Const) return 0;
  const double value = static_cast<const ExprConstImpl*>(dimension)->getValue();
  return value >= 1 && value <= static_cast<double>(kMaxZeros) ? static_cast<std::size_t>(value) : 0;
}

// A copy of the access for one statement of its own.
ExpressionImpl* copied(ExpressionImpl* node) {
  ExpressionImpl* copy = node->clone();
  for (std::size_t i = 0; i < node->getOperandCount(); ++i) {
    if (ExpressionImpl* operand = node->getOperand(i)) copy->setOperand(i, copied(operand));
  }
  return copy;
}

bool isZeroableScalar(const TObject* type) {
  return type != nullptr && type->isBuildIn() && !type->isVoid() && !type->isUnknown();
}

// Appends `target = 0` for every scalar of the target: an array of scalars
// at once, the members of a struct and the elements of an array of structs
// one by one. False, with `zeros` as it was, for a type with parts of no
// known type (a pointer, an enumeration) or beyond the bound.
bool appendZeros(ExpressionImpl* target, TObject* type, const BZInterface& interface,
                 std::vector<ExpressionImpl*>& zeros) {
  type = plainType(type, interface);
  if (type == nullptr || zeros.size() >= kMaxZeros) return false;
  if (isZeroableScalar(type)) {
    zeros.push_back(makeAssign(copied(target), makeConst(0, type)));
    return true;
  }
  if (type->isArray()) {
    TObject* element = plainType(static_cast<ArrayType*>(type)->getElementType(), interface);
    const std::size_t count = arrayCount(type);
    if (count == 0) return false;
    if (isZeroableScalar(element)) {
      zeros.push_back(makeAssign(copied(target), makeConst(0, element)));
      return true;
    }
    for (std::size_t i = 0; i < count; ++i) {
      ExpressionImpl* index = makeConst(static_cast<double>(i), builtInTypeFor(BuiltIn::Int32));
      if (!appendZeros(makeSubscript(target, index), element, interface, zeros)) return false;
    }
    return true;
  }
  if (!type->isAggregate() || static_cast<AggregateType*>(type)->isUnion()) return false;
  const auto& aggregate = *static_cast<AggregateType*>(type);
  for (std::size_t i = 0; i < aggregate.getMembers().getDeclarations().size(); ++i) {
    if (aggregate.isBitField(aggregate.getMemberName(i))) return false;
    if (!appendZeros(makeDot(target, aggregate.getMemberName(i)), aggregate.getMemberType(i), interface, zeros)) {
      return false;
    }
  }
  return true;
}

}  // namespace

void BZModel::zeroAtStartUp() {
  if (!initializeTakesBlockSignals()) return;
  BZModelInterface* interface = initializeInterface_;
  StatCompImpl* zeroes = makeStatComp();
  for (BZBlock* block : blocks_) {
    std::vector<ExpressionImpl*> zeros;
    for (ExpressionImpl* field : signalFieldExpressions(block->getKtxName(), interface)) {
      std::vector<ExpressionImpl*> member;
      if (appendZeros(field, memberTypeOf(field, interface->blockIO(), *interface), *interface, member)) {
        zeros.insert(zeros.end(), member.begin(), member.end());
      }
    }
    if (zeros.empty()) continue;
    StatCompImpl* blockZeroes = makeStatComp();
    for (ExpressionImpl* zero : zeros) blockZeroes->append(makeStatExpr(zero));
    modelTagHandler()->tagBlockExpressions(blockZeroes, block);
    zeroes->append(blockZeroes);
  }
  initializeBody_.prepend(zeroes);
}

}  // namespace DVIR
