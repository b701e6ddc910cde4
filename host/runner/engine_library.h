// Loads the inspection library the way a host does: by path, resolving the
// exported entry `dorvaMain` and the version text.
#ifndef DORVA_HOST_RUNNER_ENGINE_LIBRARY_H
#define DORVA_HOST_RUNNER_ENGINE_LIBRARY_H

#include <cstdint>
#include <stdexcept>
#include <string>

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

}  // namespace runner

#endif  // DORVA_HOST_RUNNER_ENGINE_LIBRARY_H
