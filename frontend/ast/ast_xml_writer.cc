/*
 * Writes the text of a tree's elements as the visitor enters and leaves nodes. Entering a node
 * records it if asked, writes its opening tag with the attributes its class supplies, and leaves
 * the depth one higher; leaving it undoes that step. Opening and closing calls must therefore pair
 * up.
 */
#include "frontend/ast/ast_xml_writer.h"

#include "frontend/base/exceptions.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc.ast.gen";

}  // namespace

void AstXmlWriter::markVisited(void* obj) {
  // Without the check nothing is recorded, and a shared node is simply written again.
  if (!ensureOneVisit) return;
  xassert(!wasVisitedAST(obj));
  visited.add(obj);
}

void AstXmlWriter::failBadTag() { xfailure("bad tag"); }

void AstXmlWriter::writeIndentation() {
  if (!indent) return;
  for (std::int32_t i = 0; i < depth; i++) out << ' ';
}

void AstXmlWriter::openElement(const char* name, const Attributes& attributes) {
  writeIndentation();
  out << "<" << name;
  // Raised for the attributes alone. At depth 2 with indentation on, the tag and the ">" follow
  // two blanks, attributes and children three.
  depth++;
  for (const auto& attribute : attributes) {
    out << "\n";
    writeIndentation();
    out << attribute.first << "=" << (attribute.second ? "true" : "false");
  }
  depth--;
  out << "\n";
  writeIndentation();
  out << ">\n";
  depth++;
}

void AstXmlWriter::closeElement(const char* name) {
  // Lowered first, so that the closing tag lines up with its opening tag.
  depth--;
  writeIndentation();
  out << "</" << name << ">\n";
}

AstXmlWriter::Attributes AstXmlWriter::attributesOf(const Function& node) {
  return {{"implicitlyDefined", node.implicitlyDefined}};
}

AstXmlWriter::Attributes AstXmlWriter::attributesOf(const TypeSpecifier& node) {
  // The kind must be tested before the downcast; other specifiers have no attributes.
  if (!node.isTS_name()) return {};
  return {{"typenameUsed", node.asTS_nameC()->typenameUsed}};
}

AstXmlWriter::Attributes AstXmlWriter::attributesOf(const BaseClassSpec& node) {
  return {{"isVirtual", node.isVirtual}};
}

AstXmlWriter::Attributes AstXmlWriter::attributesOf(const OperatorName& node) {
  if (!node.isON_newDel()) return {};
  const ON_newDel* newDel = node.asON_newDelC();
  return {{"isNew", newDel->isNew}, {"isArray", newDel->isArray}};
}

AstXmlWriter::Attributes AstXmlWriter::attributesOf(const Expression& node) {
  switch (node.kind()) {
    case Expression::E_BOOLLIT:
      return {{"b", node.asE_boolLitC()->b}};
    case Expression::E_CONSTRUCTOR:
      return {{"artificial", node.asE_constructorC()->artificial}};
    case Expression::E_NEW:
      return {{"colonColon", node.asE_newC()->colonColon}};
    case Expression::E_DELETE:
      return {{"colonColon", node.asE_deleteC()->colonColon},
              {"array", node.asE_deleteC()->array}};
    default:
      return {};
  }
}

}  // namespace norba
