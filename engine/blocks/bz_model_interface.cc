/*
 * Turns a model's code information into the interface of one generated function. build loads the
 * information, resolves and wraps each argument's type, picks its role from the graphical
 * identifier and hands it to the base class, which registers the finished interface under the
 * function's name. createModelInterface works out that name beforehand, so that an interface
 * already registered is shared instead of built twice.
 */
#include "engine/blocks/bz_model_interface.h"

#include <iostream>
#include <memory>
#include <ostream>

#include "engine/blocks/interface_registry.h"
#include "engine/blocks/sub_model.h"
#include "engine/inspect/errors.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/factory.h"
#include "engine/ir/verbose.h"

namespace DVIR {

namespace {

// The role of the argument's graphical identifier, by its first character.
ArgumentRole roleOf(const std::string& letter) {
  // Only the first character counts; an empty identifier becomes the null character and so falls
  // to None.
  switch (letter.empty() ? '\0' : letter[0]) {
    case 'B':
    case 'K': return ArgumentRole::BlockIO;
    case 'D': return ArgumentRole::DWork;
    case 'I': return ArgumentRole::Input;
    case 'O': return ArgumentRole::Output;
    case 'P': return ArgumentRole::Parameter;
    case 'Z': return ArgumentRole::Z;
    default: return ArgumentRole::None;
  }
}

}  // namespace

BZModelInterface::BZModelInterface(std::int32_t kind, SymbolTable* typeScope, std::string codeInfoFolder,
                                   std::string modelName)
    : BZInterface(kind, typeScope), codeInfoFolder_(std::move(codeInfoFolder)), modelName_(std::move(modelName)) {}

bool BZModelInterface::build() {
  const auto info = std::make_unique<SubModel>(modelName_);
  const std::string error = info->loadCodeInfo(codeInfoFolder_);
  if (!error.empty()) throwMessage(Dorva::dorva::ERROR_CODE_INFO(error));
  const int kind = getKind();
  // An absent function is no error: the interface stays unnamed, undefined and unregistered, and
  // callers tell it apart by isDefined().
  if (!info->hasFunction(kind)) return true;

  setName(info->getFunctionName(kind));
  const unsigned count = info->getArgumentCount(kind);
  for (unsigned i = 0; i < count; ++i) {
    const std::string letter = info->getArgumentGraphicalID(kind, i);
    const std::string name = info->getArgumentName(kind, i);
    TObject* type = lookupType(info->getArgumentType(kind, i));
    const double elements = info->getArgumentElementCount(kind, i);
    // Three elements of a type T become an array of 3 T, and the by-reference flag is kept
    // separately. A single element becomes a pointer to T when passed by reference and stays plain
    // T when passed by value.
    if (elements > 1) type = makeArrayTypeOfSize(type, elements);
    const bool byReference = info->getArgumentPassByRef(kind, i);
    if (elements == 1 && byReference) type = makePointerType(type);
    const ArgumentRole role = roleOf(letter);
    if (role == ArgumentRole::Input || role == ArgumentRole::Output) {
      // Keyed by BID, so a later argument with the same BID replaces the name recorded before.
      rootIOIdentifiers_[info->getArgumentBid(kind, i)] = name;
    } else if (role == ArgumentRole::None && verboseFlag) {
      std::cout << "warning: unknown argument kind " << letter << std::endl;
    }
    addArgument(name, type, byReference, role);
  }
  // Registration waits until the loop is done, so an unknown type name, which raises an error
  // above, leaves no half-filled interface in the registry.
  defineAndRegister();
  return true;
}

std::string BZModelInterface::getRootIOIdentifier(const std::string& bid) const {
  const auto found = rootIOIdentifiers_.find(bid);
  return found != rootIOIdentifiers_.end() ? found->second : std::string();
}

void BZModelInterface::print(std::ostream& out) const {
  out << "=== Model Interface ===\n";
  out << "IDENTIFIER TO ROOTI/O BLOCKS\n";
  for (const auto& entry : rootIOIdentifiers_) out << entry.second << " : " << entry.first << "\n";
  BZInterface::print(out);
}

BZModelInterface* Factory::createBZModelInterface(std::int32_t kind, SymbolTable* typeScope,
                                                  const std::string& codeInfoFolder, const std::string& modelName) {
  return create<BZModelInterface>(kind, typeScope, codeInfoFolder, modelName);
}

// Reads the name without making an interface, which lets createModelInterface ask the registry
// before it creates anything.
std::string generatedFunctionName(int kind, const std::string& codeInfoFolder, const std::string& modelName) {
  const auto info = std::make_unique<SubModel>(modelName);
  const std::string error = info->loadCodeInfo(codeInfoFolder);
  if (!error.empty()) throwMessage(Dorva::dorva::ERROR_CODE_INFO(error));
  return info->hasFunction(kind) ? info->getFunctionName(kind) : std::string();
}

BZModelInterface* createModelInterface(std::int32_t kind, SymbolTable* typeScope, const std::string& codeInfoFolder,
                                       const std::string& modelName) {
  const std::string name = generatedFunctionName(kind, codeInfoFolder, modelName);
  // The cast gives null when the name belongs to an interface of another class; callers must be
  // ready for that.
  if (isInterfaceRegistered(name)) return dynamic_cast<BZModelInterface*>(getRegisteredInterface(name));
  BZModelInterface* interface = Factory::instance()->createBZModelInterface(kind, typeScope, codeInfoFolder, modelName);
  if (interface == nullptr) return nullptr;
  // build also registers the interface if the function exists, so the next request for the same
  // name ends at the lookup above.
  if (!interface->build()) throwMessage(Dorva::dorva::ERROR_BUILD_INTERFACE(codeInfoFolder));
  return interface;
}

}  // namespace DVIR
