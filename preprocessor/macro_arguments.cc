// Reading a macro call's arguments: white space between tokens, the look for the "(" of a
// call, and the collection of the arguments with their count checks.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "preprocessor/diagnostics.h"
#include "preprocessor/encoding.h"
#include "preprocessor/expander_internals.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/macro_call_trace.h"
#include "preprocessor/macro_expander.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/run_state.h"
#include "preprocessor/token_scanner.h"

namespace quop {

namespace {

// Whether reading past blanks stops where the input frame changes.
bool stopsAtFrameChange() {
  if (isPostStdMode()) return true;
  if (isStandardMode()) return run.macroCallLine == 0 || run.macroCallLine == -1;
  return false;
}

// A post-Standard file frame hands out a space between two tokens without moving; it is not
// in the buffer, so it cannot be stepped back over.
bool nextIsInsertedSeparator() {
  return isPostStdMode() && isFileFrame(run.currentInput) && run.separatorState == kSeparatorInsert;
}

bool isVariadic(const MacroDefinition* def) {
  return def->parameterCount >= 0 && (def->parameterCount & kVariadicBit) != 0;
}

// Reads the rest of an annotation marker whose first byte has been read.
void readAnnotationRest(std::string& into) {
  const int sub = get_ch();
  into += static_cast<char>(sub);
  for (int i = 2; i < annotationSize(sub); ++i) into += static_cast<char>(get_ch());
}

void removeTrailingBlank(std::string& value) {
  if (!value.empty() && (value.back() == ' ' || static_cast<unsigned char>(value.back()) == kMarkComment)) {
    value.pop_back();
  }
}

// What tracing records of one argument while it is collected.
struct ArgumentTrace {
  const MacroDefinition* def;
  bool started = false;
  PhysicalPosition start;  // of its first token, when read from a file
  PhysicalPosition end;    // after its last token, when read from a file
  std::vector<std::pair<int, int>> openNames;  // function-like names read in it: number and depth
};

// Reads one argument whose first character is `c`. Returns the delimiter that ended it ("," or
// ")"), 0 at the end of the input or when tracing fails, or -1 when the call is unterminated.
// `trace` is null unless calls are traced.
int readOneArgument(int c, bool variable, std::string& value, std::string& callText, ArgumentTrace* trace) {
  int depth = 0;
  for (;;) {
    if (c == 0) return 0;
    if (c == '\n' || c == kMarkRescanEnd) {
      if (c == '\n' || isStandardMode()) unget_ch();
      return -1;
    }
    const bool fromFile = isFileFrame(run.currentInput);
    const long line = run.sourceLine;
    const long startColumn = fromFile ? static_cast<long>(run.currentInput->bptr - run.currentInput->buffer) - 1 : 0;
    const size_t tokenStart = value.size();
    std::string token;
    const int type = scanTokenInto(c, token);
    callText += token;
    const PhysicalPosition tokenEnd =
        fromFile ? physicalPosition(line, static_cast<long>(run.currentInput->bptr - run.currentInput->buffer))
                 : PhysicalPosition{};
    const unsigned char first = static_cast<unsigned char>(token[0]);
    if (isStandardMode() && type == kTokenName && fromFile && first != kMarkSource && first != kMarkNoExpand) {
      value += static_cast<char>(kMarkSource);
      if (trace != nullptr) {
        const int number = registerArgumentName(physicalPosition(line, startColumn), tokenEnd, trace->def->name);
        if (number == 0) return 0;
        value += twoByteNumber(number);
        const MacroDefinition* named = lookupMacro(token.c_str());
        if (named != nullptr && isFunctionLike(named)) trace->openNames.emplace_back(number, depth);
      }
    }
    value += token;
    if (type == kTokenOperator) {
      int delimiter = 0;
      if (operatorCode == kOpLParen) {
        ++depth;
      } else if (operatorCode == kOpRParen) {
        if (depth == 0) delimiter = ')';
        --depth;
        if (trace != nullptr && !trace->openNames.empty() && trace->openNames.back().second == depth) {
          extendArgumentName(trace->openNames.back().first, tokenEnd);
          trace->openNames.pop_back();
        }
      } else if (token == "," && depth == 0 && !variable) {
        delimiter = ',';
      }
      if (delimiter != 0) {
        value.erase(tokenStart);
        removeTrailingBlank(value);
        return delimiter;
      }
    }
    if (trace != nullptr) {
      if (!trace->started && fromFile) trace->start = physicalPosition(line, startColumn);
      trace->started = true;
      trace->end = tokenEnd;
    }
    BlankRun blanks;
    c = squeezeBlanks(blanks);
    value += blanks.markers;
    if (blanks.space) {
      value += ' ';
      callText += ' ';
    } else if (blanks.separator) {
      value += static_cast<char>(kMarkComment);
    }
  }
}

void reportUnterminated(const CallArguments& args) { reportError("Unterminated macro call \"%s\"", args.callText.c_str()); }

std::string emptyArgument() { return isStandardMode() ? std::string(1, static_cast<char>(kMarkRescanEnd)) : std::string(); }

// Checks the number of arguments found against the definition and supplies or drops arguments.
void checkArgumentCount(const MacroDefinition* def, CallArguments& args) {
  const int expected = expectedArgumentCount(def);
  int found = static_cast<int>(args.values.size());
  if (found == 0 && expected == 1) {
    if (warnClass(kWarnPortability)) reportWarning("Empty argument in macro call \"%s\"", args.callText.c_str());
  } else if (found != expected) {
    const bool onlyVariableMissing = options.standard && isVariadic(def) && found == expected - 1;
    const char* format = "%s than necessary %ld argument(s) in macro call \"%s\"";
    const char* which = found < expected ? "Less" : "More";
    noteMacroForMessage(def);
    if (options.mode == kModeOldPrep || onlyVariableMissing) {
      if (warnClass(kWarnMost)) reportWarning(format, which, expected, args.callText.c_str());
    } else {
      reportError(format, which, expected, args.callText.c_str());
    }
  }
  args.values.resize(static_cast<size_t>(expected), emptyArgument());
}

void dumpArguments(const CallArguments& args) {
  if (!debugOn(kDebugExpand)) return;
  printOut(DBG, "dump of %d actual arguments %s\n", static_cast<int>(args.values.size()), "collect_args exit");
  for (size_t i = 0; i < args.values.size(); ++i) {
    char title[32];
    std::snprintf(title, sizeof title, "arg[%d]", static_cast<int>(i));
    dumpString(title, args.values[i].c_str());
  }
}

// Sets inMacroArguments for the time of a collection in Standard mode.
class ArgumentsBeingRead {
 public:
  ArgumentsBeingRead() : saved_(run.inMacroArguments) {
    if (isStandardMode()) run.inMacroArguments = 1;
  }
  ~ArgumentsBeingRead() { run.inMacroArguments = saved_; }
  ArgumentsBeingRead(const ArgumentsBeingRead&) = delete;
  ArgumentsBeingRead& operator=(const ArgumentsBeingRead&) = delete;

 private:
  int saved_;
};

}  // namespace

int squeezeBlanks(BlankRun& blanks) {
  const bool startedInFile = isFileFrame(run.currentInput);
  for (;;) {
    InputFrame* frame = run.currentInput;
    const int32_t line = run.sourceLine;
    const bool inserted = nextIsInsertedSeparator();
    const int c = get_ch();
    if (run.currentInput != frame) {
      blanks.earlier += blanks.current;
      blanks.current.clear();
      if (run.currentInput == nullptr) return 0;
      if (stopsAtFrameChange()) {
        unget_ch();
        return isPostStdMode() && !startedInFile ? kMarkRescanEnd : 0;
      }
    } else if (run.sourceLine != line) {
      // The line left behind is gone from the buffer; its newline is put back as a blank.
      for (char& ch : blanks.current) {
        if (ch == '\n') ch = ' ';
      }
      blanks.earlier += blanks.current;
      blanks.current.clear();
    }
    if (inserted) {
      blanks.earlier += blanks.current;
      blanks.current.clear();
      blanks.earlier += ' ';
      blanks.space = true;
      continue;
    }
    blanks.current += static_cast<char>(c);
    if (c == '\n') {
      if (run.inDirective) return c;
      run.lineOutOfSync = 1;
      blanks.space = true;
      continue;
    }
    if (c == kMarkAnnotation && expander.annotating) {
      std::string marker(1, static_cast<char>(c));
      readAnnotationRest(marker);
      blanks.current += marker.substr(1);
      blanks.markers += marker;
      continue;
    }
    if (c == kMarkComment && (charClass(c) & kClassHorizSpace)) {
      blanks.separator = true;
      continue;
    }
    if (c != 0 && (charClass(c) & (kClassHorizSpace | kClassSpace))) {
      blanks.space = true;
      continue;
    }
    return c;
  }
}

bool lookPastForParen(const char* warnName) {
  BlankRun blanks;
  const int c = squeezeBlanks(blanks);
  if (c == '(') {
    unget_ch();
    return true;
  }
  if (c == 0 && run.currentInput == nullptr) {
    pushText("\n", nullptr);
  } else {
    // A search that stopped at a frame change has already stepped back; `current` is empty.
    for (size_t i = 0; i < blanks.current.size(); ++i) unget_ch();
    insertIntoInput(blanks.earlier);
  }
  if (warnName != nullptr && warnClass(kWarnQuiet)) reportWarning("Macro \"%s\" needs arguments", warnName);
  return false;
}

int collect_args(MacroDefinition* def, CallArguments& args, int callNumber) {
  if (debugOn(kDebugExpand)) dumpPendingInput("collect_args entry");
  const bool traced = expander.annotating && callNumber != 0;
  // Wraps an argument in its markers (tracing) and ends it (Standard mode).
  auto finishArgument = [&](std::string value, const ArgumentTrace* trace) {
    const int index = static_cast<int>(args.values.size());
    if (traced) {
      if (options.verbose && !value.empty()) checkAnnotationBalance(&value[0], &value[0] + value.size(), true, false);
      value = argumentStartMarker(callNumber, index) + value + argumentEndMarker(callNumber, index);
      if (trace != nullptr && trace->start.known() && trace->end.known()) {
        recordArgumentRange(callNumber, index, trace->start, trace->end);
      }
    }
    if (isStandardMode()) value += static_cast<char>(kMarkRescanEnd);
    args.values.push_back(value);
  };
  ArgumentsBeingRead reading;
  const int expected = expectedArgumentCount(def);
  args.callText = def->name;
  args.callText += '(';
  for (;;) {
    BlankRun blanks;
    const int c = squeezeBlanks(blanks);
    if (c == 0) return kBadArgumentList;
    if (c == '\n' || c == kMarkRescanEnd) {
      if (c == '\n') unget_ch();
      noteMacroForMessage(def);
      reportUnterminated(args);
      return kBadArgumentList;
    }
    if (c == ')' && args.values.empty()) {
      args.callText += ')';
      break;
    }
    const int index = static_cast<int>(args.values.size());
    const bool variable = options.standard && isVariadic(def) && index == expected - 1;
    if (c == ',' || c == ')') {
      if (warnClass(kWarnPortability)) reportWarning("Empty argument in macro call \"%s\"", args.callText.c_str());
      if (!variable) {
        finishArgument(blanks.markers, nullptr);
        args.callText += static_cast<char>(c);
        if (c == ')') break;
        continue;
      }
    }
    std::string value = blanks.markers;
    ArgumentTrace trace{def, false, {}, {}, {}};
    const int delimiter = readOneArgument(c, variable, value, args.callText, traced ? &trace : nullptr);
    if (delimiter == 0) return kBadArgumentList;
    if (delimiter == -1) {
      noteMacroForMessage(def);
      reportUnterminated(args);
      return kBadArgumentList;
    }
    finishArgument(value, &trace);
    if (args.callText.size() > kCallTextSize) reportFatal("Buffer overflow scanning token \"%s\"", args.callText.c_str());
    if (delimiter == ')') break;
  }
  args.found = static_cast<int>(args.values.size());
  size_t total = 0;
  for (const std::string& value : args.values) total += value.size() + 1;
  if (total > kArgumentAreaSize) reportFatal("Buffer overflow scanning token \"%s\"", args.callText.c_str());
  checkArgumentCount(def, args);
  if (traced) recordArgumentCount(callNumber, static_cast<int>(args.values.size()));
  dumpArguments(args);
  return args.found;
}

}  // namespace quop
