// The "#" and "##" operators of a replacement text (Standard modes): prescan resolves them
// over the raw arguments before substitution, leaving the other parameter markers in place.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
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
#include "preprocessor/speed_shortcuts.h"
#include "preprocessor/token_scanner.h"

namespace quop {

namespace {

bool isBlankByte(int c) { return c == ' ' || c == '\t' || c == kMarkComment; }

// The token without the no-expansion or source mark in front of it.
std::string unmarked(const std::string& token) {
  if (token.empty()) return token;
  const unsigned char first = static_cast<unsigned char>(token[0]);
  if (first == kMarkNoExpand) return token.substr(1);
  if (first == kMarkSource) return token.substr(std::min(token.size(), 1 + static_cast<size_t>(sourceMarkNumberBytes())));
  return token;
}

// The text of a collected argument without its end mark.
std::string argumentText(const std::string& raw) {
  if (!raw.empty() && static_cast<unsigned char>(raw.back()) == kMarkRescanEnd) return raw.substr(0, raw.size() - 1);
  return raw;
}

std::vector<ArgumentPiece> splitArgument(const std::string& text) {
  std::vector<ArgumentPiece> pieces;
  if (text.empty()) return pieces;
  pushText(text.c_str(), nullptr);
  InputFrame* frame = run.currentInput;
  while (run.currentInput == frame && *frame->bptr != '\0') {
    const int c = get_ch();
    if (c == kMarkAnnotation && expander.annotating) {
      const int length = annotationLength(frame->bptr - 1);
      pieces.push_back({std::string(frame->bptr - 1, static_cast<size_t>(length)), 0});
      frame->bptr += length - 1;
    } else if (isBlankByte(c)) {
      pieces.push_back({std::string(1, static_cast<char>(c)), 0});
    } else {
      std::string token;
      const int type = scanTokenInto(c, token);
      pieces.push_back({token, type});
    }
  }
  if (run.currentInput == frame) discardTopTextFrame();
  return pieces;
}

// Re-reads a pasted token from a frame that diagnostics treat as a file; false when it is not
// one preprocessing token.
bool isOnePreprocessingToken(const std::string& text) {
  const int savedSeparator = run.separatorState;
  run.separatorState = kSeparatorNone;
  pushText(text.c_str(), nullptr);
  InputFrame* frame = run.currentInput;
  frame->file = reinterpret_cast<std::FILE*>(~static_cast<uintptr_t>(0));
  frame->fullPath = run.currentFullName;
  debugExpand("checking generated token", text.c_str());
  static char scratch[kWorkBlockLimit + 16];
  char* end = scratch;
  const int first = static_cast<unsigned char>(*frame->bptr++);
  scan_token(first, &end, scratch + sizeof scratch - 1);
  const bool whole = *frame->bptr == '\0';
  frame->file = nullptr;
  discardTopTextFrame();
  run.separatorState = savedSeparator;
  return whole;
}

// Puts a backslash before a quote or backslash inside a literal, except before the backslash
// of a universal character name (C99, Standard mode); multibyte characters stay as they are.
void appendEscapedLiteral(const std::string& literal, std::string& out) {
  const bool twoByte = mbEncoding != kEncodingNone && mbEncoding != kEncodingUtf8 && mbEncoding != kEncodingIso2022Jp;
  for (size_t i = 0; i < literal.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(literal[i]);
    if (twoByte && (charClass(c) & mbFirstByte) && i + 1 < literal.size() &&
        (charClass(static_cast<unsigned char>(literal[i + 1])) & mbSecondByte)) {
      out += literal[i];
      out += literal[++i];
      continue;
    }
    if (c == '"' || c == '\\') {
      const bool ucn = c == '\\' && isStandardMode() && options.c99Specs && i + 1 < literal.size() &&
                       (literal[i + 1] == 'u' || literal[i + 1] == 'U');
      if (!ucn) out += '\\';
    }
    out += static_cast<char>(c);
  }
}

bool isLiteral(int type) {
  return type == kTokenString || type == kTokenWideString || type == kTokenChar || type == kTokenWideChar;
}

std::string stringizeArgument(const std::string& raw) {
  std::vector<ArgumentPiece> pieces = splitArgument(argumentText(raw));
  // Tracing: the argument's opening markers and blanks go before the literal, its closing
  // markers after it.
  std::string before;
  std::string after;
  if (expander.annotating) {
    size_t first = 0;
    while (first < pieces.size() && !pieces[first].isToken() && (pieces[first].isAnnotation() || pieces[first].text != "\x1f")) {
      before += pieces[first++].text;
    }
    size_t last = pieces.size();
    while (last > first && !pieces[last - 1].isToken()) --last;
    for (size_t i = last; i < pieces.size(); ++i) {
      if (pieces[i].isAnnotation()) after += pieces[i].text;
    }
    pieces = std::vector<ArgumentPiece>(pieces.begin() + static_cast<long>(first), pieces.begin() + static_cast<long>(last));
  }
  std::string result = "\"";
  bool backslashOutside = false;
  for (const ArgumentPiece& piece : pieces) {
    if (!piece.isToken()) {
      if (piece.text == " " || piece.text == "\t") result += piece.text;
      continue;
    }
    const std::string token = unmarked(piece.text);
    if (isLiteral(piece.type)) {
      appendEscapedLiteral(token, result);
    } else {
      if (token == "\\") backslashOutside = true;
      result += token;
    }
  }
  result += '"';
  if (backslashOutside) {
    // Read as one token: the check ends with the literal's text and never reads on into the
    // text below it.
    pushText(result.c_str(), nullptr);
    InputFrame* frame = run.currentInput;
    static char scratch[kWorkBlockLimit + 16];
    const int savedInToken = inToken;
    inToken = 1;
    get_ch();
    const char* end = scanQuotation('"', scratch, scratch + sizeof scratch - 1, true);
    inToken = savedInToken;
    const bool leftOver = end != nullptr && *frame->bptr != '\0';
    discardTopTextFrame();
    if (leftOver) reportError("Not a valid string literal %s", result.c_str());
  } else if (options.standard && warnClass(kWarnLimits) &&
             static_cast<long>(result.size()) > options.translationLimits.stringLength) {
    reportWarning("String literal longer than %.0s%ld bytes %s", nullptr, options.translationLimits.stringLength,
                  result.c_str());
  }
  return before + result + after;
}

// The prescan output and where its last token lies.
struct PrescanOutput {
  std::string& text;
  size_t lastTokenStart = 0;
  size_t lastTokenEnd = 0;
  bool skipBlanks = false;  // a concatenation just ended with a separator
  void tokenAt(size_t start) {
    lastTokenStart = start;
    lastTokenEnd = text.size();
    skipBlanks = false;
  }
};

// Reads the parameter marker that follows a stringize operator; its number, or 0.
int readStringizedParameter() {
  int c = get_ch();
  if (c == ' ') c = get_ch();
  return c == kMarkParameter ? get_ch() : 0;
}

const std::string& argumentFor(const CallArguments* args, int number) {
  static const std::string kNone;
  if (args == nullptr || number < 1 || number > static_cast<int>(args->values.size())) return kNone;
  return args->values[static_cast<size_t>(number - 1)];
}

// Joins the last token of the output with the next operand of the prescan frame.
bool concatenateTokens(PrescanOutput& out, const CallArguments* args) {
  std::string& text = out.text;
  text.erase(out.lastTokenEnd);
  std::string left;
  const bool leftIsParameter = out.lastTokenEnd == out.lastTokenStart + 2 &&
                               static_cast<unsigned char>(text[out.lastTokenStart]) == kMarkParameter;
  if (leftIsParameter) {
    const int number = static_cast<unsigned char>(text[out.lastTokenStart + 1]);
    text.erase(out.lastTokenStart);
    std::vector<ArgumentPiece> pieces = splitArgument(argumentText(argumentFor(args, number)));
    if (expander.annotating) removeSplitAnnotations(pieces, true);
    while (!pieces.empty() && !pieces.back().isToken()) pieces.pop_back();
    if (!pieces.empty()) {
      left = unmarked(pieces.back().text);
      pieces.pop_back();
      for (const ArgumentPiece& piece : pieces) text += piece.text;
    }
  } else {
    left = unmarked(text.substr(out.lastTokenStart));
    text.erase(out.lastTokenStart);
  }
  const size_t resultStart = text.size();

  int c = get_ch();
  while (c != 0 && isBlankByte(c)) c = get_ch();
  std::string right;
  std::vector<ArgumentPiece> rest;
  if (c == kMarkParameter) {
    rest = splitArgument(argumentText(argumentFor(args, get_ch())));
    if (expander.annotating) removeSplitAnnotations(rest, false);
    while (!rest.empty() && !rest.front().isToken()) rest.erase(rest.begin());
    if (!rest.empty()) {
      right = unmarked(rest.front().text);
      rest.erase(rest.begin());
    }
  } else if (c == kMarkStringize) {
    right = stringizeArgument(argumentFor(args, readStringizedParameter()));
  } else if (c != 0) {
    scanTokenInto(c, right);
    right = unmarked(right);
  }

  const std::string result = left + right;
  if (!result.empty() && !isOnePreprocessingToken(result)) {
    if (!options.assemblerSource) {
      reportError("Not a valid preprocessing token \"%s\"", result.c_str());
    } else if (warnClass(kWarnPortability)) {
      reportWarning("Not a valid preprocessing token \"%s\"", result.c_str());
    }
  }
  text += result;
  out.tokenAt(resultStart);
  const bool separated = isStandardMode() && !options.assemblerSource;
  if (separated) text += static_cast<char>(kMarkComment);
  bool restHasToken = false;
  for (const ArgumentPiece& piece : rest) {
    if (static_cast<unsigned char>(piece.text[0]) == kMarkComment) continue;
    const size_t start = text.size();
    text += piece.text;
    if (piece.isToken()) {
      out.tokenAt(start);
      restHasToken = true;
    }
  }
  out.skipBlanks = separated && !restHasToken;
  return true;
}

}  // namespace

bool isPlainObjectMacro(const MacroDefinition* def) {
  // Names and single-byte blanks only, as the generated code's type macros have: no operator,
  // marker, literal or number, and short enough that no limit applies. Neither the prescan nor
  // the rescan of such a text changes a byte of it or reports anything, unless a name in it
  // is a macro.
  constexpr size_t kPlainLengthMax = 255;
  if (!speedShortcutsOn || def->parameterCount != kMacroObject || options.debugSwitches != 0 || isPreStandard()) {
    return false;
  }
  bool atTokenStart = true;
  size_t length = 0;
  for (const char* p = def->replacement; *p != '\0'; ++p, ++length) {
    const auto c = static_cast<unsigned char>(*p);
    if (length >= kPlainLengthMax) return false;
    if (c == ' ') {
      atTokenStart = true;
      continue;
    }
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    const bool digit = c >= '0' && c <= '9';
    if (!letter && !(digit && !atTokenStart)) return false;
    atTokenStart = false;
  }
  return true;
}

void prescanPlainNames(MacroDefinition* def, std::string& text) {
  // The scan of prescan would copy every byte; only what passing over the text leaves behind
  // is kept.
  if (!isPostStdMode()) text += static_cast<char>(kMarkComment);
  text += def->replacement;
  if (!isPostStdMode()) text += static_cast<char>(kMarkComment);
  passOverText(def->name);
}

bool prescan(MacroDefinition* def, const CallArguments* args, std::string& text) {
  if (debugOn(kDebugExpand)) {
    printOut(DBG, "(%s)", def->name);
    dumpString("prescan entry", def->replacement);
  }
  std::string replacement;
  const size_t length = std::strlen(def->replacement);
  replacement.reserve(length + 2);
  if (!isPostStdMode()) replacement += static_cast<char>(kMarkComment);
  replacement.append(def->replacement, length);
  if (!isPostStdMode()) replacement += static_cast<char>(kMarkComment);
  pushText(replacement.c_str(), def->name);
  InputFrame* frame = run.currentInput;
  PrescanOutput out{text};
  bool ok = true;
  while (ok && run.currentInput == frame && *frame->bptr != '\0') {
    const int c = get_ch();
    const size_t start = text.size();
    if (c == kMarkParameter) {
      text += static_cast<char>(c);
      text += static_cast<char>(get_ch());
      out.tokenAt(start);
    } else if (c == kMarkStringize) {
      text += stringizeArgument(argumentFor(args, readStringizedParameter()));
      out.tokenAt(start);
    } else if (c == kMarkConcat) {
      ok = concatenateTokens(out, args);
    } else if (isBlankByte(c)) {
      if (!out.skipBlanks) text += static_cast<char>(c);
    } else {
      scanTokenInto(c, text);
      out.tokenAt(start);
    }
    if (text.size() > kWorkBlockLimit) {
      noteMacroForMessage(def);
      reportExpansionOverflow(text.c_str());
      ok = false;
    }
  }
  if (run.currentInput == frame) discardTopTextFrame();
  debugExpand("prescan exit", text.c_str());
  return ok;
}

}  // namespace quop
