/*
 * Turns the text of a block parameter into typed constants that block statements can use. The host
 * evaluates the text, each number is checked against the element type, and the accepted numbers
 * become one constant expression. A structure takes a second route, in which the same text is
 * evaluated again for each scalar member and written through member accesses. Failures travel as
 * text: the evaluating objects keep the reason, and evaluateParameter and assignParameterValue
 * hand it to the block under the name of the parameter.
 */
#include "engine/blocks/run_time_param.h"

#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "engine/blocks/bz_block.h"
#include "engine/blocks/host_values.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expression_handle.h"
#include "engine/ir/expression_impl.h"
#include "host/include/kyt.h"

namespace DVIR {

RunTimeParam::RunTimeParam(const std::string& text, TObject* type, BZBlock* block) : type_(type), block_(block) {
  evaluate(text);
}

namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// The shortest decimal text that reads back as the value.
std::string valueText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
  // A whole number as one, without an exponent, while it has a digit per place.
  if (std::trunc(value) == value && std::fabs(value) < 1e16) {
    // The precision search below would stop too early here: 300 printed with one digit is "3e+02",
    // which reads back as 300. Fixed notation gives "300".
    std::ostringstream out;
    out << std::fixed << std::setprecision(0) << value;
    return out.str();
  }
  std::string text;
  // Seventeen significant digits identify any double, so the last round reads back at the latest.
  // 3.5 prints as "4" at precision 1, fails the comparison, and stops at precision 2.
  for (int precision = 1; precision <= 17; ++precision) {
    std::ostringstream out;
    out.precision(precision);
    out << value;
    text = out.str();
    if (std::strtod(text.c_str(), nullptr) == value) break;
  }
  return text;
}

}  // namespace

void RunTimeParam::evaluate(const std::string& text) {
  if (type_ != nullptr && type_->isBuildIn()) {
    const std::string typeName = builtInKindName(static_cast<BuildInType*>(type_)->getKind());
    if (isBuiltInTypeName(typeName)) {
      askHost(text, typeName);
    } else {
      failure_ = quoted(text) + " has no value of the type " + typeName;
    }
    return;
  }
  if (type_ != nullptr && type_->isAggregate()) {
    // The text is not looked at for a structure. The single boolean 0 stands in without a failure,
    // and assignParameterValue later works from the text itself.
    values_.push_back(0);
    type_ = builtInTypeFor(BuiltIn::Boolean);
    return;
  }
  std::cout << "warning: unknown unit delay init data type ";
  printObject(std::cout, type_);
  std::cout << "\n";
  std::ostringstream type;
  printObject(type, type_);
  failure_ = quoted(text) + " has no value of the type " + type.str();
}

void RunTimeParam::askHost(const std::string& text, const std::string& typeName) {
  ArrayHolder parameter = holdArray(qzCreateString(text.c_str()));
  ArrayHolder type = holdArray(qzCreateString(typeName.c_str()));
  ArrayHolder bid = holdArray(qzCreateString(block_->getBid().c_str()));
  // The array borrows raw pointers, so the three holders must stay in scope until the call has
  // returned.
  qzArray* inputs[] = {parameter.get(), type.get(), bid.get()};
  qzArray* outputs[] = {nullptr};
  kytCallTORVEX(1, outputs, 3, inputs, "dorva.internal.getValue");
  ArrayHolder result = holdArray(outputs[0]);
  const std::size_t count = qzGetNumberOfElements(result.get());
  if (count == 0) {
    std::cout << "warning: unable to resolve the parameter string " << text << "\n";
    failure_ = quoted(text) + " gives no value";
    return;
  }
  if (qzIsComplex(result.get())) {
    std::cout << "warning: unable to resolve complex data string " << text << "\n";
    failure_ = quoted(text) + " gives a complex value";
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const double value = arrayNumber(result.get(), i);
    const std::optional<double> held = heldValue(value, type_);
    if (!held) {
      // One bad number discards those already accepted, so values_ is either complete or empty.
      // For int8, [1 300] leaves no values and the reason names 300.
      failure_ = quoted(text) + " gives " + valueText(value) + ", which " + typeName + " cannot hold";
      values_.clear();
      return;
    }
    values_.push_back(*held);
  }
}

// Single is handled before the exactness test, because a number such as 0.1 has no exact single
// and would otherwise be refused.
std::optional<double> heldValue(double value, const TObject* type) {
  if (type != nullptr && type->isSingle()) {
    // The nearest single, as the generated parameter data holds it; beyond
    // single's range there is none.
    const double rounded = convertedValue(value, type);
    // 1e39 becomes infinite only through rounding and is refused, while an infinity or a NaN that
    // the host itself gives is kept.
    if (std::isinf(rounded) && !std::isinf(value)) return std::nullopt;
    return rounded;
  }
  if (!keepsValue(value, type)) return std::nullopt;
  const bool floating = type->isDouble() || type->isLongDouble();
  // -0 compares equal to 0, so this test catches it for integer types and boolean; the floating
  // types keep the sign.
  return value == 0 && !floating ? 0.0 : value;
}

ExpressionImpl* RunTimeParam::toConstantVector() const {
  if (values_.empty()) return makeNop();
  if (values_.size() == 1) return makeConst(values_.front(), type_);
  // The element count is part of the array type, as a uint32 constant: three int8 values give an
  // int8 array of length 3.
  TObject* array = makeArrayType(type_, makeConst(static_cast<double>(values_.size()), builtInTypeFor(BuiltIn::UInt32)));
  return makeConstVector(values_, array);
}

void RunTimeParam::print(std::ostream& out) const { out << "(para " << id() << ")"; }

ExpressionImpl* evaluateParameter(BZBlock& block, const std::string& what, const std::string& text, TObject* type) {
  const RunTimeParam parameter(text, type, &block);
  ExpressionImpl* value = parameter.toConstantVector();
  // The reason is tied to this very nop node, so the caller has to store the returned pointer and
  // not a fresh nop.
  if (!parameter.getFailure().empty()) block.keepValueFailure(value, what + ": " + parameter.getFailure());
  return value;
}

namespace {

// The type a typedef name stands for, through every level; a name without a
// known underlying type stays.
TObject* withoutTypedefs(TObject* type) {
  while (type != nullptr && type->isNamed() && static_cast<NamedType*>(type)->getUnderlyingType() != nullptr) {
    type = static_cast<NamedType*>(type)->getUnderlyingType();
  }
  return type;
}

}  // namespace

AggregateType* structureTypeOf(TObject* type) {
  type = withoutTypedefs(type);
  return type != nullptr && type->isAggregate() ? static_cast<AggregateType*>(type) : nullptr;
}

StructParam::StructParam(const std::string& text, AggregateType* type, BZBlock* block) {
  std::vector<std::string> path;
  evaluateMembers(text, type, path, block);
}

// Walks the structure depth first with one shared path, which holds the names from the outermost
// structure to the current member. Each round pushes one name and pops it again, also after a
// failure.
void StructParam::evaluateMembers(const std::string& text, AggregateType* type, std::vector<std::string>& path,
                                  BZBlock* block) {
  const std::size_t count = type->getMembers().getDeclarations().size();
  // Testing failure_ here stops each level of the recursion, so the first reason found is the one
  // that is kept.
  for (std::size_t i = 0; i < count && failure_.empty(); ++i) {
    path.push_back(type->getMemberName(i));
    // Typedefs are removed on both sides of the array step, since a typedef may name an array and
    // its element type may be a typedef again.
    TObject* memberType = withoutTypedefs(innermostElementType(withoutTypedefs(type->getMemberType(i))));
    if (AggregateType* nested = structureTypeOf(memberType)) {
      evaluateMembers(text, nested, path, block);
    } else {
      const RunTimeParam value(text, memberType, block);
      if (value.getValues().size() == 1) {
        // The path is copied into the record, because the shared one changes as the walk goes on.
        members_.push_back({path, value.toConstantVector()});
      } else {
        std::string member = "the member ";
        for (std::size_t k = 0; k < path.size(); ++k) member += (k == 0 ? "" : ".") + path[k];
        // A structure declared without a tag has no name to give.
        if (!type->getName().empty()) member += " of the structure " + type->getName();
        failure_ = !value.getFailure().empty() ? member + ": " + value.getFailure()
                                               : "\"" + text + "\" gives " + std::to_string(value.getValues().size()) +
                                                     " numbers for " + member + "; only one number sets every member";
      }
    }
    path.pop_back();
  }
}

void StructParam::assignEveryMember(const Expression& target) const {
  if (!failure_.empty()) return;
  for (const Member& member : members_) {
    // Every member starts from its own clone, and the path then wraps it from the outside: a path
    // of a and b gives target.a.b.
    ExpressionImpl* node = target.getNode()->clone();
    for (const std::string& name : member.path) node = makeDot(node, name);
    Expression access(node);
    // Assigning to a handle appends a statement to the block-stack top; it does not rebind access.
    // The construction above appends nothing.
    access = Expression(member.value);
  }
}

void assignParameterValue(BZBlock& block, const std::string& what, const std::string& text, TObject* type,
                          Expression target, const Expression& value) {
  // One number sets every element; any other count than the target's leaves
  // no rule for which element goes where.
  const std::uint64_t width = value.getNode() != nullptr ? elementCount(value.getNode()->getType()) : 1;
  const std::uint64_t expected = elementCount(type);
  // For a target of 3 elements, 1 or 3 values pass and 2 are refused.
  if (width != 1 && width != expected) {
    block.recordUnsupportedForm(what + ": " + widthMismatchReason("a value", width, "a target", expected));
    target = Expression(makeNop());
    return;
  }
  AggregateType* structure = structureTypeOf(innermostElementType(type));
  if (structure == nullptr) {
    target = value;
    return;
  }
  std::string failure;
  // The innermost type is a structure but the type itself is not, so the target is an array of
  // structures.
  if (structureTypeOf(type) == nullptr) {
    failure = "a vector of structures " + structure->getName() + " is not supported";
  } else {
    // The members come from the text, evaluated anew at each member's type; value has served only
    // for the width test above.
    const StructParam members(text, structure, &block);
    failure = members.getFailure();
    if (failure.empty()) {
      members.assignEveryMember(target);
      return;
    }
  }
  block.recordUnsupportedForm(what + ": " + failure);
  target = Expression(makeNop());
}

}  // namespace DVIR
