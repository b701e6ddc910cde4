#include "preprocessor/line_output.h"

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

// Rebuilds a finished line token by token: digraphs become the operators they stand for
// (Standard mode) and multibyte characters in literals are escaped where the encoding needs it.
std::string postProcessLine(const char* line) {
  const bool replaceDigraphs = isStandardMode() && options.digraphs;
  if (!replaceDigraphs && !escapeOnOutput) return line;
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
  std::string line = postProcessLine(start);
  if (run.outputSuppression != 0) return;
  size_t end = line.size() - 1;
  while (end > 0 && (charClass(static_cast<unsigned char>(line[end - 1])) & (kClassSpace | kClassHorizSpace))) --end;
  line.erase(end, line.size() - 1 - end);
  if (putStringOut(line.c_str(), OUT) == EOF) reportFatal("File write error");
}

}  // namespace quop
