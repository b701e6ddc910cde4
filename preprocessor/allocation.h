// Allocation wrappers of the preprocessor: exhaustion is a fatal error that ends the run
// (diagnostics.h), so callers never see a null block for a non-zero size.
#ifndef DORVA_PREPROCESSOR_ALLOCATION_H
#define DORVA_PREPROCESSOR_ALLOCATION_H

#include <cstddef>

namespace quop {

// A block from malloc; the caller frees it with free().
void* allocateOrDie(size_t size);
// realloc; size 0 frees the block and returns null without error.
void* reallocateOrDie(void* block, size_t size);
// A malloc'd copy of `text`.
char* copyStringOrDie(const char* text);

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_ALLOCATION_H
