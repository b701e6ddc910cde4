// The run of the preprocessor: reset, options, files, the loop over input lines, clean-up and
// the final report.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "preprocessor/dependency_output.h"
#include "preprocessor/diagnostics.h"
#include "preprocessor/directives.h"
#include "preprocessor/encoding.h"
#include "preprocessor/if_expression.h"
#include "preprocessor/include_files.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/line_output.h"
#include "preprocessor/macro_expander.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/options.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/preprocessor.h"
#include "preprocessor/run_state.h"
#include "preprocessor/token_scanner.h"
#include "preprocessor/types_header.h"

namespace quop {

void resetSystemState() {
  resetLineDirectiveMemory();
  resetFileLists();
  resetOptionState();
  resetDependencyOutput();
}

void recordIncludedFile(const char* path, IncludedFileList& list) {
  for (const std::string& known : list) {
    if (known == path) return;
  }
  list.emplace_back(path);
}

namespace {

constexpr char kErrorFileName[] = "quop.err";

void resetRun() {
  resetPreprocessorState();
  resetMacroCount();
  resetIfEvaluator();
  resetInputLayer();
  resetSystemState();
  resetEncoding();
  run.inputStream = stdin;
  run.outputStream = stdout;
  run.diagnosticStream = stderr;
  run.debugStream = stdout;
  run.currentDirEntry = emptyDirectory;
  run.currentFullName = "(predefined)";
  run.currentFileName = "(predefined)";
}

void startInput(IncludedFileList& list, InputFrame* mainFrame) {
  if (!optionState.encodingSet) {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      if (const char* value = std::getenv(variable)) {
        setEncoding(value, variable, kEncodingByOption);
        break;
      }
    }
  }
  if (options.dollarInNames) markDollarAsLetter();
  for (auto it = optionState.forcedIncludes.rbegin(); it != optionState.forcedIncludes.rend(); ++it) {
    openIncludeCandidate(emptyDirectory, nullptr, *it, true, true, list);
  }
  if (run.outputSuppression == 0 && !options.noLineDirectives) emitLineDirectiveForFile(mainFrame, 2);
}

// Runs a _Pragma operator found in expanded text: the text before it is written as a line,
// the operand becomes the body of a #pragma line.
void executePragmaOperators() {
  std::string pending(outputLine, outputPos);
  pushText((pending + "\n").c_str(), nullptr);
  InputFrame* frame = run.currentInput;
  std::string line;
  auto writeLine = [](const std::string& text) {
    outputPos = outputLine;
    std::memcpy(outputLine, text.data(), text.size());
    outputPos = outputLine + text.size();
    putOutLine(outputLine);
  };
  char token[kWorkBufferSize];
  for (int c = get_ch(); c != '\n' && c != '\0' && run.currentInput == frame; c = get_ch()) {
    if (c == ' ' || c == '\t') {
      line += static_cast<char>(c);
      continue;
    }
    char* end = token;
    int type = scan_token(c, &end, token + sizeof token - 1);
    const MacroDefinition* def = type == kTokenName ? lookupMacro(token) : nullptr;
    if (def == nullptr || def->parameterCount != kMacroPragma) {
      line.append(token, end);
      continue;
    }
    if (line.find_first_not_of(" \t") != std::string::npos) writeLine(line);
    line = "pragma ";
    int next = skipBlanks();
    std::string operand;
    int operandType = kTokenNone;
    if (next == '(') {
      line += '(';
      next = skipBlanks();
      end = token;
      operandType = next == '\n' || next == '\0' ? kTokenNone : scan_token(next, &end, token + sizeof token - 1);
      operand.assign(token, end);
    }
    int close = operandType == kTokenString || operandType == kTokenWideString ? skipBlanks() : 0;
    if (close != ')') {
      reportError("Operand of _Pragma() is not a string literal");
      line += operand;
      for (int rest = get_ch(); rest != '\n' && rest != '\0'; rest = get_ch()) line += static_cast<char>(rest);
      writeLine(line);
      line.clear();
      break;
    }
    std::string body;
    size_t from = operand[0] == 'L' ? 2 : 1;
    for (size_t i = from; i + 1 < operand.size(); ++i) {
      if (operand[i] == '\\' && (operand[i + 1] == '\\' || operand[i + 1] == '"')) ++i;
      body += operand[i];
    }
    pushText((body + "\n").c_str(), nullptr);
    InputFrame* bodyFrame = run.currentInput;
    handlePragma();
    if (run.currentInput == bodyFrame) discardTopTextFrame();
    line.clear();
  }
  if (run.currentInput == frame) discardTopTextFrame();
  if (line.find_first_not_of(" \t") != std::string::npos) writeLine(line);
  outputPos = outputLine;
}

// With spaces kept, the column where the rest of the input line continues after a macro call
// that ended on a later line, or -1 when nothing is left on that line.
int restOfLineColumn() {
  InputFrame* f = run.currentInput;
  if (!isFileFrame(f) || *f->bptr == '\n' || *f->bptr == '\0') return -1;
  return static_cast<int>(f->bptr - f->buffer);
}

// Copies blanks and tabs after a token into the output line; returns the next character.
int copyBlanks(int c, char* end) {
  while (c == ' ' || c == '\t' || c == kMarkComment) {
    if (c != kMarkComment && outputPos < end) *outputPos++ = static_cast<char>(c);
    c = get_ch();
  }
  return c;
}

// The column of the character just read from the top frame's buffer.
long readColumn() { return static_cast<long>(run.currentInput->bptr - run.currentInput->buffer) - 1; }

// More empty lines than this are written as a line directive.
constexpr int kMostEmptyLines = 10;

// Brings the output to source line `line` with `blankLines` empty lines, or with a line
// directive when it is out of step or more than kMostEmptyLines would be needed.
void moveOutputTo(long line, int blankLines, bool outOfStep) {
  if (outOfStep || blankLines > kMostEmptyLines) {
    emitLineDirectiveForLine(line);
  } else if (blankLines > 0) {
    static const char kNewlines[kMostEmptyLines + 1] = "\n\n\n\n\n\n\n\n\n\n";
    putStringOut(kNewlines + kMostEmptyLines - blankLines, OUT);
  }
}

// Puts the tokens written next on source line `line` after kept comments went to the output:
// a line directive, whose leading newline also ends a "//" comment, or without line directives
// a newline that ends such a comment.
void resumeAfterKeptComments(long line) {
  resetLineDirectiveMemory();
  emitLineDirectiveForLine(line);
  if (options.noLineDirectives && cleanedLineOrigin.lineCommentLast) putCharOut('\n', OUT);
}

// Whether a token written next would stand apart from the text before it on the output line,
// so that it can start a line of its own.
bool tokenStandsApart() { return outputPos == outputLine || outputPos[-1] == ' ' || outputPos[-1] == '\t'; }

}  // namespace

void preprocessLines(IncludedFileList& includedFiles) {
  char* const outputEnd = outputLine + kOutputLineSize - 2;
  run.keepCommentsNow = options.keepCommentsOption && run.outputSuppression == 0;
  run.keepSpacesNow = options.keepSpacesOption;
  // Lines that a comment after the last tokens of a line took: blank lines before the next.
  int linesTakenByComment = 0;
  for (;;) {
    run.pendingNewlines = linesTakenByComment;
    linesTakenByComment = 0;
    int c;
    bool freshLine = false;
    for (;;) {
      outputPos = outputLine;
      const unsigned long cleanedBefore = cleanedLineOrigin.serial;
      c = get_ch();
      freshLine = cleanedLineOrigin.serial != cleanedBefore;
      if (run.pendingColumns != 0) break;
      c = copyBlanks(c, outputEnd);
      bool directive = c == '#';
      if (!directive && c == '%' && isStandardMode() && options.digraphs) {
        int next = get_ch();
        directive = next == ':';
        if (!directive) unget_ch();
      }
      if (directive) {
        handleDirective(includedFiles);
        continue;
      }
      if (c == '\0') return;
      if (!run.compiling || (run.asmStartLine != 0 && run.outputSuppression == 0)) {
        skipLine();
        ++run.pendingNewlines;
        continue;
      }
      if (c == '\n') {
        if (run.keepCommentsNow) {
          putCharOut('\n', OUT);
        } else {
          ++run.pendingNewlines;
        }
        continue;
      }
      break;
    }
    // In a line that comments spanning lines cut or whose comments went out ahead of it, each
    // token keeps its source line: `origin` tells the lines while the output stays in step.
    const CleanedLineOrigin* origin = nullptr;
    if (freshLine && cleanedLineOrigin.tracked && cleanedLineOrigin.frame == run.currentInput) {
      origin = &cleanedLineOrigin;
    }
    const int32_t lastLineRead = run.sourceLine;
    long outputSourceLine = 0;  // the source line of the output line while `origin` is set
    if (run.outputSuppression != 0) {
      run.lineOutOfSync = 0;
      origin = nullptr;
    } else if (origin != nullptr) {
      outputSourceLine = origin->lineAt(readColumn());
      if (origin->commentsWritten) {
        resumeAfterKeptComments(outputSourceLine);
      } else {
        moveOutputTo(outputSourceLine, static_cast<int>(run.pendingNewlines + outputSourceLine - origin->firstLine),
                     origin->outOfSyncBefore);
      }
      run.lineOutOfSync = 0;
    } else if (run.lineOutOfSync || run.pendingNewlines > 10) {
      emitLineDirective(nullptr, 0);
      if (run.keepSpacesNow) {
        for (int i = 0; i < run.pendingColumns; ++i) *outputPos++ = ' ';
      }
    } else {
      for (int i = 0; i < run.pendingNewlines; ++i) putCharOut('\n', OUT);
    }
    run.pendingColumns = 0;
    const unsigned long keptCommentsBefore = cleanedLineOrigin.keptComments;
    bool first = true;
    while (c != '\n' && c != '\0') {
      if (origin != nullptr && (run.lineOutOfSync || run.sourceLine != lastLineRead)) {
        origin = nullptr;  // a call over later lines or a _Pragma took the output out of step
      } else if (origin != nullptr && run.currentInput == origin->frame && tokenStandsApart()) {
        const int32_t line = origin->lineAt(readColumn());
        if (line > outputSourceLine) {
          putOutLine(outputLine);
          outputPos = outputLine;
          moveOutputTo(line, static_cast<int>(line - outputSourceLine - 1), false);
          outputSourceLine = line;
          first = true;
        }
      }
      char* tokenStart = outputPos;
      // Where the token starts, for macro-call tracing.
      const bool fromFile = isFileFrame(run.currentInput);
      const long tokenLine = fromFile ? run.sourceLine : 0;
      const int tokenColumn = fromFile ? static_cast<int>(run.currentInput->bptr - run.currentInput->buffer) - 1 : 0;
      int type = scan_token(c, &outputPos, outputEnd);
      if (type == kTokenName) {
        const int32_t lineBefore = run.sourceLine;
        if (MacroDefinition* def = lookupMacroCall()) {
          bool pragmaSeen = false;
          char* end = expandMacro(def, tokenStart, outputEnd, tokenLine, tokenColumn, &pragmaSeen);
          if (first) {
            char* text = tokenStart;
            while (text < end && (*text == ' ' || *text == '\t')) ++text;
            std::memmove(tokenStart, text, static_cast<size_t>(end - text));
            end -= text - tokenStart;
          }
          outputPos = end;
          if (pragmaSeen) {
            executePragmaOperators();
            run.lineOutOfSync = 1;
          }
          if (run.keepSpacesNow && run.lineOutOfSync) {
            const int column = restOfLineColumn();
            if (column >= 0) {
              run.pendingColumns = column;
              break;
            }
          }
        } else if (run.sourceLine != lineBefore) {
          // The look for "(" read on into the next line.
          break;
        }
      }
      first = false;
      c = copyBlanks(get_ch(), outputEnd);
    }
    if (cleanedLineOrigin.keptComments != keptCommentsBefore && run.outputSuppression == 0) {
      // A call read on over lines whose comments went out ahead of its tokens; the next line
      // needs a line directive too.
      resumeAfterKeptComments(outputSourceLine != 0 ? outputSourceLine : lastLineRead);
      run.lineOutOfSync = 1;
    }
    putOutLine(outputLine);
    if (origin != nullptr && !run.lineOutOfSync && run.sourceLine == lastLineRead) {
      linesTakenByComment = static_cast<int>(run.sourceLine - outputSourceLine);
    }
  }
}

int preprocessorEntry(int argc, char** argv, IncludedFileList& includedFiles, char** rewrittenHeaderPath) {
  std::FILE* inputFile = nullptr;
  std::FILE* outputFile = nullptr;
  std::FILE* errorFile = nullptr;
  try {
    resetRun();
    installInitialPredefines();
    initEncoding();
    const char* inputName = nullptr;
    const char* outputName = nullptr;
    parsePreprocessorOptions(argc, argv, &inputName, &outputName);
    bool ready = true;
    if (inputName != nullptr && std::strcmp(inputName, "-") != 0) {
      inputFile = std::fopen(inputName, "r");
      if (inputFile == nullptr) {
        printOut(ERR, "Can't open input file \"%s\".\n", inputName);
        ++run.errorCount;
        ready = false;
      } else {
        run.inputStream = inputFile;
      }
    } else {
      inputName = "<stdin>";
    }
    if (ready && outputName != nullptr && std::strcmp(outputName, "-") != 0) {
      outputFile = std::fopen(outputName, "w");
      if (outputFile == nullptr) {
        printOut(ERR, "Can't open output file \"%s\".\n", outputName);
        ++run.errorCount;
        ready = false;
      } else {
        run.outputStream = outputFile;
        run.debugStream = outputFile;
      }
    }
    if (ready && options.errorsToFile) {
      errorFile = std::fopen(kErrorFileName, "a");
      if (errorFile == nullptr) {
        ++run.errorCount;
        putStringOut("Can't open \"quop.err\"\n", OUT);
        ready = false;
      } else {
        run.diagnosticStream = errorFile;
      }
    }
    if (ready) {
      applyCommandLineMacros();
      pushInputFile(run.inputStream, nullptr, inputName, inputName, false);
      InputFrame* mainFrame = run.currentInput;
      mainFrame->includeDir = emptyDirectory;
      run.currentFullName = inputName;
      const bool dependencies = options.dependencyMode != 0;
      if (dependencies && std::strcmp(inputName, "<stdin>") != 0) emitDependency(inputName);
      startInput(includedFiles, mainFrame);
      preprocessLines(includedFiles);
      if (dependencies) emitDependency(nullptr);
    }
  } catch (const FatalRunError&) {
    ++run.errorCount;
  } catch (const std::bad_alloc&) {
    reportPreprocessorDiagnostic("fatal error", "Out of memory (required size is %.0s0x%lx bytes)", nullptr, 0, nullptr);
    ++run.errorCount;
  }
  // Clean-up on every path: frames left by a fatal error are freed and their files closed.
  run.inputStream = inputFile;
  releaseInputStack();
  clearFileLists();
  clearMacroTable();
  clearExpandingMacros();
  releaseExpansionBlocks();
  resetDependencyOutput();
  if (inputFile != nullptr) std::fclose(inputFile);
  if (outputFile != nullptr) std::fclose(outputFile);
  if (errorFile != nullptr) std::fclose(errorFile);
  run.inputStream = nullptr;
  run.outputStream = nullptr;
  run.debugStream = nullptr;
  run.diagnosticStream = nullptr;
  if (outputFile == nullptr) std::fflush(stdout);
  int status = 0;
  if (run.errorCount > 0 && !options.noSourceLine) {
    printOut(ERR, "%d error%s in preprocessor.\n", run.errorCount, run.errorCount == 1 ? "" : "s");
    status = errno != 0 ? errno : 1;
  }
  if (rewrittenHeaderPath != nullptr) *rewrittenHeaderPath = const_cast<char*>(rewrittenHeaderCopy());
  return status;
}

}  // namespace quop
