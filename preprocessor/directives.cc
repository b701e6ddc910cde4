/*
 * Takes one directive line from the token after the "#" to the state in which the next line
 * starts. handleDirective scans the first token into workBuffer, turns it into a Directive and,
 * unless a skipped group disposes of it, passes it to processDirective, whose LineEnd answer tells
 * finishLine what is left to read. finishDirective runs on each return path, so the comment and
 * space switches follow the new state. The line bookkeeping rests on run.pendingNewlines: a
 * directive line adds one, and a handler that has already put the output in step sets it to -1 so
 * that the sum is 0.
 */
#include "preprocessor/directives.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "preprocessor/allocation.h"
#include "preprocessor/conditionals.h"
#include "preprocessor/diagnostics.h"
#include "preprocessor/include_files.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/line_output.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/number_value.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/pragmas.h"
#include "preprocessor/run_state.h"
#include "preprocessor/token_scanner.h"

namespace quop {

namespace {

enum class Directive { If, Ifdef, Ifndef, Elif, Else, Endif, Define, Undef, Line, Include, Error, Pragma, Other };

// The comparison keeps case and needs the whole name, so "Define" and "asm" both give Other, which
// processDirective passes to handleUnknownDirective.
Directive recognise(const char* name) {
  struct Named {
    const char* name;
    Directive directive;
  };
  static const Named kDirectives[] = {
      {"if", Directive::If},         {"ifdef", Directive::Ifdef},     {"ifndef", Directive::Ifndef},
      {"elif", Directive::Elif},     {"else", Directive::Else},       {"endif", Directive::Endif},
      {"define", Directive::Define}, {"undef", Directive::Undef},     {"line", Directive::Line},
      {"include", Directive::Include}, {"error", Directive::Error}, {"pragma", Directive::Pragma},
  };
  for (const Named& d : kDirectives) {
    if (std::strcmp(d.name, name) == 0) return d.directive;
  }
  return Directive::Other;
}

bool isOpening(Directive d) { return d == Directive::If || d == Directive::Ifdef || d == Directive::Ifndef; }

// Call it for the three opening directives only, since whatever is neither Ifdef nor Ifndef maps
// to If.
ConditionKind conditionKindOf(Directive d) {
  return d == Directive::Ifdef ? ConditionKind::Ifdef : d == Directive::Ifndef ? ConditionKind::Ifndef : ConditionKind::If;
}

// What is left of the line after a directive's work.
enum class LineEnd {
  Skip,         // the rest of the line is skipped unread
  Consumed,     // the directive has read its line already
  CheckExcess,  // only blanks may be left; a token there is reported
};

// The rest of the line from the current read position, without its newline, which stays unread.
std::string restOfLine() {
  std::string rest;
  for (int c = get_ch(); c != '\n' && c != '\0'; c = get_ch()) rest += static_cast<char>(c);
  unget_ch();
  return rest;
}

// True when the directive has read its line to the end already (an error skipped it).
bool lineConsumed() {
  const InputFrame* in = run.currentInput;
  // Only a file frame can show that the line is used up; while pushed-back or macro text is on top
  // there may still be tokens to check.
  return in == nullptr || (isFileFrame(in) && *in->bptr == '\0');
}

void checkExcessTokens() {
  if (lineConsumed()) return;
  int c = skipBlanks();
  if (c == '\n' || c == '\0') return;
  unget_ch();
  // This mode accepts trailing text without a message, so the text is not even collected.
  if (options.mode == kModeOldPrep) return;
  const std::string rest = restOfLine();
  if (options.standard) {
    reportError("Excessive token sequence \"%s\"", rest.c_str());
  } else if (warnClass(kWarnMost)) {
    reportWarning("Excessive token sequence \"%s\"", rest.c_str());
  }
}

void finishLine(LineEnd end) {
  if (end == LineEnd::CheckExcess) checkExcessTokens();
  // After Consumed the input must be left alone: an #include may have put the new file's frame on
  // top, and skipping here would act on that file instead of the directive line.
  if (end != LineEnd::Consumed) skipLine();
}

void finishDirective() {
  run.inDirective = 0;
  // Recomputed after the directive because an #if, #else or #endif may just have changed
  // run.compiling; comments and spaces are kept only in compiled text.
  run.keepCommentsNow = options.keepCommentsOption && run.compiling && run.outputSuppression == 0;
  run.keepSpacesNow = options.keepSpacesOption && run.compiling;
  if (!run.lineOutOfSync) ++run.pendingNewlines;
}

void reportIllegalDirective() {
  // The "%.0ld" swallows the integer argument, so that the last "%s" receives the second text,
  // which is empty except in a skipped block.
  const char* format = "Illegal #directive \"%s%.0ld%s\"";
  if (run.compiling && !options.assemblerSource) {
    reportError(format, workBuffer);
  } else if (run.compiling) {
    if (warnClass(kWarnMost)) reportWarning(format, workBuffer);
  } else if (warnClass(kWarnQuiet)) {
    reportWarning(format, workBuffer, 0, " (in skipped block)");
  }
}

// #error: the directive line as read is the message.
void reportErrorDirective() {
  // A text frame may lie on top of the input, so the line is taken from the nearest file frame,
  // whose buffer still holds it from its start, "#error" included.
  const InputFrame* file = nearestFileFrame(run.currentInput);
  std::string text = file != nullptr ? file->buffer : "";
  const size_t start = text.find_first_not_of(" \t");
  text.erase(0, start == std::string::npos ? text.size() : start);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  // The text goes in as an argument and not as the format, so a "%" in the user's message is
  // printed as it stands.
  reportError("%s", text.c_str());
}

// #line: the given number becomes the line of the next line read.
void applyLineDirective() {
  const long line = parseLineDirective();
  // Covers the -1 of a failed parse and also a 0, which the modes that are not Standard let
  // through; the line counter then stays as it was.
  if (line < 1) return;
  run.sourceLine = static_cast<int32_t>(line);
  emitLineDirective(nullptr, 0);
  run.sourceLine = static_cast<int32_t>(line - 1);
  run.pendingNewlines = -1;
}

// A directive in a group that is not compiled: sections are counted, #elif, #else and #endif
// are processed, everything else is skipped.
bool handleInSkippedGroup(Directive directive) {
  // True means the line is dealt with, false sends it on to processDirective. Nested openings must
  // be counted, or their #endif would be taken for the end of the enclosing section.
  if (isOpening(directive)) {
    countSkippedSection();
    return true;
  }
  if (directive == Directive::Else || directive == Directive::Endif) return false;
  if (directive == Directive::Elif && options.standard) return false;
  // An #elif arrives here only outside the Standard modes, where it is treated like an unknown
  // name.
  if ((directive == Directive::Other || directive == Directive::Elif) && warnClass(kWarnQuiet)) handleUnknownDirective();
  return true;
}

LineEnd processDirective(Directive directive, const char* name, IncludedFileList& list) {
  // Cleared so that a -1 left by an earlier macro call is not taken for a failed expansion in
  // parseLineDirective.
  run.macroCallLine = 0;
  switch (directive) {
    case Directive::If:
    case Directive::Ifdef:
    case Directive::Ifndef: {
      const bool ok = openConditionalSection(conditionKindOf(directive), name);
      // Only an #ifdef or #ifndef that succeeded has its tail checked; for #if, and after a
      // failure, what remains is dropped without a further message.
      return ok && directive != Directive::If ? LineEnd::CheckExcess : LineEnd::Skip;
    }
    case Directive::Elif:
      if (!options.standard) break;
      handleElif(name);
      return LineEnd::Skip;
    case Directive::Else:
      return handleElse() ? LineEnd::CheckExcess : LineEnd::Skip;
    case Directive::Endif:
      return handleEndif() ? LineEnd::CheckExcess : LineEnd::Skip;
    case Directive::Define:
      handleDefine(false, 0);
      return LineEnd::Skip;
    case Directive::Undef:
      handleUndef();
      return LineEnd::CheckExcess;
    case Directive::Line:
      applyLineDirective();
      return LineEnd::Skip;
    case Directive::Include: {
      const InputFrame* before = run.currentInput;
      run.inInclude = 1;
      handleInclude(false, list);
      run.inInclude = 0;
      // A changed top frame shows that a file was opened. If none was, the line counts as an empty
      // one and the following lines keep their place.
      if (run.currentInput != before) run.pendingNewlines = -1;
      return LineEnd::Consumed;
    }
    case Directive::Error:
      if (!options.standard) break;
      reportErrorDirective();
      return LineEnd::Skip;
    case Directive::Pragma:
      if (!options.standard) break;
      handlePragma();
      run.pendingNewlines = -1;
      return LineEnd::Consumed;
    case Directive::Other:
      break;
  }
  handleUnknownDirective();
  return LineEnd::Skip;
}

}  // namespace

long parseLineDirective() {
  int c = skipBlanks();
  if (c == '\n' || c == '\0') {
    if (c == '\n') unget_ch();
    reportError("No argument");
    return -1;
  }
  int type;
  if (options.standard) {
    // The Standard modes expand macros in the operands, while the others scan the raw tokens.
    // Either way the token text ends up in workBuffer, where the checks and messages below look
    // for it.
    type = readExpandedToken(c, true);
    if (run.macroCallLine == -1) return -1;
    if (type == kTokenNone) {
      reportError("No line number");
      return -1;
    }
  } else {
    char* out = workBuffer;
    type = scan_token(c, &out, workBuffer + kWorkBufferSize - 1);
  }
  if (type != kTokenNumber) {
    reportError("Not a line number \"%s\"", workBuffer);
    return -1;
  }
  const std::string number = workBuffer;
  // A number token such as "0x10" fails this test. The Standard modes reject it; the others at
  // most warn and still have it evaluated.
  if (number.find_first_not_of("0123456789") != std::string::npos) {
    const char* format = "Line number \"%s\" isn't a decimal digits sequence";
    if (options.standard) {
      reportError(format, number.c_str());
      return -1;
    }
    if (warnClass(kWarnMost)) reportWarning(format, number.c_str());
  }
  const NumberValue value = eval_num(number.c_str());
  if (value.sign == -1) return -1;
  // Numbers are read in 64 bits, the line counter has 32 (the Standard modes check the range below).
  if (!options.standard && value.value > INT32_MAX) {
    reportError("Line number \"%s\" is out of range of [1,%ld]", number.c_str(), INT32_MAX - 1);
    return -1;
  }
  const long limit = options.translationLimits.lineNumber;
  if (options.standard && (value.value > limit || value.value <= 0)) {
    const char* format = "Line number \"%s\" is out of range of [1,%ld]";
    // A number above the limit but below 2147483647 is only warned about and then used. With a
    // limit of 32767, 40000 is accepted, while 0 and 2147483647 are errors.
    if (value.value > 0 && value.value < 2147483647) {
      if (warnClass(kWarnMost)) reportWarning(format, number.c_str(), limit);
    } else {
      reportError(format, number.c_str(), limit);
      return -1;
    }
  }
  c = skipBlanks();
  if (c == '\n' || c == '\0') {
    if (c == '\n') unget_ch();
    return value.value;
  }
  if (options.standard) {
    type = readExpandedToken(c, true);
    // A macro that expands to nothing leaves the number alone on the line, which is valid.
    if (type == kTokenNone) return value.value;
  } else {
    char* out = workBuffer;
    type = scan_token(c, &out, workBuffer + kWorkBufferSize - 1);
  }
  if (type != kTokenString) {
    reportError("Not a file name \"%s\"", workBuffer);
    return -1;
  }
  const std::string quoted = workBuffer;
  const int next = skipBlanks();
  if (next != '\n' && next != '\0') {
    unget_ch();
    // In the Standard modes trailing tokens void the whole directive, and returning here leaves
    // the file name unchanged too. The other modes keep both operands, with a warning at most.
    if (options.standard) {
      const std::string rest = restOfLine();
      reportError("Excessive token sequence \"%s\"", rest.c_str());
      return -1;
    }
    if (options.mode == kModeKR && warnClass(kWarnMost)) {
      const std::string rest = restOfLine();
      reportWarning("Excessive token sequence \"%s\"", rest.c_str());
    }
  } else if (next == '\n') {
    unget_ch();
  }
  if (InputFrame* file = nearestFileFrame(run.currentInput)) {
    std::free(file->lineDirectiveName);
    // The frame owns this name, hence the free before it is replaced. The quotes are cut off:
    // "a.c" with its quotes has 5 characters, and 3 are taken from index 1.
    file->lineDirectiveName = copyStringOrDie(quoted.substr(1, quoted.size() - 2).c_str());
  }
  return value.value;
}

void handleDirective(IncludedFileList& list) {
  run.inDirective = 1;
  if (run.keepCommentsNow) {
    // While comments are kept the newline goes out at once, and the decrement offsets the
    // increment in finishDirective so that the line is not counted twice.
    putCharOut('\n', OUT);
    --run.pendingNewlines;
  }
  const int c = skipBlanks();
  if (c == '\n' || c == '\0') {
    finishDirective();
    return;
  }
  char* out = workBuffer;
  const int type = scan_token(c, &out, workBuffer + kWorkBufferSize - 1);
  const bool asmLine = type == kTokenName && (std::strcmp(workBuffer, "asm") == 0 || std::strcmp(workBuffer, "endasm") == 0);
  // Inside an asm block directives are passed over unread, apart from the two names that can
  // concern the block itself.
  if (run.asmStartLine != 0 && !asmLine) {
    skipLine();
    finishDirective();
    return;
  }
  if (type != kTokenName) {
    if (options.mode == kModeOldPrep && type == kTokenNumber && run.compiling) {
      // This mode takes "# 12" as a #line. The number has already been scanned, so it is pushed
      // back for parseLineDirective to read again.
      pushText(workBuffer, nullptr);
      applyLineDirective();
    } else {
      reportIllegalDirective();
    }
    skipLine();
    finishDirective();
    return;
  }
  // Copied because handlers scan their operands into workBuffer, as parseLineDirective does, while
  // the name is still needed.
  const std::string name = workBuffer;
  const Directive directive = recognise(name.c_str());
  if (!run.compiling && handleInSkippedGroup(directive)) {
    skipLine();
    finishDirective();
    return;
  }
  std::strcpy(workBuffer, name.c_str());
  finishLine(processDirective(directive, name.c_str(), list));
  finishDirective();
}

}  // namespace quop
