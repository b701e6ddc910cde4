/*
 * Builds the messages of the front end's exceptions, counts the live objects and throws them past
 * one breakpoint. Derived constructors pass a prefixed text down to xBase, which stores it in msg,
 * logs it and raises the count. The throw routines that hold a local x construct it before calling
 * breakpointHook, so a debugger stopped there finds the finished exception in the caller;
 * failAssertion calls the hook first and constructs afterwards.
 */
#include "frontend/base/exceptions.h"

#include <cstring>
#include <iostream>

namespace norba {

int liveExceptionCount = 0;
bool logExceptions = true;

namespace {

// Read by nothing; keeps breakpointHook from being optimised away.
volatile int breakpointCalls = 0;

void logMessage(const FeString& message) {
  if (logExceptions) {
    std::cerr << "Exception thrown: " << message.c_str() << std::endl;
  }
}

FeString lineText(int line) { return intToFeString(line); }

}  // namespace

void breakpointHook() { breakpointCalls = breakpointCalls + 1; }

xBase::xBase(const FeString& message) : msg(message) {
  logMessage(msg);
  ++liveExceptionCount;
}

// Copies are counted but not logged, so a copy made by a throw expression does not write the
// message a second time.
xBase::xBase(const xBase& other) : msg(other.msg) { ++liveExceptionCount; }

xBase::~xBase() { --liveExceptionCount; }

// The newest context goes in front: "bad token" with context "parsing a.h" becomes "while parsing
// a.h,\nbad token", and an outer handler's context then precedes that.
void xBase::addContext(const FeString& context) {
  msg = FeString("while ") + context + FeString(",\n") + msg;
}

std::ostream& operator<<(std::ostream& out, const xBase& exception) {
  return out << exception.msg.c_str();
}

// The base is initialised before the members, so the message is built from the parameters and not
// from the fields.
x_assert::x_assert(const FeString& cond, const FeString& file, int line)
    : xBase(FeString("Assertion failed: ") + cond + FeString(", file ") + file +
            FeString(" line ") + lineText(line)),
      condition(cond),
      filename(file),
      lineno(line) {}

xFormat::xFormat(const FeString& cond)
    : xBase(FeString("Formatting error: ") + cond), condition(cond) {}

XOpen::XOpen(const FeString& file)
    : xBase(FeString("failed to open file: ") + file), filename(file) {}

XOpenEx::XOpenEx(const FeString& file, const FeString& openMode, const FeString& why)
    : XOpen(file), mode(openMode), cause(why) {
  // XOpen's constructor has already logged its shorter text; this longer one replaces it in msg
  // without being logged.
  msg = FeString("failed to open file \"") + file + FeString("\" for ") +
        describeOpenMode(openMode.c_str()) + FeString(": ") + why;
}

XUnimp::XUnimp(const FeString& message) : xBase(FeString("unimplemented: ") + message) {}

XFatal::XFatal(const FeString& message) : xBase(FeString("error: ") + message) {}

FeString describeOpenMode(const char* mode) {
  // Testing mode[0] first keeps an empty mode from being read past its NUL.
  const bool plus = mode[0] != '\0' && mode[1] == '+';
  switch (mode[0]) {
    case 'r':
    case 'w':
      if (plus) return FeString("reading and writing");
      return FeString(mode[0] == 'r' ? "reading" : "writing");
    case 'a':
      return FeString(plus ? "reading and appending" : "appending");
    default:
      return FeString("(unknown action mode \"") + FeString(mode) + FeString("\")");
  }
}

void failAssertion(const char* condition, const char* fileName, int line) {
  breakpointHook();
  throw x_assert(condition, fileName, line);
}

void throwXBase(const FeString& message) {
  xBase x(message);
  breakpointHook();
  throw x;
}

void throwFormatError(const FeString& condition) {
  xFormat x(condition);
  breakpointHook();
  throw x;
}

void failFormatAssertion(const char* condition, const char* fileName, int line) {
  throwFormatError(FeString("format assertion failed, ") + FeString(fileName) + FeString(":") +
                   lineText(line) + FeString(": ") + FeString(condition));
}

void throwXOpen(const FeString& fileName) {
  XOpen x(fileName);
  breakpointHook();
  throw x;
}

void throwXOpenEx(const FeString& fileName, const FeString& mode, const FeString& cause) {
  XOpenEx x(fileName, mode, cause);
  breakpointHook();
  throw x;
}

void throwXUnimp(const FeString& message) {
  XUnimp x(message);
  breakpointHook();
  throw x;
}

void throwUnimplemented(const FeString& message, const char* fileName, int line) {
  throwXUnimp(FeString(fileName) + FeString(":") + lineText(line) + FeString(": ") + message);
}

void throwXFatal(const FeString& message) {
  XFatal x(message);
  breakpointHook();
  throw x;
}

}  // namespace norba
