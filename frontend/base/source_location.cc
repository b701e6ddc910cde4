/*
 * Encodes a position in a source file as one integer and decodes it again. Each loaded file owns a
 * contiguous range of positive values, while fixed places outside files get 0, -1, -2 and so on,
 * whose negation indexes `statics`. Loading scans the file once into a byte table of line lengths
 * with a sparse index; lookups jump through the index and then walk the table with a marker that
 * remembers the last place. Decoding finds the file by range, works out the physical line and
 * column and, if enabled, applies the file's line directives. `recent` caches the last file found,
 * so even lookups change state.
 */
#include "frontend/base/source_location.h"

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "frontend/base/exceptions.h"
#include "frontend/base/file_utils.h"
#include "frontend/base/line_directive_map.h"
#include "frontend/base/sys_error.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "srcloc";

// Lines between two index entries.
constexpr int kIndexStride = 100;
// Table byte that stands for 254 characters of a line that goes on.
constexpr unsigned char kContinuation = 255;

// Appends the table entry of a line of `length` characters.
void appendLineLength(GrowableStack<unsigned char>& table, long long length) {
  // Lengths up to 254 take one byte. A longer line takes a 255 for each 254 characters and a last
  // byte from 1 to 254: 300 gives 255, 46 and 508 gives 255, 254. The last byte is thus never 0
  // after a continuation, which `charToLineCol` relies on.
  if (length <= 254) {
    table.push(static_cast<unsigned char>(length));
    return;
  }
  for (long long i = 0; i < (length - 1) / 254; i++) table.push(kContinuation);
  table.push(static_cast<unsigned char>((length - 1) % 254 + 1));
}

// Gives a `new[]` array of just the used length, which the caller owns.
template <class T>
T* exactCopy(GrowableStack<T>& stack) {
  T* copy = new T[stack.length()];
  for (int i = 0; i < stack.length(); i++) copy[i] = stack[i];
  return copy;
}

}  // namespace

SourceLocManager* sourceLocManager = nullptr;

// ---- File

bool SourceLocManager::File::DiskIdentity::operator==(const DiskIdentity& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modifiedNs == other.modifiedNs && changedNs == other.changedNs;
}

// On failure `identity` is left untouched.
bool SourceLocManager::File::readIdentity(const char* name, DiskIdentity& identity) {
  struct stat st;
  if (::stat(name, &st) != 0) return false;
  identity.device = static_cast<std::uint64_t>(st.st_dev);
  identity.inode = static_cast<std::uint64_t>(st.st_ino);
  identity.size = static_cast<std::int64_t>(st.st_size);
  // Seconds and nanoseconds are joined into one number, so changes within the same second also
  // show.
  identity.modifiedNs =
      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  identity.changedNs =
      static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return true;
}

bool SourceLocManager::File::changedOnDisk() const {
  DiskIdentity now{};
  // A file that can no longer be looked at keeps its record.
  if (!readIdentity(name.c_str(), now)) return false;
  return !(now == identity);
}

SourceLocManager::File::File(const char* fileName, SourceLocation start)
    : name(fileName),
      startLoc(start),
      numChars(0),
      numLines(0),
      avgCharsPerLine(0),
      hashLines(nullptr),
      lineLengths(nullptr),
      lineLengthsSize(0),
      marker{0, 1, 0, 1},
      index(nullptr),
      indexSize(0),
      identity{},
      superseded(false) {
  // Taken before the file is read, so that a change made during the scan shows up as a difference
  // at the next lookup.
  readIdentity(fileName, identity);
  ScopedFile file(fileName, "rb");
  // Reading already happens in large blocks, so stdio's own buffer is switched off; this has to
  // come before the first read.
  std::setvbuf(file.get(), nullptr, _IONBF, 0);

  GrowableStack<unsigned char> lengths(256);
  GrowableStack<IndexEntry> entries(16);
  entries.push(IndexEntry{0, 1, 0});

  char buffer[8192];
  long long offset = 0;     // characters read so far
  long long lineStart = 0;  // offset of the current line's first character
  int lines = 0;
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
    // A read of nothing means either the end or an error, and only `ferror` tells them apart.
    if (got == 0) {
      if (std::ferror(file.get())) throwSysError("fread", fileName);
      break;
    }
    const char* const end = buffer + got;
    for (const char* p = buffer;
         (p = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr; p++) {
      // Counted from the start of the file rather than the buffer, so a line may span several
      // reads.
      const long long newlineAt = offset + static_cast<long long>(p - buffer);
      appendLineLength(lengths, newlineAt - lineStart);
      lineStart = newlineAt + 1;
      lines++;
      if (lines % kIndexStride == 0) {
        entries.push(IndexEntry{static_cast<int>(lineStart), lines + 1, lengths.length()});
      }
    }
    offset += static_cast<long long>(got);
    // Keeps `startLoc + numChars + 1`, the start of the next file, within an int.
    if (offset >= INT_MAX - static_cast<long long>(start)) {
      xfailure("file fits the location range");
    }
  }
  // The text after the last newline gets an entry even when empty, so the table describes
  // `numLines + 1` lines. "ab\nc" gives the lengths 2 and 1 with `numLines` 1.
  appendLineLength(lengths, offset - lineStart);

  numChars = static_cast<int>(offset);
  numLines = lines;
  avgCharsPerLine = numLines == 0 ? numChars : numChars / numLines;
  lineLengthsSize = lengths.length();
  lineLengths = exactCopy(lengths);
  indexSize = entries.length();
  index = exactCopy(entries);
  resetMarker();
}

SourceLocManager::File::~File() {
  delete hashLines;
  delete[] lineLengths;
  delete[] index;
}

void SourceLocManager::File::addHashLine(int ppLine, int origLine, const char* origFname) {
  // Created on the first directive; files without any keep a null map.
  if (hashLines == nullptr) hashLines = new LineDirectiveMap(name.c_str());
  hashLines->addHashLine(ppLine, origLine, origFname);
}

void SourceLocManager::File::doneAdding() {
  if (hashLines) hashLines->doneAdding();
}

void SourceLocManager::File::resetMarker() { marker = Marker{0, 1, 0, 1}; }

// Index entries sit at line starts, hence column 1.
void SourceLocManager::File::moveMarkerToIndex(int entry) {
  marker = Marker{index[entry].charOffset, index[entry].lineOffset, index[entry].arrayOffset, 1};
}

// Moves over one table byte. A continuation stays on the line and adds 254 to offset and column;
// any other byte ends the line and also skips its newline.
void SourceLocManager::File::advanceMarker() {
  xassert(marker.arrayOffset < lineLengthsSize);
  const int entry = lineLengths[marker.arrayOffset];
  if (entry == kContinuation) {
    marker.charOffset += 254;
    marker.col += 254;
  } else {
    marker.charOffset += entry + 1;
    marker.col = 1;
    marker.lineOffset++;
  }
  marker.arrayOffset++;
}

void SourceLocManager::File::charToLineCol(int offset, int& line, int& col) {
  if (offset == numChars) {
    line = numLines + 1;
    col = 1;
    return;
  }
  xassert(0 <= offset && offset < numChars);

  // Roughly the characters in 100 lines. With an average of 30 and the marker at 5000, offsets
  // 5000 to 7999 are reached by walking on; others go through the index. The product is 64-bit
  // because one huge line times 100 would overflow an int.
  const long long window = static_cast<long long>(avgCharsPerLine) * kIndexStride;
  if (offset < marker.charOffset || offset >= marker.charOffset + window) {
    int low = 0;
    int high = indexSize - 1;
    while (low < high) {
      // Rounds up so that `low = mid` makes progress. With `low` 0 and `high` 1, rounding down
      // would give 0 again and loop forever. The search ends on the last entry at or before the
      // offset.
      const int mid = (low + high + 1) / 2;
      if (index[mid].charOffset > offset) {
        high = mid - 1;
      } else {
        low = mid;
      }
    }
    moveMarkerToIndex(low);
  }
  xassert(marker.charOffset <= offset);

  // A line's newline counts as its last position, so a length of 2 covers offsets 0 to 2. A 255
  // byte covers one character beyond its 254, which is still on the same line because the next
  // byte stands for at least one.
  while (lineLengths[marker.arrayOffset] + marker.charOffset < offset) {
    advanceMarker();
    xassert(marker.arrayOffset < lineLengthsSize);
  }
  line = marker.lineOffset;
  col = marker.col + offset - marker.charOffset;
}

// The last line (after the last newline) is walked like any other, so that
// a file without a final newline gives its last line's real start.
int SourceLocManager::File::lineToChar(int lineNum) {
  xassert(1 <= lineNum && lineNum <= numLines + 1);

  // The marker only walks forward, so an earlier line needs the index, as does one 100 or more
  // lines ahead.
  if (lineNum < marker.lineOffset || lineNum >= marker.lineOffset + kIndexStride) {
    int low = 0;
    int high = indexSize - 1;
    while (low < high) {
      const int mid = (low + high + 1) / 2;
      if (index[mid].lineOffset > lineNum) {
        high = mid - 1;
      } else {
        low = mid;
      }
    }
    moveMarkerToIndex(low);
  }
  xassert(marker.lineOffset <= lineNum);

  while (marker.lineOffset < lineNum) advanceMarker();
  xassert(marker.arrayOffset < lineLengthsSize);
  // An earlier lookup may have left the marker inside a long line. At offset 1254 and column 255
  // this gives back the line start, 1000.
  return marker.charOffset - marker.col + 1;
}

// Relies on `lineToChar` having put the marker on the line, then walks on with local copies so
// that the marker stays put.
int SourceLocManager::File::lineColToChar(int lineNum, int col) {
  const int lineStart = lineToChar(lineNum);
  // The column lies at or before the marker, so it can be counted from the line start.
  if (col <= marker.col) return lineStart + col - 1;

  // Characters still to go from the marker. For column 300 of a 400-character line at offset 1000
  // this is 299; the first byte, 255, is too short, leaving 45 from 1254, and the next byte, 146,
  // covers it: 1299.
  int c = col - marker.col;
  int o = marker.charOffset;
  int i = marker.arrayOffset;
  for (;;) {
    xassert(i < lineLengthsSize);
    const int len = lineLengths[i];
    if (c <= len) break;
    if (len < kContinuation) return o + len;  // past the line's end: its newline
    xassert(len == 255);
    c -= 254;
    o += 254;
    i++;
    xassert(col > 0);
  }
  return o + c;
}

// ---- SourceLocManager

SourceLocManager::SourceLocManager()
    : useHashLines(true),
      maxStaticLocs(100),
      recent(nullptr),
      nextFileLoc(1),
      nextStaticLoc(0) {
  // The first manager built becomes the global one; later ones leave it alone.
  if (sourceLocManager == nullptr) sourceLocManager = this;
  // These two must be the first static locations and in this order, since they receive 0 and -1,
  // and the assertions tie those values to the constants.
  const SourceLocation unknown = encodeStatic("<noloc>", 0, 1, 1);
  xassert(unknown == LOC_UNKNOWN);
  const SourceLocation init = encodeStatic("<init>", 0, 1, 1);
  xassert(init == LOC_INIT);
}

SourceLocManager::~SourceLocManager() {
  // Another manager may be the global one, and its registration must survive.
  if (sourceLocManager == this) sourceLocManager = nullptr;
  while (statics.isNotEmpty()) delete static_cast<StaticLoc*>(statics.removeFirst());
  while (files.isNotEmpty()) delete static_cast<File*>(files.removeFirst());
}

SourceLocManager::File* SourceLocManager::findFileByName(const char* name) {
  // Superseded records are passed over here, so a name leads to the newest load of the file.
  if (recent && !recent->superseded && recent->name == name) return recent;
  for (PtrListIter it(files); !it.isDone(); it.adv()) {
    File* f = static_cast<File*>(it.data());
    if (!f->superseded && f->name == name) {
      recent = f;
      return f;
    }
  }
  return nullptr;
}

// Returns the loaded record while the file on disk is unchanged, and otherwise loads it again
// under a new range. The old record stays in `files`, so locations already handed out still decode
// against the old contents.
SourceLocManager::File* SourceLocManager::getInternalFile(const char* name) {
  File* known = findFileByName(name);
  if (known && !known->changedOnDisk()) return known;

  // Built before the old record is marked, so if loading throws, that record stays in use.
  File* fresh = new File(name, nextFileLoc);
  if (known) known->superseded = true;
  files.append(fresh);
  recent = fresh;
  // The extra 1 leaves room for the end-of-file position. A first file of 50 characters owns 1 to
  // 51, and the next one starts at 52.
  nextFileLoc = fresh->startLoc + fresh->numChars + 1;
  return fresh;
}

SourceLocation SourceLocManager::encodeOffset(const char* name, int charOffset) {
  xassert(charOffset >= 0);
  File* f = getInternalFile(name);
  // The offset just past the last character is valid.
  xassert(charOffset <= f->numChars);
  return f->startLoc + charOffset;
}

// A column beyond the line's end gives the position of its newline, while a line beyond the file
// fails an assertion.
SourceLocation SourceLocManager::encodeLineCol(const char* name, int line, int col) {
  xassert(line >= 1);
  xassert(col >= 1);
  File* f = getInternalFile(name);
  return f->startLoc + f->lineColToChar(line, col);
}

SourceLocation SourceLocManager::encodeStatic(const char* name, int offset, int line, int col) {
  // Tested for equality, so the warning appears when the count stands at the limit and not for
  // each later location.
  if (statics.count() == maxStaticLocs) {
    std::fprintf(stderr,
                 "Warning: You've created %d static locations, which is symptomatic\n"
                 "of a bug.  See %s, line %d.\n",
                 statics.count(), kAssertSource, __LINE__);
  }
  statics.append(new StaticLoc{name, offset, line, col});
  // Must stay in step with the append above: the entry at index n belongs to location -n.
  return nextStaticLoc--;
}

// Superseded files are searched too. Ranges don't overlap, so at most one file matches.
SourceLocManager::File* SourceLocManager::findFileWithLoc(SourceLocation loc) {
  auto holds = [loc](const File* f) {
    return f->startLoc <= loc && loc <= f->startLoc + f->numChars;
  };
  if (recent && holds(recent)) return recent;
  for (PtrListIter it(files); !it.isDone(); it.adv()) {
    File* f = static_cast<File*>(it.data());
    if (holds(f)) {
      recent = f;
      return f;
    }
  }
  xfailure("invalid source location");
}

const SourceLocManager::StaticLoc* SourceLocManager::staticLocFor(SourceLocation loc) const {
  // Widened before negation, because the smallest int has no positive counterpart.
  if (-static_cast<long long>(loc) >= statics.count()) xfailure("invalid source location");
  return static_cast<const StaticLoc*>(statics.nth(-loc));
}

// Gives the physical position, before any line directive is applied.
SourceLocManager::File* SourceLocManager::decodeRaw(SourceLocation loc, int& line, int& col) {
  File* f = findFileWithLoc(loc);
  f->charToLineCol(loc - f->startLoc, line, col);
  return f;
}

void SourceLocManager::decodeLineCol(SourceLocation loc, const char*& filename, int& line,
                                     int& col) {
  if (isStatic(loc)) {
    const StaticLoc* s = staticLocFor(loc);
    filename = s->name.c_str();
    line = s->line;
    col = s->col;
    return;
  }
  File* f = decodeRaw(loc, line, col);
  filename = f->name.c_str();
  // Line and file name may be replaced here; the column stays the physical one.
  if (useHashLines && f->hashLines) f->hashLines->map(line, line, filename);
}

int SourceLocManager::getLine(SourceLocation loc) {
  const char* file = nullptr;
  int line = 0;
  int col = 0;
  decodeLineCol(loc, file, line, col);
  return line;
}

int SourceLocManager::getCol(SourceLocation loc) {
  const char* file = nullptr;
  int line = 0;
  int col = 0;
  decodeLineCol(loc, file, line, col);
  return col;
}

const char* SourceLocManager::getFile(SourceLocation loc) {
  const char* file = nullptr;
  int line = 0;
  int col = 0;
  decodeLineCol(loc, file, line, col);
  if (!isStatic(loc)) {
    // The line decoded above may already be mapped, and `mapsLine` needs the physical number.
    int rawLine = 0;
    File* f = decodeRaw(loc, rawLine, col);
    // Loads the file the directive names, so this call can add a record and change `recent`.
    if (useHashLines && f->hashLines && f->hashLines->mapsLine(rawLine)) getInternalFile(file);
  }
  return file;
}

void SourceLocManager::decodeOffset(SourceLocation loc, const char*& filename, int& charOffset) {
  if (isStatic(loc)) {
    const StaticLoc* s = staticLocFor(loc);
    filename = s->name.c_str();
    charOffset = s->offset;
    return;
  }
  int line = 0;
  int col = 0;
  File* f = decodeRaw(loc, line, col);
  // On a mapped line the offset is counted in the original file: the directive gives the line, the
  // physical column is kept, and the original file is loaded to turn both into an offset. A column
  // too large for the original line ends on its newline.
  if (useHashLines && f->hashLines && f->hashLines->mapsLine(line)) {
    int origLine = 0;
    const char* origFile = nullptr;
    f->hashLines->map(line, origLine, origFile);
    File* mapped = getInternalFile(origFile);
    filename = origFile;
    charOffset = mapped->lineColToChar(origLine, col);
    return;
  }
  filename = f->name.c_str();
  charOffset = loc - f->startLoc;
}

int SourceLocManager::getOffset(SourceLocation loc) {
  const char* file = nullptr;
  int offset = 0;
  decodeOffset(loc, file, offset);
  return offset;
}

FeString SourceLocManager::fileLineColText(SourceLocation loc) {
  const char* file = nullptr;
  int line = 0;
  int col = 0;
  decodeLineCol(loc, file, line, col);
  // For example "a.c:3:7".
  return FeStringBuilder(file) << ':' << line << ':' << col;
}

FeString SourceLocManager::lineColText(SourceLocation loc) {
  const char* file = nullptr;
  int line = 0;
  int col = 0;
  decodeLineCol(loc, file, line, col);
  return FeStringBuilder() << line << ':' << col;
}

FeString locationText(SourceLocation loc) {
  if (sourceLocManager == nullptr) {
    // Without a manager only the unknown location can be named. The text has to match what the
    // constructor registers for it, so that the output is the same either way.
    if (loc == LOC_UNKNOWN) return FeString("<noloc>:1:1");
    failAssertion("you have to create a SourceLocManager in your main() function", "srcloc",
                  __LINE__);
  }
  return sourceLocManager->fileLineColText(loc);
}

// The process-wide manager, made at load and destroyed at unload.
static SourceLocManager processLocManager;

}  // namespace norba
