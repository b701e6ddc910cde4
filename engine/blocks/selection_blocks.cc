/*
 * Builds the output statement of blocks that pick one of several data inputs or emit a parameter
 * value. Parameters are read first, and the constants kept in the params are what buildOutput
 * later refers to. The selecting blocks bring their data inputs to the output type before they
 * append the input assignments, and leave early when one cannot be brought there.
 */
#include "engine/blocks/selection_blocks.h"

#include <vector>

#include "engine/blocks/property_readers.h"
#include "engine/blocks/run_time_param.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expression_handle.h"
#include "engine/ir/factory.h"

namespace DVIR {

namespace {

// A new variable node of inport i, or a nop when the block lacks it.
ExpressionImpl* inportNode(const BZBlock& block, std::size_t i) {
  if (i < block.getInports().size()) return block.getInportVariable(i);
  return makeNop();
}

bool isFloatingType(const TObject* type) {
  return type != nullptr && (type->isLongDouble() || type->isDouble() || type->isSingle());
}

}  // namespace

bool BZSwitch::readParameters() {
  BZBlock::readParameters();
  threshold_ = getStringProperty(getObject(), "Threshold");
  // The threshold takes the type of inport 1, the control it is compared with. buildOutput finds
  // it as parameter 0.
  params().assign(1, evaluateParameter(*this, "threshold \"Threshold\"", threshold_, getInportBaseType(1)));
  criteria_ = getStringProperty(getObject(), "Criteria");
  return true;
}

void BZSwitch::buildOutput() {
  if (!operandWidthsFitOutput()) return;
  ExpressionImpl* first = operandAtOutputType(inportNode(*this, 0), getInportBaseType(0), OperandUse::Choice, false);
  if (first == nullptr) return;
  ExpressionImpl* third = operandAtOutputType(inportNode(*this, 2), getInportBaseType(2), OperandUse::Choice, false);
  if (third == nullptr) return;
  buildInputAssignments();
  ExpressionImpl* control = inportNode(*this, 1);
  // With any other criteria text the control itself is the condition.
  ExpressionImpl* condition = control;
  if (criteria_ == "u2 >= Threshold") {
    condition = makeGreaterEqual(control, getParam(0));
  } else if (criteria_ == "u2 > Threshold") {
    condition = makeGreater(control, getParam(0));
  } else if (criteria_ == "u2 ~= 0") {
    condition = makeNotEqual(control, makeConst(0, getInportBaseType(1)));
  }
  outportExpression(0) = modelSwitch(Expression(condition), Expression(first), Expression(third));
}

bool BZMultiPortSwitch::readParameters() {
  BZBlock::readParameters();
  zeroBased_ = getBoolProperty(getObject(), "zeroidx");
  return true;
}

// Nested from the last data input outwards, so that the first data input
// is tested first.
void BZMultiPortSwitch::buildOutput() {
  if (!operandWidthsFitOutput()) return;
  const std::size_t count = getInports().size();
  // Entry 0 stays null, because inport 0 is the control and is not converted to the output type.
  std::vector<ExpressionImpl*> data(count, nullptr);
  for (std::size_t n = 1; n < count; ++n) {
    data[n] = operandAtOutputType(getInportVariable(n), getInportBaseType(n), OperandUse::Choice, false);
    if (data[n] == nullptr) return;
  }
  buildInputAssignments();
  // Without a data input there is nothing to select, and count - 2 below would wrap around.
  if (count < 2) return;
  TObject* int32 = builtInTypeFor(BuiltIn::Int32);
  const Expression u0 = inportExpression(0);
  // The case labels are int32 constants, so a floating control is converted before the comparison.
  const Expression control = isFloatingType(getInportBaseType(0)) ? cast(int32, u0) : u0;
  const int offset = zeroBased_ ? 1 : 0;
  // Nodes, not handles, accumulate: assigning to a handle appends a statement.
  ExpressionImpl* selected = data[count - 1];
  // The last data input gets no test and serves every control value that matches no other. With
  // inports 0 to 3 and one-based numbering, the result is u0 == 1 ? data[1] : (u0 == 2 ? data[2] :
  // data[3]); zero-based numbering compares with 0 and 1. A single data input skips the loop and
  // is passed on unconditionally.
  for (std::size_t n = count - 2; n >= 1; --n) {
    selected = modelSwitch(control == constant(static_cast<double>(n) - offset, int32), Expression(data[n]),
                           Expression(selected))
                   .getNode();
  }
  outportExpression(0) = Expression(selected);
}

bool BZConstant::readParameters() {
  BZBlock::readParameters();
  value_ = getStringProperty(getObject(), "Value");
  params().assign(1, evaluateParameter(*this, "value \"Value\"", value_, getOutportBaseType(0)));
  return true;
}

void BZConstant::buildOutput() {
  buildInputAssignments();
  // Both forms of the value are passed: parameter 0 sets an ordinary output, while a structure
  // output is filled from the text.
  assignParameterValue(*this, "value \"Value\"", value_, getOutportType(0), outportExpression(0), paramExpression(0));
}

BZSwitch* Factory::createBZSwitch(ModelServices* model) { return create<BZSwitch>(model); }
BZMultiPortSwitch* Factory::createBZMultiPortSwitch(ModelServices* model) { return create<BZMultiPortSwitch>(model); }
BZConstant* Factory::createBZConstant(ModelServices* model) { return create<BZConstant>(model); }

}  // namespace DVIR
