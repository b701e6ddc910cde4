// OutStream, the abstract text sink that the syntax-tree printer
// (syntax_printer.h) and the type printer (type_printer.h) write through, and
// three of its implementations: over a standard stream, into an
// FeStringBuilder, and CodeOutStream, which lays out code with indentation
// and holds back the newline that ends a text. The tree-walk trace stream is
// in tree_walk.h.
#ifndef NORBA_FRONTEND_AST_OUT_STREAM_H
#define NORBA_FRONTEND_AST_OUT_STREAM_H

#include <ostream>

#include "frontend/base/fe_string.h"

namespace norba {

class OutStream {
 public:
  // A standard-stream manipulator such as std::endl.
  typedef std::ostream& (*Manipulator)(std::ostream&);

  OutStream() = default;
  OutStream(const OutStream&) = delete;
  OutStream& operator=(const OutStream&) = delete;
  virtual ~OutStream() = default;

  virtual OutStream& operator<<(double value) = 0;
  virtual OutStream& operator<<(unsigned long value) = 0;
  virtual OutStream& operator<<(long value) = 0;
  virtual OutStream& operator<<(unsigned int value) = 0;
  virtual OutStream& operator<<(int value) = 0;
  virtual OutStream& operator<<(bool value) = 0;
  virtual OutStream& operator<<(char value) = 0;
  // The text must not be null.
  virtual OutStream& operator<<(const char* text) = 0;
  // Writes the text through operator<<(const char*).
  virtual OutStream& operator<<(const FeString& text) { return *this << text.c_str(); }
  virtual OutStream& operator<<(Manipulator manipulator) = 0;
  virtual void flush() = 0;
};

// Writes to a standard stream with that stream's own formatting (a bool as
// "1" or "0").
class OStreamOutStream : public OutStream {
 public:
  // `out` is not owned and must outlive this stream.
  explicit OStreamOutStream(std::ostream& out) : out(&out) {}

  OutStream& operator<<(double value) override;
  OutStream& operator<<(unsigned long value) override;
  OutStream& operator<<(long value) override;
  OutStream& operator<<(unsigned int value) override;
  OutStream& operator<<(int value) override;
  OutStream& operator<<(bool value) override;
  OutStream& operator<<(char value) override;
  OutStream& operator<<(const char* text) override;
  using OutStream::operator<<;
  OutStream& operator<<(Manipulator manipulator) override;
  void flush() override;

 private:
  std::ostream* out;
};

// Appends to a string builder: numbers as the builder formats them, a bool
// as 1 or 0, every manipulator as "\n".
class StringBuilderOutStream : public OutStream {
 public:
  // `builder` is not owned and must outlive this stream.
  explicit StringBuilderOutStream(FeStringBuilder& builder) : builder(&builder) {}

  OutStream& operator<<(double value) override;
  OutStream& operator<<(unsigned long value) override;
  OutStream& operator<<(long value) override;
  OutStream& operator<<(unsigned int value) override;
  OutStream& operator<<(int value) override;
  OutStream& operator<<(bool value) override;
  OutStream& operator<<(char value) override;
  OutStream& operator<<(const char* text) override;
  using OutStream::operator<<;
  OutStream& operator<<(Manipulator manipulator) override;
  void flush() override {}

 private:
  FeStringBuilder* builder;
};

// Lays out code: the newline that ends a text is held back until the next
// text arrives, and the lines after it are indented two blanks per level of
// the depth in force then, so a closing brace written after outdent lands at
// the outer level. Values other than texts pass straight through, neither
// indented nor releasing a held newline. Call finish before destroying a
// stream that may still hold newlines.
class CodeOutStream : public OutStream {
 public:
  // `out` is not owned and must outlive this stream.
  explicit CodeOutStream(OutStream& out) : out(&out) {}
  // Reports on standard output when newlines are still held back; they are
  // lost.
  ~CodeOutStream() override;

  OutStream& operator<<(double value) override;
  OutStream& operator<<(unsigned long value) override;
  OutStream& operator<<(long value) override;
  OutStream& operator<<(unsigned int value) override;
  OutStream& operator<<(int value) override;
  OutStream& operator<<(bool value) override;
  OutStream& operator<<(char value) override;
  OutStream& operator<<(const char* text) override;
  using OutStream::operator<<;
  // Never applied: releases a held newline (keeping one held) or holds one.
  OutStream& operator<<(Manipulator manipulator) override;
  void flush() override;
  virtual void outdent() { depth--; }
  virtual void indent() { depth++; }

  // Writes the held newlines and flushes.
  void finish();

  int getDepth() const { return depth; }
  int getBufferedNewlines() const { return bufferedNewlines; }

 private:
  OutStream* out;
  int depth = 0;
  int bufferedNewlines = 0;

  // Passes `text` on, writing the indentation of `atDepth` after each "\n".
  void writeIndented(const FeString& text, int atDepth);
  void writeIndentation(int atDepth);
};

}  // namespace norba

#endif  // NORBA_FRONTEND_AST_OUT_STREAM_H
