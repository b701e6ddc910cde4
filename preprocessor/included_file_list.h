// The caller's list of every header a preprocessor run opens, in order and each once.
#ifndef DORVA_PREPROCESSOR_INCLUDED_FILE_LIST_H
#define DORVA_PREPROCESSOR_INCLUDED_FILE_LIST_H

#include <string>
#include <vector>

namespace quop {

// Owned by the caller of preprocessorEntry; the preprocessor only appends to it.
using IncludedFileList = std::vector<std::string>;

// Appends a copy of `path` unless an equal text (byte for byte) is in the list.
void recordIncludedFile(const char* path, IncludedFileList& list);

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_INCLUDED_FILE_LIST_H
