/*
 * Turns an S-Function block that wraps a legacy C function into a call of that function.
 * readParameters must run first: it gets the prototype text from the host, has an interface built
 * from it and lets checkInterface refuse whatever the block cannot serve. Only then are the
 * parameters and work variables filled in. buildOutput relies on those checks when it maps each
 * prototype argument name, through argumentIndex, to a port, parameter or work variable.
 */
#include "engine/blocks/bz_sfunction.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <limits>

#include <boost/algorithm/string/replace.hpp>
#include <boost/regex.hpp>

#include "engine/blocks/bz_hcws_interface.h"
#include "engine/blocks/bz_model_interface.h"
#include "engine/blocks/host_values.h"
#include "engine/blocks/interface_registry.h"
#include "engine/blocks/model_services.h"
#include "engine/blocks/property_readers.h"
#include "engine/blocks/run_time_param.h"
#include "engine/inspect/errors.h"
#include "engine/ir/block_stack.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/statements.h"
#include "engine/ir/type.h"
#include "engine/ir/verbose.h"
#include "host/include/kyt.h"

namespace DVIR {

namespace {

// The index that the argument name designates, when it designates one: a
// role letter and a number from 1 that fits the index type.
bool designatedIndex(const std::string& argumentName, unsigned& index) {
  static const boost::regex pattern("[u|y|p|w]([[:digit:]]+)");
  // Shortening "work" first lets one pattern serve both spellings: "work3" becomes "w3" and gives
  // index 2.
  const std::string name = boost::replace_all_copy(argumentName, "work", "w");
  boost::smatch match;
  if (!boost::regex_match(name, match, pattern)) return false;
  unsigned long long number = 0;
  for (const char digit : match[1].str()) {
    number = number * 10 + static_cast<unsigned>(digit - '0');
    // Testing after each digit stops a long digit string before the wider accumulator can
    // overflow. With a 32-bit unsigned, 4294967296 is refused at its last digit.
    if (number > std::numeric_limits<unsigned>::max()) return false;
  }
  // Numbers start at 1; letting "u0" through would wrap the subtraction below to the largest
  // index.
  if (number == 0) return false;
  index = static_cast<unsigned>(number - 1);
  return true;
}

}  // namespace

std::string BZSFunction::readPrototype() const {
  ArrayHolder name = holdArray(qzCreateString(functionName_.c_str()));
  ArrayHolder which = holdArray(qzCreateString("OutputFcnSpec"));
  // The input array carries only raw pointers, so both holders have to stay in scope until the
  // host call has returned.
  qzArray* inputs[] = {name.get(), which.get()};
  qzArray* outputs[] = {nullptr};
  kytCallTORVEX(1, outputs, 2, inputs, "dorva.internal.getHCWSFunSpec");
  ArrayHolder result = holdArray(outputs[0]);
  return qzArrayToStdString(result.get());
}

// The message quotes prototype_, so readParameters stores the prototype before it makes any check
// that can fail.
void BZSFunction::failPrototype(const std::string& problem) const {
  throwMessage(Dorva::dorva::ERROR_BUILD_INTERFACE("the S-Function block '" + getParent() + "/" + getName() +
                                                   "' from the prototype '" + prototype_ + "': " + problem));
}

// The order matters: the null test comes before anything reads the interface, and the parse result
// is tested before its arguments are walked.
void BZSFunction::checkInterface() const {
  if (hcwsInterface_ == nullptr) {
    // A null interface has two explanations; the registry tells a name that is already taken from
    // a plain failure.
    failPrototype(isInterfaceRegistered(hcwsFunctionName(prototype_))
                      ? "the function's name is taken by a generated function of a model"
                      : "no interface could be made");
  }
  if (!hcwsInterface_->isDefined()) failPrototype(hcwsInterface_->getParseError());

  // What each role letter designates, and how many the block has of it.
  const struct {
    char letter;
    const char* what;
    std::size_t count;
  } targets[] = {{'u', "inports", getInports().size()},
                 {'y', "outports", getOutports().size()},
                 {'p', "parameters", hcwsInterface_->getParameterCount()},
                 {'w', "work variables", hcwsInterface_->getDWorkCount()}};
  const auto checkDesignates = [&](const std::string& name, bool resultOnly) {
    const auto* target = std::find_if(std::begin(targets), std::end(targets),
                                      [&](const auto& each) { return !name.empty() && name[0] == each.letter; });
    unsigned index = 0;
    // A result is narrower than an argument: only the letter y is accepted, since buildOutput
    // assigns the call to an outport.
    if (target == std::end(targets) || (resultOnly && target->letter != 'y') || !designatedIndex(name, index)) {
      failPrototype(resultOnly ? "the result '" + name + "' designates no outport (y1, y2, ...)"
                               : "the argument '" + name +
                                     "' designates no inport (u1, u2, ...), outport (y1, ...), parameter (p1, ...) "
                                     "or work variable (w1 or work1, ...)");
    }
    // The index is 0-based, so one equal to the count is already too far: with two inports, u3
    // gives 2 and fails.
    if (index >= target->count) {
      failPrototype("'" + name + "' is beyond the block's " + std::to_string(target->count) + " " + target->what);
    }
  };
  for (std::size_t i = 0; i < hcwsInterface_->getArgumentCount(); ++i) {
    if (!hcwsInterface_->getArgumentType(i)->isVoid()) checkDesignates(hcwsInterface_->getArgumentName(i), false);
  }
  const auto& result = hcwsInterface_->result().getDeclarations();
  if (!result.empty()) checkDesignates(result.front().first.text(), true);
  // readParameters later looks up each parameter type by its name, p1 up to the count, so every
  // one of those names has to be found here.
  for (std::size_t i = 1; i <= hcwsInterface_->getParameterCount(); ++i) {
    if (hcwsInterface_->getParameterType("p" + std::to_string(i)) == nullptr) {
      failPrototype("the parameters are not numbered p1 to p" + std::to_string(hcwsInterface_->getParameterCount()));
    }
  }
}

bool BZSFunction::readParameters() {
  BZBlock::readParameters();
  // isLegacyFunction compares this text, so it has to be read before the test below. Other
  // S-Functions leave here with a null interface.
  maskType_ = getStringProperty(getObject(), "MaskType");
  if (!isLegacyFunction()) return true;
  functionName_ = getStringProperty(getObject(), "FunctionName");
  prototype_ = readPrototype();
  if (prototype_.empty()) failPrototype("the host gives no prototype for the function '" + functionName_ + "'");
  hcwsInterface_ = createHCWSInterface(0, getModel()->getSymbolTable(), prototype_);
  checkInterface();

  const std::size_t parameterCount = hcwsInterface_->getParameterCount();
  // Sized up front so that each value lands at its number minus 1, the index argumentIndex gives:
  // "SParameter2" goes to position 1, where p2 finds it.
  params().assign(parameterCount, nullptr);
  for (std::size_t i = 1; i <= parameterCount; ++i) {
    const std::string number = std::to_string(i);
    const std::string text = getStringProperty(getObject(), ("SParameter" + number).c_str());
    TObject* type = innermostElementType(hcwsInterface_->getParameterType("p" + number));
    params()[i - 1] = evaluateParameter(*this, "parameter \"SParameter" + number + "\"", text, type);
  }

  const std::size_t dworkCount = hcwsInterface_->getDWorkCount();
  if (dworkCount == 1) {
    dworks().assign(1, getModel()->dworkExpression(getKtxName(), getModel()->getOutputInterface()));
  } else if (dworkCount > 1) {
    dworks().clear();
    // The placeholders keep one entry per work variable; buildOutput refuses such a block before
    // it would use them.
    for (std::size_t i = 0; i < dworkCount; ++i) dworks().push_back(makeNop());
  }
  return true;
}

void BZSFunction::buildOutput() {
  if (isLegacyFunction() && hcwsInterface_ != nullptr && hcwsInterface_->getDWorkCount() > 1) {
    // The work variables would be nops, which nothing in the code matches.
    recordUnsupportedForm("the legacy function '" + hcwsInterface_->getName() + "' takes " +
                          std::to_string(hcwsInterface_->getDWorkCount()) + " work variables; one is supported");
    // The unsupported output brings its own input assignments, so this branch returns before the
    // call below would build them a second time.
    buildUnsupportedOutput();
    return;
  }
  buildInputAssignments();
  if (!isLegacyFunction() || hcwsInterface_ == nullptr) return;
  ArgumentList arguments;
  // Arguments are collected in prototype order, which is the order the call passes them. For a
  // result y1 and the arguments u1 and p1, the statement becomes: first outport variable =
  // function(first inport variable, first parameter).
  for (std::size_t i = 0; i < hcwsInterface_->getArgumentCount(); ++i) {
    // The one void argument of f(void) passes nothing.
    if (hcwsInterface_->getArgumentType(i)->isVoid()) continue;
    const std::string name = hcwsInterface_->getArgumentName(i);
    // The fallback index 0 does not arise for names that checkInterface has accepted.
    const unsigned a = argumentIndex(name);
    ExpressionImpl* argument = nullptr;
    switch (name[0]) {
      case 'p': argument = getParam(a); break;
      case 'u': argument = getInportVariable(a); break;
      case 'w': argument = getDWork(a); break;
      case 'y': argument = getOutportVariable(a); break;
      default: argument = makeNop(); break;
    }
    if (hcwsInterface_->isByReference(i)) argument = makeAddressOf(argument);
    arguments.push_back(argument);
  }
  ExpressionImpl* statement = makeFuncCall(hcwsInterface_->getName(), arguments);
  const auto& result = hcwsInterface_->result().getDeclarations();
  // Without a declared result the call itself is the statement; otherwise it becomes the right
  // side of an assignment.
  if (!result.empty()) statement = makeAssign(getOutportVariable(argumentIndex(result.front().first.text())), statement);
  blockStackTop()->append(makeStatExpr(statement));
}

// A fallback of 0 looks the same as the index of u1, so a caller that must tell a bad name apart
// uses designatedIndex, as checkInterface does.
unsigned BZSFunction::argumentIndex(const std::string& argumentName) const {
  unsigned index = 0;
  if (designatedIndex(argumentName, index)) return index;
  if (verboseFlag) std::cout << "invalid sfun arg name : " << argumentName << std::endl;
  return 0;
}

BZSFunction* Factory::createBZSFunction(ModelServices* model) { return create<BZSFunction>(model); }

}  // namespace DVIR
