/*
 * Reads typed values out of dictionary objects through one template, readProperty, which checks
 * the kind, fetches the value, converts it and releases it. The public readers differ only in the
 * kind they accept and the conversion they pass. A converter sees the value only while it is held,
 * so whatever it returns must not point into it.
 */
#include "engine/blocks/property_readers.h"

#include "engine/inspect/errors.h"

namespace DVIR {

namespace {

// One property read: property object, its description and data type, the
// value, the conversion, and the value handed back to the dictionary (also
// when the conversion raises). A value of a kind that the conversion cannot
// read is refused before it is fetched.
template <class Convert>
auto readProperty(PNInterface* object, const char* name, bool (*acceptsKind)(const PNDataType&),
                  const char* kindWord, Convert convert) {
  PNErrorStatus status;
  PNProperty* property = object->getProperty(name, false);
  PNPropInfo* info = property->getPropInfo();
  const PNDataType* type = info->getDataType(property);
  if (type == nullptr || !acceptsKind(*type)) {
    // The code below dereferences type, so it depends on this call raising and not returning.
    throwMessage(Dorva::dorva::ERROR_INTERNAL(std::string("the property \"") + name + "\" is not " + kindWord));
  }
  PNDatabaseClient* client = PNDatabaseClient::getInternalClient();
  void* value = object->getE(client, info, status);
  // Declared right after the fetch, so the value is released on return and on an exception from
  // convert alike. The result is built before the destructor runs, while the value is still held.
  struct Release {
    PNInterface* object;
    PNDatabaseClient* client;
    PNPropInfo* info;
    void* value;
    ~Release() { object->release(client, info, value); }
  } release{object, client, info, value};
  return convert(*type, value);
}

bool isText(const PNDataType& type) {
  return type.getKindCode() == PN_KIND_STRING || type.convertsToText();
}
bool isLogical(const PNDataType& type) { return type.getKindCode() == PN_KIND_BOOLEAN; }
bool isArray(const PNDataType& type) { return type.getKindCode() == PN_KIND_ARRAY; }
bool isInt32Vector(const PNDataType& type) { return type.getKindCode() == PN_KIND_INT32_VECTOR; }

}  // namespace

std::string getStringProperty(PNInterface* object, const char* name) {
  return readProperty(object, name, isText, "a text", [](const PNDataType& type, const void* value) {
    // The text conversion is tried first; isText lets other types through only if they are
    // strings, which makes the char cast below valid.
    if (type.convertsToText()) return type.valueToText(value);
    return value != nullptr ? std::string(static_cast<const char*>(value)) : std::string();
  });
}

bool getBoolProperty(PNInterface* object, const char* name) {
  return readProperty(object, name, isLogical, "a logical", [](const PNDataType&, const void* value) {
    return value != nullptr && *static_cast<const unsigned char*>(value) != 0;
  });
}

qzArray* getObjectProperty(PNInterface* object, const char* name) {
  return readProperty(object, name, isArray, "an array", [](const PNDataType&, const void* value) {
    // The copy is made before readProperty releases the original, so the caller's array outlives
    // it.
    return qzCreateSharedDataCopy(static_cast<const qzArray*>(value));
  });
}

bool useObjectProperty(PNInterface* object, const char* name, const std::function<bool(const qzArray*)>& use) {
  return readProperty(object, name, isArray, "an array", [&use](const PNDataType&, const void* value) {
    return use(static_cast<const qzArray*>(value));
  });
}

void getPortsProperty(PNInterface* object, std::vector<std::int32_t>& out) {
  readProperty(object, "Ports", isInt32Vector, "a vector of port counts", [&out](const PNDataType&, const void* value) {
    const auto* counts = static_cast<const std::int32_t*>(value);
    // Exactly two entries are read, so the vector must hold at least two.
    out.push_back(counts[0]);
    out.push_back(counts[1]);
    return true;
  });
}

}  // namespace DVIR
