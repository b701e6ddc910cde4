/*
 * Builds the model side of an inspection: buildModel gathers the configuration, interfaces, header
 * tables and blocks, and buildFunctions then collects the statements the blocks emit into five
 * function bodies. The symbol table ties the steps together: it can start from the code's globals,
 * interface arguments are declared into it before blocks bind to them, and type look-ups consult
 * it. An OVT target and the top model each merge some functions into others. That choice shows in
 * the bound interface, the function word and the final appends, which must agree.
 */
#include "engine/model/bz_model.h"

#include <iostream>
#include <map>
#include <memory>
#include <ostream>

#include "engine/blocks/block_creation.h"
#include "engine/blocks/bz_block.h"
#include "engine/blocks/bz_model_interface.h"
#include "engine/blocks/host_values.h"
#include "engine/blocks/sub_model.h"
#include "engine/inspect/errors.h"
#include "engine/inspect/model_configuration.h"
#include "engine/inspect/result_tables.h"
#include "engine/ir/block_stack.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/verbose.h"
#include "engine/tags/tag_handler.h"
#include "host/include/kyt.h"
#include "host/include/pn.h"

namespace DVIR {

namespace {

// The name as a file name within the current folder: separators and dots
// become "_", so a model name can neither leave the folder nor climb out.
std::string safeFileStem(std::string name) {
  for (char& c : name) {
    if (c == '/' || c == '\\' || c == '.') c = '_';
  }
  return name;
}

// Keeps a block's body on top of the block stack while the block builds it,
// also when the build raises.
class BodyOnStack {
 public:
  explicit BodyOnStack(StatementImpl* body) { blockStackPush(body); }
  BodyOnStack(const BodyOnStack&) = delete;
  BodyOnStack& operator=(const BodyOnStack&) = delete;
  ~BodyOnStack() { blockStackPop(); }
};

}  // namespace

BZModel::BZModel(std::string name, std::string codeFolder, std::string codeInfoFolder, std::string targetName,
                 bool notTopModel)
    : name_(std::move(name)),
      codeFolder_(std::move(codeFolder)),
      codeInfoFolder_(std::move(codeInfoFolder)),
      targetName_(std::move(targetName)),
      notTopModel_(notTopModel) {}

void BZModel::attachSymbolTable(SymbolTable* codeGlobals) {
  symbolTable_ = makeSymbolTable();
  if (symbolTable_ == nullptr || codeGlobals == nullptr) return;
  symbolTable_->assign(*codeGlobals);
  // The model calls a function as its block's interface describes it; what
  // the code's headers declare of the function is the code's to be checked
  // against that, so the model's table keeps no function declaration.
  const std::vector<SymbolTable::Declaration>& declarations = symbolTable_->getDeclarations();
  // Only the object is taken away here, by position. An entry whose object is null already fails
  // the cast and is passed over.
  for (std::size_t i = 0; i < declarations.size(); ++i) {
    if (dynamic_cast<const FunctionType*>(declarations[i].second) != nullptr) symbolTable_->setDeclaredObject(i, nullptr);
  }
}

// The order of the steps matters: the interfaces are made with the symbol table, blocks are
// created before their sources are resolved, and the functions are built from connected blocks.
bool BZModel::buildModel() {
  // The blocks declare their port variables in the model scope.
  if (symbolTable_ == nullptr) attachSymbolTable(nullptr);
  configuration_ = createModelConfiguration(name_);
  if (configuration_ == nullptr) throwMessage(Dorva::dorva::ERROR_BUILD_INTERFACE(name_));
  if (!buildInterfaces()) throwMessage(Dorva::dorva::ERROR_BUILD_INTERFACE(name_));
  // Unlike the other steps, a header that cannot be read does not stop the build; it is only
  // reported, and only with the verbose switch.
  if (!readHeaderTables() && verboseFlag) {
    std::cout << "warning: failed building block signals table" << std::endl;
    std::cout << "warning: failed building block states table" << std::endl;
  }
  // The two lists are appended to the same vector, so the root inports come before the listed
  // blocks wherever the blocks are walked later.
  if (!readBlockList("dorva.internal.getRootInportList")) throwMessage(Dorva::dorva::ERROR_ROOT_INPORT(name_));
  if (!readBlockList("dorva.internal.getBlockList")) throwMessage(Dorva::dorva::ERROR_SORTED_LIST(name_));
  // This waits until both lists are read, since a block's source may stand later in the list than
  // the block itself.
  for (BZBlock* block : blocks_) {
    if (!block->isInport()) block->resolveActualSources();
  }
  connectivity_.shrinkToFit();
  buildFunctions();
  if (verboseFlag) writeObjectToFile(safeFileStem(name_) + "_expected.txt", this);
  return true;
}

bool BZModel::buildInterfaces() {
  // Each row pairs a code-information kind with the member that receives its interface, so one
  // loop fills all five fields.
  const struct {
    int kind;
    BZModelInterface* BZModel::*field;
  } interfaces[] = {{CodeInfoOutput, &BZModel::outputInterface_},
                    {CodeInfoUpdate, &BZModel::updateInterface_},
                    {CodeInfoRegistration, &BZModel::initializeInterface_},
                    {CodeInfoStart, &BZModel::startInterface_},
                    {CodeInfoInitConditions, &BZModel::initInterface_}};
  bool all = true;
  for (const auto& item : interfaces) {
    this->*item.field = createModelInterface(item.kind, symbolTable_, codeInfoFolder_, name_);
    // The assignment above runs before this test, so a missing interface does not keep the later
    // ones from being made.
    all = all && this->*item.field != nullptr;
  }
  return all;
}

bool BZModel::readBlockList(const std::string& hostFunctionName) {
  ArrayHolder argument = holdArray(qzCreateString(name_.c_str()));
  qzArray* inputs[] = {argument.get()};
  qzArray* outputs[] = {nullptr};
  // A failed call is handed back as an array instead of being raised, so a non-null value here
  // means failure.
  ArrayHolder error = holdArray(kytCallTORVEXWithTrap(1, outputs, 1, inputs, hostFunctionName.c_str()));
  argument.reset();
  // The result goes into its holder before the error test, so the early return leaves nothing
  // unowned.
  ArrayHolder result = holdArray(outputs[0]);
  if (error != nullptr) return false;
  const std::size_t count = qzGetNumberOfElements(result.get());
  // One 1 x 1 array carries each handle in turn to the conversion.
  ArrayHolder matrix = holdArray(count != 0 ? makeScalarArray(0) : nullptr);
  for (std::size_t i = 0; i < count; ++i) {
    const double handle = arrayNumber(result.get(), i);
    // The array is overwritten on each turn, which is why the block gets the number itself through
    // setHandle.
    qzGetPr(matrix.get())[0] = handle;
    PNInterface* object = pnxtConvertFromTorvex(PNInterfaceType::getType(), matrix.get());
    BZBlock* block = createBlock(object, this);
    block->setHandle(handle);
    blocks_.push_back(block);
  }
  return true;
}

bool BZModel::buildFunctions() {
  const bool ovtTarget = configuration_ != nullptr && configuration_->isOVTTarget();
  // Per function kind: whether the block has it, the interface it is built
  // with, the block's body, its build operation, the model's body and the
  // word of the function whose verification that body joins.
  const struct {
    // The table uses pointers to members, so that the loop below treats the five kinds alike. Its
    // row order is the order in which a block's functions are built.
    bool (BZBlock::*has)() const;
    BZModelInterface* interface;
    StatCompImpl* (BZBlock::*body)() const;
    void (BZBlock::*build)();
    StatCompImpl& target;
    // This word steers what the blocks emit: for an OVT target the update row says "output", so
    // sourceSignal does not take its "update" branch and reads the port's variable instead of a
    // block signal member.
    const char* verifiedIn;
  } kinds[] = {
      {&BZBlock::hasOutputFunction, bindingInterface(CodeInfoOutput), &BZBlock::getOutputBody,
       &BZBlock::buildOutput, outputBody_, "output"},
      {&BZBlock::hasUpdateFunction, bindingInterface(CodeInfoUpdate), &BZBlock::getUpdateBody,
       &BZBlock::buildUpdate, updateBody_, ovtTarget ? "output" : "update"},
      {&BZBlock::hasRegistrationFunction, bindingInterface(CodeInfoRegistration), &BZBlock::getRegistrationBody,
       &BZBlock::buildRegistration, initializeBody_, "initialize"},
      {&BZBlock::hasStartFunction, bindingInterface(CodeInfoStart), &BZBlock::getStartBody, &BZBlock::buildStart,
       startBody_, notTopModel_ ? "start" : "initialize"},
      {&BZBlock::hasInitFunction, bindingInterface(CodeInfoInitConditions), &BZBlock::getInitBody,
       &BZBlock::buildInit, initBody_, notTopModel_ ? "init" : "initialize"},
  };
  // Blocks form the outer loop, so a block finishes its functions before the next one starts,
  // while each model body still receives its parts in block order.
  for (BZBlock* block : blocks_) {
    for (const auto& kind : kinds) {
      if (!(block->*kind.has)()) continue;
      // Declaring and binding are repeated for each kind because the interface can change with it;
      // the arguments are in the symbol table before the block binds to them.
      declareInterfaceTables(kind.interface);
      block->bindVariables(kind.interface);
      StatCompImpl* body = (block->*kind.body)();
      {
        // The inner scope takes the body off the block stack before it is appended to the model's
        // body below.
        BodyOnStack onStack(body);
        functionBeingBuilt_ = kind.verifiedIn;
        (block->*kind.build)();
        // Only the output function needs this step, and it runs while the body is still on the
        // stack and the function word is set.
        if (kind.build == &BZBlock::buildOutput) block->assignOutputFields();
        block->recordValueFailuresUnder(body);
        functionBeingBuilt_.clear();
      }
      kind.target.append(body);
    }
    // Tagging comes after the inner loop, when each function the block has is built.
    modelTagHandler()->tagBlockFunctions(block);
    if (block->isUnsupport() && !block->getOutports().empty()) unsupportedOutputs_ = true;
  }
  // The zeros go in before the start and init bodies are joined to the initialize body below.
  zeroAtStartUp();
  // The whole update body follows the whole output body: with blocks A and B the order is output
  // A, output B, update A, update B.
  if (ovtTarget) outputBody_.append(&updateBody_);
  // In the top model the initialize body ends up as registration, then start, then init
  // statements. Otherwise the three bodies stay apart.
  if (!notTopModel_) {
    initializeBody_.append(&startBody_);
    initializeBody_.append(&initBody_);
  }
  return true;
}

void BZModel::declareInterfaceVariables(const SymbolTable& table) {
  for (const SymbolTable::Declaration& declaration : table.getDeclarations()) {
    declareVariable(declaration.first.text(), declaration.second);
  }
}

// The symbol table must be attached by now; buildModel sees to that before any block is created.
void BZModel::declareVariable(const std::string& name, Object* object) {
  // One search of the scope chain: a declaration found is replaced.
  if (!symbolTable_->redeclare(name, object)) symbolTable_->declare(name, object);
}

// The interface's block I/O table is not among those declared; signalFieldExpressions reads it
// from the interface directly.
void BZModel::declareInterfaceTables(const BZInterface* interface) {
  if (interface == nullptr) return;
  for (const SymbolTable* table :
       {&interface->parameters(), &interface->dworks(), &interface->inputs(), &interface->outputs()}) {
    declareInterfaceVariables(*table);
  }
}

bool BZModel::isKnownTypeName(const std::string& typeName) const {
  return isBuiltInTypeName(typeName) || (symbolTable_ != nullptr && symbolTable_->contains(typeName));
}

// A built-in name wins over a declaration of the same name. The result is null when the name is
// declared as something other than a type, whereas an undeclared name gets a new named type.
TObject* BZModel::typeForName(const std::string& typeName) const {
  // Only built-in names enter this one-entry memory, so later changes to the symbol table cannot
  // make it stale.
  if (speedShortcutsOn && lastBuiltInType_ != nullptr && typeName == lastBuiltInName_) return lastBuiltInType_;
  if (isBuiltInTypeName(typeName)) {
    lastBuiltInName_ = typeName;
    lastBuiltInType_ = builtInTypeNamed(typeName);
    return lastBuiltInType_;
  }
  if (symbolTable_ == nullptr || !symbolTable_->contains(typeName)) return makeNamedType(typeName, nullptr);
  return dynamic_cast<TObject*>(symbolTable_->lookup(typeName));
}

// The cast passes a null look-up through, so the caller cannot tell a missing table, a missing
// name and an object that is no type apart.
TObject* BZModel::declaredType(const std::string& name) const {
  return symbolTable_ != nullptr ? dynamic_cast<TObject*>(symbolTable_->lookup(name)) : nullptr;
}

TObject* BZModel::declaredType(const NameRef& name) const {
  return symbolTable_ != nullptr ? dynamic_cast<TObject*>(symbolTable_->lookup(name)) : nullptr;
}

// The redirections match the function words in buildFunctions: in the top model, start statements
// use the initialize interface and carry the word "initialize". A change to one needs the same
// change in the other, or statements would name the arguments of a function they are not part of.
BZModelInterface* BZModel::bindingInterface(int kind) const {
  switch (kind) {
    case CodeInfoOutput:
      return outputInterface_;
    case CodeInfoUpdate:
      return configuration_ != nullptr && configuration_->isOVTTarget() ? outputInterface_ : updateInterface_;
    case CodeInfoRegistration:
      return initializeInterface_;
    case CodeInfoStart:
      return notTopModel_ ? startInterface_ : initializeInterface_;
    case CodeInfoInitConditions:
      return notTopModel_ ? initInterface_ : initializeInterface_;
    default:
      return nullptr;
  }
}

std::string BZModel::identifierForBID(const std::string& bid, BZInterface* interface) const {
  // The cast also turns a null interface into null, so both cases give the empty text.
  const auto* model = dynamic_cast<const BZModelInterface*>(interface);
  return model != nullptr ? model->getRootIOIdentifier(bid) : std::string();
}

void BZModel::tagSignalExpressions(LObject* assignment, BZSignal* signal) {
  modelTagHandler()->tagSignalExpressions(assignment, signal);
}

std::string BZModel::getOutputFunctionName() const {
  return generatedFunctionName(CodeInfoOutput, codeInfoFolder_, name_);
}
std::string BZModel::getUpdateFunctionName() const {
  return generatedFunctionName(CodeInfoUpdate, codeInfoFolder_, name_);
}
// The initialize function is found under the registration kind; the init function further down has
// a kind of its own.
std::string BZModel::getInitializeFunctionName() const {
  return generatedFunctionName(CodeInfoRegistration, codeInfoFolder_, name_);
}
std::string BZModel::getStartFunctionName() const {
  return generatedFunctionName(CodeInfoStart, codeInfoFolder_, name_);
}
std::string BZModel::getInitFunctionName() const {
  return generatedFunctionName(CodeInfoInitConditions, codeInfoFolder_, name_);
}

void BZModel::print(std::ostream& out) const {
  out << "model" << name_ << "\n";
  out << "=== Configuration Options ===\n";
  printObject(out, configuration_);
  for (const BZBlock* block : blocks_) printObject(out, block);
  out << "Connectivity table:\n";
  out << "dst   <=====  src\n";
  // Each destination port takes one line, with all its source segments on it: a port fed by two
  // sources shows two start and width pairs.
  for (std::size_t i = 0; i < connectivity_.size(); ++i) {
    const Connectivity::Entry entry = connectivity_.entry(i);
    printObject(out, entry.port);
    out << " <====== ";
    for (const BZSourceSegment& segment : entry.segments) {
      printObject(out, segment.source);
      out << ", " << " start idx : " << segment.start << " width : " << segment.width;
    }
    out << "\n";
  }
  for (const BZModelInterface* interface :
       {outputInterface_, updateInterface_, initializeInterface_, startInterface_, initInterface_}) {
    printObject(out, interface);
  }
}

}  // namespace DVIR
