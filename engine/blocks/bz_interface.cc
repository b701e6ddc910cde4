/*
 * Holds one C function's arguments in signature order and sorts their names into one table per
 * role. A derived class fills it through addArgument and finishes with defineAndRegister. The role
 * queries then go from an argument's position to its name and look that name up in the role's
 * table. Type names are resolved among the built-in types first and then in the scope given at
 * construction.
 */
#include "engine/blocks/bz_interface.h"

#include <ostream>

#include "engine/blocks/interface_registry.h"
#include "engine/inspect/errors.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/type.h"

namespace DVIR {

BZInterface::BZInterface(std::int32_t kind, SymbolTable* typeScope) : kind_(kind), typeScope_(typeScope) {}

// The role is not stored with the argument but found again through its name. The index is
// unchecked, so i must be below getArgumentCount().
bool BZInterface::declaredIn(const SymbolTable& table, std::size_t i) const {
  return table.contains(arguments_[i].name);
}

bool BZInterface::isInputArgument(std::size_t i) const { return declaredIn(inputs_, i); }
bool BZInterface::isOutputArgument(std::size_t i) const { return declaredIn(outputs_, i); }
bool BZInterface::isParameterArgument(std::size_t i) const { return declaredIn(parameters_, i); }
bool BZInterface::isDWorkArgument(std::size_t i) const { return declaredIn(dworks_, i); }
bool BZInterface::isBlockIOArgument(std::size_t i) const { return declaredIn(blockIO_, i); }

bool BZInterface::isInputOrParameter(std::size_t i) const { return isInputArgument(i) || isParameterArgument(i); }

TObject* BZInterface::getParameterType(const std::string& name) const {
  return dynamic_cast<TObject*>(parameters_.lookup(name));
}

TObject* BZInterface::findType(const std::string& typeName) const {
  // Built-in names are tested first, so a type of the same name in the scope is not reached.
  if (isBuiltInTypeName(typeName)) return builtInTypeNamed(typeName);
  return typeScope_ != nullptr ? dynamic_cast<TObject*>(typeScope_->lookup(typeName)) : nullptr;
}

TObject* BZInterface::lookupType(const std::string& typeName) const {
  if (TObject* type = findType(typeName)) return type;
  throwMessage(Dorva::dorva::ERROR_MISSING_TYPE(typeName));
}

void BZInterface::addArgument(const std::string& name, TObject* type, bool byReference, ArgumentRole role) {
  // Both vectors grow by one entry per argument, so index i means the same argument in each.
  byReference_.push_back(byReference);
  SymbolTable* table = nullptr;
  switch (role) {
    case ArgumentRole::Parameter: table = &parameters_; break;
    case ArgumentRole::DWork: table = &dworks_; break;
    case ArgumentRole::Input: table = &inputs_; break;
    case ArgumentRole::Output: table = &outputs_; break;
    case ArgumentRole::BlockIO: table = &blockIO_; break;
    case ArgumentRole::Z: table = &zArguments_; break;
    case ArgumentRole::None: break;
  }
  // Role None skips the declaration, yet the argument is still appended below, so later arguments
  // keep their position in the signature.
  if (table != nullptr) table->declare(name, type);
  arguments_.push_back(Argument{type, name});
}

// setName must come first, because the name is the key of the registration.
void BZInterface::defineAndRegister() {
  defined_ = true;
  registerInterface(name_, this);
}

void BZInterface::print(std::ostream& out) const {
  out << "INTEFACE: " << name_ << "\n";
  const struct {
    const char* label;
    const SymbolTable& table;
  } tables[] = {{"parameter: ", parameters_}, {"dwork: ", dworks_}, {"input: ", inputs_}, {"output: ", outputs_}};
  for (const auto& item : tables) {
    out << item.label;
    item.table.print(out);
  }
  out << "END OF INTERFACE\n";
}

}  // namespace DVIR
