#include "preprocessor/directives.h"

#include <cstring>
#include <string>

#include "preprocessor/diagnostics.h"
#include "preprocessor/encoding.h"
#include "preprocessor/include_files.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/line_output.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/run_state.h"
#include "preprocessor/token_scanner.h"

namespace quop {

namespace {

enum class Directive { If, Ifdef, Ifndef, Elif, Else, Endif, Define, Undef, Line, Include, Error, Pragma, Other };

Directive recognise(const char* name) {
  struct Named {
    const char* name;
    Directive directive;
  };
  static const Named kDirectives[] = {
      {"if", Directive::If},         {"ifdef", Directive::Ifdef},     {"ifndef", Directive::Ifndef},
      {"elif", Directive::Elif},     {"else", Directive::Else},       {"endif", Directive::Endif},
      {"define", Directive::Define}, {"undef", Directive::Undef},     {"line", Directive::Line},
      {"include", Directive::Include}, {"error", Directive::Error}, {"pragma", Directive::Pragma},
  };
  for (const Named& d : kDirectives) {
    if (std::strcmp(d.name, name) == 0) return d.directive;
  }
  return Directive::Other;
}

// The rest of the line from the current read position, without its newline.
std::string restOfLine() {
  std::string rest;
  for (int c = get_ch(); c != '\n' && c != '\0'; c = get_ch()) rest += static_cast<char>(c);
  unget_ch();
  return rest;
}

void finishDirective() {
  run.inDirective = 0;
  run.keepCommentsNow = options.keepCommentsOption && run.compiling && run.outputSuppression == 0;
  run.keepSpacesNow = options.keepSpacesOption && run.compiling;
  if (!run.lineOutOfSync) ++run.pendingNewlines;
}

}  // namespace

void handlePragma() {
  run.lineOutOfSync = 1;
  int c = skipBlanks();
  unget_ch();
  std::string text = c == '\n' || c == '\0' ? std::string() : restOfLine();
  if (text.empty()) {
    if (warnClass(kWarnMost)) reportWarning("No sub-directive");
  } else {
    if (run.lineOutOfSync) emitLineDirective(nullptr, 0);
    if (run.outputSuppression == 0) printOut(OUT, "#pragma %s\n", text.c_str());
  }
  // Up to and including the newline only: the body of a _Pragma operator is a pushed text
  // with the rest of the source line below it.
  for (int rest = get_ch(); rest != '\n' && rest != '\0'; rest = get_ch()) {
  }
}

void handleDirective(IncludedFileList& list) {
  run.inDirective = 1;
  if (run.keepCommentsNow) {
    putCharOut('\n', OUT);
    --run.pendingNewlines;
  }
  int c = skipBlanks();
  if (c == '\n' || c == '\0') {
    finishDirective();
    return;
  }
  char* out = workBuffer;
  int type = scan_token(c, &out, workBuffer + kWorkBufferSize - 1);
  if (type != kTokenName) {
    if (run.compiling && !options.assemblerSource) {
      reportError("Illegal #directive \"%s%.0ld%s\"", workBuffer);
    } else if (run.compiling) {
      if (warnClass(kWarnMost)) reportWarning("Illegal #directive \"%s%.0ld%s\"", workBuffer);
    } else if (warnClass(kWarnQuiet)) {
      reportWarning("Illegal #directive \"%s%.0ld%s\"", workBuffer, 0, " (in skipped block)");
    }
    skipLine();
    finishDirective();
    return;
  }
  const Directive directive = recognise(identifier);
  run.macroCallLine = 0;
  switch (directive) {
    case Directive::Define:
      handleDefine(false, 0);
      skipLine();
      break;
    case Directive::Undef:
      handleUndef();
      if (options.mode != kModeOldPrep) {
        int next = skipBlanks();
        if (next != '\n' && next != '\0') {
          unget_ch();
          std::string rest = restOfLine();
          if (options.standard) {
            reportError("Excessive token sequence \"%s\"", rest.c_str());
          } else if (warnClass(kWarnMost)) {
            reportWarning("Excessive token sequence \"%s\"", rest.c_str());
          }
        }
      }
      skipLine();
      break;
    case Directive::Include: {
      InputFrame* before = run.currentInput;
      run.inInclude = 1;
      handleInclude(false, list);
      run.inInclude = 0;
      if (run.currentInput != before) run.pendingNewlines = -1;
      break;
    }
    case Directive::Pragma:
      if (options.standard) {
        handlePragma();
        run.pendingNewlines = -1;
      } else {
        skipLine();
      }
      break;
    default:
      // Conditional inclusion, #line, #error and the directives that are not standard.
      skipLine();
      break;
  }
  finishDirective();
}

}  // namespace quop
