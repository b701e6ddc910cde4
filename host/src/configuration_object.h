// The configuration object the host hands to the library: an object of the
// class "DorvaConfiguration" whose eight methods ("getModelName",
// "getDerivedCodeFolder", "getHeaderPath", "getTvfFile", "getTopModel",
// "getVerbose", "getTempDir", "getTargetName") answer the values below.
#ifndef DORVA_HOST_SRC_CONFIGURATION_OBJECT_H
#define DORVA_HOST_SRC_CONFIGURATION_OBJECT_H

#include <string>

#include "host/include/host_api.h"
#include "host/include/qz_array.h"

namespace standin {

struct ConfigurationValues {
  std::string modelName;
  std::string codeFolder;
  std::string headerFolder;
  std::string resultFile;
  bool topModel = true;
  bool verbose = false;
  std::string tempFolder;
  std::string targetName;
};

// A 1 x 1 object array holding the values; the caller destroys it. Registers
// the class with its methods on first use.
HOST_API qzArray* makeConfigurationObject(const ConfigurationValues& values);

}  // namespace standin

#endif  // DORVA_HOST_SRC_CONFIGURATION_OBJECT_H
