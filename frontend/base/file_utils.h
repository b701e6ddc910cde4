// Files that close themselves (ScopedFile, ScopedFileCloser) and whole-file
// and line reading and writing. Failures throw XOpenEx, xBase or xSysError
// (exceptions.h, sys_error.h); the file is closed during unwinding.
#ifndef NORBA_FRONTEND_BASE_FILE_UTILS_H
#define NORBA_FRONTEND_BASE_FILE_UTILS_H

#include <cstdio>

#include "frontend/base/fe_string.h"

namespace norba {

// fopen, or XOpenEx with the path, the mode and the system's reason.
FILE* openFileOrThrow(const char* path, const char* mode);

// Owns a file opened at construction and closes it in the destructor.
class ScopedFile {
 public:
  ScopedFile(const char* path, const char* mode) : fp(openFileOrThrow(path, mode)) {}
  ScopedFile(const ScopedFile&) = delete;
  ScopedFile& operator=(const ScopedFile&) = delete;
  ~ScopedFile() { std::fclose(fp); }

  FILE* get() const { return fp; }

 private:
  FILE* fp;
};

// Closes an already open file (when not null) in its destructor.
class ScopedFileCloser {
 public:
  explicit ScopedFileCloser(FILE* f) : fp(f) {}
  ScopedFileCloser(const ScopedFileCloser&) = delete;
  ScopedFileCloser& operator=(const ScopedFileCloser&) = delete;
  ~ScopedFileCloser() {
    if (fp) std::fclose(fp);
  }

 private:
  FILE* fp;
};

// Reads one whole line of any length, newline included; false at end of file.
bool readLine(FeString& target, FILE* fp);
FeString readStringFromFile(const char* path);
void writeStringToFile(const FeString& text, const char* path);

}  // namespace norba

#endif  // NORBA_FRONTEND_BASE_FILE_UTILS_H
