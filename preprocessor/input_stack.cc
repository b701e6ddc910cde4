/*
 * Serves characters from a linked stack of input frames, with run.currentInput as the top. File
 * frames are refilled one cleaned line at a time through cleanNextLine(), while text frames hold
 * one fixed string and vanish once read. A NUL in the buffer marks its end, so get_ch() then
 * refills or pops and goes on in the parent. Output functions and line numbers are saved in the
 * parent on a push and restored when a file frame above it closes.
 */
#include <cstdlib>
#include <cstring>

#include "preprocessor/allocation.h"
#include "preprocessor/diagnostics.h"
#include "preprocessor/encoding.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/line_output.h"
#include "preprocessor/run_state.h"
#include "preprocessor/spliced_lines.h"

namespace quop {

// While nonzero, get_ch() and unget_ch() only move bptr: no refill, pop, separator or pushback
// check, so a token stays within one buffer.
int inToken = 0;
// While nonzero, a backslash-newline in a pre-Standard #define is not treated as a continuation.
int inString = 0;
int squeezeNextSpace = 0;

namespace {

void freeFrameTexts(InputFrame* f) {
  std::free(f->nameCopy);
  std::free(f->sourceDir);
  std::free(f->lineDirectiveName);
  f->nameCopy = nullptr;
  f->sourceDir = nullptr;
  f->lineDirectiveName = nullptr;
}

// Makes the parent of a closed file frame current again.
void resumeParentFile(InputFrame* closed, InputFrame* parent) {
  run.currentInput = parent;
  // The current input, names, line and output functions must all be the parent's before the line
  // directive below is written, because it reads and prints through them.
  run.currentFullName = parent->fullPath;
  run.currentFileName = parent->name;
  run.currentDirEntry = parent->includeDir ? parent->includeDir : "";
  // A nonzero offset means the parent's file has to be opened again and continued from that
  // position.
  if (parent->reopenOffset != 0) {
    parent->file = std::fopen(parent->fullPath, "r");
    if (parent->file != nullptr) std::fseek(parent->file, static_cast<long>(parent->reopenOffset), SEEK_SET);
    parent->reopenOffset = 0;
  }
  // Reallocation may move the buffer, so the read position is kept as an offset. The full size is
  // needed because readLogicalLine() fills up to kLineBufferSize bytes.
  long offset = parent->bptr - parent->buffer;
  parent->buffer = static_cast<char*>(reallocateOrDie(parent->buffer, kLineBufferSize));
  parent->bptr = parent->buffer + offset;
  run.sourceLine = parent->savedLine;
  setOutputFunctions(parent->savedPutChar, parent->savedPutString, parent->savedPrint);
  --run.includeDepth;
  int flag = parent->byIncludeOption ? 1 : closed->byIncludeOption ? 0 : 2;
  emitLineDirectiveForFile(parent, flag);
  run.pendingNewlines = 0;
  if (debugOn(kDebugMacroCall)) clearSplicedLines();
}

// Pops the top frame; false when no frame is left.
bool popFrame() {
  InputFrame* f = run.currentInput;
  InputFrame* parent = f->parent;
  std::free(f->buffer);
  f->buffer = nullptr;
  if (parent == nullptr) {
    freeFrameTexts(f);
    std::free(f);
    run.currentInput = nullptr;
    return false;
  }
  if (isFileFrame(f)) {
    freeFrameTexts(f);
    std::fclose(f->file);
    resumeParentFile(f, parent);
  } else {
    if (currentMacroName != nullptr && f->nameCopy != nullptr) {
      noteExpandingMacro(f->nameCopy, true);
      // The name has been passed on, so clearing the pointer keeps freeFrameTexts() from freeing
      // it.
      f->nameCopy = nullptr;
    }
    freeFrameTexts(f);
    run.currentInput = parent;
  }
  std::free(f);
  return true;
}

// Called before bptr advances, so it shows the character get_ch() is about to examine.
void traceCharacter(const InputFrame* f) {
  const char* name = isFileFrame(f) ? f->fullPath : (f->name ? f->name : "NULL");
  printOut(DBG, "get_ch(%s) '%c' line %ld, bptr = %d, buffer", name, *f->bptr,
           static_cast<long>(run.sourceLine), static_cast<int>(f->bptr - f->buffer));
  dumpString(nullptr, f->buffer);
  dumpPendingInput("get entrance");
}

// Pre-Standard #define lines continue after a backslash-newline that is not part of a
// multibyte character.
bool isDefineContinuation(const InputFrame* f, int c) {
  if (c != '\\' || options.standard || !run.inDefine || inString || *f->bptr != '\n') return false;
  // get_ch() has already stepped past the backslash, hence the minus one.
  long position = static_cast<long>(f->bptr - 1 - f->buffer);
  return isSecondByteAt(f->buffer, position) == 0;
}

}  // namespace

InputFrame* nearestFileFrame(InputFrame* frame) {
  while (frame != nullptr && !isFileFrame(frame)) frame = frame->parent;
  return frame;
}

int get_ch() {
  if (inToken) return static_cast<unsigned char>(*run.currentInput->bptr++);
  InputFrame* f;
  while ((f = run.currentInput) != nullptr) {
    if (isPostStdMode() && isFileFrame(f)) {
      // The separator is returned without consuming input: Insert yields one space and becomes
      // Inserted, and the next call resets that to None before reading on.
      if (run.separatorState == kSeparatorInsert) {
        run.separatorState = kSeparatorInserted;
        return ' ';
      }
      if (run.separatorState == kSeparatorInserted) run.separatorState = kSeparatorNone;
    }
    if (isPreStandard() && squeezeNextSpace) {
      if (*f->bptr == ' ') ++f->bptr;
      squeezeNextSpace = 0;
    }
    if (debugOn(kDebugGetc)) traceCharacter(f);
    int c = static_cast<unsigned char>(*f->bptr);
    if (c != 0) {
      ++f->bptr;
      if (!isDefineContinuation(f, c)) return c;
      // With "x \" followed by " y", the blank before the backslash was already returned, so the
      // one opening the next line is skipped and the result is "x y". The first test keeps
      // bptr[-2] inside the buffer.
      squeezeNextSpace = f->bptr - 1 > f->buffer && f->bptr[-2] == ' ';
      // Jumping to the NUL drops the newline too, so the code below fetches the next line as if
      // this one were used up.
      f->bptr += std::strlen(f->bptr);
    }
    if (isFileFrame(f) && cleanNextLine() != nullptr) continue;
    // The end of a frame is invisible to the caller; 0 is returned only when the last frame is
    // gone.
    if (!popFrame()) return 0;
  }
  return 0;
}

void unget_ch() {
  InputFrame* f = run.currentInput;
  if (f == nullptr) return;
  if (inToken) {
    --f->bptr;
    return;
  }
  if (isPostStdMode() && isFileFrame(f)) {
    if (run.separatorState == kSeparatorInsert) reportFatal("Bug: unget_ch() just after scan_token()");
    if (run.separatorState == kSeparatorInserted) {
      // Pushing back an inserted space just rearms it, as bptr never moved for it.
      run.separatorState = kSeparatorInsert;
      return;
    }
  }
  if (f->bptr <= f->buffer) reportFatal("Bug: Too much pushback");
  --f->bptr;
  if (debugOn(kDebugGetc)) dumpPendingInput("after unget");
}

// The returned character is already consumed; a caller that wants it left in the input must call
// unget_ch().
int skipBlanks() {
  int c;
  do {
    c = get_ch();
  } while (c != 0 && (charClass(c) & kClassHorizSpace));
  return c;
}

void skipLine() {
  while (run.currentInput != nullptr && !isFileFrame(run.currentInput)) {
    if (!popFrame()) break;
  }
  // Stops on the NUL, past the newline, so the next get_ch() reads a new line.
  if (InputFrame* f = run.currentInput) f->bptr += std::strlen(f->bptr);
  run.separatorState = kSeparatorNone;
}

InputFrame* pushInputFrame(const char* name, char* sourceDir, const char* fullPath, size_t bufferSize,
                           bool byIncludeOption) {
  InputFrame* f = static_cast<InputFrame*>(allocateOrDie(sizeof(InputFrame)));
  std::memset(static_cast<void*>(f), 0, sizeof(InputFrame));
  f->buffer = static_cast<char*>(allocateOrDie(bufferSize));
  f->buffer[0] = '\0';
  f->bptr = f->buffer;
  f->parent = run.currentInput;
  // checkEndOfFile() compares against this level to find #if sections opened in this file and left
  // open.
  f->initialCondition = run.condTop;
  f->byIncludeOption = byIncludeOption;
  f->sourceDir = sourceDir;
  f->name = name;
  f->fullPath = fullPath;
  f->savedPutChar = putCharTo;
  f->savedPutString = putStringTo;
  f->savedPrint = printTo;
  if (InputFrame* parent = f->parent) {
    // Saved here because the new frame may change them while it is on top.
    parent->savedLine = run.sourceLine;
    parent->savedPutChar = putCharOut;
    parent->savedPutString = putStringOut;
    parent->savedPrint = printOut;
  }
  run.currentInput = f;
  return f;
}

void pushText(const char* text, const char* name) {
  if (text == nullptr) text = "";
  size_t length = std::strlen(text);
  char* nameCopy = name ? copyStringOrDie(name) : nullptr;
  InputFrame* f = pushInputFrame(nameCopy, nullptr, nullptr, length + 1, false);
  // The frame's name points to the same string, but nameCopy is the owner through which it is
  // freed.
  f->nameCopy = nameCopy;
  std::memcpy(f->buffer, text, length + 1);
}

// Drops the top text frame even with text unread, which get_ch() would otherwise return first.
// File frames are left alone.
void discardTopTextFrame() {
  InputFrame* f = run.currentInput;
  if (f == nullptr || isFileFrame(f)) return;
  if (currentMacroName != nullptr && f->nameCopy != nullptr) {
    noteExpandingMacro(f->nameCopy, true);
    f->nameCopy = nullptr;
  }
  run.currentInput = f->parent;
  std::free(f->buffer);
  freeFrameTexts(f);
  std::free(f);
}

// Does the bookkeeping of pushing and popping a text without creating a frame: the parent's state
// is saved and a copy of the name is noted.
void passOverText(const char* name) {
  if (InputFrame* parent = run.currentInput) {
    parent->savedLine = run.sourceLine;
    parent->savedPutChar = putCharOut;
    parent->savedPutString = putStringOut;
    parent->savedPrint = printOut;
  }
  if (currentMacroName != nullptr && name != nullptr) noteExpandingMacro(copyStringOrDie(name), true);
}

void releaseInputStack() {
  while (InputFrame* f = run.currentInput) {
    run.currentInput = f->parent;
    // run.inputStream is left open; unlike popFrame(), nothing is restored or printed for the
    // parents.
    if (f->file != nullptr && f->file != run.inputStream) std::fclose(f->file);
    std::free(f->buffer);
    freeFrameTexts(f);
    std::free(f);
  }
}

void resetInputLayer() {
  inToken = 0;
  inString = 0;
  squeezeNextSpace = 0;
  clearExpandingMacros();
  currentMacroName = nullptr;
  clearSplicedLines();
  // Drops the reference to a frame that may no longer exist; the stack itself is not touched here.
  cleanedLineOrigin.frame = nullptr;
  cleanedLineOrigin.tracked = false;
}

}  // namespace quop
