// #pragma: the once-only mark, the "QUOP" sub-directives, "setlocale", push and pop of macro
// definitions, and the copying of every other pragma to the output for the parser.
#include "preprocessor/pragmas.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "preprocessor/diagnostics.h"
#include "preprocessor/directives.h"
#include "preprocessor/encoding.h"
#include "preprocessor/include_files.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/line_output.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/run_state.h"
#include "preprocessor/token_scanner.h"

namespace quop {

namespace {

// Longest token buffer, including the byte that nextToken keeps back at the end.
constexpr int kTokenSize = kWorkBufferSize;

// Debug switches by name.
struct DebugSwitch {
  const char* name;
  // A mask within options.debugSwitches, set and cleared independently of the other switches.
  int bit;
};
const DebugSwitch kDebugSwitches[] = {
    {"path", kDebugPath},         {"token", kDebugToken}, {"expand", kDebugExpand},
    {"macro_call", kDebugMacroCall}, {"if", kDebugIf},   {"expression", kDebugExpression},
    {"getc", kDebugGetc},         {"memory", kDebugMemory},
};

// The rest of the line without its newline, which is pushed back.
std::string restOfLine() {
  std::string rest;
  int c;
  for (c = get_ch(); c != '\n' && c != '\0'; c = get_ch()) rest += static_cast<char>(c);
  // Only a newline goes back, so that the caller's own skip to the end of the line still stops on
  // this line; a '\0' is not returned.
  if (c == '\n') unget_ch();
  return rest;
}

// The next token of the line into `token`; kTokenNone at the newline, which is pushed back.
int nextToken(std::string& token) {
  // Overwritten by each call, which is why the token is copied into the caller's string before
  // returning.
  static char buffer[kTokenSize];
  const int c = skipBlanks();
  if (c == '\n' || c == '\0') {
    if (c == '\n') unget_ch();
    token.clear();
    return kTokenNone;
  }
  char* end = buffer;
  const int type = scan_token(c, &end, buffer + kTokenSize - 1);
  token.assign(buffer, end);
  return type;
}

// For formats with at most one string argument; text may be null when the format has no
// conversion.
void warnMost(const char* format, const char* text) {
  if (warnClass(kWarnMost)) reportWarning(format, text);
}

// Writes "#pragma " and the pragma's text after a line directive when one is due.
void copyPragmaLine(const std::string& text) {
  if (run.lineOutOfSync) emitLineDirective(nullptr, 0);
  if (run.outputSuppression != 0) return;
  putStringOut("#pragma ", OUT);
  putStringOut(text.c_str(), OUT);
  putCharOut('\n', OUT);
}

// The text of a string literal token without its quotes (escapes untouched).
std::string literalText(const std::string& token) { return token.substr(1, token.size() - 2); }

// "(" STRING ")" on the rest of the line; the literal's text, or false when the form is wrong.
bool readParenthesizedString(std::string& text) {
  std::string token;
  if (nextToken(token) != kTokenOperator || token != "(") return false;
  if (nextToken(token) != kTokenString) return false;
  text = literalText(token);
  return nextToken(token) == kTokenOperator && token == ")";
}

// The sub-directive after "QUOP"; true when it consumed the rest of the file.
bool handleQuopPragma() {
  std::string sub;
  const int type = nextToken(sub);
  if (type != kTokenName) {
    if (type != kTokenNone) warnMost("Not an identifier \"%s\"", sub.c_str());
    return false;
  }
  if (sub == "put_defines") {
    // checkNoMoreArguments returns true when something is left over, so a line with extra text
    // gets the warning and no action.
    if (!checkNoMoreArguments()) printAllMacros(true, false);
  } else if (sub == "preprocess") {
    if (!checkNoMoreArguments()) putStringOut("#pragma QUOP preprocessed\n", OUT);
  } else if (sub == "preprocessed") {
    if (!checkNoMoreArguments()) {
      // The directive's own line has to be finished first, so that reading back starts on the line
      // after it.
      skipLine();
      readPreprocessedFile();
      return true;
    }
  } else if (sub == "warning") {
    const InputFrame* in = run.currentInput;
    // The message is the whole current input line, including the directive itself, with its
    // trailing newlines removed.
    std::string line = in != nullptr ? in->buffer : "";
    while (!line.empty() && line.back() == '\n') line.pop_back();
    if (warnClass(kWarnMost)) reportWarning("%s", line.c_str());
  } else if (sub == "push_macro" || sub == "pop_macro") {
    pushOrPopMacro(sub == "push_macro" ? 1 : -1);
  } else if (sub == "debug" || sub == "end_debug") {
    setDebugSwitches(sub == "debug");
  } else {
    warnMost("Unknown argument \"%s\"", sub.c_str());
  }
  return false;
}

}  // namespace

bool checkNoMoreArguments() {
  const int c = skipBlanks();
  if (c == '\n' || c == '\0') {
    if (c == '\n') unget_ch();
    return false;
  }
  unget_ch();
  const std::string rest = restOfLine();
  warnMost("Unknown argument \"%s\"", rest.c_str());
  return true;
}

void handlePragma() {
  run.lineOutOfSync = 1;
  const int c = skipBlanks();
  if (c == '\n' || c == '\0') {
    warnMost("No sub-directive", nullptr);
    return;
  }
  unget_ch();
  // The pragma's text as written, for copying it unchanged.
  const std::string text(run.currentInput->bptr, std::strcspn(run.currentInput->bptr, "\n"));
  std::string name;
  const int type = nextToken(name);
  bool fileConsumed = false;
  if (type != kTokenName) {
    warnMost("Not an identifier \"%s\"", name.c_str());
  } else if (name == "once") {
    if (checkNoMoreArguments()) {
      copyPragmaLine(text);
    } else if (const InputFrame* file = nearestFileFrame(run.currentInput)) {
      registerOnceFile(file->fullPath);
    }
  } else if (name == "QUOP") {
    fileConsumed = handleQuopPragma();
  } else if (name == "setlocale") {
    std::string locale;
    if (!readParenthesizedString(locale)) {
      warnMost("Unknown argument \"%s\"", text.c_str());
    } else if (!checkNoMoreArguments()) {
      setEncoding(locale.c_str(), nullptr, kEncodingByPragma);
      copyPragmaLine(text);
    }
  } else if (name == "push_macro" || name == "pop_macro") {
    pushOrPopMacro(name == "push_macro" ? 1 : -1);
  } else {
    copyPragmaLine(text);
  }
  // After "preprocessed" the file has already been read to its end, so there is no rest of this
  // line to skip.
  if (fileConsumed) return;
  // Consumes the newline as well, whatever the branches above left unread or pushed back.
  for (int rest = get_ch(); rest != '\n' && rest != '\0'; rest = get_ch()) {
  }
}

// Definitions of one name sit next to each other in the list, the current one in front with count
// 0 and saved ones behind it with their depth. Pushing X twice gives counts 0, 1, 2 from front to
// back; a pop then drops the front entry and lowers the others to 0 and 1.
void pushOrPopMacro(int direction) {
  const char* which = direction > 0 ? "push_macro" : "pop_macro";
  std::string name;
  if (!readParenthesizedString(name)) {
    if (warnClass(kWarnMost)) reportWarning("Bad %s syntax", which);
    return;
  }
  if (checkNoMoreArguments()) return;
  int comparison;
  // The slot is the link that points at the definition, so storing into it replaces the front
  // entry without a search for its predecessor. A comparison of 0 means the name was found.
  MacroDefinition** place = findMacroSlot(name.c_str(), &comparison);
  if (comparison != 0) {
    warnMost("\"%s\" has not been defined", name.c_str());
    return;
  }
  MacroDefinition* first = *place;
  // A push counts from the old front entry, leaving out the new copy, which stays the current
  // definition.
  MacroDefinition* from = first;
  if (direction > 0) {
    if (first->pushCount != 0) {
      warnMost("\"%s\" is already pushed", name.c_str());
      return;
    }
    MacroDefinition* copy = duplicateMacro(first);
    copy->next = first;
    *place = copy;
    // The front entry for this name has changed, so the index is refreshed; the pop branch does
    // the same.
    reindexMacro(name.c_str());
  } else if (first->pushCount == 0) {
    // A front count of 0 means a current definition covers the saved one and must be removed. With
    // a non-zero count nothing is unlinked, and the decrement below alone makes the saved
    // definition current again.
    MacroDefinition* saved = first->next;
    if (saved == nullptr || std::strcmp(saved->name, first->name) != 0) {
      warnMost("\"%s\" has not been pushed", name.c_str());
      return;
    }
    *place = saved;
    reindexMacro(name.c_str());
    // Freed only after the slot points at the saved definition and the index is refreshed.
    std::free(first);
    from = saved;
  }
  for (MacroDefinition* def = from; def != nullptr && std::strcmp(def->name, name.c_str()) == 0; def = def->next) {
    def->pushCount = static_cast<uint8_t>(def->pushCount + direction);
  }
}

// Names are applied one by one as they are read, so an unknown name stops the scan but leaves the
// switches before it changed.
void setDebugSwitches(bool set) {
  std::string token;
  int type = nextToken(token);
  if (type == kTokenNone) {
    if (set) {
      warnMost("No argument", nullptr);
    } else {
      options.debugSwitches = 0;
    }
    return;
  }
  // Remembers the last name applied, for the warning and the undo after the loop; 0 makes that
  // undo do nothing when no name was read.
  int lastBit = 0;
  const char* lastName = "";
  for (; type == kTokenName; type = nextToken(token)) {
    const DebugSwitch* found = nullptr;
    for (const DebugSwitch& s : kDebugSwitches) {
      if (token == s.name) found = &s;
    }
    if (found == nullptr) {
      warnMost("Unknown argument \"%s\"", token.c_str());
      return;
    }
    lastBit = found->bit;
    lastName = found->name;
    if (!set) {
      options.debugSwitches &= ~found->bit;
      continue;
    }
    options.debugSwitches |= found->bit;
    // Turning on "path" also prints the include directories to the debug stream at once.
    if (found->bit == kDebugPath) printIncludeDirectories(DBG);
    if (found->bit == kDebugMacroCall) options.keepSpacesOption = 1;
  }
  // The loop ends at the end of the line or at a token that is not a name; only the latter leaves
  // a token to complain about.
  const bool tokenLeft = type != kTokenNone;
  const bool macroCallOutsideStandard = set && lastBit == kDebugMacroCall && !isStandardMode();
  if (!tokenLeft && !macroCallOutsideStandard) return;
  if (tokenLeft) {
    warnMost("Not an identifier \"%s\"", token.c_str());
  } else {
    warnMost("Unknown argument \"%s\"", lastName);
  }
  // Takes back only the last switch named on the line; when clearing, there is nothing to take
  // back.
  if (set) options.debugSwitches &= ~lastBit;
  // Reads and drops what is left, with the newline pushed back for the caller.
  restOfLine();
}

}  // namespace quop
