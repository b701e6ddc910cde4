/*
 * Cuts C text into tokens with a small scanner of its own and, where line numbers matter, tags
 * each token with the source line it came from. cTokens walks the text once, asking the helpers
 * how long the token at the current position is. tokensWithLines first blanks the comments, which
 * cTokens would split into punctuators and words, then follows the line directives row by row and
 * tokenizes just the rows of the wanted file.
 */
#include "c_tokens.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace quop_test {

namespace {

bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// Length of a literal that starts with its quote at `p`.
size_t literalLength(const std::string& text, size_t p) {
  const char quote = text[p];
  // A backslash steps over two characters, so an escaped quote or a backslash-newline stays inside
  // the literal, while a bare newline ends it uncounted. When the text ends in a backslash the
  // result can reach one past the end; substr clips that and the callers' loops stop on their size
  // test.
  size_t i = p + 1;
  while (i < text.size() && text[i] != quote && text[i] != '\n') i += text[i] == '\\' ? 2 : 1;
  return (i < text.size() && text[i] == quote ? i + 1 : i) - p;
}

size_t numberLength(const std::string& text, size_t p) {
  size_t i = p + 1;
  while (i < text.size()) {
    const char c = text[i];
    // A sign belongs to the number just after e, E, p or P: 1.5e-3+x measures 6, because the plus
    // follows a 3.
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
  // The first match wins, so a longer spelling must stand before its prefixes, as <<= does before
  // <<.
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

// `text` with each comment blanked out, its newlines kept.
std::string withoutComments(const std::string& text) {
  std::string out = text;
  size_t p = 0;
  while (p < out.size()) {
    const char c = out[p];
    // Literals are skipped whole, so a // inside quotes, for instance in the file name of a line
    // directive, is not taken for a comment.
    if (c == '"' || c == '\'') {
      p += literalLength(out, p);
      continue;
    }
    size_t end = p;
    if (out.compare(p, 2, "/*") == 0) {
      end = out.find("*/", p + 2);
      end = end == std::string::npos ? out.size() : end + 2;
    } else if (out.compare(p, 2, "//") == 0) {
      end = out.find('\n', p);
      if (end == std::string::npos) end = out.size();
    }
    if (end == p) {
      ++p;
      continue;
    }
    for (; p < end; ++p) {
      if (out[p] != '\n') out[p] = ' ';
    }
  }
  return out;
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
      // Stops on the newline, not past it, so that the newline branch sets lineStart again for the
      // next row.
      p = text.find('\n', p);
      if (p == std::string::npos) break;
      continue;
    }
    lineStart = false;
    size_t length;
    // This test and the digit test must precede the identifier test, which accepts L and digits
    // too and would part L from its quote.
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

std::string tokensWithLines(const std::string& output, const std::string& file) {
  const std::string text = withoutComments(output);
  std::vector<std::string> placed;
  std::string current;
  long line = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string row = text.substr(start, end - start);
    start = end + 1;
    const size_t number = row.compare(0, 6, "#line ") == 0 ? 6 : isLineMarker(row, 0) ? 2 : 0;
    if (number != 0) {
      line = std::strtol(row.c_str() + number, nullptr, 10);
      const size_t open = row.find('"');
      current = open == std::string::npos ? current : row.substr(open + 1, row.find('"', open + 1) - open - 1);
      continue;
    }
    // A suffix comparison, so b.h also matches ab.h. Rows before the first directive have an empty
    // name.
    if (current.size() >= file.size() && current.compare(current.size() - file.size(), file.size(), file) == 0) {
      for (const std::string& token : cTokens(row)) placed.push_back(token + "@" + std::to_string(line));
    }
    ++line;
  }
  return joinTokens(placed);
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
