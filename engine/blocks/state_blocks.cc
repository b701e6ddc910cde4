#include "engine/blocks/state_blocks.h"

#include "engine/blocks/declared_types.h"
#include "engine/blocks/model_services.h"
#include "engine/blocks/property_readers.h"
#include "engine/blocks/run_time_param.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expression_handle.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"

namespace DVIR {

namespace {

// Binds a data store read or write block to the memory block the host names
// for it (kept as its dataStoreBlock, null when the name is unknown) and
// answers that block's states member for the interface, a nop when none.
ExpressionImpl* bindDataStore(BZBlock& block, BZInterface* interface) {
  BZBlock* memory = block.readDataStoreKtxName();
  block.setDataStoreBlock(memory);
  ExpressionImpl* store =
      block.getModel()->dworkExpression(memory != nullptr ? memory->getKtxName() : std::string(), interface);
  if (store != nullptr) store->inferType(block.getModel()->getSymbolTable());
  return store;
}

// Whether the data store holds as many elements as the block's port of the
// type (its output where it reads the store, its input where it writes);
// otherwise the block records the widths as its reason (a narrower
// port would see only the store's last element, a wider one its one element
// repeated).
bool storeFitsPort(BZBlock& block, TObject* portType, bool reads) {
  const ExpressionImpl* store = block.getDWork(0);
  if (store == nullptr) return true;
  const std::uint64_t stored = elementCount(store->getType());
  const std::uint64_t width = elementCount(portType);
  if (stored == width) return true;
  block.recordUnsupportedForm(reads ? widthMismatchReason("a data store", stored, "an output", width)
                                    : widthMismatchReason("an input", width, "a data store", stored));
  return false;
}

// Checks the states member that the generated code declares for the block
// (its state, or the store of a data store memory) against the model's type
// of what it holds; the owner records where it differs.
void checkStateMember(BZBlock& owner, ExpressionImpl* member, TObject* modelType, const char* what) {
  auto* access = dynamic_cast<ExprMemberAccessImpl*>(member);
  if (access == nullptr) return;
  SymbolTable* scope = owner.getModel()->getSymbolTable();
  checkDeclaredType(owner, what, access->getFieldName(), access->typeAfterInference(scope), modelType, scope);
}

}  // namespace

bool BZUnitDelay::readParameters() {
  BZBlock::readParameters();
  initialValue_ = getStringProperty(getObject(), "X0");
  params().assign(1, evaluateParameter(*this, "initial value \"X0\"", initialValue_, getOutportBaseType(0)));
  dworks().assign(1, nullptr);
  return true;
}

void BZUnitDelay::bindVariables(BZInterface* interface) {
  BZBlock::bindVariables(interface);
  dworks()[0] = getModel()->dworkExpression(getKtxName(), interface);
}

void BZUnitDelay::checkStateType() { checkStateMember(*this, getDWork(0), getOutportType(0), "states member"); }

void BZUnitDelay::buildOutput() {
  checkStateType();
  outportExpression(0) = dworkExpression(0);
}

void BZUnitDelay::buildUpdate() {
  checkStateType();
  buildInputAssignments();
  // One input element sets every state element; a wider input than the
  // state would leave only its last element in the state.
  const std::uint64_t input = elementCount(getInportType(0));
  const std::uint64_t state = elementCount(getOutportType(0));
  if (input != 1 && input != state) {
    recordUnsupportedForm(widthMismatchReason("an input", input, "a state", state));
    dworkExpression(0) = Expression(makeNop());
    return;
  }
  dworkExpression(0) = inportExpression(0);
}

void BZUnitDelay::buildInit() {
  checkStateType();
  assignParameterValue(*this, "initial value \"X0\"", initialValue_, getOutportType(0), dworkExpression(0),
                       paramExpression(0));
}

bool BZDataStoreMemory::readParameters() {
  BZBlock::readParameters();
  initialValue_ = getStringProperty(getObject(), "InitialValue");
  params().assign(1, nullptr);
  dworks().assign(1, nullptr);
  return true;
}

// The initial value is evaluated here, for the element type of the bound
// store, and so anew for every function built.
void BZDataStoreMemory::bindVariables(BZInterface* interface) {
  BZBlock::bindVariables(interface);
  ExpressionImpl* store = getModel()->dworkExpression(getKtxName(), interface);
  dworks()[0] = store;
  store->inferType(getModel()->getSymbolTable());
  params()[0] =
      evaluateParameter(*this, "initial value \"InitialValue\"", initialValue_, innermostElementType(store->getType()));
}

void BZDataStoreMemory::buildStart() {
  TObject* storeType = getDWork(0) != nullptr ? getDWork(0)->getType() : nullptr;
  assignParameterValue(*this, "initial value \"InitialValue\"", initialValue_, storeType, dworkExpression(0),
                       paramExpression(0));
}

bool BZDataStoreRead::readParameters() {
  BZBlock::readParameters();
  dworks().assign(1, nullptr);
  return true;
}

void BZDataStoreRead::bindVariables(BZInterface* interface) {
  BZBlock::bindVariables(interface);
  dworks()[0] = bindDataStore(*this, interface);
}

void BZDataStoreRead::buildOutput() {
  if (!storeFitsPort(*this, getOutportType(0), true)) return buildUnsupportedOutput();
  if (BZBlock* memory = dataStoreBlock()) {
    checkStateMember(*memory, getDWork(0), getOutportType(0), "data store member");
  }
  outportExpression(0) = dworkExpression(0);
}

bool BZDataStoreWrite::readParameters() {
  BZBlock::readParameters();
  dworks().assign(1, nullptr);
  return true;
}

void BZDataStoreWrite::bindVariables(BZInterface* interface) {
  BZBlock::bindVariables(interface);
  dworks()[0] = bindDataStore(*this, interface);
}

void BZDataStoreWrite::buildOutput() {
  buildInputAssignments();
  if (!storeFitsPort(*this, getInportType(0), false)) {
    dworkExpression(0) = Expression(makeNop());
    return;
  }
  if (BZBlock* memory = dataStoreBlock()) {
    checkStateMember(*memory, getDWork(0), getInportType(0), "data store member");
  }
  const Expression u0 = inportExpression(0);
  Expression copy = u0.clone();
  copy = u0;  // appends the statement copy := u0
  dworkExpression(0) = copy;
}

BZUnitDelay* Factory::createBZUnitDelay(ModelServices* model) { return create<BZUnitDelay>(model); }
BZDataStoreMemory* Factory::createBZDataStoreMemory(ModelServices* model) { return create<BZDataStoreMemory>(model); }
BZDataStoreRead* Factory::createBZDataStoreRead(ModelServices* model) { return create<BZDataStoreRead>(model); }
BZDataStoreWrite* Factory::createBZDataStoreWrite(ModelServices* model) { return create<BZDataStoreWrite>(model); }

}  // namespace DVIR
