#include "engine/blocks/routing_blocks.h"

#include <algorithm>
#include <iostream>

#include "engine/blocks/bz_model_interface.h"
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
  if (ExpressionImpl* argument = rootArgument(*this, getModel()->bindingInterface(kind))) {
    outportExpression(0) = Expression(argument);
  }
}

void BZOutport::buildOutput() {
  buildInputAssignments();
  if (ExpressionImpl* argument = rootArgument(*this, getModel()->getOutputInterface())) {
    Expression{argument} = inportExpression(0);
  }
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
  for (std::size_t i = 0; i < count; ++i) {
    outportExpression(i) = Expression(inportExpression(0), type, inputBus_, outputSignals_[i]);
  }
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
  for (std::size_t i = 1; i < count; ++i) {
    Expression{Expression(u0.getNode()), type, inputBus_, assignedSignals_[i - 1]} = inportExpression(i);
  }
  outportExpression(0) = u0;
}

bool BZSignalConversion::readParameters() {
  BZBlock::readParameters();
  conversionOutput_ = getStringProperty(getObject(), "ConversionOutput");
  outDataType_ = getStringProperty(getObject(), "OutDataTypeStr");
  return true;
}

void BZSignalConversion::buildOutput() {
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
