// The preprocessor as a library call: one run reads a C file and what it includes, writes the
// preprocessed text, and appends every header it opens to the caller's list. Every run starts
// from a clean state (run_state.h), so a process may run it any number of times in a row.
#ifndef DORVA_PREPROCESSOR_PREPROCESSOR_H
#define DORVA_PREPROCESSOR_PREPROCESSOR_H

#include "preprocessor/included_file_list.h"

namespace quop {

// Runs the preprocessor over a command-line style argument vector (argv[0] is the program
// name, used only in the usage text). `includedFiles` receives the full path of each header
// opened. `rewrittenHeaderPath` receives the path of the rewritten types header made in this
// process, or null; the text is owned by the preprocessor (types_header.h).
// Returns 0 on success, else the C library's error number when it is not 0, else 1. A fatal
// error ends the run, never the process: the files are closed and the status returned.
int preprocessorEntry(int argc, char** argv, IncludedFileList& includedFiles, char** rewrittenHeaderPath);

// Resets everything a run starts from besides the settings and run state: the last line
// directive, the file lists and the option state.
void resetSystemState();

// Processes the whole input up to the end of the main input.
void preprocessLines(IncludedFileList& includedFiles);

// Whether an #include <...> that no directory holds is a warning, after which the run reads on
// without the header, instead of an error. Off at load; a caller whose system headers may be
// out of reach switches it on. Like the output functions it outlives runs.
void setMissingAngleHeadersWarnOnly(bool on);
bool missingAngleHeadersWarnOnly();

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_PREPROCESSOR_H
