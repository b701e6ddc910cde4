/*
 * Finds the header named by an #include line, opens it and makes it the top of the input stack.
 * handleInclude reads the name, openInclude chooses the places to look in and their order, and
 * openIncludeCandidate tries one place through norm_path, openHeader and pushInputFile. Paths are
 * compared and stored in normalised form, so that duplicate directories and once-only files are
 * recognised by plain text comparison. Input frames and `run` keep bare pointers into the lists
 * here, so clearFileLists may run only when no frame needs them any more.
 */
#include "preprocessor/include_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "preprocessor/allocation.h"
#include "preprocessor/dependency_output.h"
#include "preprocessor/diagnostics.h"
#include "preprocessor/encoding.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/line_output.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/preprocessor.h"
#include "preprocessor/run_state.h"
#include "preprocessor/token_scanner.h"
#include "preprocessor/types_header.h"

namespace quop {

const char* const emptyDirectory = "";
char currentWorkingDirectory[512];

namespace {

constexpr size_t kPathMax = 512;
constexpr int kMaxIncludeDepth = 256;

// Owned, in search order; norm_path made the entries, so they are full and end in "/".
std::vector<char*> includeDirectories;
std::vector<char*> fileNameRegistry;
// Borrowed pointers: the texts belong to someone else, such as keptPaths, and are not freed
// through this list.
std::vector<const char*> onceList;
std::vector<char*> keptPaths;
bool backslashWarned = false;
// resetFileLists leaves this flag alone, so a setting lasts from one run to the next.
bool angleHeadersWarnOnly = false;
// The include depth at which opening a file first failed for want of file handles; kept for
// the life of the process.
int openFileLimit = 0;

// Length of a leading drive prefix: 2 for "C:/x" and also for "C:x", 0 for "/x".
size_t driveLength(const std::string& path) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' ? 2 : 0;
}

void freeAll(std::vector<char*>& list) {
  for (char* p : list) std::free(p);
  list.clear();
}

bool verboseDirectoryNotes() { return options.verbose && !debugOn(kDebugMacroCall); }

}  // namespace

// Expects "/" separators, so a backslash path has to go through convertBackslashes first. "C:/x"
// is full, "C:x" is not.
bool isFullPath(const char* path) {
  return path[0] == '/' || (path[0] != '\0' && path[1] == ':' && path[2] == '/');
}

// "sys/types.h" gives "sys/" (length 4, so `out` needs at least 5 bytes). A null path, or one with
// no slash, leaves `out` empty.
bool directoryPart(const char* path, char* out, size_t outSize) {
  const char* slash = path ? std::strrchr(path, '/') : nullptr;
  if (slash == nullptr) {
    if (outSize > 0) out[0] = '\0';
    return false;
  }
  size_t length = static_cast<size_t>(slash - path) + 1;
  if (length >= outSize) reportFatal("Too long header name \"%s%.0ld%s\"", path);
  std::memcpy(out, path, length);
  out[length] = '\0';
  return true;
}

void convertBackslashes(char* path) {
  for (char* p = path; *p; ++p) {
    // In encodings such as Shift-JIS the second byte of a character can have the value of a
    // backslash, so both bytes are stepped over. The test of p[1] keeps the step from passing the
    // terminator when the text ends in a lone first byte.
    if (mbEncoding != kEncodingNone && (charClass(static_cast<unsigned char>(*p)) & mbFirstByte) && p[1] != '\0') {
      ++p;
      continue;
    }
    if (*p == '\\') {
      *p = '/';
      if (!backslashWarned && warnClass(kWarnPortability)) {
        backslashWarned = true;
        reportWarning("Converted \\ to %s", "/");
      }
    }
  }
}

// Checks that the file or directory exists, then edits the path as text into a full one. With
// working directory "/home/u/", dir "inc/" and name "../a.h", it joins to "inc/../a.h", becomes
// "/home/u/inc/../a.h" and ends as "/home/u/a.h". A full `name` is accepted only with an empty
// `dir`, since joining it to a directory would make nonsense.
char* norm_path(const char* dir, const char* name, bool reportChange) {
  if (dir == nullptr || (dir[0] != '\0' && name != nullptr && isFullPath(name))) {
    reportFatal("Bug: Wrong argument to norm_path()");
  }
  std::string path(dir);
  if (name != nullptr) {
    // An empty `dir` gets no slash; one would turn a name relative to the working directory into a
    // path from the root.
    if (!path.empty() && path.back() != '/') path += '/';
    // The trailing slash is taken off for stat and put back after it; "/" alone is kept, as it
    // would otherwise become empty.
    path += name;
  } else if (!path.empty() && path.back() == '/' && path.size() > 1) {
    path.pop_back();
  }
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return nullptr;
  // The kind must match the request: a directory that has the header's name does not count as the
  // header, and the search goes on.
  if (name != nullptr ? !S_ISREG(status.st_mode) : !S_ISDIR(status.st_mode)) return nullptr;
  if (name == nullptr && path.back() != '/') path += '/';
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  const std::string plain = path;
  size_t start = driveLength(path);
  if (path != "/") {
    if (path.compare(start, 2, "./") == 0) path.erase(start, 2);
    if (path.compare(start, 1, "/") != 0) {
      std::string cwd = currentWorkingDirectory;
      path = cwd + path.substr(start);
      start = driveLength(cwd);
    }
    // Only two characters go, so the slash left behind can start the next match, as in "/././".
    // This must precede the "/../" step, which stops at a component ending in "." and so would not
    // fold "a/./../b".
    for (size_t at; (at = path.find("/./", start)) != std::string::npos;) path.erase(at, 2);
    for (size_t from = start;;) {
      size_t at = path.find("/../", from);
      if (at == std::string::npos || at == 0) break;
      size_t previous = path.rfind('/', at - 1);
      // Stops when there is no component left to fold after the drive prefix, or when the one
      // before ends in ".", as an unfolded ".." does.
      if (previous == std::string::npos || previous < start || path[at - 1] == '.') break;
      // Removes the component and the "/..", keeping the slash after them. In "/home/u/inc/../a.h"
      // `at` is 11 and `previous` is 7, so 7 characters, "/inc/..", are removed.
      path.erase(previous, at + 3 - previous);
      from = previous;
    }
  }
  if (reportChange && debugOn(kDebugPath) && path != plain) {
    printOut(DBG, "Normalized the path \"%s\" to \"%s\"\n", plain.c_str(), path.c_str());
  }
  return copyStringOrDie(path.c_str());
}

// Because entries are compared after normalising, "inc", "inc/" and "./inc" are one directory; the
// first one added keeps its place in the search order.
void addIncludeDirectory(const char* dir) {
  char* path = norm_path(dir, nullptr, false);
  if (path == nullptr) {
    if (verboseDirectoryNotes()) printOut(ERR, "Non-existent directory \"%s\" is ignored\n", dir);
    return;
  }
  for (const char* existing : includeDirectories) {
    if (std::strcmp(existing, path) == 0) {
      if (verboseDirectoryNotes()) printOut(ERR, "Duplicate directory \"%s\" is ignored\n", dir);
      std::free(path);
      return;
    }
  }
  includeDirectories.push_back(path);
}

void addIncludeDirectoryList(const char* list) {
  if (list == nullptr) return;
  std::string copy(list);
  size_t from = 0;
  // Empty pieces are skipped: "a;;b" adds "a" and "b". The last piece sets `from` past the size,
  // which ends the loop.
  while (from <= copy.size()) {
    size_t end = copy.find(';', from);
    if (end == std::string::npos) end = copy.size();
    if (end > from) addIncludeDirectory(copy.substr(from, end - from).c_str());
    from = end + 1;
  }
}

void printIncludeDirectories(int stream) {
  putStringOut("Include paths are as follows --\n", stream);
  for (const char* dir : includeDirectories) printOut(stream, "    %s\n", dir[0] ? dir : "./");
  putStringOut("End of include path list.\n", stream);
}

int includeDirectoryCount() { return static_cast<int>(includeDirectories.size()); }
// The index is not checked; it must be from 0 to includeDirectoryCount() - 1.
const char* includeDirectoryAt(int index) { return includeDirectories[static_cast<size_t>(index)]; }

// Equal names share one copy. The list holds pointers, so its growth does not move the texts
// already handed out.
const char* registerFileName(const char* name) {
  size_t length = std::strlen(name);
  for (char* registered : fileNameRegistry) {
    if (std::strlen(registered) == length && std::memcmp(registered, name, length) == 0) return registered;
  }
  fileNameRegistry.push_back(copyStringOrDie(name));
  return fileNameRegistry.back();
}

// Takes ownership: the caller must not free `path` afterwards, and clearFileLists releases it with
// free().
const char* keepForRun(char* path) {
  keptPaths.push_back(path);
  return path;
}

// Stores the pointer, not a copy, so the text must stay alive as long as the list is used.
void registerOnceFile(const char* fullPath) { onceList.push_back(fullPath); }

bool isOnceIncluded(const char* fullPath) {
  for (const char* once : onceList) {
    if (std::strcmp(once, fullPath) == 0) {
      if (debugOn(kDebugPath)) printOut(DBG, "Once included \"%s\"\n", fullPath);
      return true;
    }
  }
  return false;
}

// Takes over both `file` and `sourceDir`, also when the depth limit is hit. `name` is copied by
// the registry, so the caller's text may be temporary.
void pushInputFile(std::FILE* file, char* sourceDir, const char* name, const char* fullPath, bool byIncludeOption) {
  const char* registered = registerFileName(name);
  if (run.includeDepth >= kMaxIncludeDepth) {
    // The frame that would own them is never made.
    std::free(sourceDir);
    std::fclose(file);
    reportFatal("More than %.0s%ld nesting of #include", nullptr, kMaxIncludeDepth);
  }
  // Tests for equality, so the warning comes when the limit is crossed and not again for each
  // deeper level. The depth here does not yet count the file being pushed.
  if (options.standard && warnClass(kWarnLimits) && run.includeDepth == options.translationLimits.includeNesting + 1) {
    reportWarning("More than %.0s%ld nesting of #include", nullptr, options.translationLimits.includeNesting);
  }
  InputFrame* f = pushInputFrame(registered, sourceDir, fullPath, kLineBufferSize, byIncludeOption);
  f->file = file;
  run.currentFileName = registered;
  ++run.includeDepth;
}

namespace {

// Opens `path` for reading; when the process is out of file handles, closes the including
// file for the time of the include and remembers where to reopen it.
std::FILE* openHeader(const char* path) {
  InputFrame* includer = run.currentInput;
  // Once the limit is known, a first fopen at this depth or deeper is not attempted and the
  // includer's handle is given up straight away.
  const bool limitReached = openFileLimit != 0 && run.includeDepth >= openFileLimit;
  std::FILE* file = limitReached ? nullptr : std::fopen(path, "r");
  if (file != nullptr) return file;
  // Only running out of handles, in the process or in the system, justifies closing the includer;
  // other errors are ordinary failures.
  if (!limitReached && errno != EMFILE && errno != ENFILE) return nullptr;
  if (!isFileFrame(includer)) return nullptr;
  if (debugOn(kDebugPath) && openFileLimit == 0) {
    printOut(DBG, "#include nest reached at the maximum of system: %d, returned errno: %d\n", run.includeDepth, errno);
  }
  // The position has to be taken before the close, as it is needed both for the fallback below and
  // for the later reopening.
  long position = std::ftell(includer->file);
  std::fclose(includer->file);
  file = std::fopen(path, "r");
  if (file == nullptr) {
    // The header could not be opened even with a free handle, so the includer is put back where it
    // was. run.currentFullName still names the includer, because openIncludeCandidate changes it
    // only after a successful open.
    includer->file = std::fopen(run.currentFullName, "r");
    if (includer->file != nullptr) std::fseek(includer->file, position, SEEK_SET);
    return nullptr;
  }
  includer->reopenOffset = position;
  if (openFileLimit == 0) openFileLimit = run.includeDepth;
  return file;
}

// Whether the path names the code generator's types header itself: its last
// component is "ktxtypes.h". A header whose name only contains that text
// ("my_ktxtypes.h") is another file and is read as it is.
bool isTypesHeader(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return std::strcmp(slash == nullptr ? path : slash + 1, "ktxtypes.h") == 0;
}

}  // namespace

bool openIncludeCandidate(const char* dirEntry, const char* sourceDir, const char* name, bool quoted,
                          bool byIncludeOption, IncludedFileList& list) {
  (void)quoted;
  errno = 0;
  if (debugOn(kDebugPath)) printOut(DBG, "Searching %s%s%s\n", dirEntry, sourceDir ? sourceDir : "", name);
  // Plain concatenation: `sourceDir` must be empty or end in "/", as directoryPart leaves it.
  std::string candidate = sourceDir != nullptr && sourceDir[0] != '\0' ? std::string(sourceDir) + name : name;
  char* fullPath = norm_path(dirEntry, candidate.c_str(), true);
  if (fullPath == nullptr) return false;
  // A once-only file counts as found without being opened, which ends the search before a later
  // directory can supply another file of the same name.
  if (options.standard && isOnceIncluded(fullPath)) {
    std::free(fullPath);
    return true;
  }
  // The list receives the path that was found, even when a rewritten types header is read in its
  // place.
  recordIncludedFile(fullPath, list);
  const char* openPath = fullPath;
  if (isTypesHeader(fullPath)) {
    openPath = rewriteTypesHeader(fullPath);
    std::free(fullPath);
    // With null here, the later free does nothing and keepForRun is passed over; the frame then
    // uses the path from rewriteTypesHeader.
    fullPath = nullptr;
  }
  std::FILE* file = openHeader(openPath);
  if (file == nullptr) {
    std::free(fullPath);
    return false;
  }
  // The new frame and run.currentFullName will point at this text, so it has to outlive this call.
  if (fullPath != nullptr) keepForRun(fullPath);
  // While the header is read, the includer's buffer is cut down to its text and terminator. The
  // block may move, so `bptr` is rebuilt from its offset. This has to come before the push, while
  // the includer is still the top frame.
  if (InputFrame* includer = run.currentInput) {
    size_t keep = std::strlen(includer->buffer) + 1;
    long offset = includer->bptr - includer->buffer;
    includer->buffer = static_cast<char*>(reallocateOrDie(includer->buffer, keep));
    includer->bptr = includer->buffer + offset;
    if (!byIncludeOption) emitLineDirective(nullptr, 0);
  }
  // The frame owns and frees its source directory, whereas the caller's text may be a local array,
  // as in openInclude.
  char* ownedSourceDir = sourceDir != nullptr && sourceDir[0] != '\0' ? copyStringOrDie(sourceDir) : nullptr;
  pushInputFile(file, ownedSourceDir, name, openPath, byIncludeOption);
  // pushInputFile has made the header the top frame, so this sets the header's entry, from which
  // its own quoted includes are searched.
  run.currentInput->includeDir = dirEntry;
  run.currentDirEntry = dirEntry;
  run.currentFullName = openPath;
  run.sourceLine = 0;
  if (options.includeAsDirective) {
    ++run.outputSuppression;
    // The depth already counts the new file. Deeper headers also raise the suppression but print
    // no directive, as the outer one brings them in.
    if (run.includeDepth == 2) printOut(OUT, "#include \"%s\"\n", openPath);
  } else if (!byIncludeOption) {
    emitLineDirectiveForFile(nullptr, 2);
  }
  if (options.dependencyMode != 0) emitDependency(openPath);
  return true;
}

// Search order: a full path is tried alone; a quoted name is tried from the working directory (bit
// 1 of searchRule, or no known directory), next to the including file (bit 2), then in the entries
// of the enclosing files; last come the include directories, which are all that a name in angle
// brackets gets.
bool openInclude(const char* name, bool quoted, bool next, IncludedFileList& list) {
  (void)next;
  InputFrame* current = run.currentInput;
  const bool full = isFullPath(name);
  char directory[kPathMax * 2] = "";
  bool hasDirectory = false;
  if (quoted && !full && (options.searchRule & 2) && current != nullptr) {
    char sourcePart[kPathMax];
    char namePart[kPathMax];
    bool a = directoryPart(current->sourceDir, sourcePart, sizeof sourcePart);
    bool b = directoryPart(current->name, namePart, sizeof namePart);
    // The name may carry a directory of its own. If "sub/a.h" was found in "/inc/" and includes
    // "b.h", `directory` is "sub/" and the entry is "/inc/", so "/inc/sub/b.h" is tried.
    std::snprintf(directory, sizeof directory, "%s%s", sourcePart, namePart);
    // An include entry alone is enough: a file found directly in "/inc/" has an empty `directory`
    // but still a place to search.
    hasDirectory = a || b || (current->includeDir != nullptr && current->includeDir[0] != '\0');
  }
  if (debugOn(kDebugPath)) printOut(DBG, "filename: %s\n", name);
  if (full || (quoted && ((options.searchRule & 1) || !hasDirectory))) {
    if (openIncludeCandidate(emptyDirectory, nullptr, name, quoted, false, list)) return true;
    if (full) return false;
  }
  if (quoted && (options.searchRule & 2) && hasDirectory) {
    const char* entry = current->includeDir ? current->includeDir : emptyDirectory;
    if (openIncludeCandidate(entry, directory, name, quoted, false, list)) return true;
  }
  if (quoted && current != nullptr) {
    for (InputFrame* ancestor = current->parent; ancestor != nullptr; ancestor = ancestor->parent) {
      if (!isFileFrame(ancestor)) continue;
      const char* entry = ancestor->includeDir ? ancestor->includeDir : emptyDirectory;
      if (openIncludeCandidate(entry, directory, name, quoted, false, list)) return true;
    }
  }
  const size_t nameLength = std::strlen(name);
  for (char* dir : includeDirectories) {
    if (std::strlen(dir) + nameLength >= kPathMax) reportFatal("Too long header name \"%s%.0ld%s\"", dir, 0, name);
    if (openIncludeCandidate(dir, nullptr, name, quoted, false, list)) return true;
  }
  return false;
}

bool handleInclude(bool next, IncludedFileList& list) {
  int c = skipBlanks();
  if (c == '\n' || c == '\0') {
    reportError("No header name");
    return false;
  }
  // A name starting with a letter can only come from macros. The expansion is collected as text,
  // blanks between tokens included, since they are part of a name between "<" and ">".
  if (options.standard && (charClass(c) & kClassLetter)) {
    std::string header;
    for (int type = readExpandedToken(c, true); type != kTokenNone; type = readExpandedToken(c, true)) {
      header += workBuffer;
      for (c = get_ch(); c == ' ' || c == '\t'; c = get_ch()) header += static_cast<char>(c);
      if (header.size() >= kPathMax) reportFatal("Too long header name \"%s%.0ld%s\"", header.c_str());
      // The expansion was given up, so the directive is dropped.
      if (run.macroCallLine == -1) {
        skipLine();
        return false;
      }
    }
    get_ch();
    header += '\n';
    // The expanded text goes back in as input with a newline of its own, so the scan below reads
    // it like a name written in the directive.
    pushText(header.c_str(), nullptr);
    c = skipBlanks();
    if (c == '\n' || c == '\0') {
      reportError("No header name");
      skipLine();
      return false;
    }
  }
  char* out = workBuffer;
  char* end = nullptr;
  int delimiter = 0;
  int type = scan_token(c, &out, workBuffer + kWorkBufferSize - 1);
  if (type == kTokenString) {
    delimiter = '"';
    end = out;
  } else if (type == kTokenOperator && workBuffer[0] == '<' && workBuffer[1] == '\0') {
    delimiter = '<';
    const int saved = inToken;
    inToken = options.standard;
    end = scanQuotation('<', workBuffer, workBuffer + kWorkBufferSize - 1, true);
    inToken = saved;
    if (end == nullptr) {
      skipLine();
      return false;
    }
  } else {
    std::string rest = workBuffer;
    for (int ch = get_ch(); ch != '\n' && ch != '\0'; ch = get_ch()) rest += static_cast<char>(ch);
    reportError("Not a header name \"%s\"", rest.c_str());
    skipLine();
    return false;
  }
  // `end` points just after the last character. For <a.h> it is 5 past the start, so the name
  // starts at 1 and has 5 - 2 = 3 characters.
  if (end - workBuffer < 2 || end[-1] != (delimiter == '<' ? '>' : '"')) {
    reportError("Not a header name \"%s\"", workBuffer);
    skipLine();
    return false;
  }
  std::string name(workBuffer + 1, static_cast<size_t>(end - workBuffer - 2));
  c = skipBlanks();
  // Extra text after the name stops the include in standard mode; in other modes it is ignored,
  // with a warning in kModeKR.
  if (c != '\n' && c != '\0') {
    std::string rest(1, static_cast<char>(c));
    for (int ch = get_ch(); ch != '\n' && ch != '\0'; ch = get_ch()) rest += static_cast<char>(ch);
    if (options.standard) {
      reportError("Excessive token sequence \"%s\"", rest.c_str());
      skipLine();
      return false;
    }
    if (options.mode == kModeKR && warnClass(kWarnMost)) reportWarning("Excessive token sequence \"%s\"", rest.c_str());
  }
  // The directive is finished before the header is opened, because after the push characters come
  // from the new frame.
  skipLine();
  // convertBackslashes edits in place and needs a terminated, writable text.
  std::vector<char> converted(name.begin(), name.end());
  converted.push_back('\0');
  convertBackslashes(converted.data());
  if (!openInclude(converted.data(), delimiter == '"', next, list)) {
    // The softer report does not change the result: false still tells the caller that no file was
    // pushed.
    if (delimiter == '<' && angleHeadersWarnOnly) {
      reportWarning("Can't open include file \"%s\", reading on without it", converted.data());
    } else {
      reportError("Can't open include file \"%s\"", converted.data());
    }
    return false;
  }
  return true;
}

void setMissingAngleHeadersWarnOnly(bool on) { angleHeadersWarnOnly = on; }

bool missingAngleHeadersWarnOnly() { return angleHeadersWarnOnly; }

// Sets up a fresh run, with quoted names searched next to the including file (rule 2).
// openFileLimit is left as it is.
void resetFileLists() {
  clearFileLists();
  backslashWarned = false;
  options.searchRule = 2;
}

// Ends the life of each pointer handed out by registerFileName, keepForRun and includeDirectoryAt.
// onceList is emptied too, or it would keep pointers to freed paths.
void clearFileLists() {
  freeAll(includeDirectories);
  freeAll(fileNameRegistry);
  freeAll(keptPaths);
  onceList.clear();
}

}  // namespace quop
