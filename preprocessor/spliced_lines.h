// Where the physical lines of the current logical line begin, for macro-call tracing: one
// record for backslash-newline splices (logical_lines.cc), one for comments that cross lines
// (line_cleaner.cc). Kept only while calls are traced ("-K") in a compiled group. Positions of
// the logical line are turned back into physical lines and columns here.
#ifndef DORVA_PREPROCESSOR_SPLICED_LINES_H
#define DORVA_PREPROCESSOR_SPLICED_LINES_H

#include <cstdint>

namespace quop {

class SplicedLines {
 public:
  static constexpr int kMaxPieces = 256;

  // Starts a logical line: no piece recorded.
  void restart() { count_ = 0; }
  // Forgets the record, its last line included (a new file, or back in the including one).
  void clear() {
    count_ = 0;
    lastLine_ = 0;
  }
  // A physical piece of `line` ends at `cumulative` characters of the logical line.
  void addPiece(int32_t line, long cumulative);
  // The logical line is complete: `total` characters, its last piece on `line`.
  void finish(int32_t line, long total);
  bool empty() const { return count_ == 0; }
  int pieces() const { return count_; }
  // Converts a position of the logical line whose last physical line is `line` (the line of the
  // last piece); leaves other positions alone.
  void toPhysical(long& line, long& column) const;

 private:
  int32_t firstLine_ = 0;
  int32_t lastLine_ = 0;
  int count_ = 0;
  long lengths_[kMaxPieces + 1] = {};
};

extern SplicedLines spliceRecord;   // backslash-newline splices
extern SplicedLines commentRecord;  // comments crossing lines

// The records are kept while macro calls are traced in a compiled group.
bool recordingSplicedLines();
// Clears both records (start of a run, end of an included file).
void clearSplicedLines();

// A position in the physical source, columns counted from 1; line 0 when unknown.
struct PhysicalPosition {
  long line = 0;
  long column = 0;
  bool known() const { return line > 0; }
};

// Converts a position (line and 0-based column) of the current logical line into physical
// form: comments first, then splices.
PhysicalPosition physicalPosition(long line, long column);
// The physical position of the read position of the top frame when it is a file, else unknown.
PhysicalPosition currentPhysicalPosition();

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_SPLICED_LINES_H
