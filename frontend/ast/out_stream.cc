/*
 * Carries printed values and texts to a standard stream, to a string builder or, with code layout
 * added, to another OutStream. The first two hand each value straight to their target.
 * CodeOutStream sends its texts through writeIndented, which adds indentation after each newline,
 * and keeps a count of held newlines that the text operator, the manipulator operator and finish
 * all share. A printing run ends with finish, which empties that count before the destructor looks
 * at it.
 */
#include "frontend/ast/out_stream.h"

#include <cstring>
#include <iostream>

#include "frontend/base/exceptions.h"

namespace norba {

namespace {
constexpr const char* kAssertSource = "cc_print";
}  // namespace

// ---- OStreamOutStream

OutStream& OStreamOutStream::operator<<(double value) {
  *out << value;
  return *this;
}
OutStream& OStreamOutStream::operator<<(unsigned long value) {
  *out << value;
  return *this;
}
OutStream& OStreamOutStream::operator<<(long value) {
  *out << value;
  return *this;
}
OutStream& OStreamOutStream::operator<<(unsigned int value) {
  *out << value;
  return *this;
}
OutStream& OStreamOutStream::operator<<(int value) {
  *out << value;
  return *this;
}
OutStream& OStreamOutStream::operator<<(bool value) {
  *out << value;
  return *this;
}
OutStream& OStreamOutStream::operator<<(char value) {
  *out << value;
  return *this;
}
OutStream& OStreamOutStream::operator<<(const char* text) {
  *out << text;
  return *this;
}
OutStream& OStreamOutStream::operator<<(Manipulator manipulator) {
  *out << manipulator;
  return *this;
}
void OStreamOutStream::flush() { out->flush(); }

// ---- StringBuilderOutStream

OutStream& StringBuilderOutStream::operator<<(double value) {
  builder->appendDouble(value);
  return *this;
}
OutStream& StringBuilderOutStream::operator<<(unsigned long value) {
  builder->appendUnsigned(value);
  return *this;
}
OutStream& StringBuilderOutStream::operator<<(long value) {
  builder->appendInt(value);
  return *this;
}
OutStream& StringBuilderOutStream::operator<<(unsigned int value) {
  builder->appendUnsigned(value);
  return *this;
}
OutStream& StringBuilderOutStream::operator<<(int value) {
  builder->appendInt(value);
  return *this;
}
OutStream& StringBuilderOutStream::operator<<(bool value) {
  // Spelled out as 1 or 0 to match what a standard stream prints for a bool by default.
  builder->appendInt(value ? 1 : 0);
  return *this;
}
OutStream& StringBuilderOutStream::operator<<(char value) {
  builder->appendChar(value);
  return *this;
}
OutStream& StringBuilderOutStream::operator<<(const char* text) {
  builder->append(text);
  return *this;
}
// A manipulator acts on a std::ostream, which the builder is not, so it is left unnamed and
// uncalled.
OutStream& StringBuilderOutStream::operator<<(Manipulator) {
  builder->appendChar('\n');
  return *this;
}

// ---- CodeOutStream

CodeOutStream::~CodeOutStream() {
  if (bufferedNewlines != 0) {
    std::cout << "**************** ERROR.  "
              << "You called my destructor before making sure all the buffered newlines\n"
              << "were flushed (by, say, calling finish())\n";
  }
}

OutStream& CodeOutStream::operator<<(double value) {
  *out << value;
  return *this;
}
OutStream& CodeOutStream::operator<<(unsigned long value) {
  *out << value;
  return *this;
}
OutStream& CodeOutStream::operator<<(long value) {
  *out << value;
  return *this;
}
OutStream& CodeOutStream::operator<<(unsigned int value) {
  *out << value;
  return *this;
}
OutStream& CodeOutStream::operator<<(int value) {
  *out << value;
  return *this;
}
OutStream& CodeOutStream::operator<<(bool value) {
  *out << value;
  return *this;
}
OutStream& CodeOutStream::operator<<(char value) {
  *out << value;
  return *this;
}

// With "a {\n" at depth 0, "a {" is passed on and one newline held. After indent, "b;\n" becomes
// "\nb;", which comes out as a newline, two blanks and "b;", with its own newline held in turn.
OutStream& CodeOutStream::operator<<(const char* text) {
  const int length = static_cast<int>(std::strlen(text));
  // An empty text must leave here: text[length - 1] would read before its start, and it should not
  // release a held newline.
  if (length == 0) return *this;
  const bool endsInNewline = text[length - 1] == '\n';
  FeStringBuilder passed;
  if (bufferedNewlines != 0) {
    passed << "\n";
    bufferedNewlines--;
  }
  // Only the last newline is held back; those inside the text go out at once, each followed by
  // indentation. A lone "\n" therefore releases the held newline and takes its place.
  passed.append(text, endsInNewline ? length - 1 : length);
  if (endsInNewline) bufferedNewlines++;
  writeIndented(passed, depth);
  return *this;
}

OutStream& CodeOutStream::operator<<(Manipulator) {
  // After a text that ended in a newline, that newline goes out now and the count stays 1, so the
  // next text starts after an empty line. With nothing held, the manipulator only sets the count
  // to 1.
  if (bufferedNewlines != 0) {
    *out << static_cast<Manipulator>(std::endl);
    writeIndentation(depth);
    out->flush();
  } else {
    bufferedNewlines = 1;
    out->flush();
  }
  return *this;
}

void CodeOutStream::flush() { out->flush(); }

void CodeOutStream::finish() {
  FeStringBuilder held;
  while (bufferedNewlines > 1) {
    held << "\n";
    bufferedNewlines--;
  }
  writeIndented(held, depth);
  xassert(bufferedNewlines == 1 || bufferedNewlines == 0);
  // The last newline goes directly to the target and not through writeIndented, so the output does
  // not end in stray indentation. The count is cleared first, which leaves the destructor nothing
  // to report.
  if (bufferedNewlines == 1) {
    bufferedNewlines = 0;
    *out << "\n";
  }
  flush();
}

void CodeOutStream::writeIndented(const FeString& text, int atDepth) {
  for (const char* p = text.c_str(); *p; p++) {
    *out << *p;
    if (*p == '\n') writeIndentation(atDepth);
  }
}

// A depth of zero or below writes nothing.
void CodeOutStream::writeIndentation(int atDepth) {
  for (int i = 0; i < atDepth; i++) *out << "  ";
}

}  // namespace norba
