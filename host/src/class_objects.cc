/*
 * Keeps a process-wide table of host classes by name and dispatches method calls through it.
 * registerClass and addMethod fill the table; omGetArrayElement and omCallMethod look classes up
 * in it, so a class has to be registered first. For an unknown class the former answers null,
 * while the latter raises a host error.
 */
#include <map>
#include <memory>

#include "host/include/hob.h"
#include "host/src/host_functions.h"

class HOBClient {};

namespace {

std::map<std::string, std::unique_ptr<HOBClass>>& classes() {
  static std::map<std::string, std::unique_ptr<HOBClass>> registered;
  return registered;
}

const HOBClass* findClass(const std::string& name) {
  const auto found = classes().find(name);
  return found != classes().end() ? found->second.get() : nullptr;
}

}  // namespace

HOBNameID::HOBNameID(const char* name) : name_(name != nullptr ? name : "") {}
HOBNameID::HOBNameID(std::string name) : name_(std::move(name)) {}

// A name already present has its method replaced in place, so names stay unique and findMethod's
// first match is the only one.
void HOBClass::addMethod(const std::string& name, HOBMethod method) {
  for (auto& entry : methods_) {
    if (entry.first == name) {
      entry.second = std::move(method);
      return;
    }
  }
  methods_.emplace_back(name, std::move(method));
}

const HOBMethod* HOBClass::findMethod(const std::string& name) const {
  for (const auto& entry : methods_) {
    if (entry.first == name) return &entry.second;
  }
  return nullptr;
}

HOBClient* HOBGetPublicClient() {
  static HOBClient client;
  return &client;
}

HOBInterfacePtr omGetArrayElement(const qzArray* array, std::size_t index) {
  if (!qzIsObject(array) || index >= qzGetNumberOfElements(array)) return nullptr;
  const HOBClass* objectClass = findClass(qzGetClassName(array));
  if (objectClass == nullptr) return nullptr;
  return std::make_shared<HOBInterface>(objectClass);
}

int omCallMethod(const HOBNameID& classID, const HOBNameID& methodID, HOBClient*, int nlhs, qzArray* plhs[],
                 int nrhs, qzArray* prhs[], bool) {
  const HOBClass* objectClass = findClass(classID.name());
  if (objectClass == nullptr) standin::raiseHostError("Unknown class '" + classID.name() + "'.");
  const HOBMethod* method = objectClass->findMethod(methodID.name());
  if (method == nullptr) {
    standin::raiseHostError("The class '" + classID.name() + "' has no method '" + methodID.name() + "'.");
  }
  // Cleared before the call, so an output the method leaves unset reads as null instead of an
  // indeterminate pointer.
  for (int i = 0; i < nlhs; ++i) plhs[i] = nullptr;
  (*method)(nlhs, plhs, nrhs, prhs);
  return 0;
}

namespace standin {

HOBClass* registerClass(const std::string& name) {
  // operator[] inserts a null pointer for a new name, which the next line fills; registering a
  // name again returns the existing class with its methods.
  auto& entry = classes()[name];
  if (!entry) entry = std::make_unique<HOBClass>(name);
  return entry.get();
}

}  // namespace standin
