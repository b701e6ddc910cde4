/*
 * Runs the preprocessor library in-process and turns what it writes to its diagnostic stream into
 * a list of error lines. The argument strings are built first, then a capture object replaces the
 * library's output functions for the length of the call. Diagnostic text arrives in fragments, is
 * joined into lines, escaped, echoed to standard error and stored. The stored lines are filtered
 * once the call returns, and the capture's destructor puts the library's default output functions
 * and the earlier header setting back.
 */
#include "engine/codereader/preprocessor_run.h"

#include <cstdarg>
#include <cstdio>

#include "preprocessor/output_streams.h"
#include "preprocessor/preprocessor.h"
#include "preprocessor/types_header.h"

namespace DVIR {
namespace {

// The length of the well-formed UTF-8 character starting at `at`, or 0.
std::size_t utf8Length(const std::string& text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  // The bytes 0x80 to 0xC1 and those from 0xF5 up start no character, so their length stays 0 and
  // the caller escapes them singly.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  // This also keeps the loop below inside the text when a character is cut off at its end.
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// Collects what the preprocessor writes to its diagnostic stream, line by
// line, and passes each line on to standard error escaped; the other streams
// are written as the defaults write them. One capture at a time: the output
// functions are process-wide.
class DiagnosticCapture {
 public:
  DiagnosticCapture() : previousWarnOnly_(quop::missingAngleHeadersWarnOnly()) {
    // Set before the callbacks are installed, since they dereference it without a check.
    active_ = this;
    quop::setOutputFunctions(putChar, putString, print);
    quop::setMissingAngleHeadersWarnOnly(true);
  }
  ~DiagnosticCapture() {
    // A last line without a newline would otherwise never be printed.
    finishLine();
    quop::setMissingAngleHeadersWarnOnly(previousWarnOnly_);
    quop::resetOutputFunctions();
    active_ = nullptr;
  }
  DiagnosticCapture(const DiagnosticCapture&) = delete;
  DiagnosticCapture& operator=(const DiagnosticCapture&) = delete;

  // The error lines: diagnostics that are no warning, without the indented
  // lines that show the source and the including files, and without the
  // closing count.
  std::vector<std::string> errorLines() {
    // Brings in a final message that did not end with a newline.
    finishLine();
    std::vector<std::string> errors;
    for (const std::string& line : lines_) {
      if (line.empty() || line[0] == ' ' || line[0] == '\t') continue;
      if (line.find(": warning: ") != std::string::npos) continue;
      if (line.find(" in preprocessor.") != std::string::npos) continue;
      errors.push_back(line);
    }
    return errors;
  }

 private:
  static int putChar(int c, int stream) {
    if (stream != quop::ERR) return quop::putCharTo(c, stream);
    active_->append(std::string(1, static_cast<char>(c)));
    return c;
  }

  static int putString(const char* text, int stream) {
    if (stream != quop::ERR) return quop::putStringTo(text, stream);
    active_->append(text);
    return 0;
  }

  static int print(int stream, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    // The measuring call uses up the first argument list, so the second formatting needs its own
    // copy.
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    // The extra 1 is for the terminating null, which lands on the string's own terminator.
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    if (length < 0) return length;
    if (stream != quop::ERR) return quop::putStringTo(text.c_str(), stream) < 0 ? EOF : length;
    active_->append(text);
    return length;
  }

  // Escaping waits for the whole line, so a UTF-8 character split between two calls is still
  // recognised.
  void append(const std::string& text) {
    for (char c : text) {
      if (c == '\n') {
        finishLine();
      } else {
        pending_ += c;
      }
    }
  }

  void finishLine() {
    // Blank lines are neither printed nor stored, and a repeated call does nothing.
    if (pending_.empty()) return;
    const std::string line = escapeUnprintable(pending_);
    pending_.clear();
    std::fprintf(stderr, "%s\n", line.c_str());
    lines_.push_back(line);
  }

  // The callbacks are static and get no object, so they find the capture here.
  static DiagnosticCapture* active_;
  bool previousWarnOnly_;
  std::string pending_;
  std::vector<std::string> lines_;
};

DiagnosticCapture* DiagnosticCapture::active_ = nullptr;

}  // namespace

std::string escapeUnprintable(const std::string& text) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if ((byte >= 0x20 && byte < 0x7F) || byte == '\t') {
      out += text[at++];
      continue;
    }
    // The bytes C3 A9 are copied as one character, while a C3 followed by a space becomes "\xc3"
    // and the space is kept.
    if (const std::size_t length = utf8Length(text, at)) {
      out.append(text, at, length);
      at += length;
      continue;
    }
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
    ++at;
  }
  return out;
}

std::vector<std::string> preprocessorArguments(const std::string& sourcePath, const std::string& outputPath,
                                               const std::string& includeList) {
  // Element 0 is where the preprocessor expects its program name: it is
  // never read as an option.
  std::vector<std::string> arguments{"-nostdinc", sourcePath + ".c", "-o" + outputPath};
  // For "inc,src" the loop adds "-Iinc" and moves start to 4; the line after it adds "-Isrc".
  std::string::size_type start = 0;
  for (std::string::size_type comma = includeList.find(',', start); comma != std::string::npos;
       comma = includeList.find(',', start)) {
    arguments.push_back("-I" + includeList.substr(start, comma - start));
    start = comma + 1;
  }
  arguments.push_back("-I" + includeList.substr(start));
  for (const char* macro : {"-D_MSC_VER=1", "-D_WIN32=1", "-D_WIN64=1"}) arguments.push_back(macro);
  return arguments;
}

PreprocessorOutcome runPreprocessor(const std::string& sourcePath, const std::string& outputPath,
                                    const std::string& includeList, quop::IncludedFileList& includedFiles) {
  std::vector<std::string> arguments = preprocessorArguments(sourcePath, outputPath, includeList);
  // These pointers refer into the strings of `arguments`, which must not be changed or resized
  // until the call returns.
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  char* rewrittenHeader = nullptr;
  PreprocessorOutcome outcome;
  {
    DiagnosticCapture capture;
    outcome.status =
        quop::preprocessorEntry(static_cast<int>(arguments.size()), argv.data(), includedFiles, &rewrittenHeader);
    // Must be read inside this block, as the lines go with the capture.
    outcome.errors = capture.errorLines();
  }
  // The copy served this run only.
  quop::resetTypesHeaderRewrite();
  return outcome;
}

}  // namespace DVIR
