#include "engine/ir/expr_operators.h"

#include <cmath>
#include <ostream>

#include "engine/ir/builtin_type.h"
#include "engine/ir/constants.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/factory.h"
#include "engine/ir/link_table.h"
#include "engine/ir/math_mode.h"

namespace DVIR {

namespace {

TObject* builtIn(BuildInKind kind) { return builtInTypeFor(kind); }

void inferOperands(ExpressionImpl& node, SymbolTable* scope) {
  for (ExpressionImpl* operand : node.getOperands()) {
    if (operand != nullptr) inferOperandType(operand, scope);
  }
}

TObject* typeOf(const ExpressionImpl* node) { return node == nullptr ? nullptr : node->getType(); }

bool withinRange(const ExpressionImpl* value, const TObject* type) {
  if (!isConstantExpr(value)) return false;
  const double number = constantValue(value);
  return number >= minValueOf(type) && number <= maxValueOf(type);
}

// The folded value of a binary operator over two constants; false when the
// kind does not fold (shifts, bitwise kinds) or must not (division by zero).
bool foldBinary(NodeKind kind, double a, double b, bool integerOperands, double& result) {
  switch (kind) {
    case Kind::Add: result = a + b; return true;
    case Kind::Sub: result = a - b; return true;
    case Kind::Mul: result = a * b; return true;
    case Kind::Div:
      if (b == 0) return false;
      result = integerOperands ? std::trunc(a / b) : a / b;
      return true;
    case Kind::Equal: result = a == b ? 1 : 0; return true;
    case Kind::NotEqual: result = a == b ? 0 : 1; return true;
    case Kind::GreaterEqual: result = a >= b ? 1 : 0; return true;
    case Kind::Greater: result = a > b ? 1 : 0; return true;
    case Kind::LessEqual: result = a <= b ? 1 : 0; return true;
    case Kind::Less: result = a < b ? 1 : 0; return true;
    case Kind::LogicalAnd: result = (a == 0 || b == 0) ? 0 : 1; return true;
    case Kind::LogicalOr: result = (a == 0 && b == 0) ? 0 : 1; return true;
    default: return false;
  }
}

// Two operand pairs matched into the table; both pairs are always compared.
bool matchPair(ExpressionImpl* m0, ExpressionImpl* c0, ExpressionImpl* m1, ExpressionImpl* c1,
               LinkTable& table) {
  const bool first = m0->matchLinked(c0, table);
  const bool second = m1->matchLinked(c1, table);
  return first && second;
}

}  // namespace

// -- ExprBinaryImpl

ExprBinaryImpl::ExprBinaryImpl(ExpressionImpl* left, ExpressionImpl* right, NodeKind kind)
    : ExprWithOperandsImpl(kind, 2) {
  setOperand(0, left);
  setOperand(1, right);
}

bool ExprBinaryImpl::isEquality() const {
  return getKind() == Kind::Equal || getKind() == Kind::NotEqual;
}
bool ExprBinaryImpl::isOrdering() const {
  return getKind() >= Kind::GreaterEqual && getKind() <= Kind::Less;
}
bool ExprBinaryImpl::isCommutative() const {
  return getKind() == Kind::Add || getKind() == Kind::Mul;
}
bool ExprBinaryImpl::isBitwise() const {
  return getKind() >= Kind::BitAnd && getKind() <= Kind::BitOr;
}
bool ExprBinaryImpl::isLogical() const {
  return getKind() == Kind::LogicalAnd || getKind() == Kind::LogicalOr;
}

void ExprBinaryImpl::print(std::ostream& out) const {
  printOperands(out);
  printLineHead(out);
  out << id() << " := ";
  printTypePrefix(out);
  out << "(";
  printOperandRef(out, getOperand(0));
  out << " " << nodeKindName(this) << " ";
  printOperandRef(out, getOperand(1));
  out << ")";
}

void ExprBinaryImpl::inferType(SymbolTable* scope) {
  inferOperands(*this, scope);
  TObject* left = typeOf(getOperand(0));
  TObject* right = typeOf(getOperand(1));
  const bool booleanOperand =
      (left != nullptr && left->isBoolean()) || (right != nullptr && right->isBoolean());
  if (isLogical() || isOrdering() || isEquality() || (isBitwise() && booleanOperand)) {
    setType(builtIn(BuiltIn::Boolean));
  } else if (getKind() == Kind::ShiftLeft || getKind() == Kind::ShiftRight) {
    // A shift has the promoted type of the shifted operand alone.
    setType(promotedType(left));
  } else {
    setType(commonType(left, right));
  }
}

ExpressionImpl* ExprBinaryImpl::simplify() {
  ExpressionImpl* left = getOperand(0);
  ExpressionImpl* right = getOperand(1);
  if (!isConstantExpr(left) || !isConstantExpr(right)) return this;
  const double a = constantValue(left);
  const double b = constantValue(right);
  const bool integerOperands = isIntegerType(left->getType()) && isIntegerType(right->getType());
  double result = 0;
  if (!foldBinary(getKind(), a, b, integerOperands, result)) return this;
  TObject* resultType = left->getType();
  if (getKind() == Kind::Add || getKind() == Kind::Sub || getKind() == Kind::Mul) {
    // The sum, difference or product has the operation's (promoted) type;
    // a saturating one is clamped to its operands' type, where the block
    // that saturates stores it.
    if (isIntegerType(getType()) || isFloatingType(getType())) resultType = getType();
    result = isSaturationOn(this) ? saturateToType(result, left->getType()) : fitToType(result, getType(), false);
  }
  return makeConst(result, resultType);
}

ExpressionImpl* ExprBinaryImpl::clone() const {
  return withTypesCopied(makeBinary(getOperand(0), getOperand(1), getKind()));
}

bool ExprBinaryImpl::isEquivalent(ExpressionImpl* other, LinkTable& table) {
  ExpressionImpl* l0 = getOperand(0);
  ExpressionImpl* l1 = getOperand(1);
  ExpressionImpl* r0 = other == nullptr || other->getOperandCount() != 2 ? nullptr : other->getOperand(0);
  ExpressionImpl* r1 = r0 == nullptr ? nullptr : other->getOperand(1);
  if (l0 == nullptr || l1 == nullptr || r0 == nullptr || r1 == nullptr) {
    return ExpressionImpl::isEquivalent(other, table);
  }
  const bool straight = l0->getKind() == r0->getKind() && l1->getKind() == r1->getKind();
  const bool crossed = l0->getKind() == r1->getKind() && l1->getKind() == r0->getKind();
  const bool bothCommutative =
      isCommutative() && other->isBinary() && static_cast<ExprBinaryImpl*>(other)->isCommutative();

  if (straight) {
    LinkTable straightLinks;
    if (matchPair(l0, r0, l1, r1, straightLinks)) {
      table.absorbLinked(straightLinks);
      return true;
    }
    if (bothCommutative && crossed) {
      LinkTable crossedLinks;
      if (matchPair(l0, r1, l1, r0, crossedLinks)) {
        table.absorbLinked(crossedLinks);
        return true;
      }
      table.mergeUnlinked(straightLinks);
      table.mergeUnlinked(crossedLinks);
      return false;
    }
    table.mergeUnlinked(straightLinks);
    table.mergeLinked(straightLinks);
    return false;
  }
  // Only an operator whose operands may swap is matched with its operands crossed: x - 1 is
  // not 1 - x.
  if (crossed && bothCommutative) {
    LinkTable crossedLinks;
    if (matchPair(l0, r1, l1, r0, crossedLinks)) {
      table.absorbLinked(crossedLinks);
      return true;
    }
    table.mergeUnlinked(crossedLinks);
    table.mergeLinked(crossedLinks);
    return false;
  }
  LinkTable links;
  if (ExpressionImpl::isEquivalent(other, links)) {
    table.absorbLinked(links);
    return true;
  }
  if (bothCommutative && matchPair(l0, r1, l1, r0, links)) {
    table.absorbLinked(links);
    return true;
  }
  table.mergeUnlinked(links);
  return false;
}

// -- ExprUnaryImpl

ExprUnaryImpl::ExprUnaryImpl(ExpressionImpl* operand, NodeKind kind) : ExprWithOperandsImpl(kind, 1) {
  setOperand(0, operand);
}

void ExprUnaryImpl::print(std::ostream& out) const {
  printOperands(out);
  printLineHead(out);
  out << id() << " := ";
  printTypePrefix(out);
  out << "( " << nodeKindName(this) << " ";
  printOperandRef(out, getOperand(0));
  out << ")";
}

void ExprUnaryImpl::inferType(SymbolTable* scope) {
  inferOperands(*this, scope);
  setType(getKind() == Kind::Not ? builtIn(BuiltIn::Boolean) : promotedType(typeOf(getOperand(0))));
}

ExpressionImpl* ExprUnaryImpl::simplify() {
  ExpressionImpl* operand = getOperand(0);
  if (getKind() != Kind::Not || !isConstantExpr(operand)) return this;
  return makeConst(constantValue(operand) == 0 ? 1 : 0, operand->getType());
}

ExpressionImpl* ExprUnaryImpl::clone() const {
  return withTypesCopied(Factory::instance()->createExprUnaryImpl(getOperand(0), getKind()));
}

// -- ExprAssignImpl

ExprAssignImpl::ExprAssignImpl(ExpressionImpl* target, ExpressionImpl* value)
    : ExprWithOperandsImpl(Kind::Assign, 2) {
  setOperand(0, target);
  setOperand(1, value);
}

void ExprAssignImpl::print(std::ostream& out) const {
  printOperands(out);
  printLineHead(out);
  printOperandRef(out, getOperand(0));
  out << " " << nodeKindName(this) << "." << id() << " ";
  printOperandRef(out, getOperand(1));
}

void ExprAssignImpl::inferType(SymbolTable* scope) {
  inferOperands(*this, scope);
  setType(typeOf(getOperand(0)));
}

ExpressionImpl* ExprAssignImpl::clone() const {
  return withTypesCopied(makeAssign(getOperand(0), getOperand(1)));
}

// -- ExprCastImpl

ExprCastImpl::ExprCastImpl(ExpressionImpl* operand, TObject* target)
    : ExprWithOperandsImpl(Kind::Cast, 1) {
  setOperand(0, operand);
  setType(target);
}

void ExprCastImpl::print(std::ostream& out) const {
  printOperands(out);
  printLineHead(out);
  out << id() << " := " << nodeKindName(this) << "(";
  printObject(out, getType());
  out << ", ";
  printOperandRef(out, getOperand(0));
  out << ")";
}

void ExprCastImpl::inferType(SymbolTable* scope) { inferOperands(*this, scope); }

ExpressionImpl* ExprCastImpl::simplify() {
  ExpressionImpl* operand = getOperand(0);
  if (!isConstantExpr(operand)) return this;
  const double value = constantValue(operand);
  const double fitted = fitToType(value, getType(), isSaturationOn(this));
  if (fitted == value) return this;
  return makeConst(fitted, getType());
}

ExpressionImpl* ExprCastImpl::clone() const {
  return withTypesCopied(makeCast(getOperand(0), getType()));
}

// -- ExprCondImpl

ExprCondImpl::ExprCondImpl(ExpressionImpl* condition, ExpressionImpl* thenValue,
                           ExpressionImpl* elseValue)
    : ExprWithOperandsImpl(Kind::Cond, 3) {
  setOperand(0, condition);
  setOperand(1, thenValue);
  setOperand(2, elseValue);
}

void ExprCondImpl::print(std::ostream& out) const {
  printOperands(out);
  printLineHead(out);
  out << id() << " := ";
  printOperandRef(out, getOperand(0));
  out << "? ";
  printOperandRef(out, getOperand(1));
  out << " : ";
  printOperandRef(out, getOperand(2));
}

void ExprCondImpl::inferType(SymbolTable* scope) {
  inferOperands(*this, scope);
  setType(choiceOfValueTypes(getOperand(1), getOperand(2)));
}

ExpressionImpl* ExprCondImpl::clone() const {
  return withTypesCopied(makeCond(getOperand(0), getOperand(1), getOperand(2)));
}

TObject* choiceOfValueTypes(const ExpressionImpl* a, const ExpressionImpl* b) {
  TObject* typeA = typeOf(a);
  TObject* typeB = typeOf(b);
  if (typeA == typeB && typeA != nullptr) return typeA;
  const bool sameSignedness = (isSignedIntegerType(typeA) && isSignedIntegerType(typeB)) ||
                              (isUnsignedIntegerType(typeA) && isUnsignedIntegerType(typeB));
  if (!sameSignedness) return builtIn(BuiltIn::Unknown);
  ConversionRank rankA(static_cast<const BuildInType*>(typeA));
  ConversionRank rankB(static_cast<const BuildInType*>(typeB));
  if (rankA.isLower(rankB)) return withinRange(b, typeA) ? typeA : typeB;
  return withinRange(a, typeB) ? typeB : typeA;
}

// -- Creation

ExprBinaryImpl* Factory::createExprBinaryImpl(ExpressionImpl* left, ExpressionImpl* right,
                                              NodeKind kind) {
  return create<ExprBinaryImpl>(left, right, kind);
}
ExprUnaryImpl* Factory::createExprUnaryImpl(ExpressionImpl* operand, NodeKind kind) {
  return create<ExprUnaryImpl>(operand, kind);
}
ExprAssignImpl* Factory::createExprAssignImpl(ExpressionImpl* target, ExpressionImpl* value) {
  return create<ExprAssignImpl>(target, value);
}
ExprCastImpl* Factory::createExprCastImpl(ExpressionImpl* operand, TObject* target) {
  return create<ExprCastImpl>(operand, target);
}
ExprCondImpl* Factory::createExprCondImpl(ExpressionImpl* condition, ExpressionImpl* thenValue,
                                          ExpressionImpl* elseValue) {
  return create<ExprCondImpl>(condition, thenValue, elseValue);
}

ExprBinaryImpl* makeBinary(ExpressionImpl* left, ExpressionImpl* right, NodeKind kind) {
  return Factory::instance()->createExprBinaryImpl(left, right, kind);
}
ExprBinaryImpl* makeEqual(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::Equal); }
ExprBinaryImpl* makeNotEqual(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::NotEqual); }
ExprBinaryImpl* makeGreaterEqual(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::GreaterEqual); }
ExprBinaryImpl* makeGreater(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::Greater); }
ExprBinaryImpl* makeLessEqual(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::LessEqual); }
ExprBinaryImpl* makeLess(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::Less); }
ExprBinaryImpl* makeAdd(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::Add); }
ExprBinaryImpl* makeSub(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::Sub); }
ExprBinaryImpl* makeMul(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::Mul); }
ExprBinaryImpl* makeDiv(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::Div); }
ExprBinaryImpl* makeShiftLeft(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::ShiftLeft); }
ExprBinaryImpl* makeShiftRight(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::ShiftRight); }
ExprBinaryImpl* makeBitAnd(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::BitAnd); }
ExprBinaryImpl* makeBitXor(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::BitXor); }
ExprBinaryImpl* makeBitOr(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::BitOr); }
ExprBinaryImpl* makeLogicalAnd(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::LogicalAnd); }
ExprBinaryImpl* makeLogicalOr(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::LogicalOr); }

ExprUnaryImpl* makeUnaryPlus(ExpressionImpl* operand) {
  return Factory::instance()->createExprUnaryImpl(operand, Kind::UnaryPlus);
}
ExprUnaryImpl* makeNegate(ExpressionImpl* operand) {
  return Factory::instance()->createExprUnaryImpl(operand, Kind::Negate);
}
ExprUnaryImpl* makeNot(ExpressionImpl* operand) {
  return Factory::instance()->createExprUnaryImpl(operand, Kind::Not);
}
ExprUnaryImpl* makeAbs(ExpressionImpl* operand) {
  return Factory::instance()->createExprUnaryImpl(operand, Kind::Abs);
}

ExprAssignImpl* makeAssign(ExpressionImpl* target, ExpressionImpl* value) {
  return Factory::instance()->createExprAssignImpl(target, value);
}
ExpressionImpl* withoutCasts(ExpressionImpl* expression) {
  while (expression != nullptr && expression->getKind() == Kind::Cast) expression = expression->getOperand(0);
  return expression;
}

ExprCastImpl* makeCast(ExpressionImpl* operand, TObject* target) {
  return Factory::instance()->createExprCastImpl(operand, target);
}
ExprCondImpl* makeCond(ExpressionImpl* condition, ExpressionImpl* thenValue,
                       ExpressionImpl* elseValue) {
  return Factory::instance()->createExprCondImpl(condition, thenValue, elseValue);
}

}  // namespace DVIR
