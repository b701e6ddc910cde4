// The front end's exception family, rooted in xBase, and its assertion
// routine failAssertion. Every failure of the front end is one of these
// exceptions; nothing in the front end ends the process. The texts they carry
// are FeStrings (fe_string.h); the system-error exception xSysError lives in
// sys_error.h.
#ifndef NORBA_FRONTEND_BASE_EXCEPTIONS_H
#define NORBA_FRONTEND_BASE_EXCEPTIONS_H

#include <iosfwd>

#include "frontend/base/fe_string.h"

namespace norba {

// Number of exception objects of the family that currently exist, thrown or
// not: every constructor (copies included) adds one, every destructor
// subtracts one.
extern int liveExceptionCount;

// While set, every message-building constructor of the family writes
// "Exception thrown: " and the message as one line to the standard error
// output. True at load; the parse driver clears it.
extern bool logExceptions;

// One fixed place for a debugger breakpoint, called once before every throw
// of the routines below. Counts its calls and does nothing else.
void breakpointHook();

class xBase {
 public:
  explicit xBase(const FeString& message);
  xBase(const xBase& other);
  xBase& operator=(const xBase&) = delete;
  virtual ~xBase();

  // Replaces the message by "while <context>,\n<old message>".
  void addContext(const FeString& context);

  static bool anyLive() { return liveExceptionCount != 0; }
  static bool manyLive() { return liveExceptionCount > 1; }

  FeString msg;
};

std::ostream& operator<<(std::ostream& out, const xBase& exception);

// A failed internal check.
class x_assert : public xBase {
 public:
  x_assert(const FeString& condition, const FeString& filename, int lineno);

  FeString condition;
  FeString filename;
  int lineno;
};

// Malformed input text.
class xFormat : public xBase {
 public:
  explicit xFormat(const FeString& condition);

  FeString condition;
};

// A file that could not be opened.
class XOpen : public xBase {
 public:
  explicit XOpen(const FeString& filename);

  FeString filename;
};

// A file that could not be opened, with the open mode and the system's reason.
class XOpenEx : public XOpen {
 public:
  XOpenEx(const FeString& filename, const FeString& mode, const FeString& cause);

  FeString mode;
  FeString cause;
};

// A construct the front end does not support.
class XUnimp : public xBase {
 public:
  explicit XUnimp(const FeString& message);
};

// An unrecoverable error of the front end.
class XFatal : public xBase {
 public:
  explicit XFatal(const FeString& message);
};

// The description of an fopen-style mode ("reading", "writing and ...").
FeString describeOpenMode(const char* mode);

// Throws x_assert with "Assertion failed: <condition>, file <fileName> line
// <line>". Never returns.
[[noreturn]] void failAssertion(const char* condition, const char* fileName, int line);

[[noreturn]] void throwXBase(const FeString& message);
[[noreturn]] void throwFormatError(const FeString& condition);
// Throws xFormat "format assertion failed, <file>:<line>: <condition>".
[[noreturn]] void failFormatAssertion(const char* condition, const char* fileName, int line);
[[noreturn]] void throwXOpen(const FeString& fileName);
[[noreturn]] void throwXOpenEx(const FeString& fileName, const FeString& mode,
                               const FeString& cause);
[[noreturn]] void throwXUnimp(const FeString& message);
// Throws XUnimp with "<fileName>:<line>: <message>".
[[noreturn]] void throwUnimplemented(const FeString& message, const char* fileName, int line);
[[noreturn]] void throwXFatal(const FeString& message);

}  // namespace norba

// Internal checks. `xassert` names the condition as written and the bare
// source name held in a constant `kAssertSource` visible where it is used;
// `xassertAt` takes the source name explicitly (for headers); `xfailure`
// fails with a text of its own.
#define xassertAt(cond, source) \
  ((cond) ? static_cast<void>(0) : ::norba::failAssertion(#cond, source, __LINE__))
#define xassert(cond) \
  ((cond) ? static_cast<void>(0) : ::norba::failAssertion(#cond, kAssertSource, __LINE__))
#define xfailure(text) ::norba::failAssertion(text, kAssertSource, __LINE__)

#endif  // NORBA_FRONTEND_BASE_EXCEPTIONS_H
