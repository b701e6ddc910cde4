// Diagnostics of the preprocessor: one formatter writes a located header, the message, the
// source line, the chain of including files and the macros involved to the ERR stream
// (output_streams.h). Also the list of macros being expanded and the debug dumps to DBG.
#ifndef DORVA_PREPROCESSOR_DIAGNOSTICS_H
#define DORVA_PREPROCESSOR_DIAGNOSTICS_H

#include <string>

namespace quop {

// Every message is a format with three arguments in this order: a text, an integer and a
// second text. Formats skip arguments they do not show with "%.0s" and "%.0ld". A null text
// prints as empty.
void reportPreprocessorDiagnostic(const char* severity, const char* format, const char* text1,
                                  long number, const char* text2);

// Writes a "fatal error" and leaves the run (throws FatalRunError, run_state.h).
[[noreturn]] void reportFatal(const char* format, const char* text1 = nullptr, long number = 0,
                              const char* text2 = nullptr);
// Writes an "error" and counts it in run.errorCount.
void reportError(const char* format, const char* text1 = nullptr, long number = 0,
                 const char* text2 = nullptr);
// Writes a "warning"; the caller has tested the warning class.
void reportWarning(const char* format, const char* text1 = nullptr, long number = 0,
                   const char* text2 = nullptr);

// Formats a message: each "%...s" conversion takes the next text, every integer conversion
// takes the number, whatever its length modifier.
std::string formatMessage(const char* format, const char* text1, long number, const char* text2);

// The macro whose expansion is running (set by the expander; null otherwise). Not owned.
extern const char* currentMacroName;

// Adds a name to the list of macros being expanded; `owned` hands a malloc'd name to the list.
void noteExpandingMacro(const char* name, bool owned);
// Frees the owned names and empties the list.
void clearExpandingMacros();

// Debug dumps to DBG.
void dumpString(const char* title, const char* text);
void dumpPendingInput(const char* title);
void dumpToken(int tokenType, const char* text);

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_DIAGNOSTICS_H
