/*
 * Keeps one map from function name to a borrowed interface pointer and answers every lookup from
 * it. The lambda handed to the IR repeats the lookup at each call, so it sees what is registered
 * at that moment.
 */
#include "engine/blocks/interface_registry.h"

#include <map>
#include <vector>

#include "engine/blocks/bz_interface.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/type.h"

namespace DVIR {

namespace {

std::map<std::string, BZInterface*>& registry() {
  // Constructed on the first call, so it is ready however early that call comes.
  static std::map<std::string, BZInterface*> interfaces;
  return interfaces;
}

}  // namespace

bool isInterfaceRegistered(std::string name) { return registry().count(name) != 0; }

BZInterface* getRegisteredInterface(std::string name) {
  const auto found = registry().find(name);
  return found != registry().end() ? found->second : nullptr;
}

void registerInterface(std::string name, BZInterface* interface) { registry()[name] = interface; }

bool isRegisteredArgumentReadOnly(std::string name, std::size_t i) {
  const BZInterface* interface = getRegisteredInterface(std::move(name));
  // The index is tested before the interface is asked, so one past the last argument answers
  // false.
  return interface != nullptr && i < interface->getArgumentCount() && interface->isInputOrParameter(i);
}

void resetInterfaceRegistry() { registry().clear(); }

void installInterfaceResultLookup() {
  setInterfaceResultLookup([](const std::string& name, std::vector<TObject*>& resultTypes) {
    const BZInterface* interface = getRegisteredInterface(name);
    if (interface == nullptr) return false;
    // A declaration that is not a type adds a null, which keeps the positions in step with the
    // declarations.
    for (const SymbolTable::Declaration& declaration : interface->result().getDeclarations()) {
      resultTypes.push_back(dynamic_cast<TObject*>(declaration.second));
    }
    return true;
  });
}

}  // namespace DVIR
