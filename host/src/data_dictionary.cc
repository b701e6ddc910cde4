#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <variant>

#include "host/include/pn.h"
#include "host/src/host_functions.h"

// One property of an object: the property object that callers are handed
// and its stored value, which holds only what its kind uses.
struct PNInterface::Entry {
  Entry(const std::string& name, std::shared_ptr<PNDataType> type, PNKindCode valueKind)
      : property(PNPropInfo(name, std::move(type))), kind(valueKind) {}
  PNProperty property;
  PNKindCode kind;
  bool hasText = false;  // a string property that is not null
  std::variant<unsigned char,                   // boolean
               double,                          // double
               std::string,                     // string
               std::vector<std::int32_t>,       // int32, enumeration (one), int32 vector
               std::shared_ptr<const qzArray>,  // array
               PNInterfaceList>                 // object list
      value;
};

namespace {

const std::shared_ptr<PNDataType>& sharedType(PNKindCode kind) {
  static const std::array<std::shared_ptr<PNDataType>, PN_KIND_OBJECT_LIST + 1> types = [] {
    std::array<std::shared_ptr<PNDataType>, PN_KIND_OBJECT_LIST + 1> all;
    for (int k = PN_KIND_BOOLEAN; k <= PN_KIND_OBJECT_LIST; ++k) {
      all[static_cast<std::size_t>(k)] = std::make_shared<PNDataType>(static_cast<PNKindCode>(k));
    }
    return all;
  }();
  return types[static_cast<std::size_t>(kind)];
}

std::map<double, std::unique_ptr<PNInterface>>& dictionary() {
  static std::map<double, std::unique_ptr<PNInterface>> objects;
  return objects;
}

}  // namespace

PNDataType::PNDataType(PNKindCode kind, std::vector<std::string> enumerators)
    : kind_(kind), enumerators_(std::move(enumerators)) {}

std::string PNDataType::enumerationText(const void* value) const {
  if (value == nullptr || !isEnumeration()) return std::string();
  const std::int32_t index = *static_cast<const std::int32_t*>(value);
  if (index < 0 || static_cast<std::size_t>(index) >= enumerators_.size()) return std::string();
  return enumerators_[static_cast<std::size_t>(index)];
}

bool PNDataType::convertsToText() const { return kind_ == PN_KIND_ENUMERATION || kind_ == PN_KIND_INT32; }

std::string PNDataType::valueToText(const void* value) const {
  if (value == nullptr) return std::string();
  if (kind_ == PN_KIND_ENUMERATION) return enumerationText(value);
  if (kind_ == PN_KIND_INT32) return std::to_string(*static_cast<const std::int32_t*>(value));
  return std::string();
}

PNDataType* StringType::getType() { return sharedType(PN_KIND_STRING).get(); }

PNPropInfo::PNPropInfo(std::string name, std::shared_ptr<PNDataType> type)
    : name_(std::move(name)), type_(std::move(type)) {}

PNDataType* PNPropInfo::getDataType(const PNProperty*) const { return type_.get(); }

PNBreadthOnlyIterator::PNBreadthOnlyIterator(const PNClassDescription* description, bool)
    : description_(description) {}

bool PNBreadthOnlyIterator::hasMoreElements() const {
  return description_ != nullptr && next_ < description_->properties.size();
}

PNProperty* PNBreadthOnlyIterator::nextElement() {
  return hasMoreElements() ? description_->properties[next_++] : nullptr;
}

PNDatabaseClient* PNDatabaseClient::getInternalClient() {
  static PNDatabaseClient client;
  return &client;
}

PNInterfaceType* PNInterfaceType::getType() {
  static PNInterfaceType type;
  return &type;
}

PNInterface::PNInterface(double handle) : handle_(handle) {}

PNInterface::~PNInterface() = default;

PNProperty* PNInterface::getProperty(const char* name, bool) const {
  const char* wanted = name != nullptr ? name : "";
  const std::size_t length = std::strlen(wanted);
  for (const auto& entry : entries_) {
    const std::string& entryName = entry->property.getPropInfo()->getName();
    if (entryName.size() == length && std::memcmp(entryName.data(), wanted, length) == 0) return &entry->property;
  }
  standin::raiseHostError("The object '" + displayName_ + "' has no property '" + wanted + "'.");
}

// The entry whose property object holds the information; an information
// from elsewhere finds the entry of the same name.
PNInterface::Entry* PNInterface::findEntry(const PNPropInfo* info) const {
  if (info == nullptr) return nullptr;
  for (const auto& entry : entries_) {
    if (entry->property.getPropInfo() == info) return entry.get();
  }
  for (const auto& entry : entries_) {
    if (entry->property.getPropInfo()->getName() == info->getName()) return entry.get();
  }
  return nullptr;
}

// The stored value is lent: nothing that reads values changes them, so no
// copy is made and release has nothing to free.
void* PNInterface::getE(PNDatabaseClient*, PNPropInfo* info, PNErrorStatus& status) const {
  Entry* entry = findEntry(info);
  if (entry == nullptr) {
    status.setError("no such property");
    return nullptr;
  }
  switch (entry->kind) {
    case PN_KIND_BOOLEAN: return std::get_if<unsigned char>(&entry->value);
    case PN_KIND_DOUBLE: return std::get_if<double>(&entry->value);
    case PN_KIND_STRING: return entry->hasText ? std::get<std::string>(entry->value).data() : nullptr;
    case PN_KIND_INT32:
    case PN_KIND_ENUMERATION:
    case PN_KIND_INT32_VECTOR: return std::get<std::vector<std::int32_t>>(entry->value).data();
    case PN_KIND_ARRAY: return const_cast<qzArray*>(std::get<std::shared_ptr<const qzArray>>(entry->value).get());
    case PN_KIND_OBJECT_LIST: return std::get_if<PNInterfaceList>(&entry->value);
  }
  return nullptr;
}

void PNInterface::release(PNDatabaseClient*, PNPropInfo*, void*) const {}

void PNInterface::reserveProperties(std::size_t count) {
  entries_.reserve(entries_.size() + count);
  description_.properties.reserve(description_.properties.size() + count);
}

PNInterface::Entry& PNInterface::addProperty(const std::string& name, std::shared_ptr<PNDataType> type,
                                             PNKindCode kind) {
  entries_.push_back(std::make_unique<Entry>(name, std::move(type), kind));
  description_.properties.push_back(&entries_.back()->property);
  return *entries_.back();
}

void PNInterface::addBoolean(const std::string& name, bool boolean) {
  addProperty(name, sharedType(PN_KIND_BOOLEAN), PN_KIND_BOOLEAN).value = static_cast<unsigned char>(boolean ? 1 : 0);
}

void PNInterface::addDouble(const std::string& name, double number) {
  addProperty(name, sharedType(PN_KIND_DOUBLE), PN_KIND_DOUBLE).value = number;
}

void PNInterface::addString(const std::string& name, const char* text) {
  Entry& entry = addProperty(name, sharedType(PN_KIND_STRING), PN_KIND_STRING);
  entry.hasText = text != nullptr;
  entry.value = std::string(text != nullptr ? text : "");
}

void PNInterface::addInt32(const std::string& name, std::int32_t number) {
  addProperty(name, sharedType(PN_KIND_INT32), PN_KIND_INT32).value = std::vector<std::int32_t>{number};
}

void PNInterface::addEnumeration(const std::string& name, std::vector<std::string> enumerators,
                                 std::int32_t index) {
  addProperty(name, std::make_shared<PNDataType>(PN_KIND_ENUMERATION, std::move(enumerators)), PN_KIND_ENUMERATION)
      .value = std::vector<std::int32_t>{index};
}

void PNInterface::addInt32Vector(const std::string& name, std::vector<std::int32_t> values) {
  addProperty(name, sharedType(PN_KIND_INT32_VECTOR), PN_KIND_INT32_VECTOR).value = std::move(values);
}

void PNInterface::addArray(const std::string& name, std::unique_ptr<qzArray> array) {
  addArray(name, std::shared_ptr<const qzArray>(std::move(array)));
}

void PNInterface::addArray(const std::string& name, std::shared_ptr<const qzArray> array) {
  addProperty(name, sharedType(PN_KIND_ARRAY), PN_KIND_ARRAY).value = std::move(array);
}

void PNInterface::addObjectList(const std::string& name, std::vector<PNInterface*> objects) {
  addProperty(name, sharedType(PN_KIND_OBJECT_LIST), PN_KIND_OBJECT_LIST).value = PNInterfaceList{std::move(objects)};
}

PNInterface* pnxtConvertFromTorvex(PNInterfaceType*, const qzArray* array) {
  if (!qzIsDouble(array) || qzGetNumberOfElements(array) != 1) {
    standin::raiseHostError("A data-dictionary object is expected as one numeric handle.");
  }
  const double handle = array->real()[0];
  PNInterface* object = standin::findDataDictionaryObject(handle);
  if (object == nullptr) {
    standin::raiseHostError("No data-dictionary object has the handle " + std::to_string(handle) + ".");
  }
  return object;
}

qzArray* pnxtConvertToTorvex(PNInterfaceType*, const PNInterface* object) {
  return object != nullptr ? qzCreateDoubleScalar(object->handle()) : qzCreateDoubleMatrix_730(0, 0, qzREAL);
}

namespace standin {

PNInterface* addDataDictionaryObject(double handle) {
  auto& entry = dictionary()[handle];
  entry = std::make_unique<PNInterface>(handle);
  return entry.get();
}

PNInterface* findDataDictionaryObject(double handle) {
  const auto found = dictionary().find(handle);
  return found != dictionary().end() ? found->second.get() : nullptr;
}

void clearDataDictionary() { dictionary().clear(); }

}  // namespace standin
