#include "preprocessor/line_output.h"

#include <cstring>
#include <string>

#include "preprocessor/diagnostics.h"
#include "preprocessor/encoding.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/run_state.h"
#include "preprocessor/token_scanner.h"

namespace quop {

namespace {

// The file and line of the last line directive written in this run.
bool haveLastDirective = false;
std::string lastDirectiveName;
long lastDirectiveLine = 0;

std::string lineDirectiveNameOf(const InputFrame* file, bool explicitFrame) {
  if (debugOn(kDebugMacroCall)) {
    if (explicitFrame) return file->lineDirectiveName ? file->lineDirectiveName : file->name;
    return run.currentFullName;
  }
  return presumedFileName(file);
}

bool isDigraphCode(int code) { return code >= kOpDigraphLBrace && code <= kOpDigraphConcat; }

const char* digraphReplacement(int code) {
  static const char* const kReplacements[] = {"{", "}", "[", "]", "#", "##"};
  return kReplacements[code - kOpDigraphLBrace];
}

bool isLiteral(int type) {
  return type == kTokenString || type == kTokenWideString || type == kTokenChar || type == kTokenWideChar;
}

// Puts a backslash before each quote or backslash byte that is the second byte of a
// multibyte character.
void appendEscapedLiteral(const char* text, std::string& out) {
  for (const char* p = text; *p; ++p) {
    out += *p;
    if ((charClass(static_cast<unsigned char>(*p)) & mbFirstByte) && p[1] != '\0') {
      char second = *++p;
      if (second == '"' || second == '\'' || second == '\\') out += '\\';
      out += second;
    }
  }
}

bool replacesDigraphs() { return isStandardMode() && options.digraphs; }

// Whether postProcessLine changes anything on a line.
bool lineNeedsRebuilding() { return replacesDigraphs() || escapeOnOutput; }

// Rebuilds a finished line token by token: digraphs become the operators they stand for
// (Standard mode) and multibyte characters in literals are escaped where the encoding needs it.
// For lines that need it (lineNeedsRebuilding).
std::string postProcessLine(const char* line) {
  const bool replaceDigraphs = replacesDigraphs();
  std::string rebuilt;
  int converted = 0;
  pushText(line, nullptr);
  static char token[kOutputLineSize];
  for (int c = get_ch(); c != '\n' && c != '\0'; c = get_ch()) {
    if (c == ' ' || c == '\t') {
      rebuilt += static_cast<char>(c);
      continue;
    }
    char* end = token;
    int type = scan_token(c, &end, token + sizeof token - 1);
    if (replaceDigraphs && type == kTokenOperator && isDigraphCode(operatorCode)) {
      rebuilt += digraphReplacement(operatorCode);
      ++converted;
    } else if (escapeOnOutput && isLiteral(type)) {
      appendEscapedLiteral(token, rebuilt);
    } else {
      rebuilt.append(token, end);
    }
  }
  rebuilt += '\n';
  discardTopTextFrame();
  if (converted > 0 && warnClass(kWarnTrigraphs)) {
    reportWarning("%.0s%ld digraph(s) converted", nullptr, converted);
  }
  return rebuilt;
}

// Where the blanks before the last character (the newline) of a line of `size` characters
// begin.
size_t endWithoutTrailingBlanks(const char* line, size_t size) {
  size_t end = size - 1;
  while (end > 0 && (charClass(static_cast<unsigned char>(line[end - 1])) & (kClassSpace | kClassHorizSpace))) --end;
  return end;
}

}  // namespace

std::string presumedFileName(const InputFrame* file) {
  if (file->lineDirectiveName != nullptr) return file->lineDirectiveName;
  std::string name = file->includeDir ? file->includeDir : "";
  if (file->sourceDir != nullptr) name += file->sourceDir;
  name += file->name ? file->name : "";
  return name;
}

void resetLineDirectiveMemory() {
  haveLastDirective = false;
  lastDirectiveName.clear();
  lastDirectiveLine = 0;
}

namespace {

// Writes a line directive naming `line` of `file` unless output is off or it names the same
// file and line as the last one; `explicitFrame` tells whether the caller named the frame.
void writeLineDirective(const InputFrame* file, long line, bool explicitFrame) {
  if (file == nullptr || run.outputSuppression != 0 || options.noLineDirectives) {
    run.lineOutOfSync = 0;
    return;
  }
  std::string name = lineDirectiveNameOf(file, explicitFrame);
  if (haveLastDirective && name == lastDirectiveName && line == lastDirectiveLine) {
    run.lineOutOfSync = 0;
    return;
  }
  haveLastDirective = true;
  lastDirectiveName = name;
  lastDirectiveLine = line;
  if (run.keepCommentsNow) putCharOut('\n', OUT);
  printOut(OUT, "#line %ld \"%s\"\n", line, name.c_str());
  run.lineOutOfSync = 0;
}

}  // namespace

void emitLineDirective(InputFrame* frame, int flag) {
  (void)flag;
  InputFrame* file = nearestFileFrame(frame != nullptr ? frame : run.currentInput);
  long line = 0;
  if (file != nullptr) line = file == nearestFileFrame(run.currentInput) ? run.sourceLine : file->savedLine;
  writeLineDirective(file, line, frame != nullptr);
}

void emitLineDirectiveForLine(long line) { writeLineDirective(nearestFileFrame(run.currentInput), line, false); }

void emitLineDirectiveForFile(InputFrame* frame, int flag) {
  ++run.sourceLine;
  InputFrame* file = nearestFileFrame(frame);
  const bool current = file != nullptr && file == nearestFileFrame(run.currentInput);
  if (!current && file != nullptr) ++file->savedLine;
  emitLineDirective(frame, flag);
  if (!current && file != nullptr) --file->savedLine;
  --run.sourceLine;
}

void syncLineNumber() {
  if (!run.lineOutOfSync && run.pendingNewlines <= 10) {
    if (run.outputSuppression == 0) {
      for (int i = 0; i < run.pendingNewlines; ++i) putCharOut('\n', OUT);
    }
  } else {
    emitLineDirective(nullptr, 0);
  }
  run.pendingNewlines = -1;
}

void putOutLine(char* start) {
  if (outputPos >= outputLine + kOutputLineSize - 1) outputPos = outputLine + kOutputLineSize - 2;
  *outputPos++ = '\n';
  *outputPos = '\0';
  if (!lineNeedsRebuilding()) {
    // The line is written as it stands, so its blanks are dropped in place.
    if (run.outputSuppression != 0) return;
    const size_t size = std::strlen(start);
    if (size > 0) {
      const size_t end = endWithoutTrailingBlanks(start, size);
      start[end] = start[size - 1];
      start[end + 1] = '\0';
    }
    if (putStringOut(start, OUT) == EOF) reportFatal("File write error");
    return;
  }
  std::string line = postProcessLine(start);
  if (run.outputSuppression != 0) return;
  const size_t end = endWithoutTrailingBlanks(line.data(), line.size());
  line.erase(end, line.size() - 1 - end);
  if (putStringOut(line.c_str(), OUT) == EOF) reportFatal("File write error");
}

}  // namespace quop
