/*
 * Keeps numbered tables of the macro calls and argument names met while an expansion is traced,
 * and writes, reads and repairs the markers in the text that refer to them. registerCall gives a
 * call its number and start marker, argument collection then records ranges and the count under
 * that number, and closeCall adds the end marker and end position. Markers carry at most numbers,
 * so annotationToComment takes names and positions from the tables, which must last from
 * beginCallTrace until the last marker is converted. Numbers start at 1 and 0 means no entry.
 * Removing split pairs and checking balance keep markers nested when text is rearranged.
 */
#include "preprocessor/macro_call_trace.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "preprocessor/diagnostics.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/macro_expander.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/run_state.h"

namespace quop {

namespace {

// Checked before an entry is added, so both tables stay within what twoByteNumber can encode.
constexpr size_t kMaxTracedCalls = 4095;
constexpr size_t kMaxTracedNames = 4095;
constexpr size_t kFirstTableSize = 256;

struct ArgumentRange {
  PhysicalPosition start;
  PhysicalPosition end;
};

// One entry of the call table; call number n is entry n - 1.
struct TracedCall {
  const MacroDefinition* def;  // only compared: a definition may be replaced meanwhile
  // Copied in registerCall, so later comments can be built without reading through `def`.
  std::string name;
  int ordinal;  // earlier calls of the same definition in this expansion
  PhysicalPosition start;
  PhysicalPosition end;
  // Stays 0 until recordArgumentCount runs; from then on `arguments` has at least this many
  // entries, which annotationToComment relies on when indexing.
  int argumentCount = 0;
  std::vector<ArgumentRange> arguments;
};

// An identifier that an argument took from the source.
struct ArgumentName {
  PhysicalPosition start;
  PhysicalPosition end;
};

std::vector<TracedCall> calls;
std::vector<ArgumentName> names;

// The pointer goes into the vector, so it must not be kept across a registerCall, which may
// reallocate.
TracedCall* callNumbered(int number) {
  if (number < 1 || static_cast<size_t>(number) > calls.size()) return nullptr;
  return &calls[static_cast<size_t>(number - 1)];
}

std::string range(const PhysicalPosition& start, const PhysicalPosition& end) {
  // Four 64-bit values of up to 20 characters, four separators and the terminator need 85 bytes.
  char text[96];
  std::snprintf(text, sizeof text, " %ld:%ld-%ld:%ld", start.line, start.column, end.line, end.column);
  return text;
}

// For the second traced call of MAX and its first argument this gives "MAX:1-0". An unknown call
// gives an empty name and ordinal 0.
std::string callLabel(const TracedCall* call, int index) {
  char text[48];
  std::snprintf(text, sizeof text, ":%d-%d", call != nullptr ? call->ordinal : 0, index);
  return (call != nullptr ? call->name : std::string()) + text;
}

int subcodeOf(const std::string& marker) { return marker.size() > 1 ? static_cast<unsigned char>(marker[1]) : 0; }
bool isStart(int subcode) { return subcode == kAnnotationCallStart || subcode == kAnnotationArgumentStart; }
bool isCallMarker(int subcode) { return subcode == kAnnotationCallStart || subcode == kAnnotationCallEnd; }

void warnClosingComments(const char* which, long count, const char* kind) {
  if (warnClass(kWarnMost)) reportWarning("%s %ld %s-closing-comment(s) in tracing macro", which, count, kind);
}

// An open call or argument met while checking the balance.
struct OpenMarker {
  int call;
  // Stays 0 for call markers, which carry no index, so comparing both fields works for either
  // kind.
  int index;
};

// Moves the marker of `length` bytes at `p` to just after the next argument end of `open` in
// [p, end); false when there is none.
bool moveAfterEndOf(char* p, int length, const OpenMarker& open, char* end) {
  // Reading the call and index from q + 2 on needs end markers that carry numbers, which
  // argumentEndMarker writes only in verbose mode; the caller gets here only in that mode.
  for (char* q = p + length; q < end;) {
    if (static_cast<unsigned char>(*q) != kMarkAnnotation) {
      ++q;
      continue;
    }
    const int qLength = annotationLength(q);
    if (q[1] == kAnnotationArgumentEnd && readTwoByteNumber(q + 2) == open.call &&
        static_cast<unsigned char>(q[4]) - 1 == open.index) {
      std::string marker(p, static_cast<size_t>(length));
      char* after = q + qLength;
      // Closes the gap by shifting the bytes in between left, then puts the saved marker behind
      // them. With a 5-byte marker, 2 bytes of text and a 5-byte end, 7 bytes move to p and the
      // marker lands at p + 7. The total length does not change, so the buffer need not grow.
      std::memmove(p, p + length, static_cast<size_t>(after - (p + length)));
      std::memcpy(after - length, marker.data(), marker.size());
      return true;
    }
    q += qLength;
  }
  return false;
}

}  // namespace

bool ArgumentPiece::isAnnotation() const {
  // The cast keeps a mark of 128 or above from comparing as negative where char is signed.
  return type == 0 && !text.empty() && static_cast<unsigned char>(text[0]) == kMarkAnnotation;
}

void beginCallTrace() {
  calls.clear();
  names.clear();
  calls.reserve(kFirstTableSize);
  names.reserve(kFirstTableSize);
}

void endCallTrace() {
  // Swapping with an empty vector releases the storage, which clear() would keep.
  std::vector<TracedCall>().swap(calls);
  std::vector<ArgumentName>().swap(names);
}

// Writes the number in base 255 with 1 added to both digits, so neither byte is zero and the
// marker survives in zero-terminated strings. 300 becomes 2 and 46, which readTwoByteNumber turns
// back into 1 * 255 + 45. Holds for 0 to 65024.
std::string twoByteNumber(int number) {
  std::string bytes;
  bytes += static_cast<char>(number / 255 + 1);
  bytes += static_cast<char>(number % 255 + 1);
  return bytes;
}

int readTwoByteNumber(const char* bytes) {
  return (static_cast<unsigned char>(bytes[0]) - 1) * 255 + (static_cast<unsigned char>(bytes[1]) - 1);
}

std::string argumentStartMarker(int call, int index) {
  std::string marker{static_cast<char>(kMarkAnnotation), static_cast<char>(kAnnotationArgumentStart)};
  // The index is stored plus 1 for the same reason, so index 0 does not end the string.
  return marker + twoByteNumber(call) + static_cast<char>(index + 1);
}

std::string argumentEndMarker(int call, int index) {
  std::string marker{static_cast<char>(kMarkAnnotation), static_cast<char>(kAnnotationArgumentEnd)};
  // Without verbose mode the end marker is just two bytes, and its start can be found only by
  // nesting.
  if (options.verbose) marker += twoByteNumber(call) + static_cast<char>(index + 1);
  return marker;
}

// Returns the new call's number, or 0 with nothing written to `out` when the table is full.
int registerCall(const MacroDefinition* def, SourcePosition at, TextWriter& out) {
  if (calls.size() >= kMaxTracedCalls) {
    reportError("Too many nested macros in tracing %s", def->name);
    return 0;
  }
  TracedCall call{def, def->name, 0, {}, {}, 0, {}};
  for (const TracedCall& earlier : calls) {
    // Counts by definition, not by name, so the third call of one definition gets ordinal 2.
    if (earlier.def == def) ++call.ordinal;
  }
  // A line number wins; otherwise the position comes from the name registered while an argument
  // was read. If neither is there, the start stays unknown and no range is printed.
  if (at.line > 0) {
    call.start = physicalPosition(at.line, at.column);
  } else if (at.nameIndex > 0 && static_cast<size_t>(at.nameIndex) <= names.size()) {
    call.start = names[static_cast<size_t>(at.nameIndex - 1)].start;
  }
  calls.push_back(call);
  const int number = static_cast<int>(calls.size());
  out.put(kMarkAnnotation);
  out.put(kAnnotationCallStart);
  out.append(twoByteNumber(number));
  return number;
}

void closeCall(TextWriter& out, int call, int nameIndex) {
  // The marker is written before the call is looked up, so it appears even when the number has no
  // table entry.
  out.put(kMarkAnnotation);
  out.put(kAnnotationCallEnd);
  if (options.verbose) out.append(twoByteNumber(call));
  TracedCall* traced = callNumbered(call);
  if (traced == nullptr) return;
  if (isFileFrame(run.currentInput)) {
    traced->end = currentPhysicalPosition();
  } else if (nameIndex > 0 && static_cast<size_t>(nameIndex) <= names.size()) {
    traced->end = names[static_cast<size_t>(nameIndex - 1)].end;
  }
}

void recordArgumentCount(int call, int count) {
  if (TracedCall* traced = callNumbered(call)) {
    traced->argumentCount = count;
    // Runs after the argument count check has dropped or supplied arguments: surplus ranges are
    // cut off, and supplied arguments get ranges without a recorded position.
    traced->arguments.resize(static_cast<size_t>(count));
  }
}

void recordArgumentRange(int call, int index, PhysicalPosition start, PhysicalPosition end) {
  TracedCall* traced = callNumbered(call);
  if (traced == nullptr || index < 0) return;
  // Ranges arrive one by one during collection, before the final count is known, so the vector
  // grows as needed.
  if (traced->arguments.size() <= static_cast<size_t>(index)) traced->arguments.resize(static_cast<size_t>(index) + 1);
  traced->arguments[static_cast<size_t>(index)] = ArgumentRange{start, end};
}

// Returns the 1-based number that readOneArgument stores after the source mark; 0 makes it give up
// the argument.
int registerArgumentName(PhysicalPosition start, PhysicalPosition end, const char* macroName) {
  if (names.size() >= kMaxTracedNames) {
    reportError("Too many names in arguments tracing %s", macroName);
    return 0;
  }
  names.push_back(ArgumentName{start, end});
  return static_cast<int>(names.size());
}

// Called at the closing parenthesis after a function-like name inside an argument, so that the
// name's range covers its whole call.
void extendArgumentName(int nameIndex, PhysicalPosition end) {
  if (nameIndex > 0 && static_cast<size_t>(nameIndex) <= names.size() && end.known()) {
    names[static_cast<size_t>(nameIndex - 1)].end = end;
  }
}

const char* annotationToComment(const char* marker, std::string& comment) {
  const int subcode = static_cast<unsigned char>(marker[1]);
  const int length = annotationLength(marker);
  // The length tells what the marker carries: from 4 bytes on a call number, from 5 also an
  // argument index.
  const bool numbered = length >= 4;
  const TracedCall* call = numbered ? callNumbered(readTwoByteNumber(marker + 2)) : nullptr;
  const int index = length >= 5 ? static_cast<unsigned char>(marker[4]) - 1 : 0;
  comment.clear();
  switch (subcode) {
    case kAnnotationCallStart:
      comment = "/*<" + (call != nullptr ? call->name : std::string());
      if (call != nullptr && call->start.known()) comment += range(call->start, call->end);
      comment += "*/";
      // The start marker also lists the arguments with their ranges. Ranges and call end are read
      // from the table now, so conversion has to come after the call is closed.
      for (int i = 0; call != nullptr && i < call->argumentCount; ++i) {
        comment += "/*!" + callLabel(call, i);
        const ArgumentRange& argument = call->arguments[static_cast<size_t>(i)];
        if (argument.start.known() && argument.end.known()) comment += range(argument.start, argument.end);
        comment += "*/";
      }
      break;
    case kAnnotationCallEnd:
      comment = numbered && call != nullptr ? "/*" + call->name + ">*/" : "/*>*/";
      break;
    case kAnnotationArgumentStart:
      comment = "/*<" + callLabel(call, index) + "*/";
      break;
    default:
      comment = numbered ? "/*" + callLabel(call, index) + ">*/" : "/*>*/";
      break;
  }
  // Points just past the marker, where the caller can go on reading.
  return marker + length;
}

// Removes the marker pairs that enclose the token at the operand's inner edge: its last token on
// the left, its first on the right. In a left operand start, a, b, end, the boundary is 2 and the
// pair 0 and 3 goes; in start, a, end, b the pair closes before boundary 3 and stays. Without a
// token nothing changes.
void removeSplitAnnotations(std::vector<ArgumentPiece>& pieces, bool leftOperand) {
  int boundary = -1;
  for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
    if (!pieces[static_cast<size_t>(i)].isToken()) continue;
    boundary = i;
    if (!leftOperand) break;
  }
  if (boundary < 0) return;
  // Pair every start marker with its end, by nesting per kind.
  std::vector<int> partner(pieces.size(), -1);
  std::vector<int> openCalls;
  std::vector<int> openArguments;
  for (int i = 0; i < static_cast<int>(pieces.size()); ++i) {
    const ArgumentPiece& piece = pieces[static_cast<size_t>(i)];
    if (!piece.isAnnotation()) continue;
    const int subcode = subcodeOf(piece.text);
    std::vector<int>& open = isCallMarker(subcode) ? openCalls : openArguments;
    if (isStart(subcode)) {
      open.push_back(i);
    } else if (!open.empty()) {
      partner[static_cast<size_t>(open.back())] = i;
      partner[static_cast<size_t>(i)] = open.back();
      open.pop_back();
    }
  }
  std::vector<bool> removed(pieces.size(), false);
  for (int i = 0; i < boundary; ++i) {
    // An unpaired start has partner -1, which is never beyond the boundary, so it is kept.
    const int end = partner[static_cast<size_t>(i)];
    if (pieces[static_cast<size_t>(i)].isAnnotation() && isStart(subcodeOf(pieces[static_cast<size_t>(i)].text)) &&
        end > boundary) {
      removed[static_cast<size_t>(i)] = true;
      // Both halves go together, otherwise the remaining markers would no longer balance.
      removed[static_cast<size_t>(end)] = true;
    }
  }
  std::vector<ArgumentPiece> kept;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (!removed[i]) kept.push_back(pieces[i]);
  }
  pieces.swap(kept);
}

// Walks the text with one stack for calls and one for arguments. `move` allows crossed argument
// ends to be reordered in place, and `diagnose` turns on the warnings; the asymmetry messages are
// printed regardless.
void checkAnnotationBalance(char* start, char* end, bool move, bool diagnose) {
  std::vector<OpenMarker> openCalls;
  std::vector<OpenMarker> openArguments;
  bool imbalance = false;
  for (char* p = start; p < end;) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == kMarkSource) {
      // The number bytes after a source mark can take any value from 1 to 255, so they are skipped
      // lest one be taken for an annotation mark.
      p += 1 + sourceMarkNumberBytes();
      continue;
    }
    if (c != kMarkAnnotation) {
      ++p;
      continue;
    }
    const int length = annotationLength(p);
    const int subcode = static_cast<unsigned char>(p[1]);
    const int number = length >= 4 ? readTwoByteNumber(p + 2) : 0;
    const int index = length >= 5 ? static_cast<unsigned char>(p[4]) - 1 : 0;
    std::vector<OpenMarker>& open = isCallMarker(subcode) ? openCalls : openArguments;
    if (isStart(subcode)) {
      open.push_back(OpenMarker{number, index});
    } else if (open.empty()) {
      imbalance = true;
      if (diagnose) warnClosingComments("Redundant", 1, subcode == kAnnotationCallEnd ? "macro" : "argument");
    } else if (!options.verbose || (open.back().call == number && open.back().index == index)) {
      open.pop_back();
    } else if (subcode == kAnnotationCallEnd) {
      imbalance = true;
      printOut(ERR, "Asymmetry of macro inf found: start %d, end %d at line:%d\n", open.back().call, number,
               static_cast<int>(run.sourceLine));
      open.pop_back();
    } else {
      imbalance = true;
      int found = -1;
      // Starts below the top of the stack, since the innermost entry has just failed to match.
      for (int i = static_cast<int>(open.size()) - 2; i >= 0 && found < 0; --i) {
        if (open[static_cast<size_t>(i)].call == number && open[static_cast<size_t>(i)].index == index) found = i;
      }
      if (found < 0) {
        printOut(ERR, "Asymmetry of arg inf found: start %d, end %d at line:%d\n", open.back().call, number,
                 static_cast<int>(run.sourceLine));
        open.pop_back();
      } else {
        if (diagnose) {
          printOut(ERR, "Stray arg inf of macro: %d:%d at line:%d\n", number, index, static_cast<int>(run.sourceLine));
        }
        // Starts A, B followed by ends A, B become ends B, A. `p` is not advanced, because other
        // bytes now stand there; the moved end is met again after B has been closed.
        if (move && moveAfterEndOf(p, length, open.back(), end)) continue;
        // Without a move, the matching entry is taken out of the middle, leaving the inner
        // argument open for its own end.
        open.erase(open.begin() + found);
      }
    }
    p += length;
  }
  if (!openCalls.empty() || !openArguments.empty()) {
    imbalance = true;
    if (diagnose) {
      if (!openCalls.empty()) warnClosingComments("Lacking", static_cast<long>(openCalls.size()), "macro");
      if (!openArguments.empty()) warnClosingComments("Lacking", static_cast<long>(openArguments.size()), "argument");
    }
  }
  if (imbalance && debugOn(kDebugExpand)) {
    printOut(DBG, "Imbalance of magics occurred (perhaps a moved magic), see <expand_std exit> and diagnostics.\n");
  }
}

}  // namespace quop
