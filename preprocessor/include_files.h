// Include search: the include directories, path normalisation, the registry of file names,
// the once-only list, and opening and pushing header files (input_layer.h holds the frames).
#ifndef DORVA_PREPROCESSOR_INCLUDE_FILES_H
#define DORVA_PREPROCESSOR_INCLUDE_FILES_H

#include <cstdio>

#include "preprocessor/included_file_list.h"

namespace quop {

// The directory entry holding "": the current directory, the main input's entry.
extern const char* const emptyDirectory;
// The working directory with "/" at the end, read when option parsing starts.
extern char currentWorkingDirectory[512];

// The normalised full path of `dir` joined with `name` (a directory when `name` is null), or
// null when no such regular file (directory) exists. The caller frees the result.
char* norm_path(const char* dir, const char* name, bool reportChange);
bool isFullPath(const char* path);
// Copies the part of `path` up to and including its last "/"; false when there is none.
bool directoryPart(const char* path, char* out, size_t outSize);
void convertBackslashes(char* path);

void addIncludeDirectory(const char* dir);
void addIncludeDirectoryList(const char* list);  // directories separated by ";"
void printIncludeDirectories(int stream);
int includeDirectoryCount();
const char* includeDirectoryAt(int index);

// Returns the registered copy of `name` (kept until the end of the run).
const char* registerFileName(const char* name);
// Keeps a malloc'd path alive until the end of the run and returns it.
const char* keepForRun(char* path);
void registerOnceFile(const char* fullPath);
bool isOnceIncluded(const char* fullPath);

// Registers the name and pushes a file frame for an open file. `sourceDir` is owned by the
// frame; `fullPath` must live for the run.
void pushInputFile(std::FILE* file, char* sourceDir, const char* name, const char* fullPath, bool byIncludeOption);
// Tries one candidate; true when the file was pushed or is a once-only file already read.
bool openIncludeCandidate(const char* dirEntry, const char* sourceDir, const char* name, bool quoted,
                          bool byIncludeOption, IncludedFileList& list);
// Searches for a header; true when found and pushed. Reports nothing.
bool openInclude(const char* name, bool quoted, bool next, IncludedFileList& list);
// The rest of an #include line; true when a file was pushed. Always consumes the line.
bool handleInclude(bool next, IncludedFileList& list);

// Empties every list and restores the search rule (start of a run).
void resetFileLists();
// Frees the lists (end of a run).
void clearFileLists();

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_INCLUDE_FILES_H
