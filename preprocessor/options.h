// The argument vector of a run: the option scanner, every option with its effect, the checks
// of option combinations, and the macros that exist before the first line of input
// (predefined_macros.cc). Settings land in `options` (run_state.h).
#ifndef DORVA_PREPROCESSOR_OPTIONS_H
#define DORVA_PREPROCESSOR_OPTIONS_H

#include <string>
#include <vector>

namespace quop {

// What option parsing leaves for the rest of the run besides `options`.
struct OptionState {
  int index = 1;              // next argument word
  int position = 1;           // position inside the current word
  const char* argument = nullptr;
  int optionChar = 0;
  bool printErrors = true;
  const char* programName = "quop";
  const char* inputName = nullptr;
  const char* outputName = nullptr;        // "-o" or the second file name
  std::vector<const char*> defines;        // "-D" values, at most 256
  std::vector<const char*> undefines;      // "-U" values, at most 64
  std::vector<const char*> forcedIncludes; // "-Fl" files, at most 8
  long versionValue = -1;                  // "-V", -1 when not given
  bool nGiven = false;
  bool compatGiven = false;
  bool encodingSet = false;
  bool wcharSettled = false;
  bool stdcGiven = false;                  // "-S" was given
  char processorDigit = '6';
  int sseLevel = 0;
  // Dependency settings of "-M".
  const char* dependencyTarget = nullptr;  // "-MT"
  const char* quotedTarget = nullptr;      // "-MQ"
  const char* dependencyFile = nullptr;    // "-MF"
  const char* mdFile = nullptr;            // "-MD", "-MMD"
};
extern OptionState optionState;

// Restores the option state (start of a run).
void resetOptionState();

// Scans the argument vector: sets the settings, defines the macros options define at once,
// and returns the input and output file names (pointers into argv, or the normalised input
// path, which lives for the run). A bad option ends the run (FatalRunError).
void parsePreprocessorOptions(int argc, char** argv, const char** inputName, const char** outputName);
// One option character per call, '?' for an error, -1 at the end of the options.
int getNextOption(int argc, char** argv, const char* letters);

// Called once the streams are open: "-D" macros, version and compiler macros, "-U" names.
void applyCommandLineMacros();
// "__QUOP", before the options.
void installInitialPredefines();
// "_WIN32", "__WIN32__", "_X86_", "_M_IX86" and "_M_IX86_FP", when the options end.
void defineTargetMacros();
// The translation limits of the mode and language level.
void selectTranslationLimits();

[[noreturn]] void printUsageAndFail(int optionChar, const char* value);
void printVersion();

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_OPTIONS_H
