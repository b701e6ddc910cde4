#include "preprocessor/types_header.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "preprocessor/diagnostics.h"

namespace quop {

const TypesHeaderRewrite kTypesHeaderRewrites[16] = {
    {"typedef signed char int8_T;", "typedef signed char int8_T;"},
    {"typedef unsigned char uint8_T;", "typedef unsigned char uint8_T;"},
    {"typedef short int16_T;", "typedef short int16_T;"},
    {"typedef unsigned short uint16_T;", "typedef unsigned short uint16_T;"},
    {"typedef int int32_T;", "typedef int int32_T;"},
    {"typedef unsigned int uint32_T;", "typedef unsigned int uint32_T;"},
    {"typedef float real32_T;", "typedef float real32_T;"},
    {"typedef double real64_T;", "typedef double real64_T;"},
    {"typedef double real_T;", "typedef double real_T;"},
    {"typedef double time_T;", "typedef double time_T;"},
    {"typedef unsigned char boolean_T;", "typedef bool boolean_T;"},
    {"typedef int int_T;", "typedef int int_T;"},
    {"typedef unsigned int uint_T;", "typedef unsigned int uint_T;"},
    {"typedef char char_T;", "typedef char char_T;"},
    {"typedef char_T byte_T;", "typedef char_T byte_T;"},
    {"typedef unsigned long ulong_T;", "typedef unsigned long ulong_T;"},
};

namespace {

bool rewritePending = true;
std::string copyPath;
bool haveCopy = false;

const char* replacementFor(const std::string& line) {
  for (const TypesHeaderRewrite& row : kTypesHeaderRewrites) {
    if (line == row.typedefLine) return row.replacementLine;
  }
  return nullptr;
}

// Writes the rewritten lines of the header into the open copy; false when the header cannot be
// read or the copy cannot be written. Closes the copy.
bool writeCopy(const char* headerPath, std::FILE* copy) {
  std::ifstream header(headerPath);
  if (!header) {
    std::fclose(copy);
    reportError("Can't read the types header \"%s\"", headerPath);
    return false;
  }
  std::string line;
  bool written = true;
  while (written && std::getline(header, line)) {
    const char* replacement = replacementFor(line);
    written = std::fputs(replacement ? replacement : line.c_str(), copy) >= 0 && std::fputc('\n', copy) != EOF;
  }
  written = std::fclose(copy) == 0 && written;
  if (!written) reportError("Can't write the copy of the types header \"%s\"", headerPath);
  return written;
}

}  // namespace

const char* rewriteTypesHeader(const char* path) {
  if (!rewritePending) return copyPath.c_str();
  rewritePending = false;
  // The copy is created under a name of its own, so that inspections of one code folder at the same
  // time never read or replace each other's copy; a copy that cannot be made leaves an empty path,
  // which no open finds.
  std::string target(path);
  target.erase(target.size() >= 2 ? target.size() - 2 : 0);
  target += "_XXXXXX.h";
  copyPath.clear();
  const int descriptor = ::mkstemps(target.data(), 2);
  if (descriptor < 0) {
    reportError("Can't create a copy of the types header \"%s\"", path);
    return copyPath.c_str();
  }
  std::FILE* copy = ::fdopen(descriptor, "w");
  if (copy == nullptr) ::close(descriptor);
  if (copy == nullptr || !writeCopy(path, copy)) {
    std::remove(target.c_str());
    return copyPath.c_str();
  }
  copyPath = target;
  haveCopy = true;
  return copyPath.c_str();
}

const char* rewrittenHeaderCopy() { return haveCopy ? copyPath.c_str() : nullptr; }

void resetTypesHeaderRewrite() {
  if (haveCopy) std::remove(copyPath.c_str());
  copyPath.clear();
  rewritePending = true;
  haveCopy = false;
}

}  // namespace quop
