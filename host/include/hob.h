// The host's class-object system: an object array (qz_array.h) whose class is
// registered with methods can have those methods called by name. The
// configuration object the host passes to the library is such an object.
#ifndef DORVA_HOST_INCLUDE_HOB_H
#define DORVA_HOST_INCLUDE_HOB_H

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/include/host_api.h"
#include "host/include/qz_array.h"

// The identifier of a class or method name.
class HOST_API HOBNameID {
 public:
  explicit HOBNameID(const char* name);
  explicit HOBNameID(std::string name);
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// A method: nlhs results into plhs (owned by the caller afterwards) from nrhs
// arguments; the object itself is the first argument.
using HOBMethod = std::function<void(int nlhs, qzArray* plhs[], int nrhs, qzArray* prhs[])>;

class HOST_API HOBClass {
 public:
  explicit HOBClass(std::string name) : name_(std::move(name)) {}
  HOBNameID getNameID() const { return HOBNameID(name_); }
  void addMethod(const std::string& name, HOBMethod method);
  // Null when the class has no such method.
  const HOBMethod* findMethod(const std::string& name) const;

 private:
  std::string name_;
  std::vector<std::pair<std::string, HOBMethod>> methods_;
};

// One element of an object array, seen through its class.
class HOST_API HOBInterface {
 public:
  explicit HOBInterface(const HOBClass* objectClass) : class_(objectClass) {}
  const HOBClass* getClass() const { return class_; }

 private:
  const HOBClass* class_;  // registered class, lives until the host unloads
};

using HOBInterfacePtr = std::shared_ptr<HOBInterface>;

class HOBClient;

HOST_API HOBClient* HOBGetPublicClient();

// The interface of element index of an object array; null when the array is
// no object array, the index is out of range or its class is not registered.
HOST_API HOBInterfacePtr omGetArrayElement(const qzArray* array, std::size_t index);

// Calls the method of the class. Gives 0; an unknown class or method and a
// failing method raise a host user exception.
HOST_API int omCallMethod(const HOBNameID& classID, const HOBNameID& methodID, HOBClient* client, int nlhs,
                          qzArray* plhs[], int nrhs, qzArray* prhs[], bool allowOverload);

namespace standin {
// The registered class of that name, registered empty on first use; it lives
// until the host unloads.
HOST_API HOBClass* registerClass(const std::string& name);
}  // namespace standin

#endif  // DORVA_HOST_INCLUDE_HOB_H
