/*
 * Breaks statement expressions over structs and arrays into separate expressions for their members
 * and elements, or into one subscript with an index triple where an array stays rolled. For each
 * expression statement, a struct pass and an array pass take turns over a list of expressions
 * until neither expands anything; a compound of the results then replaces the statement. Both
 * passes send operator nodes to combineOperands, which calls the same pass back on each operand
 * and rebuilds the node once per element. The passes share scope_ for type inference and the
 * operand lists that combineOperands reuses by nesting depth.
 */
#include "engine/passes/scalarize.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/inspect/errors.h"
#include "engine/ir/checked_convert.h"
#include "engine/ir/constants.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/statements.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/verbose.h"
#include "engine/tags/tag_propagation.h"

namespace DVIR {

namespace {

const char* const kStage = "Scalarize";

std::string printed(const ExpressionImpl* expression) {
  std::ostringstream out;
  printObject(out, expression);
  return out.str();
}

// Never returns, so callers can use the pointer they have just tested without another branch.
[[noreturn]] void raiseUnsupported(const ExpressionImpl* expression) {
  throwMessage(Dorva::dorva::ERROR_UNSUPPORTED_STAT_EXPR(printed(expression)));
}

// The array type of a node's type entry, or null.
const ArrayType* asArray(const TObject* type) {
  return type != nullptr && type->isArray() ? static_cast<const ArrayType*>(type) : nullptr;
}

}  // namespace

Scalarize::Scalarize(LObject* root, SymbolTable* scope, std::uint64_t rollThreshold, TagHandler* handler)
    : Transform(kStage, handler), root_(root), scope_(scope), rollThreshold_(rollThreshold) {}

void Scalarize::print(std::ostream& out) const { printObject(out, root_); }

void Scalarize::run() {
  // All slots are gathered before the first rewrite, which keeps the new compounds out of the
  // walk. The kind test is also what makes the cast to StatExprImpl in scalarizeStatement valid.
  std::vector<StatementImpl**> slots;
  collectStatSlotsIf(root_, slots, [](const LObject* node) { return node->getKind() == Kind::StatExpr; });
  for (StatementImpl** slot : slots) scalarizeStatement(slot);
}

void Scalarize::scalarizeStatement(StatementImpl** slot) {
  ExpressionList current{static_cast<StatExprImpl*>(*slot)->getExpression()};
  ExpressionList swept;
  bool changed = true;
  bool everChanged = false;
  // A struct member can be an array and an array element a struct, so one pass can expose work for
  // the other. Each pass also copies what it does not expand into swept, which makes swept a full
  // replacement for current. The loop ends after a round in which neither pass expands anything.
  while (changed) {
    changed = false;
    swept.clear();
    for (ExpressionImpl* expression : current) scalarizeStructs(expression, swept, changed);
    if (changed) current.swap(swept);
    swept.clear();
    for (ExpressionImpl* expression : current) scalarizeArrays(expression, swept, changed);
    if (changed) current.swap(swept);
    everChanged = everChanged || changed;
  }
  // A statement that is scalar already stays as it is.
  if (!everChanged) return;
  // A struct without members expands to no expressions at all, in which case the compound stays
  // empty.
  StatCompImpl* compound = makeStatComp();
  for (ExpressionImpl* expression : current) compound->append(makeStatExpr(expression));
  *slot = compound;
}

void Scalarize::scalarizeStructs(ExpressionImpl* expression, ExpressionList& out, bool& changed) {
  // Unary and binary nodes are passed on whole, without a look at their operands; scalarizeArrays
  // has no such test.
  if (expression == nullptr || expression->isBinary() || expression->isUnary()) {
    out.push_back(expression);
    return;
  }
  if (isLValueKind(expression)) {
    TObject* type = expression->typeAfterInference(scope_);
    if (type != nullptr && type->isAggregate()) {
      expandStructMembers(static_cast<AggregateType*>(type), expression, out);
      changed = true;
    } else {
      out.push_back(expression);
    }
    return;
  }
  switch (expression->getKind()) {
    // Kinds kept whole by this pass. Casts, ranged variables and constant vectors are still opened
    // by scalarizeArrays.
    case Kind::Cast:
    case Kind::Func:
    case Kind::RangedVar:
    case Kind::Nop:
    case Kind::Const:
    case Kind::ConstVector:
      out.push_back(expression);
      return;
    case Kind::InitComp: {
      const TObject* type = expression->getType();
      if (type != nullptr && type->isAggregate()) {
        flattenStructInit(expression, out);
        changed = true;
      } else {
        out.push_back(expression);
      }
      return;
    }
    default:
      combineOperands(expression, out, changed, &Scalarize::scalarizeStructs);
  }
}

void Scalarize::scalarizeArrays(ExpressionImpl* expression, ExpressionList& out, bool& changed) {
  if (expression == nullptr) {
    out.push_back(expression);
    return;
  }
  if (isLValueKind(expression)) {
    const ArrayType* array = asArray(expression->typeAfterInference(scope_));
    if (array == nullptr) {
      out.push_back(expression);
      return;
    }
    // A whole array is the span from position 0 over its full dimension, and it serves as both the
    // base and the source of the tags.
    appendElements(expression, 0, constantDimension(array, expression), expression, out);
    changed = true;
    return;
  }
  switch (expression->getKind()) {
    case Kind::Cond:
    case Kind::Func:
    case Kind::Nop:
    case Kind::Const:
      out.push_back(expression);
      return;
    case Kind::RangedVar: {
      // Elements keep the base's numbering: start 4 and count 3, when unrolled, give positions 4,
      // 5 and 6 of the base. Without an array type only the wrapper is dropped, which still counts
      // as a change so that the new list is taken.
      const auto* ranged = static_cast<const ExprRangedVarImpl*>(expression);
      ExpressionImpl* base = expression->getOperand(0);
      if (asArray(expression->typeAfterInference(scope_)) != nullptr) {
        appendElements(base, ranged->getStart(), ranged->getCount(), expression, out);
      } else {
        out.push_back(base);
      }
      changed = true;
      return;
    }
    case Kind::ConstVector: {
      const ArrayType* array = asArray(expression->typeAfterInference(scope_));
      if (array == nullptr) raiseUnsupported(expression);
      const std::uint64_t count = constantDimension(array, expression);
      // A rolled vector stays one node read through a single subscript; otherwise each stored
      // value becomes an expression of its own.
      if (staysRolled(count)) {
        out.push_back(subscriptOf(expression, 0, count, expression));
      } else {
        const auto* vector = static_cast<const ExprConstVectorImpl*>(expression);
        for (std::size_t i = 0; i < vector->getValues().size(); ++i) {
          ExpressionImpl* element = vector->elementAt(i);
          tagFrom(element, expression);
          out.push_back(element);
        }
      }
      changed = true;
      return;
    }
    case Kind::InitComp:
      if (asArray(expression->getType()) != nullptr) {
        flattenArrayInit(expression, out);
        changed = true;
      } else {
        out.push_back(expression);
      }
      return;
    default:
      combineOperands(expression, out, changed, &Scalarize::scalarizeArrays);
  }
}

void Scalarize::combineOperands(ExpressionImpl* expression, ExpressionList& out, bool& changed,
                                Expander expander) {
  const std::size_t count = expression->getOperandCount();
  if (combineDepth_ == operandLists_.size()) operandLists_.emplace_back();
  // This reference stays in use while the expander recurses, and a deeper call may append to
  // operandLists_, so that container must keep references valid when it grows at the end.
  std::vector<ExpressionList>& operands = operandLists_[combineDepth_];
  // Restores the depth on every way out, including an exception from raiseUnsupported in a nested
  // call.
  struct Nesting {
    std::size_t& depth;
    explicit Nesting(std::size_t& d) : depth(d) { ++depth; }
    ~Nesting() { --depth; }
  } nesting(combineDepth_);
  // The list only grows, so entries past count may be left from a wider node; the loops below are
  // therefore bounded by count and not by its size.
  if (operands.size() < count) operands.resize(count);
  // A flag of its own is needed because changed may already be true from an earlier expression,
  // which would rebuild this node for nothing.
  bool expanded = false;
  for (std::size_t i = 0; i < count; ++i) {
    operands[i].clear();
    (this->*expander)(expression->getOperand(i), operands[i], expanded);
  }
  // No operand expanded, or nothing to rebuild from (a node without
  // operands, such as an index triple): the node stands for itself.
  if (!expanded || count == 0) {
    out.push_back(expression);
    return;
  }
  changed = true;
  std::size_t longest = 0;
  bool everyOperand = true;
  for (std::size_t i = 0; i < count; ++i) {
    longest = std::max(longest, operands[i].size());
    everyOperand = everyOperand && !operands[i].empty();
  }
  // Operand lists of 3 and 1 entries give three copies: a + x, with a of three elements and x
  // scalar, pairs each element with the same x node. Operands are shared between the copies, not
  // cloned.
  for (std::size_t k = 0; k < longest; ++k) {
    ExpressionImpl* copy = expression->clone();
    // The k-th element of operand i, its last where it has fewer.
    const auto elementOf = [&operands, k](std::size_t i) {
      const ExpressionList& list = operands[i];
      return list[std::min(k, list.size() - 1)];
    };
    if (everyOperand && copy->getOperandCount() == count) {
      // The clone's cells are new and nothing is keyed under them yet: they
      // are refilled in place, which spares retiring each one (a lookup of
      // its address in the slot keys' index, which never finds it).
      for (std::size_t i = 0; i < count; ++i) copy->setOperand(i, elementOf(i));
    } else {
      // An operand that expanded to nothing is left out, so the copy has fewer operands. The empty
      // test must come before elementOf, whose size() - 1 would wrap around.
      copy->getOperands().clear();
      for (std::size_t i = 0; i < count; ++i) {
        if (!operands[i].empty()) copy->appendOperand(elementOf(i));
      }
    }
    copyMathMode(expression, copy);
    tagFrom(copy, expression);
    if (copy->getKind() == Kind::FuncVar && copy->getOperandCount() != 0) {
      static_cast<ExprFuncVarImpl*>(copy)->recordElementOf(expression->getOperand(0));
    }
    out.push_back(copy);
  }
}

// Walks the members depth first in declaration order: s with members a and t, where t holds b and
// c, gives s.a, s.t.b and s.t.c. Array members come out whole and are left to the array pass. The
// dots share the lvalue node as their base.
void Scalarize::expandStructMembers(AggregateType* type, ExpressionImpl* lvalue, ExpressionList& out) {
  const std::size_t count = type->getMembers().getDeclarations().size();
  for (std::size_t i = 0; i < count; ++i) {
    ExpressionImpl* member = makeDot(lvalue, type->getMembers().getDeclarations()[i].first);
    tagFrom(member, lvalue);
    TObject* memberType = type->getMemberType(i);
    if (memberType != nullptr && memberType->isAggregate()) {
      expandStructMembers(static_cast<AggregateType*>(memberType), member, out);
    } else {
      out.push_back(member);
    }
  }
}

// Pairs initialisers with members by position and recurses into nested lists, so {1, {2, 3}}
// yields 1, 2, 3, the order in which expandStructMembers lists the members. Anything that is not
// an initialiser list of aggregate type is passed on as it is.
void Scalarize::flattenStructInit(ExpressionImpl* expression, ExpressionList& out) {
  const TObject* type = expression == nullptr ? nullptr : expression->getType();
  if (type == nullptr || expression->getKind() != Kind::InitComp || !type->isAggregate()) {
    out.push_back(expression);
    return;
  }
  const auto* aggregate = static_cast<const AggregateType*>(type);
  // More initialisers than members has no member type to give.
  if (expression->getOperandCount() > aggregate->getMembers().getDeclarations().size()) {
    raiseUnsupported(expression);
  }
  for (std::size_t i = 0; i < expression->getOperandCount(); ++i) {
    ExpressionImpl* element = expression->getOperand(i);
    if (element == nullptr) continue;
    // A constant initialises its member with the value the member's type
    // holds (0.1F in a double member, 300 in an int8 one).
    if (ExprConstImpl* stored = storedConstant(element, aggregate->getMemberType(i))) {
      tagFrom(stored, element);
      element = stored;
    }
    // The type has to be set before the recursion, which flattens a nested list only when its type
    // is an aggregate. Without a stored constant this changes the original operand in place.
    element->setType(aggregate->getMemberType(i));
    flattenStructInit(element, out);
  }
}

void Scalarize::flattenArrayInit(ExpressionImpl* expression, ExpressionList& out) {
  const std::uint64_t count = constantDimension(asArray(expression->getType()), expression);
  if (!staysRolled(count)) {
    for (std::size_t i = 0; i < expression->getOperandCount(); ++i) out.push_back(expression->getOperand(i));
    return;
  }
  std::vector<double> values;
  for (std::size_t i = 0; i < expression->getOperandCount(); ++i) {
    const ExpressionImpl* element = expression->getOperand(i);
    if (element != nullptr && isConstantExpr(element)) {
      values.push_back(constantValue(element));
    } else if (verboseFlag) {
      std::cout << "warning: unsupported init";
      printObject(std::cout, expression) << std::endl;
    }
  }
  ExpressionImpl* vector = makeConstVector(values, expression->getType());
  tagFrom(vector, expression);
  out.push_back(subscriptOf(vector, 0, count, vector));
}

// Accepts a null type and raises for it, so callers can pass the result of asArray untested. A
// dimension that is not a constant node raises too; shown is the expression printed in the
// message.
std::uint64_t Scalarize::constantDimension(const ArrayType* type, const ExpressionImpl* shown) const {
  const ExpressionImpl* dimension = type == nullptr ? nullptr : type->getDimension();
  if (dimension == nullptr || dimension->getKind() != Kind::Const) raiseUnsupported(shown);
  return checkedToCount(static_cast<const ExprConstImpl*>(dimension)->getValue(), "array dimension");
}

// For start 4 and count 3, a rolled span gives the single subscript base[(4 : 3 : 1)]; an unrolled
// one gives three entries, at (4 : 1 : 1), (5 : 1 : 1) and (6 : 1 : 1).
void Scalarize::appendElements(ExpressionImpl* base, std::uint64_t start, std::uint64_t count,
                               ExpressionImpl* origin, ExpressionList& out) {
  if (staysRolled(count)) {
    out.push_back(subscriptOf(base, start, count, origin));
    return;
  }
  for (std::uint64_t i = 0; i < count; ++i) out.push_back(elementOf(base, start + i, origin));
}

// Makes a fresh index and subscript on each call but shares the base. Tags come from origin, which
// can differ from the base, as with a ranged variable.
ExpressionImpl* Scalarize::subscriptOf(ExpressionImpl* base, std::uint64_t start, std::uint64_t count,
                                       ExpressionImpl* origin) {
  ExpressionImpl* index = makeIndex(start, count, 1);
  tagFrom(index, origin);
  ExpressionImpl* subscript = makeSubscript(base, index);
  tagFrom(subscript, origin);
  return subscript;
}

ExpressionImpl* Scalarize::elementOf(ExpressionImpl* base, std::uint64_t position, ExpressionImpl* origin) {
  if (base == nullptr || base->getKind() != Kind::FuncVar) return subscriptOf(base, position, 1, origin);
  // The subscript goes inside the node: the clone keeps the outer FuncVar and its operand 0
  // becomes the single element of the old operand.
  auto* value = static_cast<ExprFuncVarImpl*>(base->clone());
  value->setOperand(0, subscriptOf(base->getOperand(0), position, 1, origin));
  // The whole operand is read from base because the clone's operand 0 has already been replaced by
  // the element.
  value->recordElementOf(base->getOperand(0));
  tagFrom(value, origin);
  return value;
}

void Scalarize::tagFrom(ExpressionImpl* node, ExpressionImpl* source) {
  copyTagsFromMany(node, getTagHandler(), getName(), source);
}

Scalarize* makeScalarize(LObject* root, SymbolTable* scope, std::uint64_t rollThreshold, TagHandler* handler) {
  return Factory::instance()->create<Scalarize>(root, scope, rollThreshold, handler);
}

}  // namespace DVIR
