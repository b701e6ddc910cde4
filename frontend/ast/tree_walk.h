// The tree-walk trace: TreeWalkOutStream, a stream that, while active,
// starts every item on a new line indented one blank per nesting level after
// ":::::", and TreeWalkScope, which labels one print operation of the
// syntax-tree printer (syntax_printer.h) on it. The process-wide trace stream
// is active exactly when "TWALK_VERBOSE" was defined when the program was
// loaded; it writes through the process-wide standard-output stream.
#ifndef NORBA_FRONTEND_AST_TREE_WALK_H
#define NORBA_FRONTEND_AST_TREE_WALK_H

#include "frontend/ast/out_stream.h"

namespace norba {

class TreeWalkOutStream : public OutStream {
 public:
  // `out` is not owned and must outlive this stream.
  TreeWalkOutStream(OutStream& out, bool active) : out(&out), active(active) {}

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
  // Flushes the target whether active or not.
  void flush() override;
  // Change the nesting level whether active or not.
  virtual void indent() { depth++; }
  virtual void outdent() { depth--; }

  bool isActive() const { return active; }
  int getDepth() const { return depth; }

 private:
  OutStream* out;
  bool active;
  int depth = 0;

  // A new line, the indentation and ":::::".
  void startLine();
  template <class T>
  OutStream& item(T value);
};

// The process-wide standard-output stream and the tree-walk trace stream
// over it, both made when the program is loaded.
OutStream& standardOutStream();
TreeWalkOutStream& treeWalkStream();

// Labels the operation it lives in: writes the label and an end of line on
// the trace stream and raises its nesting level until destroyed.
class TreeWalkScope {
 public:
  // `label` must not be null; `stream` must outlive the scope.
  explicit TreeWalkScope(const char* label, TreeWalkOutStream& stream = treeWalkStream());
  TreeWalkScope(const TreeWalkScope&) = delete;
  TreeWalkScope& operator=(const TreeWalkScope&) = delete;
  ~TreeWalkScope() { stream.outdent(); }

 private:
  TreeWalkOutStream& stream;
};

}  // namespace norba

#endif  // NORBA_FRONTEND_AST_TREE_WALK_H
