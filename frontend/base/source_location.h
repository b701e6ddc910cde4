// Source locations: one signed 32-bit integer per input position. Positive
// values are file positions (each known file owns a range), 0 is the unknown
// location "<noloc>", negative values are static locations such as "<init>".
// The SourceLocManager decodes them to file, line and column from compact
// line-length tables, applying each file's line-directive map
// (line_directive_map.h). One process-wide manager exists for the whole load.
#ifndef NORBA_FRONTEND_BASE_SOURCE_LOCATION_H
#define NORBA_FRONTEND_BASE_SOURCE_LOCATION_H

#include <cstdint>

#include "frontend/base/fe_string.h"
#include "frontend/base/growable_array.h"
#include "frontend/base/ptr_list.h"

namespace norba {

class LineDirectiveMap;

typedef std::int32_t SourceLocation;

constexpr SourceLocation LOC_UNKNOWN = 0;  // "<noloc>" line 1 column 1
constexpr SourceLocation LOC_INIT = -1;    // "<init>" line 1 column 1

class SourceLocManager {
 public:
  // A file the manager has read: its location range, its line-length table
  // and its line-directive map. Owned by the manager.
  class File {
   public:
    // A decoding position: a character offset, its 1-based line, the index
    // of the table entry being walked and the offset's 1-based column.
    struct Marker {
      int charOffset;
      int lineOffset;
      int arrayOffset;
      int col;
    };

    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    // Records a line directive of this (preprocessed) file; makes the map on
    // first use.
    void addHashLine(int ppLine, int origLine, const char* origFname);
    // Ends the recording of directives for this lexing of the file.
    void doneAdding();

    // Offset (0 .. numChars) to line and column; numChars gives line
    // numLines + 1, column 1.
    void charToLineCol(int offset, int& line, int& col);
    // Offset of a line's first character (lines 1 .. numLines + 1).
    int lineToChar(int lineNum);
    // Offset of a line and column; a column past the line's end gives the
    // position of its newline.
    int lineColToChar(int lineNum, int col);

    bool hasHashLines() const { return hashLines != nullptr; }
    const LineDirectiveMap* lineMap() const { return hashLines; }
    int lineLengthsCount() const { return lineLengthsSize; }
    const unsigned char* lineLengthTable() const { return lineLengths; }
    int indexCount() const { return indexSize; }

    FeString name;
    SourceLocation startLoc;
    int numChars;
    int numLines;
    int avgCharsPerLine;

   private:
    friend class SourceLocManager;

    struct IndexEntry {
      int charOffset;
      int lineOffset;
      int arrayOffset;
    };
    // What identifies the file's contents on disk when it was read.
    struct DiskIdentity {
      std::uint64_t device;
      std::uint64_t inode;
      std::int64_t size;
      std::int64_t modifiedNs;
      std::int64_t changedNs;
      bool operator==(const DiskIdentity& other) const;
    };

    // Reads the file; throws XOpenEx or xSysError when it cannot.
    File(const char* name, SourceLocation startLoc);

    LineDirectiveMap* hashLines;
    unsigned char* lineLengths;
    int lineLengthsSize;
    Marker marker;
    IndexEntry* index;
    int indexSize;
    DiskIdentity identity;
    // Set when the file was read again after it changed on disk: its
    // locations still decode, but its name now means the newer record.
    bool superseded;

    void resetMarker();
    void advanceMarker();
    void moveMarkerToIndex(int entry);
    bool changedOnDisk() const;
    static bool readIdentity(const char* name, DiskIdentity& identity);
  };

  // A named location that no file backs.
  struct StaticLoc {
    FeString name;
    int offset;
    int line;
    int col;
  };

  // Becomes the global manager unless one is set; adds "<noloc>" and "<init>".
  SourceLocManager();
  SourceLocManager(const SourceLocManager&) = delete;
  SourceLocManager& operator=(const SourceLocManager&) = delete;
  ~SourceLocManager();

  // The record of a file name, reading the file when it is new or when it
  // changed on disk since it was read (the record of its earlier text stays
  // for the locations made from it).
  File* getInternalFile(const char* name);

  SourceLocation encodeOffset(const char* name, int charOffset);
  SourceLocation encodeBegin(const char* name) { return encodeOffset(name, 0); }
  SourceLocation encodeLineCol(const char* name, int line, int col);
  SourceLocation encodeStatic(const char* name, int offset, int line, int col);
  static bool isStatic(SourceLocation loc) { return loc <= 0; }

  // File name (valid for the whole load), line and column; line-directive
  // maps applied unless switched off.
  void decodeLineCol(SourceLocation loc, const char*& filename, int& line, int& col);
  int getLine(SourceLocation loc);
  int getCol(SourceLocation loc);
  const char* getFile(SourceLocation loc);
  int getOffset(SourceLocation loc);
  void decodeOffset(SourceLocation loc, const char*& filename, int& charOffset);

  // "file:line:col" and "line:col".
  FeString fileLineColText(SourceLocation loc);
  FeString lineColText(SourceLocation loc);

  int numFiles() const { return files.count(); }
  int numStatics() const { return statics.count(); }

  // Whether line-directive maps apply when decoding; the "nohashline" trace
  // switch clears it.
  bool useHashLines;
  int maxStaticLocs;

 private:
  PtrList files;    // File*, owned, in creation order
  File* recent;     // the file last found
  PtrList statics;  // StaticLoc*, owned
  SourceLocation nextFileLoc;
  SourceLocation nextStaticLoc;

  File* findFileByName(const char* name);
  File* findFileWithLoc(SourceLocation loc);
  const StaticLoc* staticLocFor(SourceLocation loc) const;
  // Decodes without applying the line-directive map.
  File* decodeRaw(SourceLocation loc, int& line, int& col);
};

// The global manager; null when none exists.
extern SourceLocManager* sourceLocManager;

// "file:line:col" through the global manager: the location text of every
// diagnostic.
FeString locationText(SourceLocation loc);

}  // namespace norba

#endif  // NORBA_FRONTEND_BASE_SOURCE_LOCATION_H
