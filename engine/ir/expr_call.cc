/*
 * Builds, types, prints, copies and folds the IR nodes for calls and for the values calls write
 * through their arguments. makeCall picks the node class from the callee's name, and the factory
 * creates the node with its arguments as operands. Inference types the operands first, then takes
 * a C call's type from the scope or the installed lookup and a helper call's from the helper
 * table. Folding hands a constant helper call to the installed evaluator as text, with local
 * arithmetic as second choice. Both hooks are process-wide and must be installed before the
 * inference or simplification that is to use them.
 */
#include "engine/ir/expr_call.h"

#include <cmath>
#include <iostream>
#include <sstream>

#include "engine/ir/builtin_type.h"
#include "engine/ir/constants.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/factory.h"
#include "engine/ir/helper_functions.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/utilities.h"
#include "engine/ir/verbose.h"

namespace DVIR {

namespace {

// The hook is a function-local static, built on first use, so it can be installed even while other
// translation units are still initializing. It starts empty, and calling an empty std::function
// throws, hence the test before each use.
InterfaceResultLookup& interfaceResultLookup() {
  static InterfaceResultLookup lookup;
  return lookup;
}

HelperCallEvaluator& helperCallEvaluator() {
  static HelperCallEvaluator evaluator;
  return evaluator;
}

TObject* unknownType() { return builtInTypeFor(BuiltIn::Unknown); }

// Null operands are skipped, so a call with an unset slot can still be typed.
void inferOperands(ExpressionImpl& node, SymbolTable* scope) {
  for (ExpressionImpl* operand : node.getOperands()) {
    if (operand != nullptr) inferOperandType(operand, scope);
  }
}

void setArguments(ExpressionImpl& call, const ArgumentList& arguments) {
  for (ExpressionImpl* argument : arguments) call.appendOperand(argument);
}

std::string variableName(const ExpressionImpl* callee) {
  if (callee == nullptr || callee->getKind() != Kind::Var) return std::string();
  return static_cast<const ExprVarImpl*>(callee)->getName();
}

// 17 significant digits, fixed notation unless the exponent is below -4 or
// at least 17, without trailing zeros: 3 is "3", 0.1 "0.10000000000000001".
std::string callArgumentText(double value) {
  // 17 significant digits are enough to tell any two finite doubles apart, so the host computes
  // with the same value the IR holds.
  std::ostringstream out;
  out.precision(17);
  out << value;
  return out.str();
}

// The local fallbacks used when the host gives no value; false when the
// call stays unfolded.
bool foldLocally(const std::string& name, const std::vector<double>& values,
                 const ExprBZFuncImpl& call, double& result) {
  // Arguments beyond those a function needs are ignored here; with too few, the name matches no
  // branch and the call stays unfolded. result is written only when true is returned.
  if (name == "fabs" && !values.empty()) {
    result = std::fabs(values[0]);
    return true;
  }
  if (name == "fmod" && values.size() >= 2) {
    // A zero divisor would make std::fmod return NaN, so such a call is kept as it stands. Zero is
    // judged under the divisor's own type.
    if (nearlyEqualForType(values[1], 0, call.getArgument(1)->getType())) return false;
    result = std::fmod(values[0], values[1]);
    return true;
  }
  if (name == "pow" && values.size() >= 2) {
    const double base = values[0];
    const double exponent = values[1];
    // The exponent counts as whole when truncating it changes nothing under its type: 3 does, 0.5
    // does not.
    const bool integral =
        nearlyEqualForType(std::trunc(exponent), exponent, call.getArgument(1)->getType());
    const bool zeroBase = nearlyEqualForType(base, 0, call.getArgument(0)->getType());
    // These are the inputs for which std::pow gives NaN or infinity: pow(-8, 0.5) and pow(0, -1)
    // stay calls, while pow(-2, 3) folds to -8 and pow(0, 0) to 1.
    if ((base < 0 && !integral) || (zeroBase && exponent < 0)) return false;
    result = std::pow(base, exponent);
    return true;
  }
  return false;
}

}  // namespace

const FunctionType* declaredFunction(const SymbolTable* scope, const std::string& name) {
  if (scope == nullptr || name.empty()) return nullptr;
  // The cast gives null both for an undeclared name and for one declared as something other than a
  // function, so callers need one test.
  return dynamic_cast<const FunctionType*>(scope->lookup(name));
}

// Replaces the earlier hook; passing an empty function uninstalls it.
void setInterfaceResultLookup(InterfaceResultLookup lookup) {
  interfaceResultLookup() = std::move(lookup);
}

void setHelperCallEvaluator(HelperCallEvaluator evaluator) {
  helperCallEvaluator() = std::move(evaluator);
}

// -- ExprFuncImpl

ExprFuncImpl::ExprFuncImpl(ExprVarImpl* callee, const ArgumentList& arguments)
    : ExprWithOperandsImpl(Kind::Func, 0), callee_(callee) {
  // The base starts with no operands, so appending in order makes operand i the call's argument i.
  // The callee stays outside and is not reached by walks over the operands.
  setArguments(*this, arguments);
}

std::string ExprFuncImpl::getCalleeName() const { return variableName(callee_); }

void ExprFuncImpl::print(std::ostream& out) const {
  printOperands(out);
  printLineHead(out);
  out << id() << " := ";
  printObject(out, callee_);
  out << "(";
  for (std::size_t i = 0; i < getOperandCount(); ++i) {
    printOperandRef(out, getOperand(i));
    out << "_pos_" << i << " ";
  }
  out << ")";
  printIdentity(out);
}

void ExprFuncImpl::inferType(SymbolTable* scope) {
  inferOperands(*this, scope);
  // A function the scope declares returns the type of its declaration, as
  // C converts the value its body returns (promoted, as a registered
  // interface's result is).
  if (const FunctionType* declared = declaredFunction(scope, getCalleeName())) {
    // Returning here gives the scope's declaration precedence: the registry is not asked about a
    // name the scope declares as a function.
    setType(promotedType(declared->getReturnType()));
    return;
  }
  std::vector<TObject*> results;
  const InterfaceResultLookup& lookup = interfaceResultLookup();
  if (!lookup || !lookup(getCalleeName(), results)) {
    setType(unknownType());
  } else if (results.empty()) {
    setType(unknownType());
  } else if (results.size() == 1) {
    // Several results match no branch on purpose, which leaves whatever type the node had before.
    setType(promotedType(results.front()));
  }
}

ExpressionImpl* ExprFuncImpl::clone() const {
  // The copy is shallow: it gets its own callee variable but points to the same argument nodes as
  // this call.
  ArgumentList arguments(getOperands().begin(), getOperands().end());
  ExprFuncImpl* copy = makeFuncCall(getCalleeName(), arguments);
  // The creation function knows nothing of controls, so they are carried over by hand; without
  // this the copy would look like a call that runs on every path.
  copy->controls_ = controls_;
  return withTypesCopied(copy);
}

bool ExprFuncImpl::sameAttributes(const ExpressionImpl* other) const {
  // The cast is unchecked, so other must already be known to be a call of this class.
  return static_cast<const ExprFuncImpl*>(other)->getCalleeName() == getCalleeName();
}

// -- ExprBZFuncImpl

ExprBZFuncImpl::ExprBZFuncImpl(ExpressionImpl* callee, const ArgumentList& arguments)
    : ExprWithOperandsImpl(Kind::BZFunc, 0), callee_(callee) {
  setArguments(*this, arguments);
}

std::string ExprBZFuncImpl::getName() const { return variableName(callee_); }

// The type is worked out from the name at each request, so a type stored on the node does not
// change what this returns.
TObject* ExprBZFuncImpl::getType() const { return helperResultType(getName()); }

void ExprBZFuncImpl::print(std::ostream& out) const {
  printOperands(out);
  printOperandRef(out, callee_);
  out << "(";
  for (const ExpressionImpl* argument : getOperands()) {
    printOperandRef(out, argument);
    out << " ";
  }
  out << ")";
  printIdentity(out);
}

void ExprBZFuncImpl::inferType(SymbolTable* scope) {
  inferOperands(*this, scope);
  setType(getType());
}

// Folds in one pass over the arguments that gathers both their values and the call text, then
// tries the host and after it the local functions. For pow(2, 3) the text is "pow(2, 3)"; if the
// host returns nothing, foldLocally gives 8.
ExpressionImpl* ExprBZFuncImpl::simplify() {
  const std::string name = getName();
  std::string text = name + "(";
  std::vector<double> values;
  for (std::size_t i = 0; i < getOperandCount(); ++i) {
    if (i > 0) text += ", ";
    // One argument that is not constant ends the attempt before the host is asked. A call without
    // arguments passes the loop and is offered to the host as "name()".
    if (!isConstantExpr(getArgument(i))) return this;
    values.push_back(constantValue(getArgument(i)));
    text += callArgumentText(values.back());
  }
  text += ")";

  std::vector<double> hostResult;
  if (helperCallEvaluator()) hostResult = helperCallEvaluator()(text);
  // A helper result is treated as a scalar: the first element becomes the constant and further
  // ones are dropped.
  if (!hostResult.empty()) return makeConst(hostResult.front(), getType());

  double folded = 0;
  if (foldLocally(name, values, *this, folded)) return makeConst(folded, getType());
  // The three local names get here when their inputs were refused, as in fmod(5, 0), so they are
  // not reported as unknown.
  if (verboseFlag && name != "fabs" && name != "fmod" && name != "pow") {
    std::cout << "warning: unable to resolve the math func " << text << std::endl;
  }
  return this;
}

ExpressionImpl* ExprBZFuncImpl::clone() const {
  ArgumentList arguments(getOperands().begin(), getOperands().end());
  return withTypesCopied(makeBZFuncCall(getName(), arguments));
}

bool ExprBZFuncImpl::sameAttributes(const ExpressionImpl* other) const {
  return static_cast<const ExprBZFuncImpl*>(other)->getName() == getName();
}

// -- ExprFuncVarImpl

ExprFuncVarImpl::ExprFuncVarImpl(ExpressionImpl* written, std::uint64_t position,
                                 ExpressionImpl* call)
    : ExprWithOperandsImpl(Kind::FuncVar, 1), position_(position), call_(call) {
  // The base is made with one slot already, so the written expression is set into it, not
  // appended.
  setOperand(0, written);
}

void ExprFuncVarImpl::print(std::ostream& out) const {
  printOperands(out);
  printLineHead(out);
  out << id() << " := ";
  printTypePrefix(out);
  out << "(";
  printOperandRef(out, getOperand(0));
  out << ").pos_" << position_ << element_;
}

void ExprFuncVarImpl::recordElementOf(const ExpressionImpl* whole) {
  const std::string part = identifierPathOf(getOperand(0));
  const std::string from = identifierPathOf(whole);
  // Steps are appended, so repeated splitting reads from the outside in: going from "s" to "s.a"
  // adds ".a", then from "s.a" to "s.a[2]" adds "[2]", giving ".a[2]". It must run after the
  // operand has been replaced, since the new path is read from the node.
  element_ += part.compare(0, from.size(), from) == 0 ? part.substr(from.size()) : part;
}

void ExprFuncVarImpl::inferType(SymbolTable* scope) {
  inferOperands(*this, scope);
  ExpressionImpl* written = getOperand(0);
  TObject* type = written == nullptr ? nullptr : written->getType();
  // An unknown operand type leaves the earlier type in place, so a later inference does not lose
  // what was known.
  if (type != nullptr && !type->isUnknown()) setType(type);
}

ExpressionImpl* ExprFuncVarImpl::clone() const {
  // The copy refers to the same call node, so it still stands for a value written by that call.
  ExprFuncVarImpl* copy = makeFuncVar(getOperand(0), position_, call_);
  copy->element_ = element_;
  return withTypesCopied(copy);
}

bool ExprFuncVarImpl::sameAttributes(const ExpressionImpl* other) const {
  const auto* written = static_cast<const ExprFuncVarImpl*>(other);
  // The call itself takes no part in this comparison.
  return written->position_ == position_ && written->element_ == element_;
}

// -- Creation

ExprFuncImpl* Factory::createExprFuncImpl(ExprVarImpl* callee, const ArgumentList& arguments) {
  return create<ExprFuncImpl>(callee, arguments);
}
ExprBZFuncImpl* Factory::createExprBZFuncImpl(ExpressionImpl* callee,
                                              const ArgumentList& arguments) {
  return create<ExprBZFuncImpl>(callee, arguments);
}
ExprFuncVarImpl* Factory::createExprFuncVarImpl(ExpressionImpl* written, std::uint64_t position,
                                                ExpressionImpl* call) {
  return create<ExprFuncVarImpl>(written, position, call);
}

ExprFuncImpl* makeFuncCall(const std::string& name, const ArgumentList& arguments) {
  return Factory::instance()->createExprFuncImpl(makeVar(name), arguments);
}

ExprBZFuncImpl* makeBZFuncCall(const std::string& name, const ArgumentList& arguments) {
  return Factory::instance()->createExprBZFuncImpl(makeVar(name), arguments);
}

ExpressionImpl* makeCall(ExpressionImpl* callee, const ArgumentList& arguments) {
  if (callee != nullptr && callee->getKind() == Kind::Var) {
    const std::string name = static_cast<ExprVarImpl*>(callee)->getName();
    // The name alone decides: a known helper name becomes a helper call even if the scope declares
    // a function of that name.
    if (isKnownModelFunction(name)) return makeBZFuncCall(name, arguments);
    return makeFuncCall(name, arguments);
  }
  if (verboseFlag) {
    std::cout << "TODO : to supported function (";
    printObject(std::cout, callee) << std::endl;
  }
  // The nop gives callers a node to place in the tree where no call can be built.
  return makeNop();
}

ExprFuncVarImpl* makeFuncVar(ExpressionImpl* written, std::uint64_t position, ExpressionImpl* call) {
  return Factory::instance()->createExprFuncVarImpl(written, position, call);
}

}  // namespace DVIR
