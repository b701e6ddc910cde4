// Profiling marks: a scoped object whose construction appends one row to the
// result table "PROFILER": the mark's name, the process clock divided by 1000
// and the number of objects the factory holds.
#ifndef DORVA_ENGINE_INSPECT_PROFILER_H
#define DORVA_ENGINE_INSPECT_PROFILER_H

#include <cstdint>
#include <string>

#include "engine/ir/object.h"

namespace DVIR {

class Profiler : public Object {
 public:
  // Appends the row ("PROFILER", name, TIME, OBJECT) at once.
  explicit Profiler(std::string name);
  Profiler(const Profiler&) = delete;
  Profiler& operator=(const Profiler&) = delete;
  void print(std::ostream&) const override {}

  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

// The TIME of a mark for a process clock reading: clock / 1000, truncated,
// in 64-bit arithmetic so that long runs do not overflow.
std::int64_t profilerTime(std::int64_t clockTicks);

}  // namespace DVIR

#endif  // DORVA_ENGINE_INSPECT_PROFILER_H
