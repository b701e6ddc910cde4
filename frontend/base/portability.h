// The portability layer over the operating system: a millisecond clock, the
// formatting length estimate used by formatString, and small wrappers over
// files, folders, the console and the process. A failed system call is
// reported to the installed failure handler (none by default) and the wrapper
// returns false.
#ifndef NORBA_FRONTEND_BASE_PORTABILITY_H
#define NORBA_FRONTEND_BASE_PORTABILITY_H

#include <cstdarg>

namespace norba {

// Called with the system call's name and a context when a wrapper fails.
typedef void (*PortabilityFailHandler)(const char* syscallName, const char* context);
void setPortabilityFailHandler(PortabilityFailHandler handler);
void portabilityFail(const char* syscallName, const char* context);

// A monotonic millisecond tick count (32 bits, wraps).
unsigned getMilliseconds();

// An upper bound of the characters that formatting produces, terminator
// included.
int vnprintf(const char* format, va_list args);
int nprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

void portableSleep(unsigned seconds);
// Local date; month 1-12, four-digit year.
void getCurrentDate(int& month, int& day, int& year);
// Copies "(unknown)", at most `length` bytes.
void getCurrentUsername(char* buffer, int length);

bool changeDirectory(const char* dirName);
bool createDirectory(const char* dirName);
bool removeFile(const char* fname);
bool getCurrentDirectory(char* dirName, int dirNameLen);
bool makeOwnerReadWrite(const char* fname);
bool fileOrDirectoryExists(const char* path);
bool isDirectory(const char* path);
// Creates every missing folder before each "/" or backslash of the path, and
// the path itself when it names a folder.
bool ensurePath(const char* path, bool isDirectory);

// Calls `fn` with each entry name of the folder until it returns false.
typedef bool (*PerFileFunc)(const char* name, void* extra);
bool applyToDirContents(const char* dirName, PerFileFunc fn, void* extra);
bool applyToCwdContents(PerFileFunc fn, void* extra);

// Console: raw mode without echo, one character, a line read without echo.
void setRawMode(bool on);
char getConsoleChar();
void readString(char* buffer, int length, const char* prompt);

bool hasSystemCryptoRandom();
// There is none: throws XFatal.
unsigned getSystemCryptoRandom();

int getProcessId();

}  // namespace norba

#endif  // NORBA_FRONTEND_BASE_PORTABILITY_H
