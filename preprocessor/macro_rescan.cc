// One macro call in the Standard modes: its arguments, prescan, substitution of the fully
// expanded arguments, and the rescan of the result with the recursion guard. The text is read
// back through frames of the input stack, so a call found while rescanning may take its
// arguments from the text after the replacement.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "preprocessor/diagnostics.h"
#include "preprocessor/encoding.h"
#include "preprocessor/expander_internals.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/line_output.h"
#include "preprocessor/macro_call_trace.h"
#include "preprocessor/macro_expander.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/run_state.h"
#include "preprocessor/token_scanner.h"

namespace quop {

namespace {

constexpr long kLineTextSize = 12;  // "-1234567890" and its terminator: any 32-bit line number

bool isVariableParameter(const MacroDefinition* def, int number) {
  const int count = def->parameterCount;
  return count >= 0 && (count & kVariadicBit) != 0 && (count & kNamedVariadicBit) == 0 &&
         number == (count & kParameterCountMask);
}

// An argument with no token: only its end mark, blanks and markers.
bool isEmptyArgument(const std::string& value) {
  for (size_t i = 0; i < value.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    if (c == kMarkAnnotation && expander.annotating) {
      i += static_cast<size_t>(annotationLength(value.c_str() + i)) - 1;
    } else if (c != kMarkRescanEnd && c != ' ' && c != '\t' && c != kMarkComment) {
      return false;
    }
  }
  return true;
}

// Removes a "," that ends the output before `w.pos`, blanks skipped. True when one was removed.
bool removeCommaBefore(char* start, TextWriter& w) {
  char* p = w.pos;
  while (p > start && (p[-1] == ' ' || p[-1] == '\t' || static_cast<unsigned char>(p[-1]) == kMarkComment)) --p;
  if (p == start || p[-1] != ',') return false;
  std::memmove(p - 1, p, static_cast<size_t>(w.pos - p));
  --w.pos;
  return true;
}

// Copies the prescanned text, replacing each parameter by its argument fully expanded.
char* substitute(MacroDefinition* def, const CallArguments& args, const std::string& prescanned, char* out,
                 char* outEnd) {
  debugExpand("substitute entry", prescanned.c_str());
  TextWriter w{out, outEnd};
  for (size_t i = 0; i < prescanned.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(prescanned[i]);
    if (c == kMarkAnnotation && expander.annotating) {
      const int length = annotationLength(prescanned.c_str() + i);
      w.append(prescanned.c_str() + i, static_cast<size_t>(length));
      i += static_cast<size_t>(length) - 1;
      continue;
    }
    // A DEL byte that came in with a stringized or pasted argument is text, not a parameter
    // marker: only a number within the argument count names a parameter.
    const bool namesParameter = c == kMarkParameter && i + 1 < prescanned.size() &&
                                static_cast<unsigned char>(prescanned[i + 1]) >= 1 &&
                                static_cast<unsigned char>(prescanned[i + 1]) <= args.values.size();
    if (!namesParameter) {
      w.put(c);
      continue;
    }
    const int number = static_cast<unsigned char>(prescanned[++i]);
    const std::string& value = args.values[static_cast<size_t>(number - 1)];
    if (isStandardMode() && isVariableParameter(def, number) && isEmptyArgument(value)) {
      if (removeCommaBefore(out, w) && warnClass(kWarnMost)) {
        w.terminate();
        noteMacroForMessage(def);
        reportWarning("Removed ',' preceding the absent variable argument: %s", out);
      }
      continue;
    }
    if (debugOn(kDebugExpand)) {
      printOut(DBG, " (expanding arg[%d])", number - 1);
      dumpString(nullptr, value.c_str());
    }
    // Separators around the argument keep its tokens from pasting with their neighbours in
    // the output ("-x" with x = -1 gives "- -1").
    const bool separate = isStandardMode();
    if (separate) w.put(kMarkComment);
    char* end = rescan(nullptr, value.c_str(), w.pos, w.end);
    if (end == nullptr) return nullptr;
    w.pos = end;
    if (separate) w.put(kMarkComment);
  }
  if (w.full) {
    w.terminate();
    noteMacroForMessage(def);
    reportExpansionOverflow(out);
    return nullptr;
  }
  w.terminate();
  debugExpand("substitute exit", out);
  return w.pos;
}

// Whether a macro found while rescanning may be replaced, given the macros being rescanned.
bool replaceable(const MacroDefinition* def, bool fromSource) {
  for (int i = 1; i <= expander.rescan_level; ++i) {
    const RescanEntry& entry = expander.rescanStack[i];
    if (entry.def != def) continue;
    if (isPostStdMode()) return false;
    if (entry.flag != kTookFollowingText || !(fromSource || expander.compatRecursion)) return false;
  }
  return true;
}

// Marks the name at `token` so that it is never replaced: the mark goes in front of it or
// takes the place of its source mark. False when the output is full.
bool markNoExpansion(char* token, TextWriter& w) {
  if (static_cast<unsigned char>(*token) == kMarkSource) {
    const int numberBytes = sourceMarkNumberBytes();
    *token = static_cast<char>(kMarkNoExpand);
    std::memmove(token + 1, token + 1 + numberBytes, static_cast<size_t>(w.pos - (token + 1 + numberBytes)));
    w.pos -= numberBytes;
    return true;
  }
  if (!w.put(0)) return false;
  std::memmove(token + 1, token, static_cast<size_t>(w.pos - 1 - token));
  *token = static_cast<char>(kMarkNoExpand);
  return true;
}

// Reads up to the "(" of a call that isMacroCall or the rescan has seen.
bool skipToOpeningParen() {
  for (;;) {
    const int c = get_ch();
    if (c == '(') return true;
    if (c == 0) return false;
    if (c == '\n') {
      if (run.inDirective) {
        unget_ch();
        return false;
      }
      run.lineOutOfSync = 1;
    } else if (c == kMarkAnnotation && expander.annotating) {
      const int subcode = get_ch();
      for (int i = 2; i < annotationSize(subcode); ++i) get_ch();
    } else if (!(charClass(c) & (kClassHorizSpace | kClassSpace))) {
      unget_ch();
      return false;
    }
  }
}

// The rescan stack's top entry is the enclosing macro's; a call inside it took its arguments
// from the text after the replacement.
void noteFollowingTextTaken(MacroDefinition* enclosing) {
  if (expander.rescan_level == 0) return;
  RescanEntry& entry = expander.rescanStack[expander.rescan_level];
  if (entry.def != enclosing) return;
  if (expander.compatRecursion) {
    entry.def = nullptr;
    if (debugOn(kDebugExpand)) dumpString("enabled re-expansion", enclosing->name);
  } else {
    entry.flag = kTookFollowingText;
  }
}

// Removes every annotation marker from [start, w.pos).
void removeAnnotations(char* start, TextWriter& w) {
  char* to = start;
  for (char* p = start; p < w.pos;) {
    if (static_cast<unsigned char>(*p) == kMarkAnnotation) {
      p += annotationLength(p);
    } else {
      *to++ = *p++;
    }
  }
  w.pos = to;
}

char* finishReplacement(char* out, TextWriter& w) {
  if (w.full) {
    w.terminate();
    reportExpansionOverflow(out);
    return nullptr;
  }
  return w.pos;
}

}  // namespace

MacroDefinition* specialMacroText(MacroDefinition* def) {
  if (def->parameterCount == kMacroLine) {
    const long line = run.sourceLine;
    if ((line > options.translationLimits.lineNumber || line < 1) && warnClass(kWarnMost)) {
      reportWarning("Line number %.0s\"%ld\" is out of range", nullptr, line);
    }
    std::snprintf(def->replacement, kLineTextSize, "%ld", line);
    return def;
  }
  const InputFrame* file = nearestFileFrame(run.currentInput);
  const std::string text = "\"" + (file != nullptr ? presumedFileName(file) : std::string(run.currentFullName)) + "\"";
  if (text == def->replacement) return def;
  // The old definition is freed by the install; nothing may keep its name.
  const bool current = currentMacroName == def->name;
  def->parameterCount = kMacroObject;
  int comparison;
  MacroDefinition** place = findMacroSlot(def->name, &comparison);
  MacroDefinition* installed = installMacro("__FILE__", kMacroFile, "", text.c_str(), place, comparison, 0);
  if (current) currentMacroName = installed->name;
  return installed;
}

char* replace(MacroDefinition* def, char* out, char* outEnd, MacroDefinition* enclosing, InputFrame* frameAtCall,
              SourcePosition at) {
  if (debugOn(kDebugExpand)) {
    printMacroDefinition("replace entry", def, false, false, DBG);
    dumpPendingInput(nullptr);
  }
  if (debugOn(kDebugMacroCall) && run.inIfExpression) printOut(OUT, "/*%s*/", def->name);
  const int kind = def->parameterCount;
  TextWriter w{out, outEnd};
  int call = 0;
  if (expander.annotating && kind != kMacroPragma) {
    call = registerCall(def, at, w);
    if (call == 0) return nullptr;
  }
  if (kind == kMacroLine || kind == kMacroFile) {
    def = specialMacroText(def);
    if (isStandardMode()) w.put(kMarkComment);
    w.append(def->replacement, std::strlen(def->replacement));
    if (isStandardMode()) w.put(kMarkComment);
    if (call != 0) closeCall(w, call, at.nameIndex);
    return finishReplacement(out, w);
  }
  if (kind == kMacroOldPredefined && options.standard && warnClass(kWarnMost)) {
    noteMacroForMessage(def);
    reportWarning("Old style predefined macro \"%s\" is used", def->name);
  }
  CallArguments args;
  const bool takesArguments = isFunctionLike(def);
  if (takesArguments) {
    if (!skipToOpeningParen()) return nullptr;
    if (collect_args(def, args, call) == kBadArgumentList) return nullptr;
    if (isStandardMode() && enclosing != nullptr && run.currentInput != frameAtCall) {
      noteFollowingTextTaken(enclosing);
    }
  }
  std::string prescanned;
  const bool plain = isPlainObjectMacro(def);
  if (plain) {
    prescanPlainNames(def, prescanned);
  } else if (!prescan(def, takesArguments ? &args : nullptr, prescanned)) {
    return nullptr;
  }
  const char* text = prescanned.c_str();
  std::optional<WorkBlock> substituted;
  if (takesArguments && expectedArgumentCount(def) > 0) {
    substituted.emplace();
    if (substitute(def, args, prescanned, substituted->begin(), substituted->limit()) == nullptr) return nullptr;
    text = substituted->begin();
  }
  char* end = plain ? rescanPlainNames(def, prescanned, w.pos, outEnd) : nullptr;
  if (end == nullptr) end = rescan(def, text, w.pos, outEnd);
  if (end == nullptr) return nullptr;
  w.pos = end;
  if (kind == kMacroPragma) {
    expander.pragmaFound = true;
    if (expander.annotating) removeAnnotations(out, w);
  }
  if (call != 0) closeCall(w, call, at.nameIndex);
  end = finishReplacement(out, w);
  if (end != nullptr && debugOn(kDebugExpand)) {
    *end = '\0';
    dumpString("replace exit", out);
  }
  return end;
}

char* rescanPlainNames(MacroDefinition* def, const std::string& text, char* out, char* outEnd) {
  if (expander.rescan_level >= kRescanStackSize || text.size() >= static_cast<size_t>(outEnd - out)) return nullptr;
  // Each name is looked up as the rescan would, in order; the last stays in `identifier`.
  for (size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == ' ' || c == kMarkComment) {
      ++at;
      continue;
    }
    size_t length = 0;
    while (at + length < text.size() && text[at + length] != ' ' &&
           static_cast<unsigned char>(text[at + length]) != kMarkComment) {
      identifier[length] = text[at + length];
      ++length;
    }
    identifier[length] = '\0';
    if (lookupMacro(identifier) != nullptr) return nullptr;
    at += length;
  }
  expander.rescanStack[expander.rescan_level + 1] = RescanEntry{def, 0};
  passOverText(def->name);
  std::memcpy(out, text.data(), text.size());
  char* end = out + text.size();
  *end = '\0';
  return end;
}

char* rescan(MacroDefinition* def, const char* text, char* out, char* outEnd) {
  if (debugOn(kDebugExpand)) {
    printOut(DBG, "rescan_level--%d (%s) ", expander.rescan_level + 1, def != nullptr ? def->name : "<arg>");
    dumpString("rescan entry", text);
  }
  if (def != nullptr) {
    if (expander.rescan_level >= kRescanStackSize) {
      noteMacroForMessage(def);
      reportError("Rescanning macro \"%s\" more than %ld times at \"%s\"", currentMacroName, kRescanStackSize, def->name);
      return nullptr;
    }
    expander.rescanStack[++expander.rescan_level] = RescanEntry{def, 0};
  }
  pushText(text, def != nullptr ? def->name : nullptr);
  InputFrame* const frame = run.currentInput;
  TextWriter w{out, outEnd};
  bool ok = true;
  bool tookFollowingText = false;  // a call took its arguments past the end of this text
  while (run.currentInput == frame) {
    if (*frame->bptr == '\0') {
      discardTopTextFrame();
      break;
    }
    const int c = get_ch();
    if (c == kMarkRescanEnd) {
      if (*frame->bptr == '\0') discardTopTextFrame();
      break;
    }
    if (c == kMarkAnnotation && expander.annotating) {
      const int length = annotationLength(frame->bptr - 1);
      w.append(frame->bptr - 1, static_cast<size_t>(length));
      frame->bptr += length - 1;
      continue;
    }
    if (charClass(c) & (kClassHorizSpace | kClassSpace)) {
      w.put(c);
      continue;
    }
    char* const tokenStart = w.pos;
    const int type = scanTokenInto(c, w);
    if (w.full) break;
    if (type != kTokenName) continue;
    const unsigned char first = static_cast<unsigned char>(identifier[0]);
    if (first == kMarkNoExpand) continue;
    MacroDefinition* found = lookupMacro(nameAfterSourceMark(identifier));
    if (found == nullptr) continue;
    const bool fromSource = first == kMarkSource;
    SourcePosition at;
    if (fromSource && expander.annotating) at.nameIndex = readTwoByteNumber(identifier + 1);
    if (isFunctionLike(found) && !lookPastForParen(nullptr)) continue;
    if (replaceable(found, fromSource)) {
      char* end = replace(found, tokenStart, outEnd, def, frame, at);
      if (end == nullptr) {
        ok = false;
        break;
      }
      w.pos = end;
      tookFollowingText = run.currentInput != frame;
    } else if (!markNoExpansion(tokenStart, w)) {
      break;
    }
  }
  if (w.full) {
    w.terminate();
    reportExpansionOverflow(out);
    ok = false;
  }
  if (ok && isStandardMode() && def != nullptr && tookFollowingText) {
    const int warning = expander.compatRecursion ? kWarnQuiet : kWarnMost;
    if (warnClass(warning)) {
      noteMacroForMessage(def);
      reportWarning("Replacement text \"%s\" of macro %.0ld\"%s\" involved subsequent text", text, 0, def->name);
    }
  }
  if (def != nullptr) --expander.rescan_level;
  if (!ok) return nullptr;
  w.terminate();
  debugExpand("rescan exit", out);
  return w.pos;
}

}  // namespace quop
