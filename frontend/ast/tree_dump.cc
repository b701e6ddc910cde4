/*
 * Builds the debug text for syntax tree nodes out of small line writers. A value passes through a
 * text function and then dumpValue or dumpVariable, which put it on an indented line. The
 * printExtras overloads add what is recorded on a node, leaving out some unset parts and showing
 * others as null. The printAmbiguities overloads hand a chain of alternatives to
 * printAmbiguityChain and, for three node classes, then check the list links. Nothing is kept
 * between calls, so all output depends on the node, the stream and the indent passed in.
 */
#include "frontend/ast/tree_dump.h"

#include <cstdint>
#include <cstdio>
#include <iostream>

#include "frontend/base/source_location.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/type.h"

namespace norba {

namespace {

// Given to failAssertion as the source name of a failed check, so such reports carry this text and
// not the file's path.
constexpr const char* kAssertSource = "cc_ast_aux";

// "var: ", the variable's flag words and a blank when any, its text.
void writeFlaggedVariable(std::ostream& out, int indent, const Variable* var) {
  // The blank depends on the flags, so a variable without any does not get two blanks after
  // "var:". No end of line is written, because the Declarator block may still append an overload
  // count; callers must end the line.
  writeIndent(out, indent) << "var: " << declFlagsText(var->flags) << (var->flags ? " " : "")
                           << var->toString();
}

// Alternatives stand for the same list element, so each must lead to the same rest of the list.
// The head must not be null; a head without alternatives passes. The condition text is only
// reported, so it has to be kept in step with the comparison by hand.
template <class Node>
void requireSharedNext(const Node* head, const char* condition) {
  for (const Node* a = head->ambiguity; a; a = a->ambiguity) {
    if (head->next != a->next) failAssertion(condition, kAssertSource, __LINE__);
  }
}

}  // namespace

void dumpHeader(std::ostream& out, int indent, const char* name, const char* className) {
  writeIndent(out, indent) << name << " = " << className << ":\n";
}

void dumpLocation(std::ostream& out, int indent, const char* field, SourceLocation loc) {
  dumpValue(out, indent, field, locationText(loc));
}

void dumpText(std::ostream& out, int indent, const char* field, StringRef text) {
  dumpValue(out, indent, field, FeString::fromNullableCString(text));
}

void dumpBool(std::ostream& out, int indent, const char* field, bool value) {
  dumpValue(out, indent, field, value ? "true" : "false");
}

void dumpValue(std::ostream& out, int indent, const char* field, const FeString& text) {
  writeIndent(out, indent) << field << " = ";
  text.writeTo(out);
  out << "\n";
}

// A null variable is allowed, since describeVariable turns it into "NULL"; callers that want no
// line at all test the pointer first.
void dumpVariable(std::ostream& out, int indent, const char* label, const Variable* var) {
  writeIndent(out, indent) << label << describeVariable(var) << "\n";
}

FeString variableToString(const Variable* var) { return var->toString(); }

FeString describeVariable(const Variable* var) {
  if (!var) return "NULL";
  // Tested before anything else is appended, so a namespace gets neither a location nor an
  // address.
  if (var->hasFlag(DF_NAMESPACE)) {
    return FeString("namespace ") + FeString::fromNullableCString(var->name);
  }
  FeStringBuilder text(var->toString().c_str());
  text << ", at " << locationText(var->loc);
  if (var->usingAliasTarget()) {
    // The cast is needed because followUsingAliases takes a non-const pointer; the result is only
    // read here.
    const Variable* original = Variable::followUsingAliases(const_cast<Variable*>(var));
    text << ", alias of " << locationText(original->loc);
  }
  // Eight digits and the terminating null need 9 of the 16 bytes. The mask keeps the low 32 bits,
  // so 0x7F12ABCD1234 prints as ABCD1234 and 0x1A2B as 00001A2B.
  char address[16];
  std::snprintf(address, sizeof address, "%08X",
                static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(var) & 0xFFFFFFFFu));
  text << " (0x" << address << ")";
  return text;
}

// ---- Annotation blocks

void printExtras(const Function& node, std::ostream& out, int indent) {
  if (node.funcType) writeIndent(out, indent) << "funcType: " << node.funcType->toString() << "\n";
  dumpVariable(out, indent, "receiver: ", node.receiver);
}

void printExtras(const MemberInit& node, std::ostream& out, int indent) {
  if (node.member) dumpVariable(out, indent, "member: ", node.member);
  if (node.base) writeIndent(out, indent) << "base: " << node.base->toString() << "\n";
  if (node.ctorVar) dumpVariable(out, indent, "ctorVar: ", node.ctorVar);
}

void printExtras(const BaseClassSpec& node, std::ostream& out, int indent) {
  if (node.type) writeIndent(out, indent) << "type: " << node.type->toString() << "\n";
}

void printExtras(const Enumerator& node, std::ostream& out, int indent) {
  if (!node.var) return;
  writeFlaggedVariable(out, indent, node.var);
  out << "\n";
  writeIndent(out, indent) << "enumValue = " << node.enumValue << "\n";
}

void printExtras(const Declarator& node, std::ostream& out, int indent) {
  if (node.var) {
    writeFlaggedVariable(out, indent, node.var);
    // Completes the line begun by writeFlaggedVariable: a set of one gives " (1 overloading)", a
    // set of three " (3 overloadings)".
    if (node.var->overloadSet) {
      const int count = node.var->overloadSet->count();
      out << " (" << count << " " << (count == 1 ? "overloading" : "overloadings") << ")";
    }
    out << "\n";
  }
  // Written even when no variable has been attached to the declarator.
  dumpValue(out, indent, "context", declaratorContextName(node.context));
}

void printExtras(const Statement& node, std::ostream& out, int indent) {
  writeIndent(out, indent) << "succ=" << node.successorsToString() << std::endl;
}

void printExtras(const Expression& node, std::ostream& out, int indent) {
  if (node.type) writeIndent(out, indent) << "type: " << node.type->toString() << "\n";
  switch (node.kind()) {
    case Expression::E_INTLIT:
      writeIndent(out, indent) << "i: " << node.asE_intLitC()->i << "\n";
      break;
    case Expression::E_FLOATLIT:
      writeIndent(out, indent) << "f: " << node.asE_floatLitC()->f << "\n";
      break;
    case Expression::E_CHARLIT:
      writeIndent(out, indent) << "c: " << node.asE_charLitC()->c << "\n";
      break;
    case Expression::E_VARIABLE:
      dumpVariable(out, indent, "var: ", node.asE_variableC()->var);
      break;
    case Expression::E_CONSTRUCTOR:
      dumpVariable(out, indent, "ctorVar: ", node.asE_constructorC()->ctorVar);
      break;
    case Expression::E_FIELDACC:
      dumpVariable(out, indent, "field: ", node.asE_fieldAccC()->field);
      break;
    case Expression::E_NEW:
      // The array size is a whole subtree, so it goes through dumpChild, which also writes a line
      // when it is null.
      dumpChild(out, indent, "n->arraySize", node.asE_newC()->arraySize);
      break;
    default:
      break;
  }
}

// ---- Ambiguity blocks

PQName** alternativeLink(PQName* node) {
  // A null result ends the loops of printAmbiguityChain, and ClearedLink accepts it as nothing to
  // clear. As a non-template overload this is chosen over the general alternativeLink for PQName.
  return node->isPQ_qualifier() ? &node->asPQ_qualifier()->ambiguity : nullptr;
}

// The chain is printed first, so the alternatives are already in the output if the check fails. By
// then printAmbiguityChain has restored the links that the check follows.
void printAmbiguities(const ASTTypeId* head, std::ostream& out, int indent, const char* label) {
  printAmbiguityChain(head, out, indent, label);
  requireSharedNext(head, "main->next == a->next");
}

void printAmbiguities(const Declarator* head, std::ostream& out, int indent, const char* label) {
  printAmbiguityChain(head, out, indent, label);
  requireSharedNext(head, "this->next == d->next");
}

void printAmbiguities(const Designator* head, std::ostream& out, int indent, const char* label) {
  printAmbiguityChain(head, out, indent, label);
  requireSharedNext(head, "main->next == a->next");
}

}  // namespace norba
