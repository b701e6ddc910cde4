// #define and #undef: the parameter list, the replacement list in stored form, and the rules
// for redefining and removing macros.
#include <cstring>
#include <string>
#include <vector>

#include "preprocessor/diagnostics.h"
#include "preprocessor/encoding.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/run_state.h"
#include "preprocessor/spliced_lines.h"
#include "preprocessor/token_scanner.h"

namespace quop {

namespace {

// Differs from every successful result of parseParameterList, which is kMacroObject or a count of
// zero or more.
constexpr int kParseFailed = -1000;

// The parameters of the #define being read.
struct ParameterTable {
  // In the order of declaration, with a variadic parameter last as "...". A name's position plus
  // one is the number that stands for it in the stored replacement list.
  std::vector<std::string> names;
  bool variadic = false;
  std::string joined;  // names joined by ","
  // Numbers start at 1, so 0 can mean "not a parameter". A zero byte would also end the stored
  // text, which is handled as a C string.
  int indexOf(const std::string& name) const {
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return static_cast<int>(i) + 1;
    }
    return 0;
  }
};
// Filled by parseParameterList and then read by parseReplacementList and handleDefine, so it
// describes one definition at a time and must not be refilled between those steps.
ParameterTable parameters;

bool variadicSyntax() { return options.standard && (options.stdcValue || options.cplusValue); }

// Scans one token into a local buffer.
int scanOne(int c, std::string& text) {
  // The work buffer is shared, so the token is copied out before another scan can overwrite it.
  char* out = workBuffer;
  int type = scan_token(c, &out, workBuffer + kWorkBufferSize - 1);
  text.assign(workBuffer, out);
  return type;
}

// Pushes back a newline just read so that the directive sees the end of its line.
void keepNewline(int c) {
  if (c == '\n') unget_ch();
}

// Reads the parameter list after the macro name. Returns -770 for an object-like macro, the
// count (with kVariadicBit), or kParseFailed after an error.
int parseParameterList() {
  // Cleared before anything is read, so an object-like macro doesn't inherit the names of the
  // definition before it.
  parameters = ParameterTable{};
  int c = get_ch();
  if (c != '(') {
    // This character belongs to the replacement list. parseReplacementList reads it again and can
    // warn when it isn't a blank.
    unget_ch();
    return kMacroObject;
  }
  c = skipBlanks();
  // "()" gives a function-like macro with count 0, which is distinct from kMacroObject.
  if (c == ')') return 0;
  for (;;) {
    if (c == '\n' || c == '\0') {
      keepNewline(c);
      reportError("Missing \",\" or \")\" in parameter list \"(%s\"", parameters.joined.c_str());
      return kParseFailed;
    }
    // Each round starts with `c` at the first nonblank character of a parameter, so "(,a)" and
    // "(a,)" both end here.
    if (c == ',' || c == ')') {
      reportError("Empty parameter");
      return kParseFailed;
    }
    std::string token;
    int type = scanOne(c, token);
    if (variadicSyntax() && type == kTokenOperator && operatorCode == kOpEllipsis) {
      c = skipBlanks();
      if (c != ')') {
        keepNewline(c);
        reportError("\"...\" isn't the last parameter");
        return kParseFailed;
      }
      if (!parameters.joined.empty()) parameters.joined += ',';
      parameters.joined += "...";
      // The "..." takes a number like a named parameter: "(a,...)" leaves two names, joined as
      // "a,...", and returns 2 with kVariadicBit set.
      parameters.names.push_back("...");
      parameters.variadic = true;
      break;
    }
    if (type != kTokenName || (options.standard && token == "__VA_ARGS__")) {
      reportError("Illegal parameter \"%s\"", token.c_str());
      return kParseFailed;
    }
    if (parameters.indexOf(token) != 0) {
      reportError("Duplicate parameter name \"%s\"", token.c_str());
      return kParseFailed;
    }
    // Tested before the name is added, so a list of exactly kMaxParameters names is accepted. The
    // null argument feeds "%.0s", which prints nothing.
    if (static_cast<int>(parameters.names.size()) == kMaxParameters) {
      reportError("More than %.0s%ld parameters", nullptr, kMaxParameters);
      return kParseFailed;
    }
    if (!parameters.joined.empty()) parameters.joined += ',';
    parameters.joined += token;
    parameters.names.push_back(token);
    c = skipBlanks();
    if (c == ',') {
      c = skipBlanks();
      continue;
    }
    if (c == ')') break;
    keepNewline(c);
    reportError("Missing \",\" or \")\" in parameter list \"(%s\"", parameters.joined.c_str());
    return kParseFailed;
  }
  const int count = static_cast<int>(parameters.names.size());
  if (warnClass(kWarnLimits) && count > options.translationLimits.macroParameters) {
    reportWarning("More than %.0s%ld parameters", nullptr, options.translationLimits.macroParameters);
  }
  return count | (parameters.variadic ? kVariadicBit : 0);
}

// The parameter number of an identifier in the replacement list, or 0.
int parameterNumber(const std::string& name, int parameterCount) {
  // Kinds without a parameter list are negative; every identifier in their replacement list is
  // ordinary text.
  if (parameterCount < 0) return 0;
  // The variadic parameter is the last one, so the size of the list is its number: 2 for
  // "(a,...)".
  if (options.standard && parameters.variadic && name == "__VA_ARGS__") {
    return static_cast<int>(parameters.names.size());
  }
  if (parameters.variadic && name == "...") return 0;
  return parameters.indexOf(name);
}

// What the scan remembers of the last two tokens, enough to check the operands of "##" and to
// notice "#" next to it.
enum class LastToken { None, Concat, StringizedParameter, Other };

// Reads the replacement list to the end of the line into its stored form. False after an error.
bool parseReplacementList(const std::string& macroName, int parameterCount, std::string& stored) {
  int c = get_ch();
  if (isStandardMode() && parameterCount == kMacroObject && c != '\0' &&
      !(charClass(c) & (kClassSpace | kClassHorizSpace)) && warnClass(kWarnMost)) {
    reportWarning("No space between macro name \"%s\" and repl-text", macroName.c_str());
  }
  if (charClass(c) & kClassHorizSpace) c = skipBlanks();
  LastToken last = LastToken::None;
  LastToken beforeLast = LastToken::None;
  bool severalConcats = false;
  const bool functionLike = parameterCount >= 0;
  while (c != '\n' && c != '\0') {
    std::string token;
    int type = scanOne(c, token);
    LastToken now = LastToken::Other;
    if (options.standard && type == kTokenOperator && operatorCode == kOpConcat) {
      if (last == LastToken::None) {
        reportError("No token before ##");
        return false;
      }
      if (last == LastToken::Concat) {
        reportError("## after ##");
        return false;
      }
      // In "a ## b ## c" the second operator finds `b` in `last` and the first operator in
      // `beforeLast`. The warning waits until the whole list has been accepted.
      if (beforeLast == LastToken::Concat) severalConcats = true;
      if (last == LastToken::StringizedParameter && warnClass(kWarnLimits)) {
        reportWarning("Macro with mixing of ## and # operators isn't portable");
      }
      // Blanks around the operator stay in the stored text; concatenateTokens drops them when the
      // macro is called.
      stored += static_cast<char>(kMarkConcat);
      now = LastToken::Concat;
    } else if (options.standard && type == kTokenOperator && operatorCode == kOpStringize && functionLike) {
      if (last == LastToken::Concat && warnClass(kWarnLimits)) {
        reportWarning("Macro with mixing of ## and # operators isn't portable");
      }
      // In an object-like macro "#" doesn't get here and is stored as an ordinary token. For "# x"
      // the stored form is this mark, one space, the parameter mark and the number;
      // readStringizedParameter skips that single space.
      stored += static_cast<char>(kMarkStringize);
      int next = get_ch();
      if (charClass(next) & kClassHorizSpace) {
        stored += ' ';
        next = skipBlanks();
      }
      std::string operand;
      // A line end isn't scanned as an operand, so that keepNewline can still push it back before
      // the error.
      int operandType = (next == '\n' || next == '\0') ? kTokenNone : scanOne(next, operand);
      int number = operandType == kTokenName ? parameterNumber(operand, parameterCount) : 0;
      if (number == 0) {
        keepNewline(next);
        reportError("Not a formal parameter \"%s\"", operand.c_str());
        return false;
      }
      stored += static_cast<char>(kMarkParameter);
      stored += static_cast<char>(number);
      now = LastToken::StringizedParameter;
    } else if (type == kTokenName) {
      int number = parameterNumber(token, parameterCount);
      if (number != 0) {
        stored += static_cast<char>(kMarkParameter);
        stored += static_cast<char>(number);
      } else {
        // parameterNumber has already resolved the name for a variadic macro, so it gets here only
        // when the parameter list has no "...".
        if (options.standard && token == "__VA_ARGS__" && (options.stdcValue || options.cplusValue)) {
          reportError("\"%s\" without corresponding \"...\"", token.c_str());
          return false;
        }
        // The macro's own name is marked while the definition is stored. copyExpansion removes the
        // mark again, so it doesn't reach the output.
        if (options.standard && token == macroName) stored += static_cast<char>(kMarkNoExpand);
        stored += token;
      }
    } else if (options.mode == kModeOldPrep && type == kTokenSeparator &&
               static_cast<unsigned char>(token[0]) == kMarkComment) {
      // Nothing is stored for this separator, so the tokens on either side of it touch. Keeping
      // `last` makes it invisible to the operator checks.
      now = last;
    } else if (options.mode == kModeOldPrep && (type == kTokenString || type == kTokenChar) && functionLike) {
      // Parameter names inside literals are replaced in old-preprocessor mode.
      size_t i = 0;
      // Whole identifiers are looked up, not single letters: with parameter `x`, the literal "x of
      // xy" gets a marker for the first word and keeps "xy" as it is.
      while (i < token.size()) {
        if (charClass(static_cast<unsigned char>(token[i])) & kClassLetter) {
          size_t j = i;
          while (j < token.size() && (charClass(static_cast<unsigned char>(token[j])) & (kClassLetter | kClassDigit))) ++j;
          int number = parameterNumber(token.substr(i, j - i), parameterCount);
          if (number != 0) {
            stored += static_cast<char>(kMarkParameter);
            stored += static_cast<char>(number);
          } else {
            stored.append(token, i, j - i);
          }
          i = j;
        } else {
          stored += token[i++];
        }
      }
    } else {
      stored += token;
    }
    beforeLast = last;
    last = now;
    c = get_ch();
    // A run of blanks between tokens becomes one space, and blanks before the line end add none,
    // so definitions that differ only in the amount of spacing compare equal. The old-preprocessor
    // separator is left for the branch above that drops it.
    if (c != '\0' && (charClass(c) & kClassHorizSpace) &&
        !(options.mode == kModeOldPrep && static_cast<unsigned char>(c) == kMarkComment)) {
      c = skipBlanks();
      if (c != '\n' && c != '\0') stored += ' ';
    }
  }
  // The loop has consumed the newline, and the directive still has to see it.
  keepNewline(c);
  while (!stored.empty() && (stored.back() == ' ' || stored.back() == '\t')) stored.pop_back();
  if (options.standard) {
    if (last == LastToken::Concat) {
      reportError("No token after ##");
      return false;
    }
    if (severalConcats && warnClass(kWarnLimits)) reportWarning("Macro with multiple ## operators isn't portable");
    if (parameters.variadic && options.stdcVersion < 199901L && warnClass(kWarnPortability)) {
      reportWarning("Variable argument macro is defined");
    }
  }
  return true;
}

// Reads the kinds that may be redefined as if object-like.
int comparableCount(int parameterCount) {
  // Maps these kinds to kMacroObject so that handleDefine can compare them with the count that a
  // source definition without parameters gives.
  if (parameterCount == kMacroOldPredefined || parameterCount == kMacroPredefined ||
      parameterCount == kMacroStandard) {
    return kMacroObject;
  }
  return parameterCount;
}

}  // namespace

// The pointer refers to the shared table and is valid only until the next parameter list is read.
const char* parameterTableNames() { return parameters.joined.c_str(); }

namespace {

// The column of the read position in the current line of a file, or -1 when the input is not
// a file or no line has been read.
long readColumn() {
  const InputFrame* f = run.currentInput;
  if (!isFileFrame(f) || run.sourceLine <= 0) return -1;
  // The read position is one past the last character read, so this is also the number of
  // characters consumed from the line.
  return static_cast<long>(f->bptr - f->buffer);
}

}  // namespace

MacroDefinition* handleDefine(bool keepExisting, int predefinedKind) {
  int c = skipBlanks();
  if (c == '\n' || c == '\0') {
    keepNewline(c);
    reportError("No identifier");
    return nullptr;
  }
  // Tracing: the definition's source range is written with it.
  const long startColumn = debugOn(kDebugMacroCall) && readColumn() > 0 ? readColumn() - 1 : -1;
  std::string name;
  if (scanOne(c, name) != kTokenName) {
    reportError("Not an identifier \"%s\"", name.c_str());
    return nullptr;
  }
  // The character written right after the name decides between an object-like and a
  // function-like macro, so no post-Standard token separator may stand in for it.
  run.separatorState = kSeparatorNone;
  int cmp;
  MacroDefinition** place = findMacroSlot(name.c_str(), &cmp);
  // Without an exact match, `place` is only where a new entry belongs. Under the Standard, an
  // entry with a nonzero push count doesn't count as a current definition either.
  MacroDefinition* existing = cmp == 0 ? *place : nullptr;
  const bool hasCurrent = existing != nullptr && !(options.standard && existing->pushCount != 0);
  int oldCount = 0;
  bool redefinition = false;
  if (options.standard) {
    if (!hasCurrent) {
      if (name == "defined" || (name == "__VA_ARGS__" && (options.stdcValue || options.cplusValue))) {
        reportError("\"%s\" shouldn't be defined", name.c_str());
        return nullptr;
      }
    } else {
      // Returns before the redefinition checks, without a message and with the rest of the line
      // unread.
      if (keepExisting) return existing;
      oldCount = comparableCount(existing->parameterCount);
      if (oldCount < kMacroStandard || oldCount == kMacroPragma) {
        reportError("\"%s\" shouldn't be redefined", name.c_str());
        return nullptr;
      }
      redefinition = true;
    }
  } else if (existing != nullptr) {
    oldCount = comparableCount(existing->parameterCount);
    redefinition = true;
  }

  // Set only while the two lists are parsed, and cleared before the result is tested, so that a
  // failed definition doesn't leave it on.
  run.inDefine = 1;
  std::string stored;
  int parameterCount = parseParameterList();
  bool ok = parameterCount != kParseFailed && parseReplacementList(name, parameterCount, stored);
  run.inDefine = 0;
  if (!ok) return nullptr;

  if (redefinition) {
    // Parameters are stored by number, so "f(a) a" and "f(b) b" have the same replacement text. In
    // Standard mode the joined names tell them apart, and the second one counts as a redefinition.
    const bool namesEqual = options.mode != kModeStandard || existing->parameterNames == nullptr ||
                            parameters.joined == existing->parameterNames;
    // An identical definition leaves the table untouched; the entry already there is returned.
    if (oldCount == parameterCount && stored == existing->replacement && namesEqual) return existing;
    // A differing definition is only warned about and still replaces the old one, which is printed
    // here while it is in the table.
    if (warnClass(kWarnMost)) {
      reportWarning("The macro is redefined");
      if (!options.noSourceLine) printMacroDefinition("    previously macro", existing, false, true, ERR);
    }
  }
  // Uses the slot and comparison result found before the lists were parsed, so nothing in between
  // may insert or remove a macro.
  MacroDefinition* def = installMacro(name.c_str(), parameterCount, parameters.joined.c_str(), stored.c_str(),
                                      place, cmp, predefinedKind);
  if (def != nullptr && startColumn >= 0) {
    // The first character of the name had been read when the start was taken, hence the one
    // subtracted there. For "#define A 1" at the start of the buffer the offsets are 8 and 11, the
    // end being one past the last character.
    const PhysicalPosition start = physicalPosition(run.sourceLine, startColumn);
    const PhysicalPosition end = physicalPosition(run.sourceLine, readColumn());
    printOut(OUT, "/*m%s %ld:%d-%ld:%d*/\n", name.c_str(), start.line, static_cast<int>(start.column), end.line,
             static_cast<int>(end.column));
    // The comment takes a line of its own in the output, so the output no longer matches the
    // source line count.
    run.lineOutOfSync = 1;
  }
  if (def != nullptr && isStandardMode() && options.cplusValue && cppOperatorNameCode(name.c_str()) != 0 &&
      warnClass(kWarnMost)) {
    reportWarning("\"%s\" is defined as macro", name.c_str());
  }
  return def;
}

void handleUndef() {
  int c = skipBlanks();
  if (c == '\n' || c == '\0') {
    keepNewline(c);
    reportError("No identifier");
    return;
  }
  std::string name;
  if (scanOne(c, name) != kTokenName) {
    reportError("Not an identifier \"%s\"", name.c_str());
    skipLine();
    return;
  }
  MacroDefinition* def = lookupMacro(name.c_str());
  // Undefining an unknown name is at most a warning, never an error.
  if (def == nullptr) {
    if (warnClass(kWarnQuiet)) reportWarning("\"%s\" wasn't defined", name.c_str());
    return;
  }
  if (options.standard) {
    if (def->parameterCount <= kMacroStandard || def->parameterCount == kMacroPragma) {
      reportError("\"%s\" shouldn't be undefined", name.c_str());
      return;
    }
    // Looks at what follows the name and puts it back for the caller. With anything but the line
    // end there, the macro stays defined.
    int next = skipBlanks();
    unget_ch();
    if (next != '\n' && next != '\0') return;
  }
  // Taken before the removal, because `def` isn't used once undefineMacro has run.
  const bool fromSource = def->definingLine > 0;
  if (undefineMacro(name.c_str()) && debugOn(kDebugMacroCall) && fromSource) {
    printOut(OUT, "/*undef %ld*//*%s*/\n", static_cast<long>(run.sourceLine), name.c_str());
    run.lineOutOfSync = 1;
  }
}

}  // namespace quop
