/*
 * Maps positions in a joined logical line back to physical lines, using the running lengths at
 * which its pieces end.
 */
#include "preprocessor/spliced_lines.h"

#include "preprocessor/input_layer.h"
#include "preprocessor/run_state.h"

namespace quop {

SplicedLines spliceRecord;
SplicedLines commentRecord;

void SplicedLines::addPiece(int32_t line, long cumulative) {
  if (count_ == 0) {
    firstLine_ = line;
    lengths_[0] = 0;
    count_ = 1;
  }
  if (count_ <= kMaxPieces) lengths_[count_++] = cumulative;
}

void SplicedLines::finish(int32_t line, long total) {
  if (count_ == 0) return;
  if (count_ <= kMaxPieces) {
    lengths_[count_++] = total;
  } else {
    // With the table full, the last entry is stretched to the total, so later positions still find
    // a piece.
    lengths_[kMaxPieces] = total;
  }
  lastLine_ = line;
}

void SplicedLines::toPhysical(long& line, long& column) const {
  if (count_ < 2 || line != lastLine_) return;
  for (int i = 1; i < count_; ++i) {
    if (lengths_[i] >= column) {
      column -= lengths_[i - 1];
      line = firstLine_ + i - 1;
      return;
    }
  }
}

bool recordingSplicedLines() { return debugOn(kDebugMacroCall) && run.compiling; }

void clearSplicedLines() {
  spliceRecord.clear();
  commentRecord.clear();
}

PhysicalPosition physicalPosition(long line, long column) {
  // The comment step may change the line, and the splice record applies only if the result is its
  // last line.
  commentRecord.toPhysical(line, column);
  spliceRecord.toPhysical(line, column);
  return PhysicalPosition{line, column + 1};
}

PhysicalPosition currentPhysicalPosition() {
  const InputFrame* f = run.currentInput;
  if (!isFileFrame(f)) return PhysicalPosition{};
  return physicalPosition(run.sourceLine, static_cast<long>(f->bptr - f->buffer));
}

}  // namespace quop
