// AstXmlWriter, a visitor that writes a syntax tree (syntax_tree.h) as nested
// XML-like elements, one per node, with the node's boolean attributes. A
// debugging aid beside the indented dump of tree_dump.h.
#ifndef NORBA_FRONTEND_AST_AST_XML_WRITER_H
#define NORBA_FRONTEND_AST_AST_XML_WRITER_H

#include <cstdint>
#include <ostream>
#include <utility>
#include <vector>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/ptr_hash_table.h"

namespace norba {

class AstXmlWriter : public ASTVisitor {
 public:
  // `out` is not owned and must outlive the writer. With `indent` a node at
  // depth d is written after d blanks; with `ensureOneVisit` reaching a node
  // a second time fails "!wasVisitedAST(obj)".
  AstXmlWriter(std::ostream& out, bool indent, bool ensureOneVisit)
      : out(out), indent(indent), ensureOneVisit(ensureOneVisit) {}
  AstXmlWriter(const AstXmlWriter&) = delete;
  AstXmlWriter& operator=(const AstXmlWriter&) = delete;

#define NORBA_XML_VISIT(Class)                                    \
  bool visit##Class(Class* node) override { return open(node); } \
  void postvisit##Class(Class* node) override { close(node); }
  NORBA_XML_VISIT(TranslationUnit)
  NORBA_XML_VISIT(TopForm)
  NORBA_XML_VISIT(Function)
  NORBA_XML_VISIT(MemberInit)
  NORBA_XML_VISIT(Declaration)
  NORBA_XML_VISIT(ASTTypeId)
  NORBA_XML_VISIT(PQName)
  NORBA_XML_VISIT(TypeSpecifier)
  NORBA_XML_VISIT(BaseClassSpec)
  NORBA_XML_VISIT(Enumerator)
  NORBA_XML_VISIT(MemberList)
  NORBA_XML_VISIT(Member)
  NORBA_XML_VISIT(Declarator)
  NORBA_XML_VISIT(IDeclarator)
  NORBA_XML_VISIT(ExceptionSpec)
  NORBA_XML_VISIT(OperatorName)
  NORBA_XML_VISIT(Statement)
  NORBA_XML_VISIT(Condition)
  NORBA_XML_VISIT(Handler)
  NORBA_XML_VISIT(Expression)
  NORBA_XML_VISIT(FullExpression)
  NORBA_XML_VISIT(ArgExpression)
  NORBA_XML_VISIT(ArgExpressionListOpt)
  NORBA_XML_VISIT(Initializer)
  NORBA_XML_VISIT(TemplateDeclaration)
  NORBA_XML_VISIT(TemplateParameter)
  NORBA_XML_VISIT(TemplateArgument)
  NORBA_XML_VISIT(NamespaceDecl)
  NORBA_XML_VISIT(ASTTypeof)
  NORBA_XML_VISIT(Designator)
#undef NORBA_XML_VISIT

 private:
  // A boolean attribute: its name and value.
  typedef std::vector<std::pair<const char*, bool>> Attributes;

  std::ostream& out;
  bool indent;
  bool ensureOneVisit;
  PointerSet visited;
  std::int32_t depth = 0;

  template <class Node>
  bool open(Node* node) {
    markVisited(node);
    openElement(elementName(node), attributesOf(*node));
    return true;
  }
  template <class Node>
  void close(Node* node) {
    closeElement(elementName(node));
  }

  void markVisited(void* obj);
  bool wasVisitedAST(void* obj) const { return visited.contains(obj); }
  void openElement(const char* name, const Attributes& attributes);
  void closeElement(const char* name);
  void writeIndentation();

  // The kind name of a family's leaf (a kind outside the family fails
  // "bad tag"), the class name of a plain class.
  template <class Node>
  static auto elementName(const Node* node, int) -> decltype(Node::NUM_KINDS, static_cast<const char*>(nullptr)) {
    const unsigned kind = static_cast<unsigned>(node->kind());
    if (kind >= static_cast<unsigned>(Node::NUM_KINDS)) failBadTag();
    return Node::kindNames[kind];
  }
  template <class Node>
  static const char* elementName(const Node* node, long) {
    return node->kindText();
  }
  template <class Node>
  static const char* elementName(const Node* node) {
    return elementName(node, 0);
  }
  [[noreturn]] static void failBadTag();

  template <class Node>
  static Attributes attributesOf(const Node&) {
    return {};
  }
  static Attributes attributesOf(const Function& node);
  static Attributes attributesOf(const TypeSpecifier& node);
  static Attributes attributesOf(const BaseClassSpec& node);
  static Attributes attributesOf(const OperatorName& node);
  static Attributes attributesOf(const Expression& node);
};

}  // namespace norba

#endif  // NORBA_FRONTEND_AST_AST_XML_WRITER_H
