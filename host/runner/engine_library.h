// Loads the inspection library the way a host does: by path, resolving the
// exported entry `dorvaMain` and the version text.
#ifndef DORVA_HOST_RUNNER_ENGINE_LIBRARY_H
#define DORVA_HOST_RUNNER_ENGINE_LIBRARY_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>

#include "host/include/qz_array.h"

namespace runner {

class LoadError : public std::runtime_error {
 public:
  explicit LoadError(const std::string& message) : std::runtime_error(message) {}
};

using InspectionEntry = std::uint32_t (*)(qzArray*);

class EngineLibrary {
 public:
  // Loads the library; raises LoadError naming the path and the cause.
  explicit EngineLibrary(const std::string& path);
  EngineLibrary(const EngineLibrary&) = delete;
  EngineLibrary& operator=(const EngineLibrary&) = delete;
  ~EngineLibrary();

  // Valid while this object lives.
  InspectionEntry entry() const { return entry_; }
  std::string version() const;

 private:
  void* handle_;
  InspectionEntry entry_;
};

// Loads the library on a thread of its own while the caller goes on (reading
// the model), so that the inspection's EngineLibrary finds it in place. A
// library that cannot be loaded is left to that EngineLibrary to report.
class EnginePreload {
 public:
  explicit EnginePreload(const std::string& path);
  EnginePreload(const EnginePreload&) = delete;
  EnginePreload& operator=(const EnginePreload&) = delete;
  // Waits for the loading and lets go of the library.
  ~EnginePreload();

  // Waits until the library is loaded (or failed to load).
  void finish();

 private:
  void* handle_ = nullptr;
  std::thread loader_;
};

}  // namespace runner

#endif  // DORVA_HOST_RUNNER_ENGINE_LIBRARY_H
