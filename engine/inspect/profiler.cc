/*
 * Turns the construction of an object into one PROFILER row: the clock and the factory's object
 * count are read first, then appended as text, so the table must already be declared.
 */
#include "engine/inspect/profiler.h"

#include <ctime>

#include <boost/lexical_cast.hpp>

#include "engine/inspect/result_tables.h"
#include "engine/ir/factory.h"

namespace DVIR {

std::int64_t profilerTime(std::int64_t clockTicks) { return clockTicks / 1000; }

Profiler::Profiler(std::string name) : name_(std::move(name)) {
  const std::int64_t time = profilerTime(static_cast<std::int64_t>(std::clock()));
  const std::size_t objects = Factory::instance()->objectCount();
  appendResultRow("PROFILER", name_, boost::lexical_cast<std::string>(time),
                  boost::lexical_cast<std::string>(objects));
}

}  // namespace DVIR
