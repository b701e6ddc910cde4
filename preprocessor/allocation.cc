/*
 * Wraps malloc, realloc and string copying so that a failed request goes to reportFatal, which
 * throws, instead of handing null to the caller.
 */
#include "preprocessor/allocation.h"

#include <cstdlib>
#include <cstring>

#include "preprocessor/diagnostics.h"

namespace quop {

namespace {
[[noreturn]] void outOfMemory(size_t size) {
  reportFatal("Out of memory (required size is %.0s0x%lx bytes)", nullptr, static_cast<long>(size));
}
}  // namespace

void* allocateOrDie(size_t size) {
  // malloc(0) may return null, which the check below would take for exhaustion, so an empty
  // request asks for one byte.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) outOfMemory(size);
  return block;
}

void* reallocateOrDie(void* block, size_t size) {
  if (size == 0) {
    std::free(block);
    return nullptr;
  }
  void* grown = std::realloc(block, size);
  if (grown == nullptr) outOfMemory(size);
  return grown;
}

char* copyStringOrDie(const char* text) {
  size_t length = std::strlen(text) + 1;
  char* copy = static_cast<char*>(allocateOrDie(length));
  std::memcpy(copy, text, length);
  return copy;
}

}  // namespace quop
