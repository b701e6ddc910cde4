// The model-backed host: serves one model file's content through the host
// interfaces. Installing a model fills the data dictionary (pn.h) with its
// blocks, configuration set and components and registers the host functions
// that the library calls by name (kyt.h), answered from the model file; a
// function that the model file lists under "failCalls" fails with its text.
#ifndef DORVA_HOST_SRC_MODEL_HOST_H
#define DORVA_HOST_SRC_MODEL_HOST_H

#include <memory>
#include <string>
#include <vector>

#include "host/include/host_api.h"
#include "host/src/model_file.h"

namespace standin {

// The host functions served from the model, in the order of docs/model-file.md.
HOST_API const std::vector<std::string>& modelHostFunctionNames();

// Replaces the installed model (if any) by this one. The host keeps copies
// of what it answers with: the description need not outlive the call.
HOST_API void installModel(const ModelDescription& model);

// Reads the model file and installs it; raises ModelFileError. The answer
// holds the model's name, its file, folders and target and whether it is the
// top model: the host holds the rest.
HOST_API std::shared_ptr<const ModelDescription> loadModel(const std::string& path);

// Removes the installed model's functions and objects.
HOST_API void uninstallModel();

}  // namespace standin

#endif  // DORVA_HOST_SRC_MODEL_HOST_H
