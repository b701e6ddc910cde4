#include <cstring>
#include <map>
#include <memory>

#include "host/include/pn.h"
#include "host/src/host_functions.h"

// The stored value of one property, by kind.
struct PNInterface::Value {
  explicit Value(PNKindCode valueKind) : kind(valueKind) {}
  PNKindCode kind;
  unsigned char boolean = 0;
  double number = 0.0;
  bool hasText = false;
  std::string text;
  std::vector<std::int32_t> ints;  // int32, enumeration (one), int32 vector
  std::unique_ptr<qzArray> array;
  std::vector<PNInterface*> objects;
};

namespace {

std::shared_ptr<PNDataType> sharedType(PNKindCode kind) {
  static std::map<PNKindCode, std::shared_ptr<PNDataType>> types;
  auto& type = types[kind];
  if (!type) type = std::make_shared<PNDataType>(kind);
  return type;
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
  const std::string wanted = name != nullptr ? name : "";
  for (const auto& property : properties_) {
    if (property->getPropInfo()->getName() == wanted) return property.get();
  }
  standin::raiseHostError("The object '" + displayName_ + "' has no property '" + wanted + "'.");
}

const PNInterface::Value* PNInterface::findValue(const std::string& name) const {
  for (const auto& entry : values_) {
    if (entry.first == name) return entry.second.get();
  }
  return nullptr;
}

void* PNInterface::getE(PNDatabaseClient*, PNPropInfo* info, PNErrorStatus& status) const {
  const Value* value = info != nullptr ? findValue(info->getName()) : nullptr;
  if (value == nullptr) {
    status.setError("no such property");
    return nullptr;
  }
  switch (value->kind) {
    case PN_KIND_BOOLEAN: return new unsigned char(value->boolean);
    case PN_KIND_DOUBLE: return new double(value->number);
    case PN_KIND_STRING: {
      if (!value->hasText) return nullptr;
      auto* text = new char[value->text.size() + 1];
      std::memcpy(text, value->text.c_str(), value->text.size() + 1);
      return text;
    }
    case PN_KIND_INT32:
    case PN_KIND_ENUMERATION:
    case PN_KIND_INT32_VECTOR: {
      auto* ints = new std::int32_t[value->ints.size()];
      std::copy(value->ints.begin(), value->ints.end(), ints);
      return ints;
    }
    case PN_KIND_ARRAY: return qzCreateSharedDataCopy(value->array.get());
    case PN_KIND_OBJECT_LIST: return new PNInterfaceList{value->objects};
  }
  return nullptr;
}

void PNInterface::release(PNDatabaseClient*, PNPropInfo* info, void* value) const {
  if (value == nullptr || info == nullptr) return;
  switch (info->getDataType(nullptr)->getKindCode()) {
    case PN_KIND_BOOLEAN: delete static_cast<unsigned char*>(value); break;
    case PN_KIND_DOUBLE: delete static_cast<double*>(value); break;
    case PN_KIND_STRING: delete[] static_cast<char*>(value); break;
    case PN_KIND_INT32:
    case PN_KIND_ENUMERATION:
    case PN_KIND_INT32_VECTOR: delete[] static_cast<std::int32_t*>(value); break;
    case PN_KIND_ARRAY: qzDestroyArray(static_cast<qzArray*>(value)); break;
    case PN_KIND_OBJECT_LIST: delete static_cast<PNInterfaceList*>(value); break;
  }
}

void PNInterface::addProperty(const std::string& name, std::shared_ptr<PNDataType> type,
                              std::unique_ptr<Value> value) {
  properties_.push_back(std::make_unique<PNProperty>(PNPropInfo(name, std::move(type))));
  description_.properties.push_back(properties_.back().get());
  values_.emplace_back(name, std::move(value));
}

void PNInterface::addBoolean(const std::string& name, bool boolean) {
  auto value = std::make_unique<Value>(PN_KIND_BOOLEAN);
  value->boolean = boolean ? 1 : 0;
  addProperty(name, sharedType(PN_KIND_BOOLEAN), std::move(value));
}

void PNInterface::addDouble(const std::string& name, double number) {
  auto value = std::make_unique<Value>(PN_KIND_DOUBLE);
  value->number = number;
  addProperty(name, sharedType(PN_KIND_DOUBLE), std::move(value));
}

void PNInterface::addString(const std::string& name, const char* text) {
  auto value = std::make_unique<Value>(PN_KIND_STRING);
  value->hasText = text != nullptr;
  if (text != nullptr) value->text = text;
  addProperty(name, sharedType(PN_KIND_STRING), std::move(value));
}

void PNInterface::addInt32(const std::string& name, std::int32_t number) {
  auto value = std::make_unique<Value>(PN_KIND_INT32);
  value->ints = {number};
  addProperty(name, sharedType(PN_KIND_INT32), std::move(value));
}

void PNInterface::addEnumeration(const std::string& name, std::vector<std::string> enumerators,
                                 std::int32_t index) {
  auto value = std::make_unique<Value>(PN_KIND_ENUMERATION);
  value->ints = {index};
  addProperty(name, std::make_shared<PNDataType>(PN_KIND_ENUMERATION, std::move(enumerators)), std::move(value));
}

void PNInterface::addInt32Vector(const std::string& name, std::vector<std::int32_t> values) {
  auto value = std::make_unique<Value>(PN_KIND_INT32_VECTOR);
  value->ints = std::move(values);
  addProperty(name, sharedType(PN_KIND_INT32_VECTOR), std::move(value));
}

void PNInterface::addArray(const std::string& name, std::unique_ptr<qzArray> array) {
  auto value = std::make_unique<Value>(PN_KIND_ARRAY);
  value->array = std::move(array);
  addProperty(name, sharedType(PN_KIND_ARRAY), std::move(value));
}

void PNInterface::addObjectList(const std::string& name, std::vector<PNInterface*> objects) {
  auto value = std::make_unique<Value>(PN_KIND_OBJECT_LIST);
  value->objects = std::move(objects);
  addProperty(name, sharedType(PN_KIND_OBJECT_LIST), std::move(value));
}

PNInterface* pnxtConvertFromTorvex(PNInterfaceType*, const qzArray* array) {
  if (!qzIsDouble(array) || qzGetNumberOfElements(array) != 1) {
    standin::raiseHostError("A data-dictionary object is expected as one numeric handle.");
  }
  const double handle = array->real[0];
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
