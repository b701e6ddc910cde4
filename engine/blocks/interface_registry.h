// The process-wide registry of function interfaces (bz_interface.h) by
// function name. Code that meets a call of a function by name learns the
// callee's argument roles and result type here, and the interface creation
// functions share one interface among all its users. The registry does not
// own the interfaces (the factory does).
//
// Each inspection starts with an empty registry (resetInterfaceRegistry);
// within one inspection an entry stays until replaced.
#ifndef DORVA_ENGINE_BLOCKS_INTERFACE_REGISTRY_H
#define DORVA_ENGINE_BLOCKS_INTERFACE_REGISTRY_H

#include <cstddef>
#include <string>

namespace DVIR {

class BZInterface;

bool isInterfaceRegistered(std::string name);
// The registered interface; null when the name is absent (no entry is made).
BZInterface* getRegisteredInterface(std::string name);
// Sets the entry, replacing an earlier one of that name.
void registerInterface(std::string name, BZInterface* interface);
// Whether argument i of the registered interface is an input or a parameter;
// false when the name is absent.
bool isRegisteredArgumentReadOnly(std::string name, std::size_t i);

// Empties the registry; the entry calls it at the start of each inspection.
void resetInterfaceRegistry();

// Makes the IR type calls of C functions from the result declaration of the
// registered interface (engine/ir/expr_call.h).
void installInterfaceResultLookup();

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_INTERFACE_REGISTRY_H
