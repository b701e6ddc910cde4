#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <new>
#include <unordered_map>

#include "host/include/pn.h"
#include "host/src/handle_hash.h"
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
// of port types): each is kept once here. Objects that add the same
// properties in the same order share their class description, so an object
// keeps only its values: each in place or a pointer to it.
class PNInterface::Store {
 public:
  // The objects made with the store, and the dictionary while the store is
  // its current one.
  void retain() { ++users_; }
  void release() {
    if (--users_ == 0) delete this;
  }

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

  // Room for count values of an object.
  void* values(std::size_t count, std::size_t size, std::size_t alignment) {
    return arena_.allocate(count * size, alignment);
  }

  // The description of an object without properties.
  const PNClassDescription* emptyDescription() { return &root_; }

  // The description of the properties of `from` followed by the property of
  // the name and kind. Objects made alike mostly add the properties another
  // object added after `from` before: those are tried first, without the
  // lookup of the name (a name has one property object per kind and list of
  // enumerators).
  const PNClassDescription* extend(const PNClassDescription* from, const std::string& name, PNKindCode kind,
                                   std::vector<std::string> enumerators) {
    const Shape& shape = *static_cast<const Shape*>(from);
    for (const auto& [added, next] : shape.next) {
      const PNDataType* type = added->getPropInfo()->getDataType(added);
      if (type->getKindCode() == kind && added->getPropInfo()->getName() == name &&
          (kind != PN_KIND_ENUMERATION || type->enumerators() == enumerators)) {
        return next;
      }
    }
    return extend(from, property(name, kind, std::move(enumerators)));
  }

  // The description of the properties of `from` followed by `property`:
  // the same object for every object that adds the same properties in the
  // same order.
  const PNClassDescription* extend(const PNClassDescription* from, PNProperty* property) {
    Shape& shape = *static_cast<Shape*>(const_cast<PNClassDescription*>(from));
    for (const auto& [added, next] : shape.next) {
      if (added == property) return next;
    }
    // The first extension of the description that ends its list adds to
    // that list; any other copies the part of the list it shares.
    std::vector<PNProperty*>* list = shape.list;
    if (list->size() != shape.size()) {
      propertyLists_.push_back(std::make_unique<std::vector<PNProperty*>>(list->begin(), list->begin() + shape.size()));
      list = propertyLists_.back().get();
    }
    list->push_back(property);
    shapes_.push_back(std::make_unique<Shape>(list, list->size()));
    shape.next.emplace_back(property, shapes_.back().get());
    return shapes_.back().get();
  }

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

  static std::vector<std::unique_ptr<std::vector<PNProperty*>>> firstList() {
    std::vector<std::unique_ptr<std::vector<PNProperty*>>> lists;
    lists.push_back(std::make_unique<std::vector<PNProperty*>>());
    return lists;
  }

  // A class description and the descriptions that add one property to it.
  struct Shape : PNClassDescription {
    Shape(std::vector<PNProperty*>* properties, std::size_t size)
        : PNClassDescription(properties, size), list(properties) {}
    std::vector<PNProperty*>* list;  // in propertyLists_
    std::vector<std::pair<PNProperty*, Shape*>> next;
  };

  // By name, one per kind (and list of enumerators) the name is given with.
  std::unordered_map<std::string, std::vector<std::unique_ptr<Shared>>> byName_;
  // The property lists that the descriptions are the beginnings of.
  std::vector<std::unique_ptr<std::vector<PNProperty*>>> propertyLists_ = firstList();
  Shape root_{propertyLists_.front().get(), 0};
  std::vector<std::unique_ptr<Shape>> shapes_;
  Arena arena_;
  std::unordered_map<const qzArray*, std::shared_ptr<const qzArray>> arrays_;
  std::vector<std::unique_ptr<PNInterfaceList>> lists_;
  std::size_t users_ = 0;
};

namespace {

// The store of the objects made since the dictionary was last cleared,
// made on first use.
PNInterface::Store*& currentStoreSlot() {
  static PNInterface::Store* store = nullptr;
  return store;
}

PNInterface::Store* currentStore() {
  PNInterface::Store*& store = currentStoreSlot();
  if (store == nullptr) {
    store = new PNInterface::Store();
    store->retain();
  }
  return store;
}

// The dictionary's objects in the order made, in blocks that never move,
// found by handle through a table of positions: open addressing, each cell
// a position + 1 or 0 for none, at most half full. A model has an object
// per block, so a tree node per object would cost more than the object.
class Dictionary {
 public:
  // A new object of the handle; an object the handle had is replaced in its
  // place.
  PNInterface* add(double handle) {
    if (2 * (objects_.size() + 1) > cells_.size()) grow();
    std::uint32_t& cell = cells_[cellOf(handle)];
    if (cell != 0) {
      PNInterface& old = objects_[cell - 1];
      old.~PNInterface();
      return new (&old) PNInterface(handle);
    }
    objects_.emplace_back(handle);
    cell = static_cast<std::uint32_t>(objects_.size());
    return &objects_.back();
  }

  PNInterface* find(double handle) {
    if (cells_.empty()) return nullptr;
    const std::uint32_t cell = cells_[cellOf(handle)];
    return cell != 0 ? &objects_[cell - 1] : nullptr;
  }

  void clear() {
    objects_.clear();
    cells_ = std::vector<std::uint32_t>();
  }

 private:
  // The cell that holds the handle's object, else the empty cell where it
  // goes.
  std::size_t cellOf(double handle) const {
    const std::size_t mask = cells_.size() - 1;
    for (std::size_t i = standin::handleHash(handle) & mask;; i = (i + 1) & mask) {
      if (cells_[i] == 0 || objects_[cells_[i] - 1].handle() == handle) return i;
    }
  }

  void grow() {
    cells_.assign(cells_.empty() ? 16 : 2 * cells_.size(), 0);
    for (std::size_t p = 0; p < objects_.size(); ++p) {
      cells_[cellOf(objects_[p].handle())] = static_cast<std::uint32_t>(p + 1);
    }
  }

  std::deque<PNInterface> objects_;
  std::vector<std::uint32_t> cells_;
};

Dictionary& dictionary() {
  static Dictionary objects;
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

PNInterface::PNInterface(double handle)
    : handle_(handle), store_(currentStore()), description_(store_->emptyDescription()) {
  store_->retain();
}

PNInterface::~PNInterface() { store_->release(); }

PNProperty* PNInterface::getProperty(const char* name, bool) const {
  const char* wanted = name != nullptr ? name : "";
  const std::size_t length = std::strlen(wanted);
  for (std::size_t i = 0; i < propertyCount(); ++i) {
    PNProperty* property = propertyAt(i);
    const std::string& propertyName = property->getPropInfo()->getName();
    if (propertyName.size() == length && std::memcmp(propertyName.data(), wanted, length) == 0) return property;
  }
  standin::raiseHostError("The object '" + displayName() + "' has no property '" + wanted + "'.");
}

std::size_t PNInterface::findPosition(const PNPropInfo* info) const {
  const std::size_t count = propertyCount();
  if (info == nullptr) return count;
  for (std::size_t i = 0; i < count; ++i) {
    if (propertyAt(i)->getPropInfo() == info) return i;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (propertyAt(i)->getPropInfo()->getName() == info->getName()) return i;
  }
  return count;
}

// The stored value is lent: nothing that reads values changes them, so no
// copy is made and release has nothing to free.
void* PNInterface::getE(PNDatabaseClient*, PNPropInfo* info, PNErrorStatus& status) const {
  const std::size_t position = findPosition(info);
  if (position == propertyCount()) {
    status.setError("no such property");
    return nullptr;
  }
  PNProperty* property = propertyAt(position);
  const Value& value = values_[position];
  switch (property->getPropInfo()->getDataType(property)->getKindCode()) {
    case PN_KIND_BOOLEAN: return const_cast<unsigned char*>(&value.boolean);
    case PN_KIND_DOUBLE: return const_cast<double*>(&value.number);
    case PN_KIND_STRING: return const_cast<char*>(value.text);
    case PN_KIND_INT32:
    case PN_KIND_ENUMERATION: return const_cast<std::int32_t*>(&value.int32);
    case PN_KIND_INT32_VECTOR: return const_cast<std::int32_t*>(value.int32s);
    case PN_KIND_ARRAY: return const_cast<qzArray*>(value.array);
    case PN_KIND_OBJECT_LIST: return value.list;
  }
  return nullptr;
}

void PNInterface::release(PNDatabaseClient*, PNPropInfo*, void*) const {}

// The values live in the store: growing moves them to a larger room there
// and leaves the old room unused.
void PNInterface::reserveProperties(std::size_t count) {
  const std::size_t wanted = propertyCount() + count;
  if (wanted <= capacity_) return;
  auto* values = static_cast<Value*>(store_->values(wanted, sizeof(Value), alignof(Value)));
  if (propertyCount() != 0) std::memcpy(values, values_, propertyCount() * sizeof(Value));
  values_ = values;
  capacity_ = static_cast<std::uint32_t>(wanted);
}

PNInterface::Value& PNInterface::addProperty(const std::string& name, PNKindCode kind,
                                             std::vector<std::string> enumerators) {
  const std::size_t position = propertyCount();
  if (position == capacity_) reserveProperties(position < 4 ? 4 : position);
  description_ = store_->extend(description_, name, kind, std::move(enumerators));
  Value& value = values_[position];
  value.number = 0;
  return value;
}

void PNInterface::addBoolean(const std::string& name, bool boolean) {
  addProperty(name, PN_KIND_BOOLEAN).boolean = static_cast<unsigned char>(boolean ? 1 : 0);
}

void PNInterface::addDouble(const std::string& name, double number) {
  addProperty(name, PN_KIND_DOUBLE).number = number;
}

void PNInterface::addString(const std::string& name, const char* text) {
  Value& value = addProperty(name, PN_KIND_STRING);
  value.text = text != nullptr ? store_->text(description_->at(propertyCount() - 1), text) : nullptr;
}

void PNInterface::addInt32(const std::string& name, std::int32_t number) {
  addProperty(name, PN_KIND_INT32).int32 = number;
}

void PNInterface::addEnumeration(const std::string& name, std::vector<std::string> enumerators,
                                 std::int32_t index) {
  addProperty(name, PN_KIND_ENUMERATION, std::move(enumerators)).int32 = index;
}

void PNInterface::addInt32Vector(const std::string& name, std::vector<std::int32_t> values) {
  Value& value = addProperty(name, PN_KIND_INT32_VECTOR);
  value.int32s = store_->int32s(description_->at(propertyCount() - 1), values);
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

PNInterface* addDataDictionaryObject(double handle) { return dictionary().add(handle); }

PNInterface* findDataDictionaryObject(double handle) { return dictionary().find(handle); }

// The objects made after this share a store of their own.
void clearDataDictionary() {
  dictionary().clear();
  PNInterface::Store*& store = currentStoreSlot();
  if (store != nullptr) store->release();
  store = nullptr;
}

struct SetAsideDictionary::Held {
  Dictionary objects;
  PNInterface::Store* store = nullptr;  // the dictionary's count on it
};

SetAsideDictionary::SetAsideDictionary() : held_(std::make_unique<Held>()) {
  held_->objects = std::move(dictionary());
  dictionary() = Dictionary();
  held_->store = currentStoreSlot();
  currentStoreSlot() = nullptr;
}

SetAsideDictionary::~SetAsideDictionary() {
  if (!held_) return;
  held_->objects.clear();
  if (held_->store != nullptr) held_->store->release();
}

void SetAsideDictionary::restore() {
  if (!held_) return;
  clearDataDictionary();
  dictionary() = std::move(held_->objects);
  currentStoreSlot() = held_->store;
  held_.reset();
}

}  // namespace standin
