/*
 * Turns the dump items of a catalogue into C++ function definitions, streamed to the output class
 * by class in description order. A family gets dumpToStdout and, if it has items of its own, a
 * two-argument dumpTree for its shared fields. A plain class or leaf gets the three-argument
 * dumpTree, which prints the ambiguity block or else the header, the family part and its own
 * items. The signatures have to match the declarations that node_code_writer.cc puts in the nodes
 * header.
 */
#include "frontend/ast/nodegen/dump_code_writer.h"

#include <string>

namespace norba {
namespace nodegen {

namespace {

class DumpWriter {
 public:
  DumpWriter(const Catalogue& catalogue, const GeneratedNames& names, std::ostream& out)
      : catalogue(catalogue), names(names), out(out) {}

  void write() {
    out << generatedBanner(names);
    out << "#include \"" << names.nodesHeader << "\"\n\n";
    out << "#include <iostream>\n\n#include \"frontend/ast/tree_dump.h\"\n\n";
    out << "namespace norba {\n";
    for (const NodeClass& node : catalogue.classes) {
      out << "\n// " << std::string(4, '-') << " " << node.name << "\n";
      if (node.role == ClassRole::Family) {
        writeFamily(node);
      } else {
        writeConcrete(node);
      }
    }
    out << "\n}  // namespace norba\n";
  }

 private:
  const Catalogue& catalogue;
  const GeneratedNames& names;
  std::ostream& out;

  void writeToStdout(const NodeClass& node) {
    out << "\nvoid " << node.name << "::dumpToStdout() const { dumpTree(std::cout, 0, \"tree\"); }\n";
  }

  // The emitted dumpToStdout calls the virtual three-argument dumpTree, so a family pointer prints
  // the actual leaf. The two-argument form is written under the same condition as its declaration.
  void writeFamily(const NodeClass& node) {
    writeToStdout(node);
    if (node.dumpItems.empty()) return;
    out << "\nvoid " << node.name << "::dumpTree(std::ostream& out, int indent) const {\n";
    writeItems(node);
    out << "}\n";
  }

  void writeConcrete(const NodeClass& node) {
    const NodeClass* family =
        node.role == ClassRole::Leaf ? &catalogue.familyOf(node) : nullptr;
    const bool familyPart = family && !family->dumpItems.empty();
    const bool anyLine = familyPart || !node.dumpItems.empty();
    out << "\nvoid " << node.name
        << "::dumpTree(std::ostream& out, int indent, const char* name) const {\n";
    // Has to come before the header line: an ambiguous node prints its block and returns, so
    // nothing else of it is dumped.
    writeAmbiguityCheck(node, family);
    out << "  dumpHeader(out, indent, name, \"" << node.name << "\");\n";
    if (anyLine) out << "  indent += 2;\n";
    // The call is qualified because the leaf's own dumpTree hides the family's two-argument
    // overload.
    if (familyPart) out << "  " << family->name << "::dumpTree(out, indent);\n";
    writeItems(node);
    out << "}\n";
    // Leaves inherit dumpToStdout from their family.
    if (!family) writeToStdout(node);
  }

  // The emitted test uses the literal name `ambiguity`, so both the name and the kind must match.
  // The label comes from the class itself, then its family, then the type of the link.
  void writeAmbiguityCheck(const NodeClass& node, const NodeClass* family) {
    const Field* link = catalogue.findField(node, "ambiguity");
    if (!link || link->kind != FieldKind::Ambiguity) return;
    std::string label = node.ambiguityLabel;
    if (label.empty() && family) label = family->ambiguityLabel;
    if (label.empty()) label = link->type;
    out << "  if (ambiguity) {\n"
        << "    printAmbiguities(static_cast<const " << link->type << "*>(this), out, indent, \""
        << label << "\");\n"
        << "    return;\n  }\n";
  }

  void writeItems(const NodeClass& node) {
    for (const DumpItem& item : node.dumpItems) {
      if (item.isAnnotationBlock()) {
        out << "  printExtras(*this, out, indent);\n";
        continue;
      }
      // Relies on the item naming a field of this class or, for a leaf, of its family.
      const Field& field = *catalogue.findField(node, item.field);
      const std::string quoted = "\"" + field.name + "\"";
      // The parameter `name` may hide a field of that name.
      const std::string value = "this->" + field.name;
      // A text function overrides the form of the kind: function f on field flags gives
      // `dumpValue(out, indent, "flags", f(this->flags));`.
      if (!item.function.empty()) {
        out << "  dumpValue(out, indent, " << quoted << ", " << item.function << "(" << value
            << "));\n";
        continue;
      }
      switch (field.kind) {
        case FieldKind::Location:
          out << "  dumpLocation(out, indent, " << quoted << ", " << value << ");\n";
          break;
        case FieldKind::Name:
          out << "  dumpText(out, indent, " << quoted << ", " << value << ");\n";
          break;
        case FieldKind::List:
          out << "  dumpFakeList(" << value << ", " << quoted << ", out, indent);\n";
          break;
        case FieldKind::OwningList:
          out << "  dumpOwnerList(" << value << ", " << quoted << ", out, indent);\n";
          break;
        case FieldKind::Scalar:
        case FieldKind::Attribute:
        case FieldKind::Annotation:
          if (field.type == "bool") {
            out << "  dumpBool(out, indent, " << quoted << ", " << value << ");\n";
          } else {
            // Here the separator is part of the label, `"flags: "`, while the other calls pass the
            // bare field name.
            out << "  dumpVariable(out, indent, \"" << field.name << ": \", " << value
                << ");\n";
          }
          break;
        default:
          out << "  dumpChild(out, indent, " << quoted << ", " << value << ");\n";
          break;
      }
    }
  }
};

}  // namespace

void writeDumpSource(const Catalogue& catalogue, const GeneratedNames& names, std::ostream& out) {
  DumpWriter(catalogue, names, out).write();
}

}  // namespace nodegen
}  // namespace norba
