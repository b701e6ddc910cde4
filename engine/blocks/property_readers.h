// Readers of block properties from the host's data-dictionary objects: one
// per kind of value (text, logical, host array, the port counts "Ports").
// They are stateless wrappers around the dictionary's value access
// (host/include/pn.h). The blocks (bz_block.h) read everything they know of
// themselves through them.
#ifndef DORVA_ENGINE_BLOCKS_PROPERTY_READERS_H
#define DORVA_ENGINE_BLOCKS_PROPERTY_READERS_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/include/pn.h"
#include "host/include/qz_array.h"

namespace DVIR {

// Each reader raises the dictionary's error when the object lacks the
// property, and ERROR_INTERNAL when the property's value is not of the
// reader's kind. object is not owned.

// The value as text: its text form where the data type has one, else the C
// string; a null text reads as "".
std::string getStringProperty(PNInterface* object, const char* name);

// A logical property: its first byte, nonzero meaning true.
bool getBoolProperty(PNInterface* object, const char* name);

// A shared-data copy of an array property; the caller owns it and destroys
// it with qzDestroyArray. It stays valid after the dictionary's value is
// released.
qzArray* getObjectProperty(PNInterface* object, const char* name);

// Calls use with an array property's value while the dictionary holds it,
// without a copy, and answers what use answers. use must not keep the value.
bool useObjectProperty(PNInterface* object, const char* name, const std::function<bool(const qzArray*)>& use);

// Appends the first two entries of "Ports" (input and output port counts)
// to out, in this order; earlier entries of out stay.
void getPortsProperty(PNInterface* object, std::vector<std::int32_t>& out);

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_PROPERTY_READERS_H
