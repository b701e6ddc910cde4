#include "host/runner/engine_library.h"

#include <dlfcn.h>

#include <system_error>

namespace runner {

namespace {

std::string lastError() {
  const char* error = dlerror();
  return error != nullptr ? error : "unknown error";
}

#ifdef DORVA_FULL_TEARDOWN
constexpr int kUnloading = 0;
#else
// Closing the library leaves it loaded, so that its objects are not torn
// down before the process ends (runInChildProcess).
constexpr int kUnloading = RTLD_NODELETE;
#endif

}  // namespace

EngineLibrary::EngineLibrary(const std::string& path)
    : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | kUnloading)) {
  if (handle_ == nullptr) throw LoadError("cannot load the inspection library " + path + ": " + lastError());
  entry_ = reinterpret_cast<InspectionEntry>(dlsym(handle_, "dorvaMain"));
  if (entry_ == nullptr) {
    const std::string cause = lastError();
    dlclose(handle_);
    throw LoadError("the library " + path + " has no entry dorvaMain: " + cause);
  }
}

EngineLibrary::~EngineLibrary() { dlclose(handle_); }

EnginePreload::EnginePreload(const std::string& path) {
  try {
    loader_ = std::thread([this, path] { handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | kUnloading); });
  } catch (const std::system_error&) {
    // No thread to spare: the inspection loads the library itself.
  }
}

EnginePreload::~EnginePreload() {
  finish();
  if (handle_ != nullptr) dlclose(handle_);
}

void EnginePreload::finish() {
  if (loader_.joinable()) loader_.join();
}

std::string EngineLibrary::version() const {
  auto* version = static_cast<const char* const*>(dlsym(handle_, "dorva2_version"));
  return version != nullptr && *version != nullptr ? *version : "";
}

}  // namespace runner
