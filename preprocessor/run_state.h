// Process-wide settings and run state of the preprocessor. Every run starts from the values
// given here (resetPreprocessorState); input frames are in input_layer.h, the macro table in
// macro_table.h, diagnostics in diagnostics.h.
#ifndef DORVA_PREPROCESSOR_RUN_STATE_H
#define DORVA_PREPROCESSOR_RUN_STATE_H

#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace quop {

struct InputFrame;

// Preprocessing modes (`mode`).
enum : int {
  kModeOldPrep = 1,   // old preprocessor: comments may paste tokens
  kModeKR = 2,        // K&R
  kModeStandard = 3,  // Standard C (the default)
  kModePostStd = 9,   // post-Standard: stricter token rules
};

// Warning classes (bits of `warningClasses`).
enum : int {
  kWarnMost = 1,         // most warnings
  kWarnPortability = 2,  // non-portable or obsolescent forms
  kWarnLimits = 4,       // translation limits, control characters converted
  kWarnQuiet = 8,        // arguments missing in pre-Standard modes, skipped blocks
  kWarnTrigraphs = 16,   // trigraph and digraph conversions
};

// Debug switches (bits of `debugSwitches`).
enum : int {
  kDebugPath = 1,         // include search traces
  kDebugToken = 2,        // token traces
  kDebugExpand = 4,       // macro expansion traces
  kDebugMacroCall = 8,    // macro-call annotations in the output
  kDebugIf = 16,          // #if results
  kDebugExpression = 32,  // #if expression traces
  kDebugGetc = 64,        // character traces
  kDebugMemory = 128,     // memory report (writes nothing)
};

// Post-Standard token separator state (`separatorState`).
enum : int { kSeparatorNone = 0, kSeparatorInsert = 1, kSeparatorInserted = 2 };

// Fixed buffer sizes.
constexpr int kLineBufferSize = 0x10000;      // one logical line of a file frame
constexpr int kIdentifierMax = 1024;          // characters of one identifier
constexpr int kOutputLineSize = 0x40000;      // one output line (macro expansion buffer)
constexpr int kWorkBufferSize = 0x10000;      // one token or header name
constexpr int kCondStackSize = 257;           // conditional sections (entry 0 is the base)

// Limits of the language level (options.h selects them once the options are read). Until
// then the last five hold the C90 values, so that the predefined macros never pass them.
struct TranslationLimits {
  long stringLength = 65536;
  long identifierLength = 1024;
  long macroParameters = 255;
  long expressionNesting = 32;
  long conditionalNesting = 8;
  long includeNesting = 8;
  long macroCount = 1024;
  long lineNumber = 32767;
};

// Settings chosen by the argument vector (options.h).
struct PpOptions {
  int mode = kModeStandard;
  int standard = 1;             // 1 in Standard and post-Standard mode
  int warningClasses = -1;      // -1 until option parsing ends
  int32_t cplusValue = 0;       // value of __cplusplus, 0 for C
  int32_t stdcVersion = 0;      // value of __STDC_VERSION__, 0 when not defined
  int32_t stdcValue = 0;        // value of __STDC__
  int keepCommentsOption = 0;   // -C
  int keepSpacesOption = 0;     // -k, -K
  int includeAsDirective = 0;   // -z
  int noLineDirectives = 0;     // -P
  int errorsToFile = 0;         // -Q
  int verbose = 0;              // -v
  int trigraphs = 0;            // -3
  int digraphs = 0;             // -2
  int assemblerSource = 0;      // -A
  int noSourceLine = 0;         // -j, -WL
  int dollarInNames = 0;        // '$' allowed in identifiers
  int c99OrCplus = 0;           // C++ or C99 features
  int c99Specs = 0;             // C99 specifications
  int debugSwitches = 0;
  int dependencyMode = 0;
  int searchRule = 2;           // bit 1: current directory first; bit 2: includer's directory
  TranslationLimits translationLimits;
};

// One section of the conditional stack.
struct CondEntry {
  int state = 0;      // 1 enclosing text compiled, 2 #else seen, 4 a true group seen
  int32_t ifLine = 0;
  int32_t elseLine = 0;
};

// What one run reads and writes besides the settings.
struct RunState {
  int errorCount = 0;
  InputFrame* currentInput = nullptr;   // top of the input stack
  int32_t sourceLine = 0;               // physical line being read
  const char* currentFullName = "(predefined)";
  const char* currentFileName = "(predefined)";
  const char* currentDirEntry = "";     // include-directory entry of the current file
  int compiling = 1;                    // lines are processed while set
  CondEntry condStack[kCondStackSize];
  int condTop = 0;                      // index of the innermost open section
  int inDirective = 0, inDefine = 0, inMacroArguments = 0, inInclude = 0, inIfExpression = 0;
  int32_t asmStartLine = 0;             // line of an open #asm block, 0 when none
  int32_t macroCallLine = 0;            // line of an unfinished macro call; -1 after an error in it
  int outputSuppression = 0;            // output is written only while 0
  int keepCommentsNow = 0, keepSpacesNow = 0;
  int includeDepth = 0;                 // files on the input stack
  int separatorState = kSeparatorNone;
  int pendingColumns = 0;
  int pendingNewlines = 0;              // blank lines read and not yet written
  int lineOutOfSync = 0;                // the next output line needs a line directive
  std::FILE* inputStream = nullptr;     // the main input
  std::FILE* outputStream = nullptr;    // OUT
  std::FILE* diagnosticStream = nullptr;  // ERR
  std::FILE* debugStream = nullptr;     // DBG
};

extern PpOptions options;
extern RunState run;

// The output line being built by the line loop and its write position.
extern char outputLine[kOutputLineSize];
extern char* outputPos;
// Scratch for one token or header name.
extern char workBuffer[kWorkBufferSize];

// Sets the settings and run state to their reset values.
void resetPreprocessorState();

inline bool isStandardMode() { return options.mode == kModeStandard; }
inline bool isPostStdMode() { return options.mode == kModePostStd; }
inline bool isPreStandard() { return options.mode == kModeKR || options.mode == kModeOldPrep; }
inline bool warnClass(int cls) { return (options.warningClasses & cls) != 0; }
inline bool debugOn(int bit) { return (options.debugSwitches & bit) != 0; }

// Leaves the run after a fatal error; only preprocessorEntry catches it, so that the run ends
// with its status while every destructor on the way runs.
struct FatalRunError : std::runtime_error {
  FatalRunError() : std::runtime_error("preprocessor run abandoned") {}
};

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_RUN_STATE_H
