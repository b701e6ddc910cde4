// The expander seam: choosing the expander, deciding whether a macro name starts a call, the
// Standard expander's top level with the copy of its result to the caller, and the helpers
// that the expander's files share.
#include "preprocessor/macro_expander.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "preprocessor/allocation.h"
#include "preprocessor/diagnostics.h"
#include "preprocessor/encoding.h"
#include "preprocessor/expander_internals.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/macro_call_trace.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/run_state.h"
#include "preprocessor/token_scanner.h"

namespace quop {

// One state for the whole expander: nested replacements share it, and expand_std sets it up anew
// for each top-level call.
ExpanderState expander;

namespace {

char* expandStandard(MacroDefinition* def, char* out, char* outEnd, SourcePosition at) {
  return expand_std(def, out, outEnd, at);
}
// Gives the pre-Standard expander the common signature; it has no use for the call's position.
char* expandPreStandard(MacroDefinition* def, char* out, char* outEnd, SourcePosition) {
  return expand_prestd(def, out, outEnd);
}

using Expander = char* (*)(MacroDefinition*, char*, char*, SourcePosition);
Expander selectedExpander = expandStandard;

// The expansion of one top-level call, before it is copied to the caller.
char macrobuf[kMacroBufferSize + 1];
// One token as scanned; no token of the expander's texts is longer than a work block.
char tokenScratch[kWorkBlockLimit + 16];

// The work blocks of nested replacements: workBlocks[depth] serves the replacement at that depth.
std::vector<std::unique_ptr<char[]>> workBlocks;
// Blocks are handed out and returned like a stack, so this count is also the index of the next
// free one.
size_t workBlocksLeased = 0;

bool isHorizontalBlank(int c) { return c != 0 && (charClass(c) & kClassHorizSpace) != 0; }

bool isCallEnd(const char* p) {
  return static_cast<unsigned char>(p[0]) == kMarkAnnotation && p[1] == kAnnotationCallEnd;
}

// The character before `out` when `out` lies inside the output line being built, else 0.
int characterBefore(const char* out) {
  // `out` may point into an unrelated buffer, where a plain "<" has no specified result; std::less
  // orders such pointers consistently. The start of the line is excluded because nothing precedes
  // it.
  const std::less<const char*> below;
  const bool inLine = below(outputLine, out) && !below(outputLine + kOutputLineSize, out);
  return inLine ? static_cast<unsigned char>(out[-1]) : 0;
}

// Copies the expansion to the caller, dropping the no-expansion and source marks, turning a
// token separator into a space only where tokens would otherwise touch, and annotation markers
// into comments. Stops at `outEnd` with the overflow error.
char* copyExpansion(const char* from, char* out, char* outEnd) {
  TextWriter w{out, outEnd};
  bool afterCallEnd = false;
  // The last two characters of the output, to keep a comment from following a "/".
  int last = characterBefore(out);
  int lastButOne = last != 0 ? characterBefore(out - 1) : 0;
  std::string comment;
  for (const char* p = from; *p != '\0' && !w.full;) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == kMarkNoExpand) {
      ++p;
      continue;
    }
    // In this mode the no-expansion mark is the only byte dropped; the rest is copied unchanged.
    if (isPostStdMode()) {
      w.put(*p++);
      continue;
    }
    // Skips one byte normally and three while annotating, when a two-byte number follows the mark.
    if (c == kMarkSource) {
      p += 1 + sourceMarkNumberBytes();
      continue;
    }
    if (c == kMarkComment) {
      ++p;
      // Is 0 when nothing has been written yet, which doesn't count as blank. Of two separators in
      // a row only the first can give a space, since the second finds that space before it.
      const int before = w.pos > out ? static_cast<unsigned char>(w.pos[-1]) : 0;
      const bool keep = !isHorizontalBlank(before) && !isHorizontalBlank(static_cast<unsigned char>(*p)) &&
                        !run.inInclude && !options.assemblerSource && !afterCallEnd && !isCallEnd(p);
      if (keep) w.put(' ');
      continue;
    }
    if (c == kMarkAnnotation && expander.annotating) {
      afterCallEnd = isCallEnd(p);
      p = annotationToComment(p, comment);
      if (w.pos > out) {
        last = static_cast<unsigned char>(w.pos[-1]);
        lastButOne = w.pos - 1 > out ? static_cast<unsigned char>(w.pos[-2]) : characterBefore(out);
      }
      if (last == '/' && lastButOne != '*') w.put(' ');
      w.append(comment);
      continue;
    }
    afterCallEnd = false;
    w.put(*p++);
  }
  // The terminator goes to `w.pos`, which is then `outEnd` itself, so the caller's buffer needs
  // one byte beyond that bound.
  if (w.full) {
    *w.pos = '\0';
    reportExpansionOverflow(from);
    run.macroCallLine = -1;
  } else {
    run.macroCallLine = 0;
  }
  w.terminate();
  return w.pos;
}

}  // namespace

// Allocates only when all blocks are in use; otherwise an earlier one serves again. Growing the
// vector moves the owning pointers but not the blocks, so outer replacements keep valid addresses.
WorkBlock::WorkBlock() {
  if (workBlocksLeased == workBlocks.size()) workBlocks.emplace_back(new char[kWorkBlockLimit + 1]);
  begin_ = workBlocks[workBlocksLeased++].get();
}

// Only the count goes down, so work blocks must be destroyed in the reverse order of their
// creation.
WorkBlock::~WorkBlock() { --workBlocksLeased; }

// No WorkBlock may be alive here: its memory would be gone, and its destructor would take the
// count below zero.
void releaseExpansionBlocks() {
  workBlocks.clear();
  workBlocksLeased = 0;
}

bool TextWriter::put(int c) {
  if (pos >= end) {
    full = true;
    return false;
  }
  *pos++ = static_cast<char>(c);
  return true;
}

// On overflow the part that fitted stays in the buffer and `full` stays set.
bool TextWriter::append(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (!put(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

int scanTokenInto(int c, std::string& out) {
  char* end = tokenScratch;
  const int type = scan_token(c, &end, tokenScratch + sizeof tokenScratch - 1);
  out.append(tokenScratch, end);
  return type;
}

// The token type is returned even when the text didn't fit; the caller learns of that from
// `out.full`.
int scanTokenInto(int c, TextWriter& out) {
  char* end = tokenScratch;
  const int type = scan_token(c, &end, tokenScratch + sizeof tokenScratch - 1);
  out.append(tokenScratch, static_cast<size_t>(end - tokenScratch));
  return type;
}

void initExpansion(bool compatRecursion) {
  selectedExpander = options.standard ? expandStandard : expandPreStandard;
  expander.compatRecursion = compatRecursion;
}

bool isFunctionLike(const MacroDefinition* def) {
  return def->parameterCount >= 0 || def->parameterCount == kMacroPragma;
}

// Meaningful only for function-like macros. The mask removes the variadic bit, so "(a,...)"
// expects 2.
int expectedArgumentCount(const MacroDefinition* def) {
  if (def->parameterCount == kMacroPragma) return 1;
  return def->parameterCount & kParameterCountMask;
}

MacroDefinition* isMacroCall(MacroDefinition* def) {
  if (!isFunctionLike(def)) return def;
  return lookPastForParen(isPreStandard() ? def->name : nullptr) ? def : nullptr;
}

MacroDefinition* lookupMacroCall() {
  MacroDefinition* def = lookupMacro(identifier);
  return def != nullptr ? isMacroCall(def) : nullptr;
}

char* expandMacro(MacroDefinition* def, char* out, char* outEnd, long line, int column, bool* pragmaSeen) {
  expander.pragmaFound = false;
  char* end = selectedExpander(def, out, outEnd, SourcePosition{line, column});
  if (pragmaSeen != nullptr) *pragmaSeen = expander.pragmaFound;
  return end;
}

char* expand_std(MacroDefinition* def, char* out, char* outEnd, SourcePosition at) {
  run.macroCallLine = run.sourceLine;
  currentMacroName = def->name;
  clearExpandingMacros();
  expander.pragmaFound = false;
  expander.rescan_level = 0;
  // Settled once for the whole expansion, because it determines how many bytes follow a source
  // mark; changing it midway would make marks already written unreadable.
  expander.annotating = isStandardMode() && debugOn(kDebugMacroCall) && !run.inDirective;
  if (expander.annotating) beginCallTrace();
  char* end = replace(def, macrobuf, macrobuf + kMacroBufferSize, nullptr, run.currentInput, at);
  char* result = out;
  // After a failure, text frames may still lie above the file. They are dropped so that reading
  // resumes in the source, and the caller gets an empty string.
  if (end == nullptr) {
    discardMacroFrames();
    run.macroCallLine = -1;
    *out = '\0';
  } else {
    *end = '\0';
    // Must come before the copy, which turns the markers into comments.
    if (expander.annotating) checkAnnotationBalance(macrobuf, end, false, true);
    result = copyExpansion(macrobuf, out, outEnd);
  }
  debugExpand("expand_std exit", out);
  currentMacroName = nullptr;
  clearExpandingMacros();
  // Follows the copy, since annotationToComment needs the tables to name calls and arguments.
  if (expander.annotating) endCallTrace();
  expander.annotating = false;
  return result;
}

void insertIntoInput(const std::string& text) {
  if (text.empty()) return;
  InputFrame* f = run.currentInput;
  if (f == nullptr) {
    pushText(text.c_str(), nullptr);
    return;
  }
  const size_t length = text.size();
  const size_t offset = static_cast<size_t>(f->bptr - f->buffer);
  // What was just read is often still in front of the read position.
  if (offset >= length && std::memcmp(f->bptr - length, text.data(), length) == 0) {
    // Stepping back is enough when the same text was just read: for "ab" directly before the read
    // position, the pointer moves back by 2 and the buffer stays as it is.
    f->bptr -= length;
    return;
  }
  const size_t rest = std::strlen(f->bptr);
  size_t size = offset + length + rest + 1;
  if (isFileFrame(f) && size < kLineBufferSize) size = kLineBufferSize;
  // The buffer may move, so the read position is kept as an offset and turned back into a pointer
  // afterwards. Other pointers into the old buffer become invalid.
  f->buffer = static_cast<char*>(reallocateOrDie(f->buffer, size));
  char* at = f->buffer + offset;
  // The ranges can overlap, hence memmove; the extra byte carries the terminator along.
  std::memmove(at + length, at, rest + 1);
  std::memcpy(at, text.data(), length);
  f->bptr = at;
}

void discardMacroFrames() {
  while (run.currentInput != nullptr && !isFileFrame(run.currentInput)) {
    // Read before the frame is discarded, since the frame can't be consulted afterwards.
    InputFrame* below = run.currentInput->parent;
    discardTopTextFrame();
    if (below == nullptr) break;
  }
}

void noteMacroForMessage(const MacroDefinition* def) {
  if (currentMacroName == nullptr || std::strcmp(currentMacroName, def->name) != 0) {
    noteExpandingMacro(def->name, false);
  }
}

void reportExpansionOverflow(const char* text) {
  reportError("Buffer overflow expanding macro \"%s\" at %.0ld\"%s\"", currentMacroName, 0, text);
}

void debugExpand(const char* title, const char* text) {
  if (debugOn(kDebugExpand)) dumpString(title, text);
}

int sourceMarkNumberBytes() { return expander.annotating ? 2 : 0; }

// Returns a pointer into the given text, not a copy. Text without the mark comes back unchanged,
// and a number that is cut short stops at the terminator.
const char* nameAfterSourceMark(const char* scanned) {
  if (static_cast<unsigned char>(scanned[0]) != kMarkSource) return scanned;
  const char* name = scanned + 1;
  for (int i = 0; i < sourceMarkNumberBytes() && *name != '\0'; ++i) ++name;
  return name;
}

// Sizes include the mark and the subcode. End markers carry a call number, and for arguments an
// index, only in verbose mode.
int annotationSize(int subcode) {
  switch (subcode) {
    case kAnnotationCallStart: return 4;
    case kAnnotationArgumentStart: return 5;
    case kAnnotationCallEnd: return options.verbose ? 4 : 2;
    default: return options.verbose ? 5 : 2;
  }
}

// Stops at a terminator inside the marker, so that a truncated one doesn't lead the caller past
// the end of its text.
int annotationLength(const char* p) {
  const int length = annotationSize(static_cast<unsigned char>(p[1]));
  for (int i = 1; i < length; ++i) {
    if (p[i] == '\0') return i;
  }
  return length;
}

}  // namespace quop
