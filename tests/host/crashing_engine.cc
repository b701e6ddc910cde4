// A stand-in inspection library whose entry ends the process with a signal,
// for testing how the runner cleans up after a crash.
#include <csignal>
#include <cstdint>

#include "host/include/qz_array.h"

extern "C" __attribute__((visibility("default"))) std::uint32_t dorvaMain(qzArray*) {
  std::raise(SIGABRT);
  return 0;
}
