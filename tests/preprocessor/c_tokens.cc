#include "c_tokens.h"

#include <cctype>
#include <cstring>

namespace quop_test {

namespace {

bool isIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }
bool isIdentifierChar(char c) { return isIdentifierStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

// A line marker: "#" followed by a number or by "line".
bool isLineMarker(const std::string& text, size_t at) {
  size_t p = text.find_first_not_of(" \t", at + 1);
  if (p == std::string::npos) return false;
  if (std::isdigit(static_cast<unsigned char>(text[p]))) return true;
  return text.compare(p, 4, "line") == 0 && (p + 4 >= text.size() || !isIdentifierChar(text[p + 4]));
}

size_t literalEnd(const std::string& text, size_t p) {
  const char quote = text[p++];
  while (p < text.size() && text[p] != quote && text[p] != '\n') p += text[p] == '\\' ? 2 : 1;
  return p < text.size() && text[p] == quote ? p + 1 : p;
}

size_t numberEnd(const std::string& text, size_t p) {
  while (p < text.size()) {
    const char c = text[p];
    if ((c == '+' || c == '-') && std::strchr("eEpP", text[p - 1]) != nullptr) {
      ++p;
    } else if (isIdentifierChar(c) || c == '.') {
      ++p;
    } else {
      break;
    }
  }
  return p;
}

size_t punctuatorLength(const std::string& text, size_t p) {
  static const char* const kLong[] = {"%:%:", "...", "<<=", ">>=", "->", "++", "--", "<<", ">>", "<=", ">=", "==",
                                      "!=", "&&", "||", "*=", "/=", "%=", "+=", "-=", "&=", "^=", "|=", "##",
                                      "<:", ":>", "<%", "%>", "%:"};
  for (const char* op : kLong) {
    if (text.compare(p, std::strlen(op), op) == 0) return std::strlen(op);
  }
  return 1;
}

}  // namespace

std::vector<CToken> cTokens(const std::string& text) {
  std::vector<CToken> tokens;
  int line = 1;
  bool lineStart = true;
  size_t p = 0;
  while (p < text.size()) {
    const char c = text[p];
    if (c == '\n') {
      ++line;
      lineStart = true;
      ++p;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++p;
      continue;
    }
    if (lineStart && c == '#' && isLineMarker(text, p)) {
      p = text.find('\n', p);
      if (p == std::string::npos) break;
      continue;
    }
    lineStart = false;
    size_t end;
    const bool prefixedLiteral = (c == 'L' || c == 'u' || c == 'U') &&
                                 (p + 1 < text.size() && (text[p + 1] == '"' || text[p + 1] == '\''));
    if (prefixedLiteral) {
      end = literalEnd(text, p + 1);
    } else if (c == 'u' && text.compare(p, 3, "u8\"") == 0) {
      end = literalEnd(text, p + 2);
    } else if (isIdentifierStart(c)) {
      end = p + 1;
      while (end < text.size() && isIdentifierChar(text[end])) ++end;
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && p + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[p + 1])))) {
      end = numberEnd(text, p + 1);
    } else if (c == '"' || c == '\'') {
      end = literalEnd(text, p);
    } else {
      end = p + punctuatorLength(text, p);
    }
    tokens.push_back(CToken{text.substr(p, end - p), line});
    p = end;
  }
  return tokens;
}

long firstDifference(const std::vector<CToken>& a, const std::vector<CToken>& b) {
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < common; ++i) {
    if (a[i].text != b[i].text) return static_cast<long>(i);
  }
  return a.size() == b.size() ? -1 : static_cast<long>(common);
}

std::string describeDifference(const std::vector<CToken>& a, const std::vector<CToken>& b, long at) {
  auto around = [at](const std::vector<CToken>& tokens) {
    if (static_cast<size_t>(at) >= tokens.size()) return std::string("(end)");
    std::string text = "line " + std::to_string(tokens[static_cast<size_t>(at)].line) + ": ";
    const long from = at >= 3 ? at - 3 : 0;
    for (long i = from; i < at + 4 && static_cast<size_t>(i) < tokens.size(); ++i) {
      text += (i == at ? "[" : "") + tokens[static_cast<size_t>(i)].text + (i == at ? "] " : " ");
    }
    return text;
  };
  return around(a) + " | " + around(b);
}

}  // namespace quop_test
