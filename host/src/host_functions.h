// The stand-in's registry of host functions called by name (kyt.h): a map
// from name to handler. The model host (model_host.h) registers the functions
// that serve one model; tests register their own.
#ifndef DORVA_HOST_SRC_HOST_FUNCTIONS_H
#define DORVA_HOST_SRC_HOST_FUNCTIONS_H

#include <functional>
#include <string>

#include "host/include/host_api.h"
#include "host/include/qz_array.h"

namespace standin {

// Fills the first nlhs slots of plhs (null on entry) with new arrays from the
// nrhs arguments, which stay the caller's. A failure is raised with
// raiseHostError (or any exception).
using HostFunction = std::function<void(int nlhs, qzArray* plhs[], int nrhs, qzArray* prhs[])>;

// Registers the handler under the name, replacing an earlier one.
HOST_API void registerHostFunction(const std::string& name, HostFunction function);
HOST_API void unregisterHostFunction(const std::string& name);
HOST_API bool hasHostFunction(const std::string& name);

// Raises the failure of a host function as a host user exception.
[[noreturn]] HOST_API void raiseHostError(const std::string& message);

}  // namespace standin

#endif  // DORVA_HOST_SRC_HOST_FUNCTIONS_H
