/*
 * Builds configuration objects and registers the class whose methods read them back.
 * makeConfigurationObject stores each value as a property, and each registered method fetches one
 * property from the object it is called on. The property names in kEntries therefore have to match
 * those set there; a mismatch shows only when the method is called.
 */
#include "host/src/configuration_object.h"

#include "host/include/hob.h"
#include "host/src/host_functions.h"

namespace standin {

namespace {

const char* const kClassName = "DorvaConfiguration";

struct Entry {
  const char* method;
  const char* property;
};

// Method and the property it answers, in the order the library reads them.
const Entry kEntries[] = {
    {"getModelName", "ModelName"}, {"getDerivedCodeFolder", "DerivedCodeFolder"},
    {"getHeaderPath", "HeaderPath"}, {"getTvfFile", "TvfFile"},
    {"getTopModel", "TopModel"},   {"getVerbose", "Verbose"},
    {"getTempDir", "TempDir"},     {"getTargetName", "TargetName"},
};

void registerConfigurationClass() {
  HOBClass* objectClass = registerClass(kClassName);
  for (const Entry& entry : kEntries) {
    // Copied into the lambda by value, because the class keeps the lambda after this loop has
    // ended.
    const std::string method = entry.method;
    const std::string property = entry.property;
    objectClass->addMethod(method, [method, property](int nlhs, qzArray* plhs[], int nrhs, qzArray* prhs[]) {
      if (nrhs < 1 || !qzIsObject(prhs[0])) raiseHostError(method + " must be called on a configuration object.");
      qzArray* value = qzGetProperty_730(prhs[0], 0, property.c_str());
      if (value == nullptr) raiseHostError("The configuration object has no property " + property + ".");
      // The caller takes over the value when it asks for an output; otherwise it is destroyed
      // here, or it would leak.
      if (nlhs >= 1) {
        plhs[0] = value;
      } else {
        qzDestroyArray(value);
      }
    });
  }
}

// The temporary array stays owned here and is destroyed once the property is set. Passing c_str()
// means a text with an embedded NUL is cut there.
void setText(qzArray* object, const char* property, const std::string& text) {
  qzArray* value = qzCreateString(text.c_str());
  qzSetProperty_730(object, 0, property, value);
  qzDestroyArray(value);
}

void setLogical(qzArray* object, const char* property, bool flag) {
  qzArray* value = qzCreateLogicalScalar(flag);
  qzSetProperty_730(object, 0, property, value);
  qzDestroyArray(value);
}

}  // namespace

qzArray* makeConfigurationObject(const ConfigurationValues& values) {
  // The comma expression runs the registration once, when the static is initialised; later calls
  // skip it.
  static const bool registered = (registerConfigurationClass(), true);
  (void)registered;
  const std::size_t dims[] = {1, 1};
  qzArray* object = qzCreateObjectArray(kClassName, 2, dims, 0, nullptr);
  setText(object, "ModelName", values.modelName);
  setText(object, "DerivedCodeFolder", values.codeFolder);
  setText(object, "HeaderPath", values.headerFolder);
  setText(object, "TvfFile", values.resultFile);
  setLogical(object, "TopModel", values.topModel);
  setLogical(object, "Verbose", values.verbose);
  setText(object, "TempDir", values.tempFolder);
  setText(object, "TargetName", values.targetName);
  return object;
}

}  // namespace standin
