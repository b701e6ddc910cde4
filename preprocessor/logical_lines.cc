// Physical lines to logical lines: trigraphs, digraphs, carriage returns, backslash-newline
// splices, and what the end of a file leaves open.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "preprocessor/diagnostics.h"
#include "preprocessor/encoding.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/run_state.h"
#include "preprocessor/spliced_lines.h"

namespace quop {

namespace {

// Set by the first CR LF conversion of the process; never reset.
bool crlfSeen = false;

// The physical lines of the logical line in the top file frame's buffer: the line of its
// first piece and, for each later piece (after a splice), where it starts in the buffer.
struct Piece {
  long offset;
  int32_t line;
};
int32_t firstPieceLine = 0;
std::vector<Piece> laterPieces;

const char* endWord(const InputFrame* f) { return f->parent != nullptr ? "file" : "input"; }

// Reads one physical line into `p`: at most `room` - 1 bytes, up to and with its newline, and
// terminates it. Answers the number of bytes read, NUL bytes included; 0 at the end of the file.
// A longer line is cut at `room` - 1 bytes: the caller stops on such a line, so what it leaves
// unread is never wanted.
size_t readPhysicalLine(char* p, int room, std::FILE* file) {
  // The stream's own line reader finds the newline in its buffer a block at a time. Its
  // buffer is kept from line to line and freed when the library is unloaded.
  struct LineBuffer {
    char* data = nullptr;
    size_t capacity = 0;
    ~LineBuffer() { std::free(data); }
  };
  static LineBuffer line;
  const ssize_t read = getline(&line.data, &line.capacity, file);
  const size_t limit = room > 0 ? static_cast<size_t>(room) - 1 : 0;
  const size_t length = read > 0 ? std::min(static_cast<size_t>(read), limit) : 0;
  std::memcpy(p, line.data, length);
  if (room > 0) p[length] = '\0';
  return length;
}

// NUL bytes of the physical line `p` (of `length` bytes), which starts at `p` - `lineStart`
// bytes into its logical line. A compiler reads a NUL byte as white space, and keeps it inside
// a string or character literal, which a line of text cannot carry: each becomes a space, with a
// warning, and one that a quotation mark precedes on its logical line, so that it may lie within
// a literal, is an error. Either way no text after it is lost.
void replaceNulBytes(const char* lineStart, char* p, size_t length) {
  long count = 0;
  long quotedColumn = 0;
  for (char* nul = static_cast<char*>(std::memchr(p, '\0', length)); nul != nullptr;
       nul = static_cast<char*>(std::memchr(nul, '\0', length - static_cast<size_t>(nul - p)))) {
    if (quotedColumn == 0 && (std::memchr(lineStart, '"', static_cast<size_t>(nul - lineStart)) != nullptr ||
                              std::memchr(lineStart, '\'', static_cast<size_t>(nul - lineStart)) != nullptr)) {
      quotedColumn = static_cast<long>(nul - p) + 1;
    }
    *nul = ' ';
    ++count;
  }
  if (quotedColumn != 0) {
    reportError("NUL byte at column %.0s%ld after a quotation mark, possibly within a literal", nullptr,
                quotedColumn);
  } else if (count > 0 && warnClass(kWarnMost)) {
    reportWarning("Read %.0s%ld NUL byte(s) as white space", nullptr, count);
  }
}

// What the end of a file leaves: a last line without newline, a pending splice, an open
// #if section, macro call or #asm block, or an open comment.
char* checkEndOfFile(InputFrame* f, char* writePos, bool partialLine, bool inComment) {
  char* buffer = f->buffer;
  if (partialLine) {
    std::strcpy(writePos + std::strlen(writePos), "\n");
    if (options.mode != kModeOldPrep && warnClass(kWarnMost)) {
      reportWarning("End of %s with %.0ld%s", endWord(f), 0, "no newline, supplemented newline");
    }
    f->bptr = buffer;
    return buffer;
  }
  if (options.standard && writePos > buffer) {
    std::strcpy(writePos, "\n");
    if (warnClass(kWarnMost)) reportWarning("End of %s with %.0ld%s", endWord(f), 0, "\\, deleted the \\");
    f->bptr = buffer;
    return buffer;
  }
  if (!inComment) {
    if (run.condTop > f->initialCondition) {
      const CondEntry& outermost = run.condStack[f->initialCondition + 1];
      const char* text = "End of %s within #if (#ifdef) section started at line %ld";
      if (options.standard) {
        reportError(text, endWord(f), outermost.ifLine);
        run.compiling = outermost.state & 1;
        run.condTop = f->initialCondition;
      } else if (options.mode == kModeKR && warnClass(kWarnMost)) {
        reportWarning(text, endWord(f), outermost.ifLine);
      }
    }
    if (run.macroCallLine != 0 && run.macroCallLine != -1) {
      const char* text = "End of %s within macro call started at line %ld";
      if (isStandardMode() && run.inMacroArguments) {
        reportError(text, endWord(f), run.macroCallLine);
        run.macroCallLine = -1;
      } else if (isPreStandard() && warnClass(kWarnMost)) {
        reportWarning(text, endWord(f), run.macroCallLine);
      }
    }
    if (options.mode == kModeKR && run.asmStartLine != 0 && warnClass(kWarnMost)) {
      reportWarning("End of %s with unterminated #asm block started at line %ld", endWord(f), run.asmStartLine);
    }
    return nullptr;
  }
  if (options.mode != kModeOldPrep && warnClass(kWarnMost)) {
    reportWarning("End of %s with %.0ld%s", endWord(f), 0, "unterminated comment, terminated the comment");
  }
  std::strcpy(buffer, "*/\n");
  f->bptr = buffer;
  return buffer;
}

}  // namespace

int convertTrigraphs(char* line) {
  static const char kTrigraphs[] = "=(/)'<!>-";
  static const char kReplacements[] = "#[\\]^{|}~";
  int count = 0;
  char* w = line;
  const char* r = line;
  while (*r != '\0') {
    if (r[0] == '?' && r[1] == '?' && r[2] != '\0') {
      if (r[2] == '?') {
        *w++ = *r++;
        continue;
      }
      if (const char* hit = std::strchr(kTrigraphs, r[2])) {
        *w++ = kReplacements[hit - kTrigraphs];
        r += 3;
        ++count;
        continue;
      }
    }
    *w++ = *r++;
  }
  *w = '\0';
  if (count > 0 && warnClass(kWarnTrigraphs)) reportWarning("%.0s%ld trigraph(s) converted", nullptr, count);
  return count;
}

int convertDigraphs(char* line) {
  struct Digraph {
    char first, second, replacement;
  };
  static const Digraph kDigraphs[] = {{'%', ':', '#'}, {'%', '>', '}'}, {'<', '%', '{'}, {'<', ':', '['}, {':', '>', ']'}};
  int count = 0;
  char* w = line;
  const char* r = line;
  while (*r != '\0') {
    bool replaced = false;
    for (const Digraph& d : kDigraphs) {
      if (r[0] == d.first && r[1] == d.second) {
        *w++ = d.replacement;
        r += 2;
        ++count;
        replaced = true;
        break;
      }
    }
    if (!replaced) *w++ = *r++;
  }
  *w = '\0';
  if (count > 0 && warnClass(kWarnTrigraphs)) reportWarning("%.0s%ld digraph(s) converted", nullptr, count);
  return count;
}

char* readLogicalLine(bool inComment) {
  InputFrame* f = run.currentInput;
  if (f == nullptr || !isFileFrame(f)) return nullptr;
  char* buffer = f->buffer;
  char* p = buffer;
  *p = '\0';
  bool partialLine = false;
  if (debugOn(kDebugMacroCall) && run.sourceLine == 0) clearSplicedLines();
  spliceRecord.restart();
  firstPieceLine = run.sourceLine + 1;
  laterPieces.clear();
  for (;;) {
    int room = kLineBufferSize - static_cast<int>(p - buffer);
    const size_t read = readPhysicalLine(p, room, f->file);
    if (read == 0) break;
    ++run.sourceLine;
    if (std::memchr(p, '\0', read) != nullptr) replaceNulBytes(buffer, p, read);
    if (options.standard && run.sourceLine == options.translationLimits.lineNumber + 1 && warnClass(kWarnMost)) {
      reportWarning("Line number %.0s\"%ld\" got beyond range", nullptr, run.sourceLine);
    }
    if (debugOn(kDebugToken) || debugOn(kDebugGetc)) {
      printOut(DBG, "\n#line %ld (%s)", static_cast<long>(run.sourceLine), run.currentFullName);
      dumpString(nullptr, p);
    }
    size_t length = read;
    size_t used = static_cast<size_t>(p - buffer) + length;
    bool hasNewline = length > 0 && p[length - 1] == '\n';
    if (used >= kLineBufferSize - 1 && !hasNewline) {
      reportFatal(length >= kLineBufferSize - 1 ? "Too long source line" : "Too long logical line");
    }
    if (!hasNewline) {
      partialLine = length > 0;
      p += length;
      break;
    }
    if (length >= 2 && p[length - 2] == '\r') {
      p[length - 2] = '\n';
      p[length - 1] = '\0';
      --length;
      if (!crlfSeen) {
        crlfSeen = true;
        if (warnClass(kWarnPortability)) reportWarning("Converted [CR+LF] to [LF]");
      }
    }
    if (options.standard) {
      int converted = 0;
      if (options.trigraphs) converted += convertTrigraphs(p);
      if (isPostStdMode() && options.digraphs) converted += convertDigraphs(p);
      if (converted > 0) length = std::strlen(p);
      if (length >= 2 && p[length - 2] == '\\' &&
          isSecondByteAt(buffer, static_cast<long>(p + length - 2 - buffer)) == 0) {
        p += length - 2;
        *p = '\0';
        laterPieces.push_back({static_cast<long>(p - buffer), run.sourceLine + 1});
        run.lineOutOfSync = 1;
        if (recordingSplicedLines()) spliceRecord.addPiece(run.sourceLine, static_cast<long>(p - buffer));
        continue;
      }
      if (warnClass(kWarnLimits) &&
          static_cast<long>(std::strlen(buffer)) - 1 > options.translationLimits.stringLength) {
        reportWarning("Logical source line longer than %.0s%ld bytes", nullptr, options.translationLimits.stringLength);
      }
    }
    if (recordingSplicedLines()) spliceRecord.finish(run.sourceLine, static_cast<long>(std::strlen(buffer)) - 1);
    f->bptr = buffer;
    return buffer;
  }
  if (std::ferror(f->file)) reportFatal("File read error");
  if (char* line = checkEndOfFile(f, p, partialLine, inComment)) return line;
  if (options.includeAsDirective) {
    --run.outputSuppression;
    run.keepCommentsNow = options.keepCommentsOption && run.compiling && run.outputSuppression == 0;
  }
  return nullptr;
}

int32_t physicalLineAt(const char* position) {
  const InputFrame* f = run.currentInput;
  if (laterPieces.empty() || !isFileFrame(f)) return run.sourceLine;
  const long offset = static_cast<long>(position - f->buffer);
  int32_t line = firstPieceLine;
  for (const Piece& piece : laterPieces) {
    if (piece.offset > offset) break;
    line = piece.line;
  }
  return line;
}

char* joinNextLine(bool deleteSplice) {
  InputFrame* f = run.currentInput;
  size_t keep = static_cast<size_t>(f->bptr - f->buffer);
  if (deleteSplice) {
    keep -= 2;
  } else {
    f->buffer[keep - 1] = '\\';
    f->buffer[keep] = 'n';
    ++keep;
  }
  std::string saved(f->buffer, keep);
  const int32_t savedFirstLine = firstPieceLine;
  std::vector<Piece> savedPieces;
  for (const Piece& piece : laterPieces) {
    if (piece.offset < static_cast<long>(keep)) savedPieces.push_back(piece);
  }
  char* next = readLogicalLine(false);
  if (next == nullptr) return nullptr;
  // The joined line's pieces: the kept text's, then the appended line's behind it.
  savedPieces.push_back({static_cast<long>(keep), firstPieceLine});
  for (const Piece& piece : laterPieces) savedPieces.push_back({piece.offset + static_cast<long>(keep), piece.line});
  laterPieces.swap(savedPieces);
  firstPieceLine = savedFirstLine;
  size_t nextLength = std::strlen(next);
  if (keep + nextLength + 1 > kLineBufferSize) reportFatal("Too long logical line");
  std::memmove(f->buffer + keep, f->buffer, nextLength + 1);
  std::memcpy(f->buffer, saved.data(), keep);
  f->bptr = deleteSplice ? f->buffer + keep : f->buffer + keep - 2;
  return f->bptr;
}

}  // namespace quop
