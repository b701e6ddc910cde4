// Directives of other names: the old-style directives of the pre-Standard modes (#assert, the
// macro dump and its reading back, #debug, #asm blocks) and unknown directives.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "preprocessor/diagnostics.h"
#include "preprocessor/if_expression.h"
#include "preprocessor/include_files.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/line_output.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/pragmas.h"
#include "preprocessor/run_state.h"
#include "preprocessor/token_scanner.h"

namespace quop {

namespace {

const char kDumpHeading[] = "/* Currently defined macros. */\n";
const char kLocationStart[] = " \t/* ";
const char kLocationEnd[] = "\t*/";

// Writes the directive line as read, keeping the output in step with the input.
void copyDirectiveLine() {
  const InputFrame* file = nearestFileFrame(run.currentInput);
  if (file == nullptr || run.outputSuppression != 0) return;
  syncLineNumber();
  putStringOut(file->buffer, OUT);
}

// One physical line of `file`, with its newline when it has one; false at the end of the file.
bool readRawLine(std::FILE* file, std::string& line) {
  line.clear();
  char chunk[4096];
  while (std::fgets(chunk, sizeof chunk, file) != nullptr) {
    // A line longer than the chunk arrives in pieces, which are joined up to the newline or the
    // end of the file.
    line += chunk;
    if (line.back() == '\n') break;
  }
  return !line.empty();
}

bool startsWith(const std::string& text, const char* prefix) { return text.compare(0, std::strlen(prefix), prefix) == 0; }

[[noreturn]] void corrupted() { reportFatal("This preprocessed file is corrupted"); }

// Installs one "#define" line of a macro dump: the location comment at its end gives the
// defining file and line.
void defineFromDumpLine(std::string line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  const size_t comment = line.rfind(kLocationStart);
  const size_t endLength = std::strlen(kLocationEnd);
  if (comment == std::string::npos || line.size() < endLength ||
      line.compare(line.size() - endLength, endLength, kLocationEnd) != 0) {
    corrupted();
  }
  const size_t locationStart = comment + std::strlen(kLocationStart);
  const std::string location = line.substr(locationStart, line.size() - endLength - locationStart);
  // The last colon divides, so a file name may itself contain colons. At least one digit must
  // follow it.
  const size_t colon = location.rfind(':');
  if (colon == std::string::npos || colon + 1 == location.size() ||
      location.find_first_not_of("0123456789", colon + 1) != std::string::npos) {
    corrupted();
  }
  const std::string fileName = location.substr(0, colon);
  const char* dir = emptyDirectory;
  // The first listed directory that begins the path wins: with "src/" in the list, "src/a.h" gets
  // the file name "a.h".
  for (int i = 0; i < includeDirectoryCount(); ++i) {
    if (startsWith(fileName, includeDirectoryAt(i))) {
      dir = includeDirectoryAt(i);
      break;
    }
  }
  // installMacro stores run.currentFullName and run.sourceLine in the record, so the location from
  // the dump must be in place before handleDefine runs. readPreprocessedFile puts the real
  // position back afterwards.
  run.currentDirEntry = dir;
  run.currentFileName = registerFileName(fileName.c_str() + std::strlen(dir));
  run.currentFullName = registerFileName(fileName.c_str());
  run.sourceLine = static_cast<int32_t>(std::strtol(location.c_str() + colon + 1, nullptr, 10));
  const std::string definition = line.substr(std::strlen("#define "), comment - std::strlen("#define ")) + "\n";
  pushText(definition.c_str(), nullptr);
  handleDefine(false, 0);
  skipLine();
}

}  // namespace

void handleAsmDirective(bool opening) {
  if (!run.compiling) return;
  // asmStartLine is both the flag of an open block and its first line, with 0 meaning outside. A
  // second opening reports that line and leaves it unchanged.
  if (opening && run.asmStartLine != 0) {
    reportError("In #asm block started at line %.0s%ld", nullptr, run.asmStartLine);
  } else if (!opening && run.asmStartLine == 0) {
    reportError("Without #asm");
  } else {
    run.asmStartLine = opening ? run.sourceLine : 0;
  }
}

bool handleOldDirective() {
  const std::string name = workBuffer;
  // In old-preprocessor mode the dump directives are still recognized but do nothing. The result
  // tells only whether the name is known, so a known directive in a skipped block is passed over
  // silently.
  const bool dumps = options.mode != kModeOldPrep;
  if (name == "assert") {
    if (run.compiling && evaluateIf() == 0) reportError("Preprocessing assertion failed");
  } else if (name == "put_defines") {
    if (run.compiling && dumps && !checkNoMoreArguments()) printAllMacros(true, false);
  } else if (name == "preprocess") {
    if (run.compiling && dumps && !checkNoMoreArguments()) putStringOut("#preprocessed\n", OUT);
  } else if (name == "preprocessed") {
    if (run.compiling && dumps && !checkNoMoreArguments()) {
      // The rest of the directive line is consumed first, because readPreprocessedFile reads the
      // file directly and then empties the line buffer.
      skipLine();
      readPreprocessedFile();
    }
  } else if (name == "debug" || name == "end_debug") {
    if (run.compiling) setDebugSwitches(name == "debug");
  } else if (name == "asm" || name == "endasm") {
    handleAsmDirective(name == "asm");
  } else {
    return false;
  }
  return true;
}

void handleUnknownDirective() {
  const std::string name = workBuffer;
  if (name == "using" || name == "import") {
    if (run.compiling) copyDirectiveLine();
    return;
  }
  // The old directives count as known only in the pre-Standard modes. Elsewhere they fall through
  // to the messages below.
  if (isPreStandard() && handleOldDirective()) return;
  const char* format = "Unknown #directive \"%s\"%.0ld%s";
  if (!run.compiling) {
    if (warnClass(kWarnQuiet)) reportWarning(format, name.c_str(), 0, " (in skipped block)");
  } else if (!options.assemblerSource) {
    reportError(format, name.c_str());
  } else {
    if (warnClass(kWarnMost)) reportWarning(format, name.c_str());
    copyDirectiveLine();
  }
}

void readPreprocessedFile() {
  InputFrame* file = nearestFileFrame(run.currentInput);
  if (file == nullptr) reportFatal("This is not a preprocessed source");
  std::string line;
  bool found = false;
  while (readRawLine(file->file, line)) {
    ++run.sourceLine;
    if (startsWith(line, "/*")) {
      found = line == kDumpHeading;
      break;
    }
    if (run.outputSuppression == 0) putStringOut(line.c_str(), OUT);
  }
  if (!found) reportFatal("This is not a preprocessed source");
  // Counted apart from run.sourceLine, which defineFromDumpLine overwrites with each macro's own
  // line.
  int32_t physicalLine = run.sourceLine;
  while (readRawLine(file->file, line)) {
    ++physicalLine;
    if (startsWith(line, "/*") || startsWith(line, "#line")) continue;
    if (!startsWith(line, "#define ")) corrupted();
    defineFromDumpLine(line);
  }
  // Undoes the file, directory and line set for the last macro, so that what follows is placed in
  // this file again.
  run.currentFullName = file->fullPath;
  run.currentFileName = file->name;
  run.currentDirEntry = file->includeDir != nullptr ? file->includeDir : emptyDirectory;
  run.sourceLine = physicalLine;
  file->buffer[0] = '\0';
  file->bptr = file->buffer;
  run.lineOutOfSync = 1;
}

}  // namespace quop
