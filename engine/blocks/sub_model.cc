/*
 * Has the host write a model's code information to a file, loads it, and answers questions about
 * it by descending from a function object to its "Prototype", its "Arguments" and then one
 * property of one argument. Loading comes first, since the accessors have nothing to descend into
 * until then. Each level is a temporary copy destroyed within the call, while the loaded
 * information itself is shared by reference count. With speed shortcuts on, the memo in use hands
 * that same information to later readers of the same path.
 */
#include "engine/blocks/sub_model.h"

#include <memory>

#include "engine/inspect/configuration_access.h"
#include "engine/ir/speed_shortcuts.h"
#include "host/include/kyt.h"
#include "host/include/tvf.h"

namespace DVIR {

namespace {

using ArrayHolder = std::unique_ptr<qzArray, void (*)(qzArray*)>;

// Owns a copy until the holder goes out of scope. unique_ptr skips the deleter for null, so a
// missing property can be held as well.
ArrayHolder hold(qzArray* array) { return ArrayHolder(array, qzDestroyArray); }

CodeInfoMemo* memoInUse = nullptr;

// Indexed by CodeInfoKind, so the order must follow the enum: kind 3 picks
// "InitConditionsFunction".
const char* const kPropertyNames[] = {"OutputFunction", "UpdateFunction", "RegistrationFunction",
                                      "InitConditionsFunction", "StartFunction"};

}  // namespace

const char* codeInfoPropertyName(int kind) {
  return kind >= CodeInfoOutput && kind <= CodeInfoStart ? kPropertyNames[kind] : nullptr;
}

CodeInfoMemo::CodeInfoMemo() {
  if (memoInUse != nullptr) return;
  memoInUse = this;
  inUse_ = true;
}

// Only the memo that took the slot clears it; one made while another was in use leaves that one in
// place when it goes.
CodeInfoMemo::~CodeInfoMemo() {
  if (inUse_) memoInUse = nullptr;
}

CodeInfoMemo* CodeInfoMemo::current() { return memoInUse; }

std::shared_ptr<const qzArray> CodeInfoMemo::find(const std::string& path) const {
  const auto found = loaded_.find(path);
  return found != loaded_.end() ? found->second : nullptr;
}

void CodeInfoMemo::keep(const std::string& path, std::shared_ptr<const qzArray> codeInfo) {
  loaded_[path] = std::move(codeInfo);
}

SubModel::SubModel(std::string modelName) : modelName_(std::move(modelName)) {}

SubModel::~SubModel() = default;

std::string SubModel::loadCodeInfo(const std::string& folder) {
  const std::string path = folder + modelName_ + "_DORVAcodeInfo.tvf";
  // Null here turns off both the lookup and the keeping below.
  CodeInfoMemo* memo = speedShortcutsOn ? CodeInfoMemo::current() : nullptr;
  if (memo != nullptr) {
    if (std::shared_ptr<const qzArray> kept = memo->find(path)) {
      codeInfo_ = std::move(kept);
      return std::string();
    }
  }
  qzArray* inputs[] = {qzCreateString(folder.c_str()), qzCreateString(modelName_.c_str()),
                       qzCreateString(path.c_str())};
  qzArray* trap = kytCallTORVEXWithTrap(0, nullptr, 3, inputs, "dorva.internal.extractCodeInfo");
  // Destroyed before the trap is examined, so that the error return does not leak them.
  for (qzArray* input : inputs) qzDestroyArray(input);
  if (trap != nullptr) {
    // An empty answer means success to the caller, so a host error without
    // a message is given a text of its own.
    const ArrayHolder error = hold(trap);
    const std::string message = qzArrayToStdString(hold(qzGetProperty_730(error.get(), 0, "message")).get());
    return message.empty() ? "dorva.internal.extractCodeInfo failed without a message" : message;
  }

  TVFile* file = tvfOpen(path.c_str(), "r");
  if (file == nullptr) return "Could not open file" + path;
  codeInfo_ = std::shared_ptr<const qzArray>(tvfGetVariable(file, "DORVACodeInfo"), qzDestroyArray);
  // Closed before the variable is checked, so that both outcomes close the file.
  tvfClose(file);
  if (codeInfo_ == nullptr) return "Could not find DORVACodeInfo in " + path;
  // Reached only on success: a path that failed is asked of the host again at the next load.
  if (memo != nullptr) memo->keep(path, codeInfo_);
  return std::string();
}

qzArray* SubModel::codeFunctionInfo(int kind) const {
  const char* property = codeInfoPropertyName(kind);
  if (property == nullptr || codeInfo_ == nullptr) return nullptr;
  return qzGetProperty_730(codeInfo_.get(), 0, property);
}

bool SubModel::hasFunction(int kind) const { return qzGetNumberOfElements(hold(codeFunctionInfo(kind)).get()) > 0; }

qzArray* SubModel::prototype(int kind) const {
  // The temporary holder lives until the end of the full expression, so the function object still
  // exists while its property is read.
  return qzGetProperty_730(hold(codeFunctionInfo(kind)).get(), 0, "Prototype");
}

qzArray* SubModel::arguments(int kind) const {
  return qzGetProperty_730(hold(prototype(kind)).get(), 0, "Arguments");
}

std::string SubModel::getFunctionName(int kind) const {
  return getArrayStringProperty(hold(prototype(kind)).get(), "Name", 0);
}

unsigned SubModel::getArgumentCount(int kind) const {
  return static_cast<unsigned>(qzGetNumberOfElements(hold(arguments(kind)).get()));
}

std::string SubModel::argumentText(int kind, std::size_t index, const char* property) const {
  return getArrayStringProperty(hold(arguments(kind)).get(), property, index);
}

std::string SubModel::getArgumentName(int kind, std::size_t index) const { return argumentText(kind, index, "Name"); }

std::string SubModel::getArgumentBid(int kind, std::size_t index) const { return argumentText(kind, index, "Bid"); }

std::string SubModel::getArgumentGraphicalID(int kind, std::size_t index) const {
  return argumentText(kind, index, "GraphicalID");
}

std::string SubModel::getArgumentType(int kind, std::size_t index) const { return argumentText(kind, index, "Type"); }

bool SubModel::getArgumentPassByRef(int kind, std::size_t index) const {
  return getArrayPropertyByte(hold(arguments(kind)).get(), "PassByRef", index, 0) != 0;
}

// Dimensions 2 and 3 give 1 * 2 * 3 = 6.
double SubModel::getArgumentElementCount(int kind, std::size_t index) const {
  double count = 1.0;
  for (double dimension : getArrayVectorProperty(hold(arguments(kind)).get(), "Dimensions", index)) count *= dimension;
  return count;
}

void SubModel::print(std::ostream&) const {}

}  // namespace DVIR
