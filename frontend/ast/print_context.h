// What one printing run of the syntax-tree printer carries: the type printer
// (type_printer.h), the code stream all text goes to (out_stream.h) and the
// location of the form being printed; and BracketedOutput, the scoped
// writer of a prefix, an opening and a closing text. The print operations
// themselves are members of the node classes; syntax_printer.h lists the
// free ones.
#ifndef NORBA_FRONTEND_AST_PRINT_CONTEXT_H
#define NORBA_FRONTEND_AST_PRINT_CONTEXT_H

#include "frontend/ast/out_stream.h"
#include "frontend/base/source_location.h"

namespace norba {

class Type;

// Writes types in some syntax.
class TypePrinter {
 public:
  TypePrinter() = default;
  TypePrinter(const TypePrinter&) = delete;
  TypePrinter& operator=(const TypePrinter&) = delete;
  // Writes `type` declaring `name`; a null name writes "/*anon*/" in its
  // place, an empty one nothing.
  virtual void print(OutStream& out, const Type* type, const char* name) = 0;
  virtual ~TypePrinter() = default;
};

// One printing run; lives on the caller's stack.
class PrintContext {
 public:
  // Neither is owned; both must outlive the context.
  PrintContext(TypePrinter& typePrinter, CodeOutStream* out, SourceLocation loc = LOC_UNKNOWN)
      : typePrinter(typePrinter), out(out), loc(loc) {}
  PrintContext(const PrintContext&) = delete;
  PrintContext& operator=(const PrintContext&) = delete;

  TypePrinter& typePrinter;
  // Where all text goes; redirected for a while when a name is built.
  CodeOutStream* out;
  // The top-level form or statement being printed.
  SourceLocation loc;
};

// Writes the prefix, a blank and the opening text now and the closing text
// when destroyed; an opening "{" raises the indentation until a closing "}".
class BracketedOutput {
 public:
  // The texts must outlive the object.
  BracketedOutput(CodeOutStream& out, const char* prefix, const char* open, const char* close);
  // Only the prefix and a blank.
  BracketedOutput(CodeOutStream& out, const char* prefix);
  BracketedOutput(const BracketedOutput&) = delete;
  BracketedOutput& operator=(const BracketedOutput&) = delete;
  ~BracketedOutput();

 private:
  CodeOutStream& out;
  const char* close;
};

}  // namespace norba

#endif  // NORBA_FRONTEND_AST_PRINT_CONTEXT_H
