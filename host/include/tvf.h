// The host's data files: named variables holding host arrays. The stand-in
// stores a file as one JSON object whose keys are the variable names; the
// encoding of each array is given in docs/host-data-files.md.
//
// A file opened for writing is written whole when it is closed: the content
// goes to a temporary file beside the target, which replaces the target only
// when everything was written, so a failed write leaves no half file.
#ifndef DORVA_HOST_INCLUDE_TVF_H
#define DORVA_HOST_INCLUDE_TVF_H

#include "host/include/host_api.h"
#include "host/include/qz_array.h"

struct TVFile;

// Mode "r" reads an existing file; "w" creates or replaces one. Null when the
// file cannot be opened, read or parsed, or the mode is unknown.
HOST_API TVFile* tvfOpen(const char* path, const char* mode);

// A new array holding the variable (the caller destroys it); null when the
// file has no such variable or its value cannot be decoded.
HOST_API qzArray* tvfGetVariable(TVFile* file, const char* name);

// Stores a copy of the array under the name; 0 on success, 1 otherwise.
HOST_API int tvfPutVariable(TVFile* file, const char* name, const qzArray* array);

// Stores under the name a 1 x count cell array whose element i is the array
// makeCell(i, context) gives (the call takes it over; null stands for an
// empty element), without holding the array or its text whole: each element
// is written and destroyed before the next is made. The file holds the same
// as after tvfPutVariable of the whole array. 0 on success, 1 otherwise.
HOST_API int tvfPutCellVariable(TVFile* file, const char* name, std::size_t count,
                                qzArray* (*makeCell)(std::size_t index, void* context), void* context);

// Writes (mode "w") and releases the file; 0 on success, 1 otherwise. A file
// on which tvfPutVariable failed is not written.
HOST_API int tvfClose(TVFile* file);

#endif  // DORVA_HOST_INCLUDE_TVF_H
