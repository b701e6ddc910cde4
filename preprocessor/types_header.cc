#include "preprocessor/types_header.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace quop {

const TypesHeaderRewrite kTypesHeaderRewrites[16] = {
    {"typedef signed char int8_T;", "#define int8_T signed char"},
    {"typedef unsigned char uint8_T;", "#define uint8_T unsigned char"},
    {"typedef short int16_T;", "#define int16_T short"},
    {"typedef unsigned short uint16_T;", "#define uint16_T unsigned short"},
    {"typedef int int32_T;", "#define int32_T int"},
    {"typedef unsigned int uint32_T;", "#define uint32_T  unsigned int"},
    {"typedef float real32_T;", "#define real32_T float"},
    {"typedef double real64_T;", "#define real64_T double"},
    {"typedef double real_T;", "#define real_T double"},
    {"typedef double time_T;", "#define time_T double"},
    {"typedef unsigned char boolean_T;", "#define boolean_T bool"},
    {"typedef int int_T;", "#define int_T int"},
    {"typedef unsigned int uint_T;", "#define uint_T unsigned int"},
    {"typedef char char_T;", "#define char_T char"},
    {"typedef char_T byte_T;", "#define byte_T char_T"},
    {"typedef unsigned long ulong_T;", "#define ulong_T unsigned long"},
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

// Writes the copy through a temporary file renamed into place, so that a failed write never
// leaves a half-written copy to be read.
void writeCopy(const char* headerPath, const std::string& target) {
  std::ifstream header(headerPath);
  if (!header) {
    std::remove(target.c_str());
    return;
  }
  const std::string temporary = target + ".tmp";
  {
    std::ofstream copy(temporary, std::ios::trunc);
    std::string line;
    while (std::getline(header, line)) {
      const char* replacement = replacementFor(line);
      copy << (replacement ? replacement : line.c_str()) << '\n';
    }
    copy.flush();
    if (!copy) {
      copy.close();
      std::remove(temporary.c_str());
      std::remove(target.c_str());
      return;
    }
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    std::remove(temporary.c_str());
    std::remove(target.c_str());
  }
}

}  // namespace

const char* rewriteTypesHeader(const char* path) {
  if (!rewritePending) return copyPath.c_str();
  rewritePending = false;
  std::string target(path);
  target.erase(target.size() >= 2 ? target.size() - 2 : 0);
  target += "_.h";
  copyPath = target;
  haveCopy = true;
  writeCopy(path, copyPath);
  return copyPath.c_str();
}

const char* rewrittenHeaderCopy() { return haveCopy ? copyPath.c_str() : nullptr; }

void resetTypesHeaderRewrite() {
  rewritePending = true;
  haveCopy = false;
}

}  // namespace quop
