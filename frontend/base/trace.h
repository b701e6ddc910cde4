// Trace switches and channels: one process-wide list of enabled names, filled
// from the "TRACE" environment variable and "-tr" arguments. A name either
// switches a behaviour on (asked with isTracing) or opens a channel whose
// lines go to standard output as "%%% <name>: ..."; a closed channel writes
// into a null stream. The list lasts for the whole load.
#ifndef NORBA_FRONTEND_BASE_TRACE_H
#define NORBA_FRONTEND_BASE_TRACE_H

#include <iosfwd>

namespace norba {

// Adds a copy of the name at the front of the list (duplicates stay).
void addTraceSystem(const char* name);
// Removes the most recently added entry equal to the name; it must be there.
void traceRemoveSys(const char* name);
bool isTracing(const char* name);

// Standard output after "%%% <name>: " when the name is enabled, else the
// null stream.
std::ostream& traceStream(const char* name);
// traceStream, the text and an end of line.
void traceLine(const char* name, const char* text);
// Progress reports: level 1 always passes, level 2 only with "progress2";
// shown with "progress", prefixed by the milliseconds since the first report.
std::ostream& progressStream(int level = 1);

// Comma-separated names; "-name" removes one (or says that it is not being
// traced).
void addTraceSystems(const char* list);

// Adds the names of the environment variable "TRACE" (as addTraceSystems)
// the first time it is asked in the load; later calls do nothing.
void addTraceSystemsFromEnvironment();
// Reads "TRACE" once per load; then, when more than two arguments remain and
// the second is "-tr", adds the third's names, drops the two from the vector
// (argc down by 2, argv up by 2) and returns true.
bool processTraceOption(int& argc, char**& argv);

// Empties the list: nothing is traced any more.
void removeAllTraceSystems();

}  // namespace norba

#endif  // NORBA_FRONTEND_BASE_TRACE_H
