/*
 * Writes the tree-walk trace and owns the two process-wide streams. Items given to the trace
 * stream pass through item, which drops them while inactive and otherwise has startLine open a new
 * line on the target. A TreeWalkScope writes its label and then deepens the nesting for what
 * follows.
 */
#include "frontend/ast/tree_walk.h"

#include <cstdlib>
#include <iostream>

namespace norba {

namespace {
// Made in this order at load; the trace stream refers to the other.
OStreamOutStream standardOut(std::cout);
// Only the variable's presence counts, so an empty value also turns the trace on.
TreeWalkOutStream treeWalkOut(standardOut, std::getenv("TWALK_VERBOSE") != nullptr);
}  // namespace

OutStream& standardOutStream() { return standardOut; }
TreeWalkOutStream& treeWalkStream() { return treeWalkOut; }

// At depth 2, an item x appears on a new line as two blanks, ":::::" and x.
void TreeWalkOutStream::startLine() {
  *out << static_cast<Manipulator>(std::endl);
  out->flush();
  for (int i = 0; i < depth; i++) *out << " ";
  out->flush();
  *out << ":::::";
  out->flush();
}

template <class T>
OutStream& TreeWalkOutStream::item(T value) {
  if (active) {
    startLine();
    *out << value;
  }
  return *this;
}

OutStream& TreeWalkOutStream::operator<<(double value) { return item(value); }
OutStream& TreeWalkOutStream::operator<<(unsigned long value) { return item(value); }
OutStream& TreeWalkOutStream::operator<<(long value) { return item(value); }
OutStream& TreeWalkOutStream::operator<<(unsigned int value) { return item(value); }
OutStream& TreeWalkOutStream::operator<<(int value) { return item(value); }
OutStream& TreeWalkOutStream::operator<<(bool value) { return item(value); }
OutStream& TreeWalkOutStream::operator<<(char value) { return item(value); }
OutStream& TreeWalkOutStream::operator<<(const char* text) { return item(text); }

// Starts no line, unlike the items.
OutStream& TreeWalkOutStream::operator<<(Manipulator manipulator) {
  if (active) *out << manipulator;
  return *this;
}

void TreeWalkOutStream::flush() { out->flush(); }

TreeWalkScope::TreeWalkScope(const char* label, TreeWalkOutStream& stream) : stream(stream) {
  // The label is written before indent, so it stands one level above the items inside the scope.
  stream << label << static_cast<OutStream::Manipulator>(std::endl);
  stream.flush();
  stream.indent();
}

}  // namespace norba
