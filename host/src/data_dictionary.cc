#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>

#include "host/include/pn.h"
#include "host/src/host_functions.h"

namespace {

PNDataType* sharedType(PNKindCode kind) {
  static const std::array<std::unique_ptr<PNDataType>, PN_KIND_OBJECT_LIST + 1> types = [] {
    std::array<std::unique_ptr<PNDataType>, PN_KIND_OBJECT_LIST + 1> all;
    for (int k = PN_KIND_BOOLEAN; k <= PN_KIND_OBJECT_LIST; ++k) {
      all[static_cast<std::size_t>(k)] = std::make_unique<PNDataType>(static_cast<PNKindCode>(k));
    }
    return all;
  }();
  return types[static_cast<std::size_t>(kind)].get();
}

// Blocks of memory that values are copied into and that are freed all at
// once: a large model's objects would otherwise make one allocation per
// text.
class Arena {
 public:
  // Room for size bytes at a multiple of alignment (at most 16).
  char* allocate(std::size_t size, std::size_t alignment) {
    if (size > kBlock / 4) {
      // A block of its own, so that the current one goes on being filled.
      blocks_.push_back(std::make_unique<char[]>(size));
      return blocks_.back().get();
    }
    std::size_t padding = (alignment - used_ % alignment) % alignment;
    if (current_ == nullptr || used_ + padding + size > kBlock) {
      blocks_.push_back(std::make_unique<char[]>(kBlock));
      current_ = blocks_.back().get();
      used_ = 0;
      padding = 0;
    }
    char* at = current_ + used_ + padding;
    used_ += padding + size;
    return at;
  }

  const char* copyText(const char* text, std::size_t length) {
    char* copy = allocate(length + 1, 1);
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
  }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* current_ = nullptr;  // the block being filled
  std::size_t used_ = 0;     // of the current block
};

}  // namespace

// Objects of a model share most of their properties' names and types and
// many of their values (block types, parent paths, port counts, the arrays
// of port types): each is kept once here, and an object's property is a
// pointer to the shared property object and its value or a pointer to it.
class PNInterface::Store {
 public:
  PNProperty* property(const std::string& name, PNKindCode kind, std::vector<std::string> enumerators) {
    std::vector<std::unique_ptr<Shared>>& variants = byName_[name];
    for (const std::unique_ptr<Shared>& shared : variants) {
      const PNDataType* type = shared->getPropInfo()->getDataType(shared.get());
      if (type->getKindCode() == kind && (kind != PN_KIND_ENUMERATION || type->enumerators() == enumerators)) {
        return shared.get();
      }
    }
    std::unique_ptr<PNDataType> ownType;
    if (kind == PN_KIND_ENUMERATION) ownType = std::make_unique<PNDataType>(kind, std::move(enumerators));
    PNDataType* type = ownType ? ownType.get() : sharedType(kind);
    variants.push_back(std::make_unique<Shared>(name, type, std::move(ownType)));
    return variants.back().get();
  }

  // A copy of the text; the property's last text when it reads the same.
  const char* text(PNProperty* property, const char* text) {
    Shared& shared = *static_cast<Shared*>(property);
    if (shared.lastText == nullptr || std::strcmp(shared.lastText, text) != 0) {
      shared.lastText = arena_.copyText(text, std::strlen(text));
    }
    return shared.lastText;
  }

  const char* copyText(const std::string& text) { return arena_.copyText(text.data(), text.size()); }

  // A copy of the values; the property's last values when they are the same.
  const std::int32_t* int32s(PNProperty* property, const std::vector<std::int32_t>& values) {
    if (values.empty()) return nullptr;
    Shared& shared = *static_cast<Shared*>(property);
    const std::size_t bytes = values.size() * sizeof(std::int32_t);
    if (shared.lastInt32s == nullptr || shared.lastInt32Count != values.size() ||
        std::memcmp(shared.lastInt32s, values.data(), bytes) != 0) {
      auto* copy = reinterpret_cast<std::int32_t*>(arena_.allocate(bytes, alignof(std::int32_t)));
      std::memcpy(copy, values.data(), bytes);
      shared.lastInt32s = copy;
      shared.lastInt32Count = values.size();
    }
    return shared.lastInt32s;
  }

  // Keeps the array as long as the store.
  const qzArray* keep(std::shared_ptr<const qzArray> array) {
    const qzArray* held = array.get();
    if (held != nullptr) arrays_.emplace(held, std::move(array));
    return held;
  }

  PNInterfaceList* list(std::vector<PNInterface*> objects) {
    lists_.push_back(std::make_unique<PNInterfaceList>(PNInterfaceList{std::move(objects)}));
    return lists_.back().get();
  }

 private:
  // Every property object an entry points to is one of these.
  struct Shared : PNProperty {
    Shared(const std::string& name, PNDataType* type, std::unique_ptr<PNDataType> own)
        : PNProperty(PNPropInfo(name, type)), ownType(std::move(own)) {}
    std::unique_ptr<PNDataType> ownType;  // an enumeration's, with its enumerators
    const char* lastText = nullptr;
    const std::int32_t* lastInt32s = nullptr;
    std::size_t lastInt32Count = 0;
  };

  // By name, one per kind (and list of enumerators) the name is given with.
  std::unordered_map<std::string, std::vector<std::unique_ptr<Shared>>> byName_;
  Arena arena_;
  std::unordered_map<const qzArray*, std::shared_ptr<const qzArray>> arrays_;
  std::vector<std::unique_ptr<PNInterfaceList>> lists_;
};

namespace {

// The store of the objects made since the dictionary was last cleared.
std::shared_ptr<PNInterface::Store>& currentStore() {
  static std::shared_ptr<PNInterface::Store> store;
  if (!store) store = std::make_shared<PNInterface::Store>();
  return store;
}

std::map<double, PNInterface>& dictionary() {
  static std::map<double, PNInterface> objects;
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

PNDataType* StringType::getType() { return sharedType(PN_KIND_STRING); }

PNPropInfo::PNPropInfo(std::string name, PNDataType* type) : name_(std::move(name)), type_(type) {}

PNDataType* PNPropInfo::getDataType(const PNProperty*) const { return type_; }

std::size_t PNClassDescription::size() const { return object_->propertyCount(); }

PNProperty* PNClassDescription::at(std::size_t i) const { return object_->propertyAt(i); }

PNBreadthOnlyIterator::PNBreadthOnlyIterator(const PNClassDescription* description, bool)
    : description_(description) {}

bool PNBreadthOnlyIterator::hasMoreElements() const {
  return description_ != nullptr && next_ < description_->size();
}

PNProperty* PNBreadthOnlyIterator::nextElement() {
  return hasMoreElements() ? description_->at(next_++) : nullptr;
}

PNDatabaseClient* PNDatabaseClient::getInternalClient() {
  static PNDatabaseClient client;
  return &client;
}

PNInterfaceType* PNInterfaceType::getType() {
  static PNInterfaceType type;
  return &type;
}

PNInterface::PNInterface(double handle) : handle_(handle), store_(currentStore()), description_(this) {}

PNInterface::~PNInterface() = default;

PNProperty* PNInterface::getProperty(const char* name, bool) const {
  const char* wanted = name != nullptr ? name : "";
  const std::size_t length = std::strlen(wanted);
  for (const Entry& entry : entries_) {
    const std::string& entryName = entry.property->getPropInfo()->getName();
    if (entryName.size() == length && std::memcmp(entryName.data(), wanted, length) == 0) return entry.property;
  }
  standin::raiseHostError("The object '" + displayName() + "' has no property '" + wanted + "'.");
}

// The entry of the property object that holds the information; an
// information from elsewhere finds the entry of the same name.
const PNInterface::Entry* PNInterface::findEntry(const PNPropInfo* info) const {
  if (info == nullptr) return nullptr;
  for (const Entry& entry : entries_) {
    if (entry.property->getPropInfo() == info) return &entry;
  }
  for (const Entry& entry : entries_) {
    if (entry.property->getPropInfo()->getName() == info->getName()) return &entry;
  }
  return nullptr;
}

// The stored value is lent: nothing that reads values changes them, so no
// copy is made and release has nothing to free.
void* PNInterface::getE(PNDatabaseClient*, PNPropInfo* info, PNErrorStatus& status) const {
  const Entry* entry = findEntry(info);
  if (entry == nullptr) {
    status.setError("no such property");
    return nullptr;
  }
  switch (entry->property->getPropInfo()->getDataType(entry->property)->getKindCode()) {
    case PN_KIND_BOOLEAN: return const_cast<unsigned char*>(&entry->boolean);
    case PN_KIND_DOUBLE: return const_cast<double*>(&entry->number);
    case PN_KIND_STRING: return const_cast<char*>(entry->text);
    case PN_KIND_INT32:
    case PN_KIND_ENUMERATION: return const_cast<std::int32_t*>(&entry->int32);
    case PN_KIND_INT32_VECTOR: return const_cast<std::int32_t*>(entry->int32s);
    case PN_KIND_ARRAY: return const_cast<qzArray*>(entry->array);
    case PN_KIND_OBJECT_LIST: return entry->list;
  }
  return nullptr;
}

void PNInterface::release(PNDatabaseClient*, PNPropInfo*, void*) const {}

void PNInterface::reserveProperties(std::size_t count) { entries_.reserve(entries_.size() + count); }

PNInterface::Entry& PNInterface::addProperty(const std::string& name, PNKindCode kind,
                                             std::vector<std::string> enumerators) {
  Entry entry;
  entry.property = store_->property(name, kind, std::move(enumerators));
  entry.number = 0;
  entries_.push_back(entry);
  return entries_.back();
}

void PNInterface::addBoolean(const std::string& name, bool boolean) {
  addProperty(name, PN_KIND_BOOLEAN).boolean = static_cast<unsigned char>(boolean ? 1 : 0);
}

void PNInterface::addDouble(const std::string& name, double number) {
  addProperty(name, PN_KIND_DOUBLE).number = number;
}

void PNInterface::addString(const std::string& name, const char* text) {
  Entry& entry = addProperty(name, PN_KIND_STRING);
  entry.text = text != nullptr ? store_->text(entry.property, text) : nullptr;
}

void PNInterface::addInt32(const std::string& name, std::int32_t number) {
  addProperty(name, PN_KIND_INT32).int32 = number;
}

void PNInterface::addEnumeration(const std::string& name, std::vector<std::string> enumerators,
                                 std::int32_t index) {
  addProperty(name, PN_KIND_ENUMERATION, std::move(enumerators)).int32 = index;
}

void PNInterface::addInt32Vector(const std::string& name, std::vector<std::int32_t> values) {
  Entry& entry = addProperty(name, PN_KIND_INT32_VECTOR);
  entry.int32s = store_->int32s(entry.property, values);
}

void PNInterface::addArray(const std::string& name, std::unique_ptr<qzArray> array) {
  addArray(name, std::shared_ptr<const qzArray>(std::move(array)));
}

void PNInterface::addArray(const std::string& name, std::shared_ptr<const qzArray> array) {
  addProperty(name, PN_KIND_ARRAY).array = store_->keep(std::move(array));
}

void PNInterface::addObjectList(const std::string& name, std::vector<PNInterface*> objects) {
  addProperty(name, PN_KIND_OBJECT_LIST).list = store_->list(std::move(objects));
}

void PNInterface::setDisplayName(const std::string& name) { displayName_ = store_->copyText(name); }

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
  auto& objects = dictionary();
  objects.erase(handle);
  return &objects.try_emplace(handle, handle).first->second;
}

PNInterface* findDataDictionaryObject(double handle) {
  const auto found = dictionary().find(handle);
  return found != dictionary().end() ? &found->second : nullptr;
}

// The objects made after this share a store of their own.
void clearDataDictionary() {
  dictionary().clear();
  currentStore().reset();
}

}  // namespace standin
