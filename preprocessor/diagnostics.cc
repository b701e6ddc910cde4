/*
 * Prints the preprocessor's messages with their source context, and readable dumps of its internal
 * text. Fatal errors, errors and warnings all pass through reportPreprocessorDiagnostic, which
 * cleans the text arguments, builds the message and shows the lines and macros that led to it; an
 * error is then counted, while a fatal error throws FatalRunError. The macros shown come from the
 * input stack and from the `expanding` list, which noteExpandingMacro fills and
 * clearExpandingMacros empties. The dump functions write to DBG and turn marker bytes into tags.
 */
#include "preprocessor/diagnostics.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "preprocessor/input_layer.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/run_state.h"
#include "preprocessor/token_scanner.h"

namespace quop {

// While this is null, printSourceLines ignores the whole expanding list; otherwise it becomes
// entry 0 for the printout. The pointer is borrowed and is not freed here.
const char* currentMacroName = nullptr;

namespace {

// The list of macros being expanded: entry 0 is the current macro, 1 to 15 filled in turn.
struct ExpandingEntry {
  const char* name = nullptr;
  // An owned name is released with free() when the list is cleared, so it must come from malloc.
  bool owned = false;
};
constexpr int kExpandingEntries = 16;
ExpandingEntry expanding[kExpandingEntries];
int expandingLast = 0;  // last used index

constexpr unsigned char kMarkAnnotation = 0x18;
constexpr unsigned char kMarkSource = 0x1A;
constexpr unsigned char kMarkRescanEnd = 0x1C;

// Number of bytes of a macro-call annotation starting at `p` (0x18 and its data).
size_t annotationLength(const unsigned char* p) {
  switch (p[1]) {
    case 1: return 4;
    case 3: return 5;
    default: return options.verbose ? (p[1] == 2 ? 4 : 5) : 2;
  }
}

// Skips up to `count` bytes without passing the terminator.
const unsigned char* skipBytes(const unsigned char* p, size_t count) {
  while (count-- > 0 && *p != '\0') ++p;
  return p;
}

// A copy of a message argument fit for printing: newlines become spaces (a final one is
// dropped) and the marker bytes of macro processing are removed or turned into spaces.
std::string printable(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  // While macro calls are annotated outside directives, a source marker is followed by a two-byte
  // number, so 3 bytes must go instead of 1; otherwise the number would show up in the message as
  // stray characters.
  const bool annotating = debugOn(kDebugMacroCall) && !run.inDirective;
  while (*p != '\0') {
    unsigned char c = *p;
    if (c == '\n') {
      if (p[1] != '\0') out += ' ';
      ++p;
    } else if (c == kMarkAnnotation) {
      if (isStandardMode()) {
        // The length is computed from the kind byte alone, so a text cut off inside an annotation
        // relies on skipBytes stopping at the terminator.
        p = skipBytes(p, annotationLength(p));
      } else {
        out += ' ';
        ++p;
      }
    } else if (c == kMarkSource) {
      if (options.standard) {
        p = skipBytes(p, annotating ? 3 : 1);
      } else {
        out += ' ';
        ++p;
      }
    } else if (c == kMarkNoExpand || c == kMarkRescanEnd || c == kMarkStringize || c == kMarkConcat) {
      if (!options.standard) out += ' ';
      ++p;
    } else if (c == kMarkComment) {
      if (options.mode == kModeKR) out += ' ';
      ++p;
    } else {
      out += static_cast<char>(c);
      ++p;
    }
  }
  return out;
}

// Writes a buffer, leaving out the comment marker of old-preprocessor mode.
void putWithoutCommentMarks(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (static_cast<unsigned char>(*p) != kMarkComment) putCharOut(*p, ERR);
  }
}

bool onInputStackAsMacro(const char* name) {
  // Compares names, not pointers, and passes over file frames, so a file that shares a macro's
  // name does not count.
  for (InputFrame* f = run.currentInput; f != nullptr; f = f->parent) {
    if (!isFileFrame(f) && f->nameCopy != nullptr && std::strcmp(f->nameCopy, name) == 0) return true;
  }
  return false;
}

void printDefinitionOf(const char* name) {
  // A name that is no longer defined prints nothing.
  const MacroDefinition* def = lookupMacro(name);
  if (def != nullptr && def->parameterCount >= kMacroPredefined) {
    printMacroDefinition("    macro", def, false, true, ERR);
  }
}

void printSourceLines() {
  InputFrame* top = run.currentInput;
  if (isFileFrame(top)) {
    // A file with no line read yet shows an empty line, so the next message starts afresh.
    const char* text = top->buffer[0] != '\0' ? top->buffer : "\n";
    if (options.mode == kModeOldPrep) {
      putStringOut("    ", ERR);
      putWithoutCommentMarks(text);
    } else {
      printOut(ERR, "    %s", text);
    }
  }
  // Walks outwards from the innermost frame: a file frame shows where it was left, a macro frame
  // the macro's definition.
  for (InputFrame* f = top ? top->parent : nullptr; f != nullptr; f = f->parent) {
    if (isFileFrame(f)) {
      const char* path = f->savedLine == 0 ? "<stdin>" : f->fullPath;
      const char* text = f->buffer[0] != '\0' ? f->buffer : "\n";
      if (options.mode == kModeOldPrep) {
        printOut(ERR, "    from %s: %ld:    ", path, static_cast<long>(f->savedLine));
        putWithoutCommentMarks(text);
      } else {
        printOut(ERR, "    from %s: %ld:    %s", path, static_cast<long>(f->savedLine), text);
      }
    } else if (f->nameCopy != nullptr) {
      InputFrame* below = f->parent;
      // Neighbouring frames of one macro print its definition once, at the outermost of them: for
      // frames f, f, g the first f is passed over.
      bool sameBelow = below != nullptr && !isFileFrame(below) && below->nameCopy != nullptr &&
                       std::strcmp(below->nameCopy, f->nameCopy) == 0;
      if (!sameBelow) printDefinitionOf(f->nameCopy);
    }
  }
  if (currentMacroName != nullptr) {
    expanding[0].name = currentMacroName;
    for (int i = 0; i <= expandingLast; ++i) {
      const char* name = expanding[i].name;
      if (name == nullptr) continue;
      // A name is left out if an earlier entry has it or if it is on the input stack, so nested
      // expansions of one macro do not repeat its definition.
      bool seen = false;
      for (int j = 0; j < i && !seen; ++j) {
        seen = expanding[j].name != nullptr && std::strcmp(expanding[j].name, name) == 0;
      }
      if (seen || onInputStackAsMacro(name)) continue;
      printDefinitionOf(name);
    }
  }
}

}  // namespace

// A small printf with fixed arguments: the first %s takes text1 and each later one text2, while
// every numeric conversion takes the same `number`. A caller without a first text writes %.0s,
// which uses up text1 and prints nothing. So "More than %.0s%ld nesting of #if (#ifdef)
// sections%s" with null, 8 and " (in skipped block)" starts "More than 8 nesting" and ends with
// the second text.
std::string formatMessage(const char* format, const char* text1, long number, const char* text2) {
  std::string out;
  int textsUsed = 0;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      out += '%';
      continue;
    }
    std::string pieceFormat(start, 1);
    while (*p != '\0' && std::strchr("-+ #0123456789.", *p) != nullptr) pieceFormat += *p++;
    while (*p == 'l' || *p == 'h' || *p == 'z') ++p;
    // A format that ends inside a conversion loses that unfinished piece.
    if (*p == '\0') break;
    char conversion = *p;
    char piece[256];
    if (conversion == 's') {
      const char* text = textsUsed++ == 0 ? text1 : text2;
      pieceFormat += 's';
      // Precision-free texts may be longer than the piece buffer.
      if (pieceFormat == "%s") {
        out += text ? text : "";
        continue;
      }
      // Texts with a width or precision go through the fixed buffer, where snprintf cuts them at
      // 255 characters.
      std::snprintf(piece, sizeof piece, pieceFormat.c_str(), text ? text : "");
    } else if (conversion == 'c') {
      pieceFormat += 'c';
      std::snprintf(piece, sizeof piece, pieceFormat.c_str(), static_cast<int>(number));
    } else if (std::strchr("di", conversion) != nullptr) {
      // The length letters of the format were dropped above; since `number` is a long, "l" is put
      // in whatever the caller wrote, so %d and %ld behave alike.
      pieceFormat += "ld";
      std::snprintf(piece, sizeof piece, pieceFormat.c_str(), number);
    } else if (std::strchr("uxXo", conversion) != nullptr) {
      pieceFormat += 'l';
      pieceFormat += conversion;
      std::snprintf(piece, sizeof piece, pieceFormat.c_str(), static_cast<unsigned long>(number));
    } else {
      // An unknown conversion is copied to the message as text and uses up no argument.
      pieceFormat += conversion;
      out += pieceFormat;
      continue;
    }
    out += piece;
  }
  return out;
}

void reportPreprocessorDiagnostic(const char* severity, const char* format, const char* text1,
                                  long number, const char* text2) {
  // Output written before the message should also appear before it when both streams reach the
  // same terminal. With memory buffers there is no stream to flush.
  if (!isUsingMemoryBuffers()) std::fflush(streamFile(OUT));
  std::string first = printable(text1);
  std::string second = printable(text2);
  InputFrame* file = nearestFileFrame(run.currentInput);
  if (file != nullptr) {
    // Stored first because printSourceLines reads savedLine when this file lies below macro
    // frames, and would show "<stdin>" for a line of 0.
    file->savedLine = run.sourceLine;
    printOut(ERR, "%s:%ld: %s: ", run.currentFullName, static_cast<long>(run.sourceLine), severity);
  }
  std::string message = formatMessage(format, first.c_str(), number, second.c_str());
  putStringOut(message.c_str(), ERR);
  putCharOut('\n', ERR);
  if (!options.noSourceLine) printSourceLines();
}

void reportFatal(const char* format, const char* text1, long number, const char* text2) {
  reportPreprocessorDiagnostic("fatal error", format, text1, number, text2);
  // Control does not return to the caller, so code after a reportFatal call may rely on the tested
  // condition. The error count is left as it is.
  throw FatalRunError();
}

void reportError(const char* format, const char* text1, long number, const char* text2) {
  reportPreprocessorDiagnostic("error", format, text1, number, text2);
  ++run.errorCount;
}

void reportWarning(const char* format, const char* text1, long number, const char* text2) {
  reportPreprocessorDiagnostic("warning", format, text1, number, text2);
}

// With `owned` set the list takes over the name and frees it later; a name that is not owned must
// stay valid until the list is cleared.
void noteExpandingMacro(const char* name, bool owned) {
  // Slot 15 is the last one. When it is taken the whole list is dropped and filling starts again,
  // so a sixteenth name lands in slot 1 and the index stays inside the array.
  if (expandingLast > 14) {
    clearExpandingMacros();
  }
  ExpandingEntry& entry = expanding[++expandingLast];
  entry.name = name;
  entry.owned = owned;
}

void clearExpandingMacros() {
  // Starts at 1 because entry 0 only borrows currentMacroName.
  for (int i = 1; i <= expandingLast; ++i) {
    if (expanding[i].owned) std::free(const_cast<char*>(expanding[i].name));
    expanding[i] = ExpandingEntry{};
  }
  expanding[0] = ExpandingEntry{};
  expandingLast = 0;
}

namespace {

// Two-byte numbers carried by markers: quotient and remainder of a division by 255, each
// stored one higher so that no byte is zero.
int markerNumber(const unsigned char* p) { return (p[0] - 1) * 255 + (p[1] - 1); }

}  // namespace

void dumpString(const char* title, const char* text) {
  if (title != nullptr) printOut(DBG, " (%s)", title);
  putStringOut(" => ", DBG);
  // Keeps a null pointer apart from an empty string, which prints nothing after the arrow.
  if (text == nullptr) {
    putStringOut("NULL", DBG);
  } else {
    const bool annotating = isStandardMode() && debugOn(kDebugMacroCall);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != '\0') {
      unsigned char c = *p++;
      // kMarkParameter is tested by name as well, so that it gets its tag below whatever its byte
      // value.
      if (c > 31 && c != kMarkParameter) {
        putCharOut(c, DBG);
        continue;
      }
      if (c == kMarkAnnotation && annotating && *p != '\0') {
        unsigned char sub = *p++;
        // The bytes are tested in order and the test stops at a zero, so a marker cut off by the
        // end of the text is not read past its terminator.
        if (sub == 1 && p[0] && p[1]) {
          // Data bytes 2 and 46 give (2 - 1) * 255 + (46 - 1) = 300, printed as <MAC300>.
          printOut(DBG, "<MAC%d>", markerNumber(p));
          p += 2;
        } else if (sub == 3 && p[0] && p[1] && p[2]) {
          // The argument number is also stored one higher than its value, so a byte of 4 prints as
          // ARG3.
          printOut(DBG, "<MAC%d:ARG%d>", markerNumber(p), p[2] - 1);
          p += 3;
        } else if (sub == 2) {
          if (options.verbose && p[0] && p[1]) {
            printOut(DBG, "<MAC_END%d>", markerNumber(p));
            p += 2;
          } else {
            putStringOut("<MAC_END>", DBG);
          }
        } else {
          if (options.verbose && p[0] && p[1] && p[2]) {
            printOut(DBG, "<ARG_END%d-%d>", markerNumber(p), p[2] - 1);
            p += 3;
          } else {
            putStringOut("<ARG_END>", DBG);
          }
        }
      } else if (options.standard && c == kMarkNoExpand) {
        putStringOut("<MAGIC>", DBG);
      } else if (options.standard && c == kMarkSource) {
        // The same condition as in `printable`: only then do two number bytes follow the marker,
        // and they must be consumed here or they would be dumped as text.
        if (debugOn(kDebugMacroCall) && !run.inDirective && p[0] && p[1]) {
          printOut(DBG, "<SRC%d>", markerNumber(p));
          p += 2;
        } else {
          putStringOut("<SRC>", DBG);
        }
      } else if (options.standard && c == kMarkRescanEnd) {
        putStringOut("<RT_END>", DBG);
      } else if (options.standard && c == kMarkStringize) {
        putStringOut("#", DBG);
      } else if (options.standard && c == kMarkConcat) {
        putStringOut("##", DBG);
      } else if (c == kMarkComment && isStandardMode()) {
        putStringOut("<TSEP>", DBG);
      } else if (c == kMarkComment && options.mode == kModeOldPrep) {
        putStringOut("<CSEP>", DBG);
      } else if (c == kMarkParameter && *p != '\0') {
        printOut(DBG, "<%d>", *p++);
      } else {
        // Remaining control characters appear in caret form: a tab is 9, and 9 + 64 is 'I', giving
        // <^I>.
        printOut(DBG, "<^%c>", c + 64);
      }
    }
  }
  putCharOut('\n', DBG);
}

void dumpPendingInput(const char* title) {
  putStringOut("dump of pending input text", DBG);
  if (title != nullptr) printOut(DBG, "-- %s", title);
  putCharOut('\n', DBG);
  // Goes from the innermost frame outwards and dumps from each frame's bptr, not from the start of
  // its buffer.
  for (InputFrame* f = run.currentInput; f != nullptr; f = f->parent) {
    const char* name = f->name ? f->name : (f->nameCopy ? f->nameCopy : "NULL");
    dumpString(name, f->bptr);
  }
}

void dumpToken(int tokenType, const char* text) {
  putStringOut("token", DBG);
  dumpString(tokenTypeName(tokenType), text);
}

}  // namespace quop
