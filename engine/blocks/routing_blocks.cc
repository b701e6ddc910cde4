#include "engine/blocks/routing_blocks.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <vector>

#include "engine/blocks/bz_model_interface.h"
#include "engine/blocks/declared_types.h"
#include "engine/blocks/field.h"
#include "engine/blocks/host_values.h"
#include "engine/blocks/model_services.h"
#include "engine/blocks/property_readers.h"
#include "engine/blocks/sub_model.h"
#include "engine/ir/block_stack.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expression_handle.h"
#include "engine/ir/factory.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/utilities.h"
#include "engine/ir/verbose.h"

namespace DVIR {

namespace {

// The argument of the root port block in the interface as the expression
// the port reads or writes: the model's variable of that name, dereferenced
// when its type is a pointer; null when the model does not know the name.
ExpressionImpl* rootArgument(const BZBlock& block, BZInterface* interface) {
  ModelServices* model = block.getModel();
  const std::string name = model->identifierForBID(block.getBid(), interface);
  if (!model->isKnownTypeName(name)) return nullptr;
  ExprVarImpl* variable = model->getSymbolTable()->getVariable(name);
  TObject* type = model->typeForName(name);
  if (type != nullptr && type->isPointer()) return makeDeref(variable);
  return variable;
}

// Whether the argument of a root port holds as many elements as the port
// (an inport's output, which reads the argument, or an outport's input,
// which writes it); otherwise the block records the widths as its reason: the
// port would see only the argument's last element, or fill every element of
// it with its one.
bool argumentFitsPort(BZBlock& block, ExpressionImpl* argument) {
  const bool reads = block.isInport();
  const std::uint64_t port = elementCount(reads ? block.getOutportType(0) : block.getInportType(0));
  const std::uint64_t width = elementCount(argument->typeAfterInference(block.getModel()->getSymbolTable()));
  if (width == port) return true;
  block.recordUnsupportedForm(reads ? widthMismatchReason("an argument", width, "an output", port)
                                    : widthMismatchReason("an input", port, "an argument", width));
  return false;
}

// The text without the quote and angle-bracket characters that signal names
// may be written with.
std::string withoutQuotes(std::string text) {
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\'' || c == '<' || c == '>'; }),
             text.end());
  return text;
}

void warnUnresolvedBusType(TObject* type) {
  if (!verboseFlag) return;
  std::cout << "warning : unresolved data type ";
  printObject(std::cout, type);
  std::cout << "\n";
}

// Whether the bus member holds the values of the block's port that sets it
// (portSetsMember) or that it feeds, as the model does: as many elements (a
// wider port would leave only its last element in the member or output, a
// narrower one repeat its last), and the type that the code declares for
// the member is the port's, which is the member's in the model
// (declared_types.h). Otherwise the block records why.
bool busMemberFitsPort(BZBlock& block, const std::string& member, TObject* memberType, TObject* portType,
                       bool portSetsMember) {
  const std::uint64_t members = elementCount(memberType);
  const std::uint64_t width = elementCount(portType);
  if (members != width) {
    block.recordUnsupportedForm(portSetsMember ? widthMismatchReason("an input", width, "a bus member", members)
                                               : widthMismatchReason("a bus member", members, "an output", width));
    return false;
  }
  return checkDeclaredType(block, "bus member", member, memberType, portType, block.getModel()->getSymbolTable());
}

// Reads the bus tree of "InputSignals" and the paths of the named text
// property.
void readBusParameters(BZBlock& block, const char* pathsProperty, std::vector<FIELD*>& bus,
                       std::vector<std::string>& paths) {
  ArrayHolder signals = holdArray(getObjectProperty(block.getObject(), "InputSignals"));
  buildFieldTree(signals.get(), bus);
  splitTokens(getStringProperty(block.getObject(), pathsProperty), ",", paths);
}

}  // namespace

void BZInport::buildOutput() { bindArgument(CodeInfoOutput); }
void BZInport::buildUpdate() { bindArgument(CodeInfoUpdate); }
void BZInport::buildStart() { bindArgument(CodeInfoStart); }
void BZInport::buildInit() { bindArgument(CodeInfoInitConditions); }

bool BZInport::hasUpdateFunction() const { return bindsInKind(CodeInfoUpdate); }
bool BZInport::hasStartFunction() const { return bindsInKind(CodeInfoStart); }
bool BZInport::hasInitFunction() const { return bindsInKind(CodeInfoInitConditions); }

bool BZInport::bindsInKind(int kind) const {
  ModelServices* model = getModel();
  BZModelInterface* interface = model->bindingInterface(kind);
  return interface != nullptr && interface != model->getOutputInterface() &&
         !model->identifierForBID(getBid(), interface).empty();
}

void BZInport::bindArgument(int kind) {
  ExpressionImpl* argument = rootArgument(*this, getModel()->bindingInterface(kind));
  if (argument == nullptr) return;
  if (!argumentFitsPort(*this, argument)) {
    outportExpression(0) = Expression(makeNop());
    return;
  }
  outportExpression(0) = Expression(argument);
}

void BZOutport::buildOutput() {
  buildInputAssignments();
  ExpressionImpl* argument = rootArgument(*this, getModel()->getOutputInterface());
  if (argument == nullptr) return;
  if (!argumentFitsPort(*this, argument)) return;
  Expression{argument} = inportExpression(0);
}

bool BZBusCreator::readParameters() {
  BZBlock::readParameters();
  ArrayHolder names = holdArray(getObjectProperty(getObject(), "InputSignalNames"));
  const std::size_t count = qzIsCell(names.get()) ? qzGetNumberOfElements(names.get()) : 0;
  for (std::size_t i = 0; i < count; ++i) signalNames_[i] = withoutQuotes(arrayText(qzGetCell_730(names.get(), i)));

  std::vector<std::string> elements;
  splitTokens(withoutQuotes(getStringProperty(getObject(), "Inputs")), ",", elements);
  for (std::size_t k = 0; k < elements.size(); ++k) elementPositions_[elements[k]] = k;

  if (elementPositions_.size() == 1) {
    for (std::size_t i = 0; i < getInports().size(); ++i) inputElements_[i] = i;
  } else if (signalNames_.size() == elementPositions_.size()) {
    for (const auto& [input, name] : signalNames_) {
      const auto position = elementPositions_.find(name);
      if (position != elementPositions_.end()) inputElements_[input] = position->second;
    }
  }
  return true;
}

void BZBusCreator::buildOutput() {
  buildInputAssignments();
  TObject* type = getOutportType(0);
  if (type == nullptr || !type->isAggregate()) return warnUnresolvedBusType(type);
  const auto* bus = static_cast<const AggregateType*>(type);
  for (const auto& [input, element] : inputElements_) {
    if (input >= getInports().size() || busMemberFitsPort(*this, bus->getMemberName(element),
                                                          bus->getMemberType(element), getInportType(input), true)) {
      continue;
    }
    outportExpression(0) = Expression(makeNop());
    return;
  }
  const Expression y0 = outportExpression(0);
  for (std::size_t i = 0; i < getInports().size(); ++i) {
    const auto element = inputElements_.find(i);
    if (element == inputElements_.end()) continue;
    y0.dot(bus->getMemberName(element->second)) = inportExpression(i);
  }
}

bool BZBusSelector::readParameters() {
  BZBlock::readParameters();
  readBusParameters(*this, "OutputSignals", inputBus_, outputSignals_);
  return true;
}

void BZBusSelector::buildOutput() {
  buildInputAssignments();
  TObject* type = getInportType(0);
  if (type == nullptr || !type->isAggregate()) return warnUnresolvedBusType(type);
  const std::size_t count = std::min(getOutports().size(), outputSignals_.size());
  std::vector<Expression> selected;
  for (std::size_t i = 0; i < count; ++i) {
    selected.emplace_back(inportExpression(0), type, inputBus_, outputSignals_[i]);
    ExpressionImpl* node = selected.back().getNode();
    if (node == nullptr || busMemberFitsPort(*this, outputSignals_[i],
                                             node->typeAfterInference(getModel()->getSymbolTable()),
                                             getOutportType(i), false)) {
      continue;
    }
    for (std::size_t k = 0; k < getOutports().size(); ++k) outportExpression(k) = Expression(makeNop());
    return;
  }
  for (std::size_t i = 0; i < count; ++i) outportExpression(i) = selected[i];
}

bool BZBusAssignment::readParameters() {
  BZBlock::readParameters();
  readBusParameters(*this, "AssignedSignals", inputBus_, assignedSignals_);
  return true;
}

void BZBusAssignment::buildOutput() {
  buildInputAssignments();
  if (inputBus_.empty()) {
    if (verboseFlag) std::cout << "warnig: unable to construct IR for" << getBid() << "\n";
    return;
  }
  TObject* type = getInportType(0);
  const Expression u0 = inportExpression(0);
  const std::size_t count = std::min(getInports().size(), assignedSignals_.size() + 1);
  std::vector<Expression> members;
  for (std::size_t i = 1; i < count; ++i) {
    members.emplace_back(Expression(u0.getNode()), type, inputBus_, assignedSignals_[i - 1]);
    ExpressionImpl* node = members.back().getNode();
    if (node == nullptr || busMemberFitsPort(*this, assignedSignals_[i - 1],
                                             node->typeAfterInference(getModel()->getSymbolTable()),
                                             getInportType(i), true)) {
      continue;
    }
    outportExpression(0) = Expression(makeNop());
    return;
  }
  for (std::size_t i = 1; i < count; ++i) members[i - 1] = inportExpression(i);
  outportExpression(0) = u0;
}

bool BZSignalConversion::readParameters() {
  BZBlock::readParameters();
  conversionOutput_ = getStringProperty(getObject(), "ConversionOutput");
  outDataType_ = getStringProperty(getObject(), "OutDataTypeStr");
  return true;
}

void BZSignalConversion::buildOutput() {
  // A copy into a port of another width would keep one element of the input
  // (the last) or repeat it: no rule of the block says which.
  const std::uint64_t input = getInports().empty() ? 1 : elementCount(getInportType(0));
  const std::uint64_t output = elementCount(getOutportType(0));
  if (input != output) {
    recordUnsupportedForm(widthMismatchReason("an input", input, "an output", output));
    return buildUnsupportedOutput();
  }
  buildInputAssignments();
  if (conversionOutput_ == "Signal copy") outportExpression(0) = inportExpression(0);
}

BZInport* Factory::createBZInport(ModelServices* model) { return create<BZInport>(model); }
BZOutport* Factory::createBZOutport(ModelServices* model) { return create<BZOutport>(model); }
BZBusCreator* Factory::createBZBusCreator(ModelServices* model) { return create<BZBusCreator>(model); }
BZBusSelector* Factory::createBZBusSelector(ModelServices* model) { return create<BZBusSelector>(model); }
BZBusAssignment* Factory::createBZBusAssignment(ModelServices* model) { return create<BZBusAssignment>(model); }
BZSignalConversion* Factory::createBZSignalConversion(ModelServices* model) { return create<BZSignalConversion>(model); }

}  // namespace DVIR
