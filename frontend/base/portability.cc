/*
 * Wraps POSIX and standard library calls for time, formatting lengths, files, folders and the
 * console. Most file wrappers pass their outcome through checked, which reports a failure to the
 * one process-wide failHandler and hands the result back, so callers see false whether or not a
 * handler is installed. The console functions work on standard input, and readString brackets its
 * reading with setRawMode calls.
 */
#include "frontend/base/portability.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>

#include "frontend/base/exceptions.h"

namespace norba {

namespace {

PortabilityFailHandler failHandler = nullptr;

}  // namespace

void setPortabilityFailHandler(PortabilityFailHandler handler) { failHandler = handler; }

void portabilityFail(const char* syscallName, const char* context) {
  if (failHandler) failHandler(syscallName, context);
}

unsigned getMilliseconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<unsigned>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

int vnprintf(const char* format, va_list args) {
  // Measuring consumes an argument list, so it works on a copy and leaves args usable for the
  // caller's real formatting. For "%d" with 42, needed is 2 and the result 3.
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed < 0) throwFormatError(FeString("unusable format: ") + format);
  return needed + 1;
}

int nprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int estimate = vnprintf(format, args);
  va_end(args);
  return estimate;
}

void portableSleep(unsigned seconds) { ::sleep(seconds); }

void getCurrentDate(int& month, int& day, int& year) {
  const std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  // tm_mon counts from 0 and tm_year from 1900, so 0 and 124 become January 2024.
  month = local.tm_mon + 1;
  day = local.tm_mday;
  year = local.tm_year + 1900;
}

void getCurrentUsername(char* buffer, int length) {
  if (length <= 0) return;
  std::strncpy(buffer, "(unknown)", length);
  // strncpy writes no terminator when it truncates: a length of 4 ends up as "(un".
  buffer[length - 1] = '\0';
}

namespace {

bool checked(bool ok, const char* syscallName, const char* context) {
  if (!ok) portabilityFail(syscallName, context);
  return ok;
}

}  // namespace

bool changeDirectory(const char* dirName) {
  return checked(::chdir(dirName) == 0, "chdir", dirName);
}

bool createDirectory(const char* dirName) {
  return checked(::mkdir(dirName, 0777) == 0, "mkdir", dirName);
}

bool removeFile(const char* fname) { return checked(::unlink(fname) == 0, "unlink", fname); }

bool getCurrentDirectory(char* dirName, int dirNameLen) {
  return checked(::getcwd(dirName, dirNameLen) != nullptr, "getcwd", "");
}

bool makeOwnerReadWrite(const char* fname) {
  // This replaces the whole mode, so execute permission and the access of group and others are
  // dropped too.
  return checked(::chmod(fname, 0600) == 0, "chmod", fname);
}

bool fileOrDirectoryExists(const char* path) {
  struct stat st;
  return ::stat(path, &st) == 0;
}

bool isDirectory(const char* path) {
  struct stat st;
  if (::stat(path, &st) != 0) {
    portabilityFail("stat", path);
    return false;
  }
  return S_ISDIR(st.st_mode);
}

bool ensurePath(const char* path, bool isDir) {
  const std::string full(path);
  // Starting at 1 keeps the root of an absolute path from yielding an empty prefix. For "a/b/c"
  // the prefixes are "a" and "a/b", plus "a/b/c" when isDir is set. Folders made before a failure
  // remain.
  for (std::size_t i = 1; i <= full.size(); i++) {
    const bool separator = i < full.size() && (full[i] == '/' || full[i] == '\\');
    const bool whole = i == full.size() && isDir;
    if (!separator && !whole) continue;
    const std::string prefix = full.substr(0, i);
    if (fileOrDirectoryExists(prefix.c_str())) continue;
    if (::mkdir(prefix.c_str(), 0777) != 0) {
      portabilityFail("mkdir", prefix.c_str());
      return false;
    }
  }
  return true;
}

bool applyToDirContents(const char* dirName, PerFileFunc fn, void* extra) {
  DIR* dir = ::opendir(dirName);
  if (dir == nullptr) {
    // A missing folder is an ordinary outcome for the caller to handle, so it gives false without
    // a report.
    if (errno != ENOENT) portabilityFail("_findfirst", dirName);
    return false;
  }
  // readdir also delivers "." and "..", which fn must expect. When fn stops the walk, the function
  // still returns true if closedir succeeds.
  for (struct dirent* entry = ::readdir(dir); entry; entry = ::readdir(dir)) {
    if (!fn(entry->d_name, extra)) break;
  }
  return checked(::closedir(dir) == 0, "_findclose", dirName);
}

bool applyToCwdContents(PerFileFunc fn, void* extra) { return applyToDirContents(".", fn, extra); }

void setRawMode(bool on) {
  // Fixed commands; nothing of the caller reaches the shell.
  const int status = std::system(on ? "stty -echo raw" : "stty echo -raw");
  (void)status;
}

char getConsoleChar() {
  const int c = std::getchar();
  if (c == EOF) portabilityFail("getchar", "getConsoleChar");
  return static_cast<char>(c);
}

void readString(char* buffer, int length, const char* prompt) {
  if (length <= 0) return;
  std::cout << prompt << std::flush;
  setRawMode(true);
  int len = 0;
  // One byte stays reserved for the terminator, so a length of 4 ends the input after three
  // characters without waiting for Enter. Raw mode delivers Enter as '\r' and leaves backspace (8)
  // to this loop: a, b, backspace, c, Enter gives "ac".
  while (len < length - 1) {
    const int c = std::getchar();
    if (c == EOF || c == '\r') break;
    if (c == 8) {
      if (len > 0) len--;
      continue;
    }
    buffer[len++] = static_cast<char>(c);
  }
  buffer[len] = '\0';
  setRawMode(false);
  std::cout << std::endl;
}

bool hasSystemCryptoRandom() { return false; }

unsigned getSystemCryptoRandom() {
  throwXFatal("no system crypto random function available!");
}

int getProcessId() { return static_cast<int>(::getpid()); }

}  // namespace norba
