// The library's exported entry: one call of `dorvaMain` is one inspection. It
// reads eight options from the configuration object (configuration_access.h),
// runs the phases (parse and translate the code, build the model, verify the
// five generated functions, compute and export the report), marks each phase
// with a profiling row (profiler.h) and writes the result tables
// (result_tables.h). Only host exceptions leave it; on a host user exception
// the messages are recorded in "ERRORS" and the result file is still written.
#ifndef DORVA_ENGINE_ENTRY_ENTRY_H
#define DORVA_ENGINE_ENTRY_ENTRY_H

#include <cstdint>

#include "host/include/qz_array.h"

#define DORVA_EXPORT __attribute__((visibility("default")))

extern "C" {

// Element 0 of arguments is the configuration object. Gives the sum of the
// five functions' failure counts (modulo 2^32).
DORVA_EXPORT std::uint32_t dorvaMain(qzArray* arguments);

// The release's version and build date.
DORVA_EXPORT extern const char* dorva2_version;
DORVA_EXPORT extern const char* dorva2_build_date;

}  // extern "C"

#endif  // DORVA_ENGINE_ENTRY_ENTRY_H
