// The expander of the K&R and old-preprocessor modes: each macro name is replaced by its
// replacement text, with parameters replaced by the arguments as written, and the text is read
// again until no macro frame is left. Only a count of replacements guards against recursion.
#include <string>

#include "preprocessor/diagnostics.h"
#include "preprocessor/encoding.h"
#include "preprocessor/expander_internals.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/macro_expander.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/run_state.h"
#include "preprocessor/token_scanner.h"

namespace quop {

namespace {

// Ends the whole pre-Standard expansion after an error.
struct ExpansionAbandoned {};

char prestdBuffer[kMacroBufferSize + 1];

bool isBlank(int c) { return c != 0 && (charClass(c) & kClassHorizSpace) != 0; }

// The replacement with every parameter marker replaced by its argument as written.
std::string substitute_pre(const MacroDefinition* def, const CallArguments& args) {
  std::string text;
  for (const char* p = def->replacement; *p != '\0'; ++p) {
    if (static_cast<unsigned char>(*p) == kMarkParameter && p[1] != '\0') {
      const int number = static_cast<unsigned char>(*++p);
      if (number >= 1 && number <= static_cast<int>(args.values.size())) text += args.values[static_cast<size_t>(number - 1)];
    } else {
      text += *p;
    }
    if (text.size() > kWorkBlockLimit) {
      noteMacroForMessage(def);
      reportExpansionOverflow(text.c_str());
      throw ExpansionAbandoned{};
    }
  }
  debugExpand("substitute_pre macroline", text.c_str());
  return text;
}

// Pushes the replacement of a call of `def`; false when a function-like macro has no "(".
bool replace_pre(MacroDefinition* def) {
  if (debugOn(kDebugExpand)) {
    printMacroDefinition("replace_pre entry", def, false, false, DBG);
    dumpPendingInput("replace_pre entry");
  }
  if (++expander.rescan_level >= kPrestdReplacementLimit) {
    noteMacroForMessage(def);
    reportError("Recursive macro definition of \"%s\"", def->name);
    throw ExpansionAbandoned{};
  }
  if (def->parameterCount < 0) {
    pushText(def->replacement, def->name);
    return true;
  }
  if (!lookPastForParen(def->name)) return false;
  get_ch();
  CallArguments args;
  if (collect_args(def, args, 0) == kBadArgumentList) throw ExpansionAbandoned{};
  if (expectedArgumentCount(def) == 0) {
    pushText(def->replacement, def->name);
  } else {
    pushText(substitute_pre(def, args).c_str(), def->name);
  }
  return true;
}

// Scans one token into the buffer; a macro name that is replaced leaves nothing there.
void rescanOldToken(int c, TextWriter& w) {
  char* const start = w.pos;
  const int type = scanTokenInto(c, w);
  if (w.full) return;
  if (type == kTokenName) {
    MacroDefinition* def = lookupMacro(identifier);
    if (def != nullptr && replace_pre(def)) w.pos = start;
  } else if (type == kTokenSeparator && options.mode == kModeOldPrep && w.pos == start + 1 &&
             static_cast<unsigned char>(*start) == kMarkComment) {
    w.pos = start;
  }
}

void finishPrestd() {
  currentMacroName = nullptr;
  clearExpandingMacros();
}

}  // namespace

char* expand_prestd(MacroDefinition* def, char* out, char* outEnd) {
  run.macroCallLine = run.sourceLine;
  currentMacroName = def->name;
  clearExpandingMacros();
  expander.rescan_level = 0;
  pushText(def->name, nullptr);
  TextWriter w{prestdBuffer, prestdBuffer + kMacroBufferSize};
  try {
    for (;;) {
      InputFrame* top = run.currentInput;
      if (top == nullptr || isFileFrame(top)) break;
      if (*top->bptr == '\0') {
        discardTopTextFrame();
        continue;
      }
      const int c = get_ch();
      if (isBlank(c)) {
        w.put(c);
      } else {
        rescanOldToken(c, w);
      }
      if (w.full) {
        w.terminate();
        reportExpansionOverflow(prestdBuffer);
        throw ExpansionAbandoned{};
      }
      if (debugOn(kDebugGetc)) {
        w.terminate();
        dumpString("macrobuf", prestdBuffer);
      }
    }
  } catch (const ExpansionAbandoned&) {
    discardMacroFrames();
    run.macroCallLine = -1;
    finishPrestd();
    *out = '\0';
    return out;
  }
  while (w.pos > prestdBuffer && isBlank(static_cast<unsigned char>(w.pos[-1]))) --w.pos;
  w.terminate();
  run.macroCallLine = 0;
  TextWriter copy{out, outEnd};
  copy.append(prestdBuffer, static_cast<size_t>(w.pos - prestdBuffer));
  copy.terminate();
  if (copy.full) {
    reportExpansionOverflow(prestdBuffer);
    run.macroCallLine = -1;
  }
  debugExpand("expand_prestd exit", out);
  finishPrestd();
  return copy.pos;
}

}  // namespace quop
