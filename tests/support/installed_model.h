// Test helper: a model file written from JSON text into a temporary folder
// and installed in the stand-in host for the test's lifetime.
#ifndef DORVA_TESTS_SUPPORT_INSTALLED_MODEL_H
#define DORVA_TESTS_SUPPORT_INSTALLED_MODEL_H

#include <string>

#include "host/src/model_host.h"
#include "tests/support/temp_files.h"

namespace testsupport {

class InstalledModel {
 public:
  // The JSON text of a model file (docs/model-file.md); its folders are
  // relative to the temporary folder.
  explicit InstalledModel(const std::string& json) {
    writeText(folder_.file("model.json"), json);
    standin::loadModel(folder_.file("model.json"));
  }
  InstalledModel(const InstalledModel&) = delete;
  InstalledModel& operator=(const InstalledModel&) = delete;
  ~InstalledModel() { standin::uninstallModel(); }

  // The temporary folder with its separator at the end.
  std::string folder() const { return folder_.path().string() + "/"; }
  std::string file(const std::string& name) const { return folder_.file(name); }

 private:
  TempFolder folder_;
};

}  // namespace testsupport

#endif  // DORVA_TESTS_SUPPORT_INSTALLED_MODEL_H
