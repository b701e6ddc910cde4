/*
 * Holds what blocks share whatever their type: access to the variables and types of their ports,
 * their function bodies, and the handling of forms that cannot be translated. createFunctionBodies
 * makes empty bodies; statements are then appended to whichever body is on top of the block stack.
 * When a check finds an unsupported form, it records a reason and calls buildUnsupportedOutput,
 * which assigns the inputs and gives the outports nops in place of values. State that a block may
 * do without sits in the Rare part, made on demand, so readers test rare_ before using it.
 */
#include "engine/blocks/bz_block.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/blocks/bz_port.h"
#include "engine/blocks/model_services.h"
#include "engine/ir/block_stack.h"
#include "engine/ir/constants.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expression_handle.h"
#include "engine/ir/math_mode.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/tree_walks.h"

namespace DVIR {

namespace {

// The function kinds in the order of the has-operations and the bodies.
struct FunctionKind {
  const char* label;
  bool (BZBlock::*has)() const;
  StatCompImpl* (BZBlock::*body)() const;
};

// The order of the rows is the order in which print writes the bodies; print asks the
// has-operation first and fetches the body only if it says yes.
const FunctionKind kFunctionKinds[] = {
    {"OUTPUT_FUNCTION", &BZBlock::hasOutputFunction, &BZBlock::getOutputBody},
    {"UPDATE_FUNCTION", &BZBlock::hasUpdateFunction, &BZBlock::getUpdateBody},
    {"REGISTRATION_FUNCTION", &BZBlock::hasRegistrationFunction, &BZBlock::getRegistrationBody},
    {"START_FUNCTION", &BZBlock::hasStartFunction, &BZBlock::getStartBody},
    {"INIT_FUNCTION", &BZBlock::hasInitFunction, &BZBlock::getInitBody},
};

template <class List>
void printList(std::ostream& out, const char* label, const List& items) {
  out << label << "\n";
  for (const auto* item : items) {
    printObject(out, item);
    out << "\n";
  }
  out << "\n";
}

ExpressionImpl* portVariable(PortRange ports, std::size_t i) {
  return makeVar(ports.at(i)->getVariableNameRef());
}

// An index past the last port gives a nop instead of an error, so a builder can ask for an
// optional port without checking the count.
Expression portExpression(PortRange ports, std::size_t i) {
  return Expression(i < ports.size() ? static_cast<ExpressionImpl*>(makeVar(ports[i]->getVariableNameRef()))
                                     : static_cast<ExpressionImpl*>(makeNop()));
}

Expression entryExpression(const std::vector<ExpressionImpl*>& entries, std::size_t i) {
  return Expression(i < entries.size() ? entries[i] : static_cast<ExpressionImpl*>(makeNop()));
}

// Strips all nested array types: an array of 3 arrays of 4 doubles gives double. Null stays null.
TObject* baseTypeOf(TObject* type) {
  while (type != nullptr && type->isArray()) type = static_cast<ArrayType*>(type)->getElementType();
  return type;
}

std::vector<LObject*> mathModeNodesUnder(StatementImpl* root) {
  std::vector<LObject*> nodes;
  collectNodesIf(root, nodes, [](const LObject* node) { return isMathModeNode(node); });
  return nodes;
}

void markMathModes(const std::vector<LObject*>& nodes, const std::string& roundingModeName, bool saturate) {
  const MathMode mode{roundingModeFromName(roundingModeName), saturate ? 1 : 0};
  for (const LObject* node : nodes) setMathMode(static_cast<const ExpressionImpl*>(node), mode);
}

// The modes the lowering gives a form: Floor and Zero, and Simplest, which
// it lowers as it lowers Zero.
bool isModelledRounding(std::int32_t mode) {
  return mode == Rounding::Floor || mode == Rounding::Zero || mode == Rounding::Simplest;
}

// A node whose value depends on the rounding mode: an integer division, or
// a floating value converted to an integer type by a cast or an assignment.
bool roundsToInteger(LObject* object, SymbolTable* scope) {
  auto* node = static_cast<ExpressionImpl*>(object);
  // Base types are compared, so arrays are judged by their elements: a cast from double to int8
  // rounds, one from int16 to int8 does not.
  switch (node->getKind()) {
    case Kind::Div:
      return isIntegerType(baseTypeOf(node->typeAfterInference(scope)));
    case Kind::Cast:
      return isIntegerType(baseTypeOf(node->typeAfterInference(scope))) &&
             isFloatingType(baseTypeOf(node->getOperand(0)->typeAfterInference(scope)));
    case Kind::Assign:
      return isIntegerType(baseTypeOf(node->getOperand(0)->typeAfterInference(scope))) &&
             isFloatingType(baseTypeOf(node->getOperand(1)->typeAfterInference(scope)));
    default:
      return false;
  }
}

}  // namespace

// blockType_ is copied from parent_, so parent_ must be declared before it in the class. Both
// point at a text from the start, which lets print and printPath dereference them without a test.
BZBlock::BZBlock(ModelServices* model) : parent_(sharedText("")), blockType_(parent_), model_(model) {}

BZBlock::Rare& BZBlock::rare() {
  if (!rare_) rare_ = std::make_unique<Rare>();
  return *rare_;
}

void BZBlock::setBlockType(const std::string& blockType) { blockType_ = sharedText(blockType); }

// Null on a block without the rare part changes nothing, which avoids making the part just to hold
// a null; with the part present, null is stored and clears an earlier block.
void BZBlock::setDataStoreBlock(BZBlock* block) {
  if (block != nullptr || rare_) rare().dataStoreBlock = block;
}

ExpressionImpl* BZBlock::getDWork(std::size_t i) const {
  if (!rare_) throw std::out_of_range("BZBlock::getDWork: no dwork " + std::to_string(i));
  return rare_->dworks.at(i);
}

const std::vector<BZBlock::UnsupportedForm>& BZBlock::getUnsupportedForms() const {
  static const std::vector<UnsupportedForm> none;
  return rare_ ? rare_->unsupportedForms : none;
}

void BZBlock::print(std::ostream& out) const {
  out << "BLOCK (" << *blockType_ << "): " << name_ << "(" << ktxName_.view() << ")\n";
  printList(out, "inports", getInports());
  printList(out, "dworks", rare_ ? rare_->dworks : std::vector<ExpressionImpl*>());
  printList(out, "params", params_);
  printList(out, "outports", getOutports());
  for (const FunctionKind& kind : kFunctionKinds) {
    if (!(this->*kind.has)()) continue;
    out << kind.label << "\n";
    printObject(out, (this->*kind.body)());
    out << "\n";
  }
}

void BZBlock::bindVariables(BZInterface* interface) {
  fields_ = model_->signalFieldExpressions(ktxName_.str(), interface);
}

void BZBlock::createFunctionBodies() {
  // The kinds beyond the output live in the rare part, made only for a
  // block that has one of them.
  if (hasOutputFunction()) outputBody_ = makeStatComp();
  const bool update = hasUpdateFunction();
  const bool registration = hasRegistrationFunction();
  const bool start = hasStartFunction();
  const bool init = hasInitFunction();
  if (!(update || registration || start || init)) return;
  Rare& part = rare();
  if (update) part.updateBody = makeStatComp();
  if (registration) part.registrationBody = makeStatComp();
  if (start) part.startBody = makeStatComp();
  if (init) part.initBody = makeStatComp();
}

ExpressionImpl* BZBlock::getInportVariable(std::size_t i) const { return portVariable(getInports(), i); }
ExpressionImpl* BZBlock::getOutportVariable(std::size_t i) const { return portVariable(getOutports(), i); }
Expression BZBlock::inportExpression(std::size_t i) const { return portExpression(getInports(), i); }
Expression BZBlock::outportExpression(std::size_t i) const { return portExpression(getOutports(), i); }
Expression BZBlock::dworkExpression(std::size_t i) const {
  return rare_ ? entryExpression(rare_->dworks, i) : Expression(makeNop());
}
Expression BZBlock::paramExpression(std::size_t i) const { return entryExpression(params_, i); }

TObject* BZBlock::getInportType(std::size_t i) const {
  return i < getInports().size() ? model_->declaredType(getInports()[i]->getVariableNameRef()) : nullptr;
}
TObject* BZBlock::getOutportType(std::size_t i) const {
  return i < getOutports().size() ? model_->declaredType(getOutports()[i]->getVariableNameRef()) : nullptr;
}
TObject* BZBlock::getInportBaseType(std::size_t i) const { return baseTypeOf(getInportType(i)); }
TObject* BZBlock::getOutportBaseType(std::size_t i) const { return baseTypeOf(getOutportType(i)); }

void BZBlock::assignOutputFields() {
  // The fields pair with the outports by position. If the counts differ, as when a block with
  // outports has not had bindVariables run, nothing is assigned at all rather than only some of
  // the outports.
  if (fields_.size() != getOutports().size()) return;
  for (std::size_t i = 0; i < getOutports().size(); ++i) {
    blockStackTop()->append(makeStatExpr(makeAssign(fields_[i], getOutportVariable(i))));
  }
}

void BZBlock::applyRoundingMode(const std::string& roundingModeName, bool saturate, StatementImpl* root) {
  markMathModes(mathModeNodesUnder(root), roundingModeName, saturate);
}

// Marks the nodes first, whatever the mode. Only then, for a mode the lowering lacks, does it look
// for a node that rounds to an integer; if none does, the body stays as built.
void BZBlock::applyBodyRoundingMode(const std::string& roundingModeName, bool saturate) {
  StatementImpl* body = blockStackTop();
  const std::vector<LObject*> nodes = mathModeNodesUnder(body);
  markMathModes(nodes, roundingModeName, saturate);
  // An unknown name means Floor; only the exact names of the other modes
  // can ask for what the lowering lacks.
  if (isModelledRounding(roundingModeFromName(roundingModeName))) return;
  SymbolTable* scope = model_->getSymbolTable();
  const bool rounds =
      std::any_of(nodes.begin(), nodes.end(), [scope](LObject* node) { return roundsToInteger(node, scope); });
  if (!rounds || body->getStatements() == nullptr) return;
  // The statements built so far must go first, since buildUnsupportedOutput appends the input
  // assignments anew.
  body->getStatements()->clear();
  recordUnsupportedForm("rounding mode \"" + roundingModeName +
                        "\" is not supported where the block rounds a value to an integer");
  buildUnsupportedOutput();
}

void BZBlock::recordUnsupportedForm(const std::string& reason) {
  recordUnsupportedForm(model_->functionBeingBuilt(), reason);
}

// Compares function and reason together, so a repeat within one function is dropped while the same
// reason in two functions is kept twice.
void BZBlock::recordUnsupportedForm(const std::string& function, const std::string& reason) {
  std::vector<UnsupportedForm>& forms = rare().unsupportedForms;
  const bool recorded = std::any_of(forms.begin(), forms.end(), [&](const UnsupportedForm& form) {
    return form.function == function && form.reason == reason;
  });
  if (!recorded) forms.push_back({function, reason});
}

// Notes a reason for a value that may turn out unused. Nothing is reported until
// recordValueFailuresUnder finds this very node in a tree, and it looks only at nops, so the node
// passed must be one.
void BZBlock::keepValueFailure(const ExpressionImpl* value, std::string reason) {
  rare().valueFailures.emplace_back(value, std::move(reason));
}

void BZBlock::recordValueFailuresUnder(LObject* root) {
  if (!rare_ || rare_->valueFailures.empty()) return;
  std::vector<LObject*> nodes;
  collectNodesIf(root, nodes, [](const LObject* node) { return node->getKind() == Kind::Nop; });
  // Matched by address, not by content, so only failures whose nop ended up under root are
  // recorded. The list is kept, but a second walk for the same function adds nothing, as repeats
  // are dropped.
  for (const auto& [value, reason] : rare_->valueFailures) {
    if (std::find(nodes.begin(), nodes.end(), value) != nodes.end()) recordUnsupportedForm(reason);
  }
}

void BZBlock::buildUnsupportedOutput() {
  buildInputAssignments();
  for (std::size_t i = 0; i < getOutports().size(); ++i) outportExpression(i) = Expression(makeNop());
}

// Multiplies the dimensions of nested arrays: 3 arrays of 4 give 12. A scalar counts 1, and so
// does null, the type of an undeclared port.
std::uint64_t elementCount(const TObject* type) {
  std::uint64_t count = 1;
  while (type != nullptr && type->isArray()) {
    const auto* array = static_cast<const ArrayType*>(type);
    count *= static_cast<std::uint64_t>(constantValue(array->getDimension()));
    type = array->getElementType();
  }
  return count;
}

std::string widthMismatchReason(const std::string& what, std::uint64_t width, const std::string& target,
                                std::uint64_t expected) {
  return what + " of " + std::to_string(width) + " elements into " + target + " of " + std::to_string(expected) +
         " elements is not supported";
}

// Only outport 0 is measured. False means the unsupported output has already been built for the
// first misfit, so the caller must stop there.
bool BZBlock::operandWidthsFitOutput() {
  const std::uint64_t output = elementCount(getOutportType(0));
  std::vector<std::pair<const char*, std::uint64_t>> operands;
  for (std::size_t i = 0; i < getInports().size(); ++i) operands.emplace_back("an input", elementCount(getInportType(i)));
  for (const ExpressionImpl* value : params_) {
    if (value != nullptr) operands.emplace_back("a parameter", elementCount(value->getType()));
  }
  for (const auto& [what, width] : operands) {
    // A single element fits an output of any width. With an output of 4, widths 1 and 4 pass and 3
    // fails; with a scalar output, any width above 1 fails.
    if (width == 1 || width == output) continue;
    recordUnsupportedForm(widthMismatchReason(what, width, "an output", output));
    buildUnsupportedOutput();
    return false;
  }
  return true;
}

// Null means the reason is recorded and the unsupported output is built, so the caller must return
// without adding its own. A cast goes to the element type of outport 0, even when the port is an
// array.
ExpressionImpl* BZBlock::operandAtOutputType(ExpressionImpl* operand, TObject* type, OperandUse use, bool saturate) {
  TObject* output = getOutportBaseType(0);
  switch (operandConversion(type, output, use, saturate)) {
    case OperandConversion::None:
      return operand;
    case OperandConversion::ToOutput:
      return makeCast(operand, output);
    default:
      recordUnsupportedForm(unsupportedConversionReason(type, output));
      buildUnsupportedOutput();
      return nullptr;
  }
}

void BZBlock::printPath(std::ostream& out) const { out << *parent_ << "/" << name_ << std::endl; }

bool isHiddenBlock(const BZBlock* block) {
  const std::string bid = block->getBid();
  // The text must end in ":0", so "a:0" is hidden and "a:10" is not. The length test keeps size()
  // - 2 from wrapping around on a shorter text.
  return bid.size() >= 2 && bid[bid.size() - 2] == ':' && bid.back() == '0';
}

}  // namespace DVIR
