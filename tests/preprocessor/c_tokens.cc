#include "c_tokens.h"

#include <cctype>
#include <cstring>

namespace quop_test {

namespace {

bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// Length of a literal that starts with its quote at `p`.
size_t literalLength(const std::string& text, size_t p) {
  const char quote = text[p];
  size_t i = p + 1;
  while (i < text.size() && text[i] != quote && text[i] != '\n') i += text[i] == '\\' ? 2 : 1;
  return (i < text.size() && text[i] == quote ? i + 1 : i) - p;
}

size_t numberLength(const std::string& text, size_t p) {
  size_t i = p + 1;
  while (i < text.size()) {
    const char c = text[i];
    if ((c == '+' || c == '-') && std::strchr("eEpP", text[i - 1]) != nullptr) {
      ++i;
    } else if (isIdentifierChar(c) || c == '.') {
      ++i;
    } else {
      break;
    }
  }
  return i - p;
}

size_t punctuatorLength(const std::string& text, size_t p) {
  static const char* const kPunctuators[] = {
      "%:%:", "...", "<<=", ">>=", "->", "++", "--", "<<", ">>", "<=", ">=", "==", "!=", "&&", "||",
      "*=",   "/=",  "%=",  "+=",  "-=", "&=", "^=", "|=", "##", "<:", ":>", "<%", "%>", "%:"};
  for (const char* punctuator : kPunctuators) {
    const size_t length = std::strlen(punctuator);
    if (text.compare(p, length, punctuator) == 0) return length;
  }
  return 1;
}

// gcc's line marker: "#", a blank and a line number.
bool isLineMarker(const std::string& text, size_t p) {
  return text.compare(p, 2, "# ") == 0 && p + 2 < text.size() && std::isdigit(static_cast<unsigned char>(text[p + 2]));
}

}  // namespace

std::vector<std::string> cTokens(const std::string& text) {
  std::vector<std::string> tokens;
  size_t p = 0;
  bool lineStart = true;
  while (p < text.size()) {
    const char c = text[p];
    if (c == '\n') {
      lineStart = true;
      ++p;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++p;
      continue;
    }
    if (lineStart && (text.compare(p, 6, "#line ") == 0 || isLineMarker(text, p))) {
      p = text.find('\n', p);
      if (p == std::string::npos) break;
      continue;
    }
    lineStart = false;
    size_t length;
    if (c == 'L' && p + 1 < text.size() && (text[p + 1] == '"' || text[p + 1] == '\'')) {
      length = 1 + literalLength(text, p + 1);
    } else if (c == '"' || c == '\'') {
      length = literalLength(text, p);
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && p + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[p + 1])))) {
      length = numberLength(text, p);
    } else if (isIdentifierChar(c)) {
      length = 1;
      while (p + length < text.size() && isIdentifierChar(text[p + length])) ++length;
    } else {
      length = punctuatorLength(text, p);
    }
    tokens.push_back(text.substr(p, length));
    p += length;
  }
  return tokens;
}

std::string joinTokens(const std::vector<std::string>& tokens) {
  std::string joined;
  for (const std::string& token : tokens) {
    if (!joined.empty()) joined += ' ';
    joined += token;
  }
  return joined;
}

}  // namespace quop_test
