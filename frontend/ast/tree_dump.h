// The debug dump of the syntax tree. Every class's dumpTree is generated from
// the dump entries of syntax_tree.nodes (into syntax_tree_dump.cc) and built
// from the pieces below: the line forms, the two list printers, the
// annotation blocks (printExtras), the ambiguity blocks (printAmbiguities) and
// the variable reference text. writeIndent is in dump_printers.h.
//
// Every line begins with `indent` blanks and ends with "\n". A node prints a
// header line "<name> = <class>:" and its fields two blanks deeper; a child
// is dumped under its field name, a list element under "<field>[<index>]".
#ifndef NORBA_FRONTEND_AST_TREE_DUMP_H
#define NORBA_FRONTEND_AST_TREE_DUMP_H

#include <ostream>
#include <string>

#include "frontend/ast/dump_printers.h"
#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/types/type_printing.h"

namespace norba {

// ---- Line forms
void dumpHeader(std::ostream& out, int indent, const char* name, const char* className);
void dumpLocation(std::ostream& out, int indent, const char* field, SourceLocation loc);
// The text as it stands, "(null)" when absent.
void dumpText(std::ostream& out, int indent, const char* field, StringRef text);
void dumpBool(std::ostream& out, int indent, const char* field, bool value);
// "<field> = <text>", for codes, flag sets and values printed through a text
// function.
void dumpValue(std::ostream& out, int indent, const char* field, const FeString& text);
// `label` (which ends in ": ") and the variable reference text.
void dumpVariable(std::ostream& out, int indent, const char* label, const Variable* var);

template <class Node>
void dumpChild(std::ostream& out, int indent, const char* field, const Node* child) {
  if (child) {
    child->dumpTree(out, indent, field);
  } else {
    writeIndent(out, indent) << field << " is null\n";
  }
}

// A list linked through the elements' `next`, starting at `first`.
template <class Node>
void dumpFakeList(const Node* first, const char* field, std::ostream& out, int indent) {
  writeIndent(out, indent) << field << ":\n";
  int index = 0;
  for (const Node* element = first; element; element = element->next, index++) {
    const std::string name = std::string(field) + "[" + std::to_string(index) + "]";
    element->dumpTree(out, indent + 2, name.c_str());
  }
}

template <class Node>
void dumpOwnerList(const OwnerTailList<Node>& list, const char* field, std::ostream& out,
                   int indent) {
  writeIndent(out, indent) << field << ":\n";
  int index = 0;
  for (OwnerTailListIter<Node> it(list); !it.isDone(); it.adv(), index++) {
    const std::string name = std::string(field) + "[" + std::to_string(index) + "]";
    it.data()->dumpTree(out, indent + 2, name.c_str());
  }
}

// The text of a variable printed through a function; not null. Types print
// through typeToString (type_printing.h).
FeString variableToString(const Variable* var);

// "NULL"; "namespace <name>"; or the variable's text, ", at " and its
// location, ", alias of " and the location of what a using-alias finally
// stands for, and " (0x<low 32 address bits, 8 hex digits>)".
FeString describeVariable(const Variable* var);

// ---- Annotation blocks: what the semantic analysis recorded on a node.
void printExtras(const Function& node, std::ostream& out, int indent);
void printExtras(const MemberInit& node, std::ostream& out, int indent);
void printExtras(const BaseClassSpec& node, std::ostream& out, int indent);
void printExtras(const Enumerator& node, std::ostream& out, int indent);
void printExtras(const Declarator& node, std::ostream& out, int indent);
// The "succ=" line with the control-flow successors; flushes the stream.
void printExtras(const Statement& node, std::ostream& out, int indent);
// The type when set, then the kind's own annotation.
void printExtras(const Expression& node, std::ostream& out, int indent);

// ---- Ambiguity blocks
// The alternative link of a chain element, or null where the chain ends
// without one (a PQName that is no qualifier).
template <class Node>
Node** alternativeLink(Node* node) {
  return &node->ambiguity;
}
PQName** alternativeLink(PQName* node);

// Restores a link cleared for the time of one alternative's dump, also when
// the dump throws.
template <class Node>
class ClearedLink {
 public:
  explicit ClearedLink(Node** link) : link(link), saved(link ? *link : nullptr) {
    if (link) *link = nullptr;
  }
  ClearedLink(const ClearedLink&) = delete;
  ClearedLink& operator=(const ClearedLink&) = delete;
  ~ClearedLink() {
    if (link) *link = saved;
  }
  Node* following() const { return saved; }

 private:
  Node** link;
  Node* saved;
};

// The block of a chain of alternatives that `head` starts: a header with the
// count, each alternative dumped two blanks deeper as "tree" with its link
// cleared meanwhile (separated by "---- or ----"), and a closing line. The
// tree is unchanged afterwards.
template <class Node>
void printAmbiguityChain(const Node* head, std::ostream& out, int indent, const char* label) {
  Node* first = const_cast<Node*>(head);
  int count = 0;
  for (Node* a = first; a;) {
    count++;
    Node** link = alternativeLink(a);
    a = link ? *link : nullptr;
  }
  writeIndent(out, indent) << "--------- ambiguous " << label << ": " << count
                           << " alternatives ---------\n";
  for (Node* a = first; a;) {
    if (a != first) writeIndent(out, indent) << "---- or ----\n";
    ClearedLink<Node> cleared(alternativeLink(a));
    a->dumpTree(out, indent + 2, "tree");
    a = cleared.following();
  }
  writeIndent(out, indent) << "--------- end of ambiguous " << label << " ---------\n";
}

template <class Node>
void printAmbiguities(const Node* head, std::ostream& out, int indent, const char* label) {
  printAmbiguityChain(head, out, indent, label);
}
// These also check that every alternative shares the first one's `next`.
void printAmbiguities(const ASTTypeId* head, std::ostream& out, int indent, const char* label);
void printAmbiguities(const Declarator* head, std::ostream& out, int indent, const char* label);
void printAmbiguities(const Designator* head, std::ostream& out, int indent, const char* label);

}  // namespace norba

#endif  // NORBA_FRONTEND_AST_TREE_DUMP_H
