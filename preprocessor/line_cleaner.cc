// Translation phase 3 for one logical line: comments become separators, white space is
// squeezed, literals are copied whole, and illegal control characters are dropped.
#include <cstring>
#include <string>

#include "preprocessor/diagnostics.h"
#include "preprocessor/encoding.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/run_state.h"
#include "preprocessor/spliced_lines.h"
#include "preprocessor/token_scanner.h"

namespace quop {

namespace {

char scratch[kLineBufferSize];
char* const kScratchEnd = scratch + kLineBufferSize - 2;

bool isHorizBlank(int c) { return (charClass(c) & kClassHorizSpace) != 0; }

// Reads a comment after its "/*", which starts at `column` of the cleaned line. Returns the
// text after the comment (null at end of input) and its length in characters, delimiters
// included, newlines not.
const char* readComment(const char* in, long column, long& length) {
  const bool echo = run.keepCommentsNow;
  if (echo) {
    putStringOut("/*", OUT);
    ++cleanedLineOrigin.keptComments;
    cleanedLineOrigin.lineCommentLast = false;
  }
  length = 2;
  int crossings = 0;
  for (;;) {
    if (!echo) {
      // Only line ends, the end of the text, "/" and "*" matter to a comment
      // that is not written out.
      const std::size_t plain = std::strcspn(in, "\n/*");
      in += plain;
      length += static_cast<long>(plain);
    }
    int c = static_cast<unsigned char>(*in++);
    if (c == '\n' || c == '\0') {
      if (echo) putCharOut('\n', OUT);
      if (++crossings > 255) {
        if (warnClass(kWarnLimits)) reportWarning("Too long comment, discarded up to here");
        crossings = 0;
        length = 0;
        commentRecord.restart();
      }
      if (recordingSplicedLines()) commentRecord.addPiece(run.sourceLine, column + length);
      in = readLogicalLine(true);
      if (in == nullptr) return nullptr;
      run.lineOutOfSync = 1;
      continue;
    }
    ++length;
    if (echo) putCharOut(c, OUT);
    if (c == '/' && *in == '*' && warnClass(kWarnMost)) {
      reportWarning("\"/*\" within comment");
    } else if (c == '*' && *in == '/') {
      ++in;
      ++length;
      if (echo) {
        putStringOut("/\n", OUT);
        run.lineOutOfSync = 1;
      }
      return in;
    }
  }
}

// Writes the separator a comment leaves behind.
void putCommentSeparator(char*& out, long length) {
  if (run.keepSpacesNow && options.mode != kModeOldPrep) {
    while (length-- > 0 && out < kScratchEnd) *out++ = ' ';
    return;
  }
  const int previous = out > scratch ? static_cast<unsigned char>(out[-1]) : -1;
  if (options.mode == kModeOldPrep) {
    if (previous == -1 || !isHorizBlank(previous)) *out++ = static_cast<char>(0x1F);
  } else if (isPostStdMode()) {
    if (previous != -1 && previous != ' ') *out++ = ' ';
  } else if (previous == -1 || !isHorizBlank(previous)) {
    *out++ = ' ';
  }
}

void putBlank(char*& out, int c) {
  if (run.keepSpacesNow) {
    *out++ = c == '\t' ? '\t' : ' ';
    return;
  }
  if (out > scratch && isHorizBlank(static_cast<unsigned char>(out[-1]))) {
    if (options.mode == kModeOldPrep && static_cast<unsigned char>(out[-1]) == 0x1F) out[-1] = ' ';
    return;
  }
  *out++ = ' ';
}

bool isIllegalControl(int c) {
  return (c < 0x20 || c == 0x7F) && !(charClass(c) & mbFirstByte);
}

// A byte the cleaning copies as it is whatever follows: no blank, line end, control,
// quote or slash.
bool isPlainByte(unsigned char c) { return c > ' ' && c != 0x7F && c != '"' && c != '\'' && c != '/'; }

// Copies a literal through the quotation scanner; false when the line must be dropped.
bool copyQuotation(InputFrame* f, int quote, const char*& in, char*& out) {
  f->bptr = const_cast<char*>(in);
  const int savedInToken = inToken;
  inToken = 1;
  if (isPreStandard()) inString = 1;
  char* end = scanQuotation(quote, out, kScratchEnd, true);
  inString = 0;
  inToken = savedInToken;
  if (end == nullptr) return false;
  out = end;
  in = run.currentInput->bptr;
  return true;
}

}  // namespace

CleanedLineOrigin cleanedLineOrigin;

int32_t CleanedLineOrigin::lineAt(long column) const {
  int32_t line = segments.front().line;
  for (const Segment& segment : segments) {
    if (segment.column > column) break;
    line = segment.line;
  }
  return line;
}

char* cleanNextLine() {
  CleanedLineOrigin& origin = cleanedLineOrigin;
  const bool outOfSyncBefore = run.lineOutOfSync != 0;
  // A line dropped for a bad literal counts as part of the line that replaces it.
  const int32_t firstLine = run.sourceLine + 1;
  bool commentSeen = false;
restart:
  char* line = readLogicalLine(false);
  if (line == nullptr) return nullptr;
  InputFrame* f = run.currentInput;
  origin.frame = f;
  ++origin.serial;
  origin.tracked = false;
  commentRecord.restart();
  if (run.asmStartLine != 0) {
    char* p = line;
    while (isHorizBlank(static_cast<unsigned char>(*p))) ++p;
    if (*p == '#') f->bptr = p;
    return f->bptr;
  }
  const char* in = line;
  char* out = scratch;
  while (*in == ' ' || *in == '\t') {
    if (!isPostStdMode()) *out++ = *in;
    ++in;
  }
  for (;;) {
    if (out >= kScratchEnd) reportFatal("Too long line spliced by comments");
    int c = static_cast<unsigned char>(*in++);
    if (c == '\n' || c == '\0') break;
    switch (c) {
      case '\v':
      case '\f':
      case '\r':
        if (warnClass(kWarnLimits)) reportWarning("Converted %.0s0x%02lx to a space", nullptr, c);
        putBlank(out, ' ');
        continue;
      case '\t':
      case ' ':
        putBlank(out, c);
        // Squeezed, the blanks after the first add nothing.
        if (!run.keepSpacesNow) {
          while (*in == ' ' || *in == '\t') ++in;
        }
        continue;
      case '"':
      case '\'':
        if (!copyQuotation(f, c, in, out)) goto restart;
        continue;
      case '/':
        if (*in == '*') {
          const long column = static_cast<long>(out - scratch);
          const int32_t startLine = physicalLineAt(in - 1);
          long length = 0;
          commentSeen = true;
          in = readComment(in + 1, column, length);
          if (in == nullptr) return nullptr;
          if (physicalLineAt(in - 1) != startLine) {
            // The tokens before the comment stay on the line where it starts.
            if (!origin.tracked) origin.segments.assign(1, {0, 0});
            origin.tracked = true;
            origin.segments.back().line = startLine;
            origin.segments.push_back({column, 0});
          }
          putCommentSeparator(out, length);
          continue;
        }
        if (*in == '/' && options.standard) {
          if (warnClass(kWarnPortability) && !options.c99OrCplus) reportWarning("Parsed \"//\" as comment");
          commentSeen = true;
          if (run.keepCommentsNow) {
            const char* end = std::strchr(in, '\n');
            std::string comment(in - 1, end ? static_cast<size_t>(end - in + 1) : std::strlen(in - 1));
            putStringOut(comment.c_str(), OUT);
            ++cleanedLineOrigin.keptComments;
            cleanedLineOrigin.lineCommentLast = true;
          }
          goto finish;
        }
        *out++ = static_cast<char>(c);
        continue;
      default:
        if (isIllegalControl(c)) {
          reportError("Illegal control character %.0s0x%lx, skipped the character", nullptr, c);
          continue;
        }
        *out++ = static_cast<char>(c);
        // The plain bytes after it take the same path, as far as the line has room.
        while (out < kScratchEnd && isPlainByte(static_cast<unsigned char>(*in))) *out++ = *in++;
    }
  }
finish:
  {
    // `in` is just past the newline or the "/" that starts a "//" comment; a "//" comment
    // continued by splices leaves the last segment on the line where the comment starts.
    const int32_t lastLine = physicalLineAt(in - 1);
    const bool commentsWritten = run.keepCommentsNow && commentSeen;
    if (!origin.tracked && (lastLine != run.sourceLine || commentsWritten)) {
      origin.segments.assign(1, {0, 0});
      origin.tracked = true;
    }
    if (origin.tracked) {
      origin.segments.back().line = lastLine;
      origin.firstLine = firstLine;
      origin.outOfSyncBefore = outOfSyncBefore;
      origin.commentsWritten = commentsWritten;
    }
  }
  if (out > scratch && isHorizBlank(static_cast<unsigned char>(out[-1]))) --out;
  if (recordingSplicedLines()) commentRecord.finish(run.sourceLine, static_cast<long>(out - scratch));
  *out++ = '\n';
  *out = '\0';
  std::memcpy(f->buffer, scratch, static_cast<size_t>(out - scratch) + 1);
  f->bptr = f->buffer;
  if (run.macroCallLine != 0 && run.macroCallLine != -1 && warnClass(kWarnMost)) {
    const char* p = f->buffer;
    while (isHorizBlank(static_cast<unsigned char>(*p))) ++p;
    if (*p == '#' || (isStandardMode() && p[0] == '%' && p[1] == ':')) {
      reportWarning("Macro started at line %.0s%ld swallowed directive-like line", nullptr, run.macroCallLine);
    }
  }
  return f->bptr;
}

}  // namespace quop
