// The data-dictionary object library: objects with named, typed properties
// (the model's blocks and its configuration set and components). Objects are
// reached from host arrays holding their numeric handle
// (pnxtConvertFromTorvex) and turned back into such arrays
// (pnxtConvertToTorvex). The stand-in fills the dictionary from the model file
// (host/src/model_host.h); objects live until another model is loaded.
#ifndef DORVA_HOST_INCLUDE_PN_H
#define DORVA_HOST_INCLUDE_PN_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/include/host_api.h"
#include "host/include/qz_array.h"

class PNInterface;
class PNProperty;

// Kind codes of property data types.
enum PNKindCode {
  PN_KIND_BOOLEAN = 0,       // value: one unsigned char
  PN_KIND_DOUBLE = 1,        // value: one double
  PN_KIND_STRING = 2,        // value: a zero-terminated text, or null
  PN_KIND_INT32 = 3,         // value: one std::int32_t
  PN_KIND_ENUMERATION = 4,   // value: one std::int32_t, the index of the enumerator
  PN_KIND_INT32_VECTOR = 5,  // value: the std::int32_t elements one after the other
  PN_KIND_ARRAY = 6,         // value: a qzArray
  PN_KIND_OBJECT_LIST = 7    // value: a PNInterfaceList
};

// A list of objects, the value of an object-list property ("Components").
struct PNInterfaceList {
  std::vector<PNInterface*> items;  // lent by the dictionary
};

class HOST_API PNDataType {
 public:
  PNDataType(PNKindCode kind, std::vector<std::string> enumerators = {});
  int getKindCode() const { return kind_; }
  bool isEnumeration() const { return kind_ == PN_KIND_ENUMERATION; }
  // The enumerator text of an enumeration value; empty when out of range.
  std::string enumerationText(const void* value) const;
  // True for the types whose values have a text form other than a C string
  // (enumerations and int32).
  bool convertsToText() const;
  std::string valueToText(const void* value) const;
  const std::vector<std::string>& enumerators() const { return enumerators_; }

 private:
  PNKindCode kind_;
  std::vector<std::string> enumerators_;
};

// The shared data type of text properties.
class HOST_API StringType {
 public:
  static PNDataType* getType();
};

class HOST_API PNPropInfo {
 public:
  PNPropInfo(std::string name, PNDataType* type);
  const std::string& getName() const { return name_; }
  // The property's data type (the stand-in's types do not depend on the
  // property object).
  PNDataType* getDataType(const PNProperty* property) const;

 private:
  std::string name_;
  PNDataType* type_;
};

// The stand-in shares one property object among all objects' properties of
// the same name and data type.
class HOST_API PNProperty {
 public:
  explicit PNProperty(PNPropInfo info) : info_(std::move(info)) {}
  PNPropInfo* getPropInfo() { return &info_; }

 private:
  PNPropInfo info_;
};

// The properties an object's class declares, in declaration order: those of
// the object it belongs to. Objects whose properties have the same names and
// kinds in the same order share one description (the stand-in's data
// dictionary makes them).
class HOST_API PNClassDescription {
 public:
  std::size_t size() const { return size_; }
  PNProperty* at(std::size_t i) const { return (*properties_)[i]; }

 protected:
  // The first size properties of the list, which outlives the description.
  PNClassDescription(const std::vector<PNProperty*>* properties, std::size_t size)
      : properties_(properties), size_(size) {}

 private:
  const std::vector<PNProperty*>* properties_;
  std::size_t size_;
};

// Walks the properties of a class description in order.
class HOST_API PNBreadthOnlyIterator {
 public:
  PNBreadthOnlyIterator(const PNClassDescription* description, bool includeHidden);
  bool hasMoreElements() const;
  PNProperty* nextElement();

 private:
  const PNClassDescription* description_;
  std::size_t next_ = 0;
};

// Filled by every access; the stand-in reports a failed read here.
class HOST_API PNErrorStatus {
 public:
  bool isError() const { return !message_.empty(); }
  const std::string& message() const { return message_; }
  void setError(std::string message) { message_ = std::move(message); }

 private:
  std::string message_;
};

class HOST_API PNDatabaseClient {
 public:
  static PNDatabaseClient* getInternalClient();
};

// The type of data-dictionary objects, the first argument of the conversions.
class HOST_API PNInterfaceType {
 public:
  static PNInterfaceType* getType();
};

class HOST_API PNInterface {
 public:
  explicit PNInterface(double handle);
  PNInterface(const PNInterface&) = delete;
  PNInterface& operator=(const PNInterface&) = delete;
  ~PNInterface();

  double handle() const { return handle_; }
  const PNClassDescription* getClassDescription() const { return description_; }

  // The named property. A name the object lacks raises a host user exception
  // that names the object and the property.
  PNProperty* getProperty(const char* name, bool includeHidden) const;

  // The property's stored value in the representation of its kind
  // (PNKindCode), lent for reading until it is handed back with release (the
  // caller must not change it); null for a null text.
  void* getE(PNDatabaseClient* client, PNPropInfo* info, PNErrorStatus& status) const;
  void release(PNDatabaseClient* client, PNPropInfo* info, void* value) const;

  // Building (the stand-in's model host): room for count more properties,
  // then a property with its value. Adding a property may move the values
  // lent before.
  void reserveProperties(std::size_t count);
  void addBoolean(const std::string& name, bool value);
  void addDouble(const std::string& name, double value);
  void addString(const std::string& name, const char* value);  // null is allowed
  void addInt32(const std::string& name, std::int32_t value);
  void addEnumeration(const std::string& name, std::vector<std::string> enumerators, std::int32_t index);
  void addInt32Vector(const std::string& name, std::vector<std::int32_t> values);
  void addArray(const std::string& name, std::unique_ptr<qzArray> value);  // takes the array over
  // Shares an array that nobody changes any more (a loaded model's).
  void addArray(const std::string& name, std::shared_ptr<const qzArray> value);
  void addObjectList(const std::string& name, std::vector<PNInterface*> objects);  // lent objects

  // The object's name for messages (a block path or component name).
  void setDisplayName(const std::string& name);
  std::string displayName() const { return displayName_ != nullptr ? displayName_ : ""; }

  // The properties in the order added.
  std::size_t propertyCount() const { return description_->size(); }
  PNProperty* propertyAt(std::size_t i) const { return description_->at(i); }

  // What the objects made since the dictionary was last cleared share: their
  // property objects and data types, their class descriptions, their texts,
  // port counts and property values, and the arrays and object lists their
  // properties hold. It lives as long as the last of them.
  class Store;

 private:
  // A property's value, stored in place (boolean, double, int32, enumeration
  // index) or lent from the store; which member is told by the kind of the
  // property at the same position of the class description.
  union Value {
    unsigned char boolean;
    double number;
    std::int32_t int32;
    const char* text;            // null for a null text
    const std::int32_t* int32s;  // int32 vector
    const qzArray* array;
    PNInterfaceList* list;
  };
  Value& addProperty(const std::string& name, PNKindCode kind, std::vector<std::string> enumerators = {});
  // The position of the property that holds the information; an information
  // from elsewhere finds the property of the same name. propertyCount() when
  // none.
  std::size_t findPosition(const PNPropInfo* info) const;

  double handle_;
  // Counted by its objects: the store goes with the last of them.
  Store* store_;
  // The properties in the order added (shared, in the store).
  const PNClassDescription* description_;
  const char* displayName_ = nullptr;  // in the store
  // One per property of the description, in the store; room for capacity_.
  Value* values_ = nullptr;
  std::uint32_t capacity_ = 0;
};

// The object whose handle the array holds (a 1 x 1 double); an array that
// holds no known handle raises a host user exception.
HOST_API PNInterface* pnxtConvertFromTorvex(PNInterfaceType* type, const qzArray* array);

// A 1 x 1 double array holding the object's handle; the caller destroys it.
HOST_API qzArray* pnxtConvertToTorvex(PNInterfaceType* type, const PNInterface* object);

namespace standin {
// The dictionary's objects by handle. The dictionary owns them.
HOST_API PNInterface* addDataDictionaryObject(double handle);
HOST_API PNInterface* findDataDictionaryObject(double handle);
// Removes every object.
HOST_API void clearDataDictionary();

// The dictionary's objects taken out of it while another model's objects are
// made: the dictionary is left empty. restore() puts them back in place of
// what was made meanwhile; otherwise they go with this.
class HOST_API SetAsideDictionary {
 public:
  SetAsideDictionary();
  SetAsideDictionary(const SetAsideDictionary&) = delete;
  SetAsideDictionary& operator=(const SetAsideDictionary&) = delete;
  ~SetAsideDictionary();
  void restore();

 private:
  struct Held;
  std::unique_ptr<Held> held_;
};
}  // namespace standin

#endif  // DORVA_HOST_INCLUDE_PN_H
