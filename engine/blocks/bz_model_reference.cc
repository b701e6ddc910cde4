/*
 * Lets a block that stands for another model call that model's generated functions. readParameters
 * comes first: it derives the referenced model's code folder and obtains one interface per
 * function kind. bindVariables then gives the block a single work variable if the referenced
 * function needs states or block signals. The build methods finally pass the matching interface to
 * buildInterfaceCall, which walks the arguments and chooses an expression for each by its role.
 */
#include "engine/blocks/bz_model_reference.h"

#include <iostream>
#include <ostream>
#include <vector>

#include "engine/blocks/bz_model_interface.h"
#include "engine/blocks/model_services.h"
#include "engine/blocks/property_readers.h"
#include "engine/blocks/sub_model.h"
#include "engine/inspect/errors.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expression_handle.h"
#include "engine/ir/factory.h"
#include "engine/ir/verbose.h"

namespace DVIR {

namespace {

// A name that stands for exactly one folder within its parent: the
// referenced model's name and the target name become parts of the code
// folder, so neither may climb out of the folder or add levels.
bool isPlainPathComponent(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// Covers both an interface not yet read, which is null, and one whose function the referenced
// model does not have.
bool isDefined(const BZModelInterface* interface) { return interface != nullptr && interface->isDefined(); }

}  // namespace

void BZModelReference::print(std::ostream& out) const {
  BZBlock::print(out);
  printObject(out, outputInterface_);
}

bool BZModelReference::hasUpdateFunction() const { return isDefined(updateInterface_); }
bool BZModelReference::hasRegistrationFunction() const { return isDefined(initializeInterface_); }
bool BZModelReference::hasStartFunction() const { return isDefined(startInterface_); }
bool BZModelReference::hasInitFunction() const { return isDefined(initInterface_); }

void BZModelReference::fail(const std::string& problem) const {
  throwMessage(Dorva::dorva::ERROR_BUILD_INTERFACE("the referenced-model block '" + getParent() + "/" + getName() +
                                                   "': " + problem));
}

bool BZModelReference::readParameters() {
  BZBlock::readParameters();
  modelName_ = getStringProperty(getObject(), "ModelName");
  // Needs modelName_ from the line above, and must itself run before the interfaces are made,
  // since they are read from codeFolder_.
  computeCodeFolder();
  // Runs parallel to kinds below: entry i here receives the interface of kind i there, so both
  // lists must change together. Registration belongs to the initialize interface and
  // InitConditions to the init interface.
  BZModelInterface** interfaces[] = {&outputInterface_, &updateInterface_, &initializeInterface_, &startInterface_,
                                     &initInterface_};
  const int kinds[] = {CodeInfoOutput, CodeInfoUpdate, CodeInfoRegistration, CodeInfoStart, CodeInfoInitConditions};
  for (std::size_t i = 0; i < std::size(kinds); ++i) {
    *interfaces[i] = createModelInterface(kinds[i], getModel()->getSymbolTable(), codeFolder_, modelName_);
    // Null does not mean that the function is absent; an absent function gives an interface that
    // is not defined.
    if (*interfaces[i] == nullptr) {
      fail("the interface of function kind " + std::to_string(kinds[i]) + " of the model '" + modelName_ +
           "' cannot be made (its name may belong to a function of another kind)");
    }
  }
  return true;
}

// With the folder "gen/top/" and the model "ctl", the result is "gen/top/../ctl/" when the
// inspected model is not the top model, and "gen/top/../bzprj/tgt/ctl/" for the target "tgt" when
// it is. The folder must end in a separator, as the parts are simply joined.
void BZModelReference::computeCodeFolder() {
  if (!isPlainPathComponent(modelName_)) fail("the referenced model's name '" + modelName_ + "' is no folder name");
  const ModelServices* model = getModel();
  const std::string folder = model->getCodeInfoFolder();
  if (model->isNotTopModel()) {
    codeFolder_ = folder + "../" + modelName_ + "/";
    return;
  }
  // Checked only on this path, because the other one does not use the target name.
  if (!isPlainPathComponent(model->getTargetName())) {
    fail("the target name '" + model->getTargetName() + "' is no folder name");
  }
  codeFolder_ = folder + "../bzprj/" + model->getTargetName() + "/" + modelName_ + "/";
}

BZModelInterface* BZModelReference::interfaceOfKind(int kind) const {
  switch (kind) {
    case CodeInfoOutput: return outputInterface_;
    case CodeInfoUpdate: return updateInterface_;
    case CodeInfoRegistration: return initializeInterface_;
    case CodeInfoInitConditions: return initInterface_;
    case CodeInfoStart: return startInterface_;
    default: return nullptr;
  }
}

void BZModelReference::bindVariables(BZInterface* interface) {
  BZBlock::bindVariables(interface);
  // The parameter is the interface being bound for; its kind selects the referenced model's own
  // interface, whose tables decide below.
  const BZModelInterface* referenced = interface != nullptr ? interfaceOfKind(interface->getKind()) : nullptr;
  if (referenced == nullptr) return;
  if (referenced->getDWorkCount() > 0 || !referenced->blockIO().getDeclarations().empty()) {
    // Replaces what the list held with exactly one entry, the work variable 0 that
    // buildInterfaceCall starts from.
    dworks().assign(1, getModel()->dworkExpression(getKtxName(), interface));
  }
}

void BZModelReference::buildInterfaceCall(BZInterface* interface) {
  if (interface == nullptr || !interface->isDefined()) return;
  std::vector<Expression> arguments;
  // Each role counts on its own: the arguments input, output, input take inport 0, outport 0 and
  // inport 1.
  std::size_t input = 0;
  std::size_t output = 0;
  std::size_t parameter = 0;
  std::size_t dwork = 0;
  for (std::size_t i = 0; i < interface->getArgumentCount(); ++i) {
    // The value itself, or its address for an argument by reference.
    const auto passed = [&](const Expression& value) { return interface->isByReference(i) ? &value : value; };
    if (interface->isInputArgument(i)) {
      arguments.push_back(passed(inportExpression(input++)));
    } else if (interface->isOutputArgument(i)) {
      arguments.push_back(passed(outportExpression(output++)));
    } else if (interface->isDWorkArgument(i)) {
      // The address is passed whatever the by-reference flag says. A block I/O argument does not
      // advance the counter, so one followed by a work variable argument gives "rtb" and then
      // "rtdw" of the same work variable 0.
      arguments.push_back(&dworkExpression(dwork++).dot("rtdw"));
    } else if (interface->isParameterArgument(i)) {
      arguments.push_back(passed(paramExpression(parameter++)));
    } else if (interface->isBlockIOArgument(i)) {
      // The block I/O member shares the work variable of the next work
      // variable argument.
      arguments.push_back(&dworkExpression(dwork).dot("rtb"));
    } else {
      if (verboseFlag) {
        std::cout << "warning: unknown interface arg at pos : " << i << " of ";
        printObject(std::cout, interface);
        std::cout << std::endl;
      }
      // Arguments of role Z or None end here; the nop holds their place so that the arguments
      // after them do not shift.
      arguments.push_back(Expression(makeNop()));
    }
  }
  // The object is not kept: constructing it is what appends the call.
  Expression(interface->getName(), arguments);
}

void BZModelReference::buildOutput() {
  buildInputAssignments();
  buildInterfaceCall(outputInterface_);
}

// The inputs are assigned again here, before the call, since the update function may be a separate
// one from the output function.
void BZModelReference::buildUpdate() {
  buildInputAssignments();
  buildInterfaceCall(updateInterface_);
}
// Unlike output and update, these three calls are made without input assignments.
void BZModelReference::buildInit() { buildInterfaceCall(initInterface_); }
void BZModelReference::buildRegistration() { buildInterfaceCall(initializeInterface_); }
void BZModelReference::buildStart() { buildInterfaceCall(startInterface_); }

BZModelReference* Factory::createBZModelReference(ModelServices* model) { return create<BZModelReference>(model); }

}  // namespace DVIR
