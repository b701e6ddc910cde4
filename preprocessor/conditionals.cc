/*
 * Tracks nested conditional sections and decides whether the current lines are compiled. An
 * opening directive pushes an entry on run.condStack, #elif and #else work on the innermost one,
 * and #endif pops it; run.condTop is the index of that entry, with 0 meaning no open section. The
 * entry must be pushed before evaluateConditional runs, because a true condition is recorded in
 * it. A section opened in skipped text gets state 0, which keeps its later #elif and #else groups
 * from being compiled.
 */
#include "preprocessor/conditionals.h"

#include "preprocessor/diagnostics.h"
#include "preprocessor/if_expression.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/line_output.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/run_state.h"
#include "preprocessor/token_scanner.h"

namespace quop {

namespace {

// Section state bits.
enum : int {
  kEnclosingCompiled = 1,  // the enclosing text was compiled when the section began
  kElseSeen = 2,
  kTrueGroupSeen = 4,
};

constexpr int kMaxSections = kCondStackSize - 1;
const char kNestingFormat[] = "More than %.0s%ld nesting of #if (#ifdef) sections%s";

CondEntry& innermost() { return run.condStack[run.condTop]; }

// The initial condition of the current frame: sections at or below it belong to another file.
int currentFileBase() {
  const InputFrame* file = nearestFileFrame(run.currentInput);
  return file != nullptr ? file->initialCondition : 0;
}

void pushSection(int state, bool skipped) {
  // Tested before the increment, since kMaxSections is the last index a section may use;
  // reportFatal throws, so no entry is written beyond it.
  if (run.condTop >= kMaxSections) reportFatal(kNestingFormat, nullptr, kMaxSections, "");
  ++run.condTop;
  run.condStack[run.condTop] = CondEntry{state, run.sourceLine, 0};
  const int warnClassFor = skipped ? kWarnQuiet : kWarnLimits;
  // The test for equality gives the warning as the limit is crossed and not again for deeper
  // sections: with a limit of 8 the ninth section warns, the tenth does not.
  if (options.standard && warnClass(warnClassFor) &&
      run.condTop == options.translationLimits.conditionalNesting + 1) {
    reportWarning(kNestingFormat, nullptr, options.translationLimits.conditionalNesting,
                  skipped ? " (in skipped block)" : "");
  }
}

// The checks #elif, #else and #endif share: an open section that belongs to this file, and
// (for #elif and #else) no #else before. False after an error.
bool checkClosingDirective(bool elseAllowed) {
  if (run.condTop == 0) {
    reportError("Not in a #if (#ifdef) section");
    return false;
  }
  // If two sections were open when an included file began, its base is 2, and an #endif met with
  // condTop at 2 would close a section of the includer. With options.standard off the directive is
  // still carried out.
  if (run.condTop <= currentFileBase()) {
    if (options.standard) {
      reportError("Not in a #if (#ifdef) section in a source file");
      return false;
    }
    if (warnClass(kWarnMost)) reportWarning("Not in a #if (#ifdef) section in a source file");
  }
  if (!elseAllowed && (innermost().state & kElseSeen)) {
    reportError("Already seen #else at line %.0s%ld", nullptr, innermost().elseLine);
    return false;
  }
  return true;
}

void traceResult() {
  if (!debugOn(kDebugIf)) return;
  printOut(DBG, "#if (#elif, #ifdef, #ifndef) evaluate to %s.\n", run.compiling ? "TRUE" : "FALSE");
  const InputFrame* file = nearestFileFrame(run.currentInput);
  printOut(DBG, "line %ld: %s", static_cast<long>(run.sourceLine), file != nullptr ? file->buffer : "\n");
}

}  // namespace

bool evaluateConditional(ConditionKind kind, const char* directiveName) {
  int c = skipBlanks();
  if (c == '\n' || c == '\0') {
    // The newline goes back so that a caller skipping the rest of the line stops here and does not
    // swallow the next one.
    if (c == '\n') unget_ch();
    reportError("No argument");
    return false;
  }
  unget_ch();
  const bool annotate = debugOn(kDebugMacroCall);
  if (annotate) {
    syncLineNumber();
    printOut(OUT, "/*%s %ld*/", directiveName, static_cast<long>(run.sourceLine));
  }
  bool holds;
  if (kind == ConditionKind::If || kind == ConditionKind::Elif) {
    holds = evaluateIf() != 0;
    if (annotate) run.inIfExpression = 0;
  } else {
    c = skipBlanks();
    char name[kIdentifierMax + 2];
    char* end = name;
    if (scan_token(c, &end, name + sizeof name - 1) != kTokenName) {
      reportError("Not an identifier \"%s\"", name);
      return false;
    }
    const bool defined = lookupMacro(name) != nullptr;
    if (annotate && defined) printOut(OUT, "/*%s*/", name);
    // For an undefined name both sides are false under #ifndef, so the condition holds; under
    // #ifdef they differ and it does not.
    holds = defined == (kind == ConditionKind::Ifdef);
  }
  // Reached only on success. The error returns above leave run.compiling as it was, and the
  // callers then clear it.
  run.compiling = holds ? 1 : 0;
  if (holds) innermost().state |= kTrueGroupSeen;
  if (annotate) printOut(OUT, "/*i %c*/\n", holds ? 'T' : 'F');
  return true;
}

bool openConditionalSection(ConditionKind kind, const char* directiveName) {
  pushSection(kEnclosingCompiled, false);
  const bool ok = evaluateConditional(kind, directiveName);
  traceResult();
  if (!ok) run.compiling = 0;
  return ok;
}

void countSkippedSection() { pushSection(0, true); }

void handleElif(const char* directiveName) {
  if (!checkClosingDirective(false)) return;
  const int state = innermost().state;
  // The condition is evaluated only when it can matter, so after a true group a malformed #elif
  // expression brings no error.
  if ((state & kEnclosingCompiled) && !(state & kTrueGroupSeen)) {
    if (!evaluateConditional(ConditionKind::Elif, directiveName)) run.compiling = 0;
    traceResult();
  } else {
    run.compiling = 0;
  }
}

bool handleElse() {
  if (!checkClosingDirective(false)) return false;
  CondEntry& section = innermost();
  // Recorded in a skipped section as well, so that a second #else there is reported too.
  section.state |= kElseSeen;
  section.elseLine = run.sourceLine;
  if (section.state & kEnclosingCompiled) {
    // After "#if 1" and "#elif 0" nothing is being compiled, yet kTrueGroupSeen still keeps the
    // #else group out.
    run.compiling = !run.compiling && !(section.state & kTrueGroupSeen) ? 1 : 0;
    if (debugOn(kDebugMacroCall)) {
      syncLineNumber();
      printOut(OUT, "/*else %ld:%c*/\n", static_cast<long>(run.sourceLine), run.compiling ? 'T' : 'F');
    }
  }
  return true;
}

bool handleEndif() {
  if (!checkClosingDirective(true)) return false;
  const int state = innermost().state;
  // This has to look at run.compiling before the next line overwrites it: compiled text resumes
  // here after a skipped group.
  if (!run.compiling && (state & kEnclosingCompiled)) run.lineOutOfSync = 1;
  // kEnclosingCompiled is 1, so the mask itself yields the 0 or 1 wanted.
  run.compiling = state & kEnclosingCompiled;
  if (debugOn(kDebugMacroCall) && run.compiling) {
    syncLineNumber();
    printOut(OUT, "/*endif %ld*/\n", static_cast<long>(run.sourceLine));
  }
  --run.condTop;
  return true;
}

}  // namespace quop
