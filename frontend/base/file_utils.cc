/*
 * Opens files or throws, and reads and writes text through C streams. The whole-file functions
 * hold their stream in a ScopedFile, so it is closed on return and on a throw alike.
 */
#include "frontend/base/file_utils.h"

#include <cerrno>
#include <cstring>

#include "frontend/base/exceptions.h"

namespace norba {

FILE* openFileOrThrow(const char* path, const char* mode) {
  FILE* fp = std::fopen(path, mode);
  if (fp == nullptr) throwXOpenEx(path, mode, std::strerror(errno));
  return fp;
}

bool readLine(FeString& target, FILE* fp) {
  char buffer[80];
  if (std::fgets(buffer, sizeof buffer, fp) == nullptr) return false;
  const std::size_t len = std::strlen(buffer);
  if (len > 0 && buffer[len - 1] == '\n') {
    target = buffer;
    return true;
  }
  // Reached when the first piece has no newline: the line exceeds 79 characters or the file ends
  // without one. Such a last line is still returned as true, without a newline.
  FeStringBuilder sb(buffer);
  while (std::fgets(buffer, sizeof buffer, fp) != nullptr) {
    sb << buffer;
    const std::size_t pieceLen = std::strlen(buffer);
    if (pieceLen > 0 && buffer[pieceLen - 1] == '\n') break;
  }
  target = sb.c_str();
  return true;
}

FeString readStringFromFile(const char* path) {
  ScopedFile file(path, "r");
  FeStringBuilder sb;
  char block[4096];
  for (;;) {
    const std::size_t got = std::fread(block, 1, sizeof block, file.get());
    if (got > 0) sb.append(block, static_cast<int>(got));
    // A short block means end of file or an error, which ferror tells apart. A file of exactly
    // 4096 bytes takes a second read that returns 0.
    if (got < sizeof block) {
      if (std::ferror(file.get())) throwXBase("fread failed");
      break;
    }
  }
  return sb.str();
}

void writeStringToFile(const FeString& text, const char* path) {
  ScopedFile file(path, "w");
  // A buffered write can fail only at the flush; report that too.
  if (std::fputs(text.c_str(), file.get()) < 0 || std::fflush(file.get()) != 0) {
    throwXBase("fputs: EOF");
  }
}

}  // namespace norba
