#include "engine/codereader/source_forms.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <utility>

#include "engine/ir/inspection_context.h"

namespace DVIR {
namespace {

// The findings noted and not yet taken, kept by the inspection.
struct PendingFindings : InspectionContext::Part {
  std::vector<SourceFinding> findings;
};

std::vector<SourceFinding>& pendingFindings() { return inspectionContext().part<PendingFindings>().findings; }

// The attribute words that run a function without a call, let another
// definition take this one's place, or give a name to another object.
const char* const kRunningWords[] = {"constructor", "destructor", "cleanup", "weak", "weakref", "alias", "ifunc"};
// Pragmas that let a name stand for another object or definition.
const char* const kRenamingPragmas[] = {"weak", "redefine_extname"};
// Sections whose functions the program's start or end runs.
const char* const kRunningSections[] = {".init", ".fini", ".preinit", ".ctors", ".dtors"};

// The C locale's letters and digits (the library never changes the locale).
bool startsIdentifier(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool inIdentifier(char c) { return startsIdentifier(c) || (c >= '0' && c <= '9'); }

// "__w__" and "w" are the same attribute word.
std::string plainWord(const std::string& word) {
  if (word.size() > 4 && word.compare(0, 2, "__") == 0 && word.compare(word.size() - 2, 2, "__") == 0) {
    return word.substr(2, word.size() - 4);
  }
  return word;
}

bool isRunningWord(const std::string& word) {
  for (const char* running : kRunningWords) {
    if (word == running) return true;
  }
  return false;
}

bool isRunningSection(const std::string& name) {
  for (const char* section : kRunningSections) {
    if (name.compare(0, std::strlen(section), section) == 0) return true;
  }
  return false;
}

// The file's text, read in pieces into room for the size a regular file
// has: the room is written once, by the pieces, where sizing the text first
// would fill it with zeros before the read overwrites them.
bool readWhole(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::error_code failure;
  text.clear();
  if (std::filesystem::is_regular_file(path, failure)) {
    const std::uintmax_t size = std::filesystem::file_size(path, failure);
    if (!failure) text.reserve(static_cast<std::size_t>(size));
  }
  std::array<char, 1 << 16> piece;
  while (in.read(piece.data(), piece.size()) || in.gcount() > 0) {
    text.append(piece.data(), static_cast<std::size_t>(in.gcount()));
  }
  return true;
}

// A walk over preprocessed text that follows its line directives and passes
// over literals.
class PreprocessedScanner {
 public:
  PreprocessedScanner(const std::string& text, std::string file) : text_(text), file_(std::move(file)) {}

  std::vector<SourceFinding> run() {
    bool lineStart = true;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (lineStart && c == '#') {
        directive();
        continue;
      }
      if (c == '\n') {
        ++line_;
        ++pos_;
        lineStart = true;
        continue;
      }
      if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
        continue;
      }
      lineStart = false;
      if (c == '"' || c == '\'') {
        literal();
        previous_ = '"';
      } else if (startsIdentifier(c)) {
        const int line = line_;
        const std::string_view word = identifier();
        if (word == "__attribute__" || word == "__attribute") {
          attribute(line);
        } else if (word == "asm" || word == "__asm" || word == "__asm__") {
          assembly(std::string(word), line);
        }
        previous_ = 'a';
      } else {
        if (c == '{') ++depth_;
        if (c == '}' && depth_ > 0) --depth_;
        previous_ = c;
        ++pos_;
      }
    }
    return std::move(findings_);
  }

 private:
  // A directive line: "#line <n> \"<file>\"" (or "# <n> ...") places the
  // next line; a pragma that renames is a finding; the rest is passed over.
  void directive() {
    const std::size_t end = text_.find('\n', pos_);
    const std::string line = text_.substr(pos_, end == std::string::npos ? std::string::npos : end - pos_);
    pos_ = end == std::string::npos ? text_.size() : end + 1;
    std::size_t at = line.find_first_not_of(" \t", 1);
    if (at != std::string::npos && line.compare(at, 4, "line") == 0) at = line.find_first_not_of(" \t", at + 4);
    if (at != std::string::npos && std::isdigit(static_cast<unsigned char>(line[at])) != 0) {
      line_ = std::atoi(line.c_str() + at);
      const std::size_t open = line.find('"', at);
      const std::size_t close = open == std::string::npos ? std::string::npos : line.rfind('"');
      if (close != std::string::npos && close > open) file_ = line.substr(open + 1, close - open - 1);
      return;
    }
    if (at != std::string::npos && line.compare(at, 6, "pragma") == 0) {
      const std::size_t start = line.find_first_not_of(" \t", at + 6);
      std::size_t end = start;
      while (end < line.size() && inIdentifier(line[end])) ++end;
      const std::string word = start == std::string::npos ? "" : line.substr(start, end - start);
      for (const char* renaming : kRenamingPragmas) {
        if (word == renaming) findings_.push_back(SourceFinding{"pragma " + word, line, file_, line_});
      }
    }
    ++line_;
  }

  // Assembler text outside a function body, or a declarator's assembler name
  // ("extern P_T k __asm__(\"m_P\");"), can give an object or a function
  // the name of another: a write through one reaches the other. A statement
  // of a function body is the translator's (an asm statement is recorded
  // there).
  void assembly(const std::string& word, int line) {
    const bool label = previous_ == 'a' || previous_ == ')' || previous_ == ']';
    if (depth_ == 0 || label) findings_.push_back(SourceFinding{"asm", word, file_, line});
  }

  // A string or character literal; answers its text without the quotes.
  std::string literal() {
    const char quote = text_[pos_++];
    std::string content;
    while (pos_ < text_.size() && text_[pos_] != quote && text_[pos_] != '\n') {
      if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) content += text_[pos_++];
      content += text_[pos_++];
    }
    if (pos_ < text_.size() && text_[pos_] == quote) ++pos_;
    return content;
  }

  std::string_view identifier() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && inIdentifier(text_[pos_])) ++pos_;
    return std::string_view(text_).substr(start, pos_ - start);
  }

  // The parenthesised list after "__attribute__": its words and the
  // sections it names.
  void attribute(int line) {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])) != 0) {
      if (text_[pos_++] == '\n') ++line_;
    }
    if (pos_ >= text_.size() || text_[pos_] != '(') return;
    int depth = 0;
    std::string previous;
    do {
      const char c = text_[pos_];
      if (c == '(') {
        ++depth;
        ++pos_;
      } else if (c == ')') {
        --depth;
        ++pos_;
      } else if (c == '"' || c == '\'') {
        const std::string content = literal();
        if (previous == "section" && isRunningSection(content)) {
          findings_.push_back(SourceFinding{"attribute", "section(\"" + content + "\")", file_, line});
        }
      } else if (startsIdentifier(c)) {
        const std::string word = plainWord(std::string(identifier()));
        if (isRunningWord(word)) findings_.push_back(SourceFinding{"attribute", word, file_, line});
        previous = word;
      } else {
        if (c == '\n') ++line_;
        ++pos_;
      }
    } while (depth > 0 && pos_ < text_.size());
  }

  const std::string& text_;
  std::string file_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int depth_ = 0;        // braces open around the position
  char previous_ = ';';  // the last token's kind: 'a' a word, '"' a literal, else its character
  std::vector<SourceFinding> findings_;
};

}  // namespace

std::vector<SourceFinding> spellingsReadApartIn(const std::string& text, const std::string& file) {
  std::vector<SourceFinding> found;
  // Both spellings are rare: the walk jumps from one backslash or question
  // mark to the next and counts the lines in between only where it finds one.
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const auto next = [end](const char* from, char c) {
    const void* at = from < end ? std::memchr(from, c, static_cast<std::size_t>(end - from)) : nullptr;
    return at != nullptr ? static_cast<const char*>(at) : end;
  };
  const char* backslash = next(begin, '\\');
  const char* question = next(begin, '?');
  const char* counted = begin;
  int line = 1;
  const auto lineOf = [&](const char* at) {
    line += static_cast<int>(std::count(counted, at, '\n'));
    counted = at;
    return line;
  };
  while (backslash != end || question != end) {
    if (backslash < question) {
      const char* after = backslash + 1;
      while (after < end && (*after == ' ' || *after == '\t' || *after == '\r')) ++after;
      const bool blankBeforeLineEnd = after > backslash + 1 && (after == end || *after == '\n');
      const bool onlyCarriageReturn = after == backslash + 2 && backslash[1] == '\r';
      if (blankBeforeLineEnd && !onlyCarriageReturn) {
        found.push_back(SourceFinding{"backslash and white space at a line's end", "\\", file, lineOf(backslash)});
      }
      backslash = next(backslash + 1, '\\');
      continue;
    }
    const char* at = question;
    if (end - at > 2 && at[1] == '?' && at[2] != '\0' && std::strchr("=(/)'<!>-", at[2]) != nullptr) {
      found.push_back(SourceFinding{"trigraph sequence", std::string(at, 3), file, lineOf(at)});
      at += 2;
    }
    question = next(at + 1, '?');
  }
  return found;
}

std::vector<SourceFinding> runningFormsIn(const std::string& text, const std::string& file) {
  return PreprocessedScanner(text, file).run();
}

void noteSourceFindings(const std::string& source, const quop::IncludedFileList& files,
                        const std::string& preprocessed) {
  std::vector<SourceFinding>& pending = pendingFindings();
  pending.clear();
  std::vector<std::string> read{source};
  read.insert(read.end(), files.begin(), files.end());
  for (std::size_t i = 0; i < read.size(); ++i) {
    bool seen = false;
    for (std::size_t j = 0; j < i && !seen; ++j) seen = read[j] == read[i];
    std::string text;
    if (seen || !readWhole(read[i], text)) continue;
    for (SourceFinding& finding : spellingsReadApartIn(text, read[i])) pending.push_back(std::move(finding));
  }
  std::string text;
  if (!readWhole(preprocessed, text)) return;
  for (SourceFinding& finding : runningFormsIn(text, source)) pending.push_back(std::move(finding));
}

std::vector<SourceFinding> takeSourceFindings() { return std::exchange(pendingFindings(), {}); }

}  // namespace DVIR
