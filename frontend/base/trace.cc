/*
 * Keeps the enabled names in a list and, beside it, a count of them per first byte. Adding,
 * removing and clearing must change both, or isTracing would miss enabled names. Channel functions
 * ask isTracing and hand back either standard output with a prefix already written or the stream
 * that drops everything. Names arrive one by one, as comma-separated lists, from the environment
 * or from the argument vector.
 */
#include "frontend/base/trace.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "frontend/base/exceptions.h"
#include "frontend/base/portability.h"
#include "frontend/base/ptr_list.h"
#include "frontend/base/token_splitter.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "trace";

// The enabled names, newest first, as owned FeStrings.
class TraceSystemList {
 public:
  TraceSystemList() = default;
  TraceSystemList(const TraceSystemList&) = delete;
  TraceSystemList& operator=(const TraceSystemList&) = delete;
  ~TraceSystemList() { removeAll(); }

  void add(const char* name) { names.prepend(new FeString(name)); }

  int find(const char* name) const {
    int index = 0;
    for (PtrListIter it(names); !it.isDone(); it.adv(), index++) {
      if (*static_cast<FeString*>(it.data()) == name) return index;
    }
    return -1;
  }

  // The list holds untyped pointers, so the cast back is needed for the FeString destructor to
  // run.
  void removeAt(int index) { delete static_cast<FeString*>(names.removeAt(index)); }

  void removeAll() {
    while (names.isNotEmpty()) delete static_cast<FeString*>(names.removeFirst());
  }

 private:
  PtrList names;
};

TraceSystemList& traceSystems() {
  // Built on first use, so names can be added even while other static objects are being
  // initialised.
  static TraceSystemList list;
  return list;
}

// A stream without a buffer: it is always bad, so what is written to it is
// dropped before it is even formatted.
std::ostream& nullStream() {
  static std::ostream discard(nullptr);
  return discard;
}

// How many enabled names begin with each byte. Most asks are for closed
// channels, and a first byte no enabled name has settles them without a search.
int enabledByFirstByte[256];

bool traceEnvRead = false;
bool progressStartTaken = false;
unsigned progressStart = 0;

}  // namespace

void addTraceSystem(const char* name) {
  traceSystems().add(name);
  // The cast keeps bytes above 127 from becoming negative indexes where char is signed. An empty
  // name is counted under byte 0.
  enabledByFirstByte[static_cast<unsigned char>(name[0])]++;
}

void traceRemoveSys(const char* name) {
  const int index = traceSystems().find(name);
  if (index == -1) xfailure("traceRemoveSys: tried to remove system that isn't there");
  traceSystems().removeAt(index);
  enabledByFirstByte[static_cast<unsigned char>(name[0])]--;
}

bool isTracing(const char* name) {
  // A count of 0 proves the name absent; any other count only means that some name shares the
  // first byte. With "parse" enabled, asking for "prec" still searches the list and gets -1.
  if (name && enabledByFirstByte[static_cast<unsigned char>(name[0])] == 0) return false;
  return traceSystems().find(name) != -1;
}

std::ostream& traceStream(const char* name) {
  if (!isTracing(name)) return nullStream();
  std::cout << "%%% " << name << ": ";
  return std::cout;
}

void traceLine(const char* name, const char* text) { traceStream(name) << text << std::endl; }

std::ostream& progressStream(int level) {
  if (level == 2) {
    if (!isTracing("progress2")) return nullStream();
  } else if (level != 1) {
    return nullStream();
  }
  // The clock starts at the first report that passes the level test, even when "progress" is off,
  // so the first line shown need not say 0ms.
  if (!progressStartTaken) {
    progressStart = getMilliseconds();
    progressStartTaken = true;
  }
  const unsigned elapsed = getMilliseconds() - progressStart;
  if (isTracing("progress")) {
    std::cout << "%%% progress: " << elapsed << "ms: ";
    return std::cout;
  }
  std::ostream& closed = nullStream();
  closed << elapsed << "ms: ";
  return closed;
}

void addTraceSystems(const char* list) {
  TokenSplitter pieces(list, ",");
  for (int i = 0; i < pieces.tokc(); i++) {
    const char* piece = pieces[i];
    if (piece[0] == '-') {
      const char* name = piece + 1;
      // Asking first keeps traceRemoveSys's precondition. Pieces take effect from left to right,
      // so "a,-a" adds the name and takes it off again.
      if (isTracing(name)) {
        traceRemoveSys(name);
      } else {
        std::cout << "Currently, `" << name << "' is not being traced.\n";
      }
    } else {
      addTraceSystem(piece);
    }
  }
}

void addTraceSystemsFromEnvironment() {
  if (traceEnvRead) return;
  traceEnvRead = true;
  const char* fromEnv = std::getenv("TRACE");
  if (fromEnv) addTraceSystems(fromEnv);
}

bool processTraceOption(int& argc, char**& argv) {
  // The environment goes first, so that "-tr -name" can switch off a name that "TRACE" enabled.
  addTraceSystemsFromEnvironment();
  if (argc > 2 && std::strcmp(argv[1], "-tr") == 0) {
    addTraceSystems(argv[2]);
    argc -= 2;
    // For {prog, -tr, a, file} this leaves argc 2 and argv {a, file}: argv[0] is no longer the
    // program name, but argv[1] is the next argument, so a repeated call can take a further "-tr"
    // pair.
    argv += 2;
    return true;
  }
  return false;
}

void removeAllTraceSystems() {
  traceSystems().removeAll();
  for (int& count : enabledByFirstByte) count = 0;
}

}  // namespace norba
