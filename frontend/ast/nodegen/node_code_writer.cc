/*
 * Generates the header and the source of the syntax-tree node classes. HeaderWriter emits the
 * class definitions and SourceWriter the member definitions, each going through the catalogue in
 * description order and branching on the class role. The two outputs must agree: whether a class
 * has its own destructor or forgetChildren is decided by the same predicates on both sides, and a
 * change to one side needs the same change on the other. Dump functions and hand-written members
 * are only declared here. Child handling follows the field kind throughout, in construction,
 * deletion, forgetting, copying and walking.
 */
#include "frontend/ast/nodegen/node_code_writer.h"

#include <string>
#include <vector>

namespace norba {
namespace nodegen {

namespace {

// The ownership note comes last, after the description's own lines, and is wrapped with them into
// one comment block.
std::vector<std::string> fieldComment(const Field& field) {
  std::vector<std::string> lines = field.doc;
  const std::string note = field.ownershipNote();
  if (!note.empty()) lines.push_back(note);
  return lines;
}

// Used for both the declaration and the definition of a constructor, so their parameter lists
// cannot drift apart.
std::vector<std::string> parameterTexts(const std::vector<const Field*>& parameters) {
  std::vector<std::string> texts;
  for (const Field* field : parameters) texts.push_back(field->parameterType() + " " + field->name);
  return texts;
}

// An owned field of nodes, which forgetChildren lets go of: the registry
// releases those nodes one by one. Objects that are no nodes (the checked
// template arguments) go with their node.
bool isForgotten(const Catalogue& catalogue, const Field& field) {
  return field.isOwnedNode() && catalogue.holdsNodes(field);
}

// Looks at the class's own fields only. A leaf for which this is false gets no override and uses
// its family's forgetChildren.
bool hasForgottenFields(const Catalogue& catalogue, const NodeClass& node) {
  for (const Field& field : node.fields) {
    if (isForgotten(catalogue, field)) return true;
  }
  return false;
}

// ---------------------------------------------------------------- header

class HeaderWriter {
 public:
  HeaderWriter(const Catalogue& catalogue, const GeneratedNames& names, std::ostream& out)
      : catalogue(catalogue), names(names), out(out) {}

  void write() {
    const std::string guard = includeGuard(names.nodesHeader);
    out << generatedBanner(names);
    out << "// The syntax-tree node classes. frontend/ast/syntax_tree.h explains the\n"
           "// conventions they share.\n";
    out << "#ifndef " << guard << "\n#define " << guard << "\n\n";
    out << "#include <climits>\n#include <cstddef>\n#include <cstdint>\n#include <iosfwd>\n\n";
    out << "#include \"frontend/base/ptr_tail_list.h\"\n"
           "#include \"frontend/base/source_location.h\"\n"
           "#include \"frontend/base/string_intern_table.h\"\n";
    // The include text is written as stored, so it must carry its own quotes or angle brackets.
    for (const std::string& include : catalogue.includes) out << "#include " << include << "\n";
    out << "\nnamespace norba {\n\n";
    out << "class ASTVisitor;\n\n// Classes of the semantic analysis and of the types.\n";
    for (const std::string& name : catalogue.forwards) out << "class " << name << ";\n";
    out << "\n";
    // Declaring the node classes up front lets a field point to a class that is defined further
    // down. A base class must be complete, though, so a family has to precede its leaves in the
    // description.
    for (const NodeClass& node : catalogue.classes) out << "class " << node.name << ";\n";
    for (const NodeClass& node : catalogue.classes) {
      out << "\n";
      writeComment(out, 0, node.doc);
      switch (node.role) {
        case ClassRole::Plain:
          writePlain(node);
          break;
        case ClassRole::Family:
          writeFamily(node);
          break;
        case ClassRole::Leaf:
          writeLeaf(node);
          break;
      }
    }
    out << "\n}  // namespace norba\n\n#endif  // " << guard << "\n";
  }

 private:
  const Catalogue& catalogue;
  const GeneratedNames& names;
  std::ostream& out;

  void writeConstructor(const NodeClass& node, const std::vector<const Field*>& parameters) {
    // A constructor with one parameter is made explicit, so that a value of that type does not
    // silently convert to a node.
    const std::string head = (parameters.size() == 1 ? "explicit " : "") + node.name;
    out << "  " << callText(2, 2, head, parameterTexts(parameters), ";") << "\n";
  }

  // A memberwise copy would leave two nodes owning the same children; deepCopy is the way to
  // duplicate a node. Leaves need no such lines, as the deleted members of their family make them
  // uncopyable too.
  void writeNoCopy(const NodeClass& node) {
    out << "  " << node.name << "(const " << node.name << "&) = delete;\n";
    out << "  " << node.name << "& operator=(const " << node.name << "&) = delete;\n";
  }

  void writeExtras(const NodeClass& node) { writeMembers(node.members); }

  // Of a plain class (`virtualWord` empty) or a family ("virtual ").
  void writeAllocation(const std::string& virtualWord) {
    out << "  // Nodes live in the node registry (node_registry.h) from their allocation\n"
           "  // to their deletion.\n";
    out << "  static void* operator new(std::size_t size);\n";
    out << "  static void operator delete(void* node);\n";
    out << "  // Sets the owned node fields to null and empties the owning lists of\n"
           "  // nodes without deleting their elements: the registry releases every\n"
           "  // node on its own.\n";
    // Virtual in a family, so that a call through a family pointer reaches a leaf's override and
    // its additional fields.
    out << "  " << virtualWord << "void forgetChildren();\n";
  }

  // Of a plain class (`pure` empty) or a family (`pure` " = 0").
  void writeDumpDeclarations(const std::string& pure) {
    out << "  // Debug dump (tree_dump.h): the line \"<name> = <class>:\" at `indent`\n"
           "  // blanks, then the fields two blanks deeper; an ambiguous node prints\n"
           "  // its ambiguity block instead.\n";
    // `pure` also decides on `virtual`: a plain class has no subclasses here and gets an ordinary
    // member function.
    out << "  " << (pure.empty() ? "" : "virtual ")
        << "void dumpTree(std::ostream& out, int indent, const char* name) const" << pure
        << ";\n";
    out << "  // dumpTree on standard output at indentation 0 as \"tree\", for debuggers.\n";
    out << "  void dumpToStdout() const;\n";
  }

  // Declarations are written verbatim and only a line end is added, so each must bring its own
  // semicolon.
  void writeMembers(const std::vector<ExtraMember>& members) {
    for (const ExtraMember& member : members) {
      writeComment(out, 2, member.doc);
      out << "  " << member.declaration << "\n";
    }
  }

  void writeFields(const NodeClass& node) {
    if (node.fields.empty()) return;
    out << "\n";
    for (const Field& field : node.fields) {
      writeComment(out, 2, fieldComment(field));
      out << "  " << field.memberType() << " " << field.name;
      // Parameters are set in the constructor's initializer list and get no initializer here.
      // Other fields do, unless initialValue is empty: a bool annotation `checked` becomes `bool
      // checked = false;`, an owning annotation list just its type and name.
      const std::string initial = field.isParameter() ? "" : field.initialValue();
      if (!initial.empty()) out << " = " << initial;
      out << ";\n";
    }
  }

  void writePlain(const NodeClass& node) {
    out << "class " << node.name << " {\n public:\n";
    writeConstructor(node, catalogue.parameters(node));
    writeNoCopy(node);
    // SourceWriter::writeConcrete defines the destructor under the same test; a declaration
    // without a definition would fail at link time.
    if (node.hasOwnedFields()) out << "  ~" << node.name << "();\n";
    writeAllocation("");
    out << "\n  const char* kindText() const { return \"" << node.name << "\"; }\n";
    if (node.copyDoc.empty()) {
      out << "  // A new copy of the subtree, owned by the caller.\n";
    } else {
      writeComment(out, 2, node.copyDoc);
    }
    out << "  " << node.name << "* deepCopy() const;\n";
    writeDumpDeclarations("");
    out << "  void walk(ASTVisitor& vis);\n";
    writeExtras(node);
    writeFields(node);
    out << "};\n";
  }

  void writeFamily(const NodeClass& node) {
    out << "class " << node.name << " {\n public:\n";
    out << "  enum Kind {\n";
    // The enumerators follow the order of `leaves`, as does the kindNames table in the source, so
    // a kind indexes its own name. With two leaves the kinds are 0 and 1 and NUM_KINDS is 2.
    for (int leafIndex : node.leaves) {
      out << "    " << catalogue.classes[leafIndex].kindEnumerator() << ",\n";
    }
    out << "    NUM_KINDS\n  };\n";
    out << "  // The leaves' class names, indexed by kind.\n";
    out << "  static const char* const kindNames[NUM_KINDS];\n\n";
    writeNoCopy(node);
    // Virtual because nodes are deleted through family pointers; it is declared even when the
    // family owns nothing, and the source defines it likewise.
    out << "  virtual ~" << node.name << "();\n";
    writeAllocation("virtual ");
    out << "\n";
    out << "  virtual Kind kind() const = 0;\n";
    out << "  const char* kindText() const { return kindNames[kind()]; }\n";
    out << "  // A new copy of the subtree, owned by the caller.\n";
    out << "  virtual " << node.name << "* deepCopy() const = 0;\n";
    writeDumpDeclarations(" = 0");
    // The dump writer defines this overload only for a family with dump items, so the condition
    // must stay the same there.
    if (!node.dumpItems.empty()) {
      out << "  // The family's own dump lines, without a header; every leaf prints them\n"
             "  // first.\n"
             "  void dumpTree(std::ostream& out, int indent) const;\n";
    }
    out << "  // A leaf's walk; the family's own walks only the family's fields.\n";
    out << "  virtual void walk(ASTVisitor& vis);\n\n";
    out << "  // Kind tests and down-casts. asX and asXC fail the internal check\n"
           "  // \"kind() == X\" on another leaf; asXOrNull gives null instead.\n";
    // The casts are only declared here, since their static_cast needs the complete leaf class and
    // the leaf is merely forward-declared at this point.
    for (int leafIndex : node.leaves) {
      const NodeClass& leaf = catalogue.classes[leafIndex];
      const std::string& name = leaf.name;
      out << "  bool is" << name << "() const { return kind() == " << leaf.kindEnumerator()
          << "; }\n";
      out << "  " << name << "* as" << name << "();\n";
      out << "  const " << name << "* as" << name << "C() const;\n";
      out << "  " << name << "* as" << name << "OrNull();\n";
    }
    writeExtras(node);
    writeFields(node);
    out << "\n protected:\n";
    std::vector<const Field*> parameters;
    for (const Field& field : node.fields) {
      if (field.isParameter()) parameters.push_back(&field);
    }
    // Takes the family's parameters in field order, including those marked `last`; only the leaf's
    // constructor moves these to the end.
    writeConstructor(node, parameters);
    out << "};\n";
  }

  // Copy prevention, operator new and delete, kindText and dumpToStdout are inherited from the
  // family and not repeated. The destructor and forgetChildren appear only when the leaf's own
  // fields call for them.
  void writeLeaf(const NodeClass& node) {
    const NodeClass& family = catalogue.familyOf(node);
    out << "class " << node.name << " : public " << family.name << " {\n public:\n";
    writeConstructor(node, catalogue.parameters(node));
    if (node.hasOwnedFields()) out << "  ~" << node.name << "() override;\n";
    if (hasForgottenFields(catalogue, node)) out << "  void forgetChildren() override;\n";
    out << "\n  Kind kind() const override { return " << node.kindEnumerator() << "; }\n";
    out << "  " << node.name << "* deepCopy() const override;\n";
    out << "  void dumpTree(std::ostream& out, int indent, const char* name) const override;\n";
    out << "  void walk(ASTVisitor& vis) override;\n";
    writeMembers(family.leafMembers);
    writeExtras(node);
    writeFields(node);
    out << "};\n";
  }
};

// ---------------------------------------------------------------- source

std::string copyExpression(const Field& field) {
  // Owned nodes and chain links are copied as nodes, and both kinds of list through their own
  // helpers. The rest, such as locations, names and scalars, is passed on by value, so a copied
  // foreign pointer still refers to the same object.
  switch (field.kind) {
    case FieldKind::Child:
    case FieldKind::Chain:
    case FieldKind::ChainNext:
      return "copyNode(" + field.name + ")";
    case FieldKind::List:
      return "fakeListCopy(" + field.name + ")";
    case FieldKind::OwningList:
      return "copyOwnerTailList(" + field.name + ")";
    default:
      return field.name;
  }
}

// Emits the definitions behind HeaderWriter's declarations. Families get the kind table, shared
// fields and casts, while plain classes and leaves get the copying and the visitor calls.
class SourceWriter {
 public:
  SourceWriter(const Catalogue& catalogue, const GeneratedNames& names, std::ostream& out)
      : catalogue(catalogue), names(names), out(out) {}

  void write() {
    out << generatedBanner(names);
    out << "#include \"" << names.nodesHeader << "\"\n\n";
    out << "#include \"" << names.visitorHeader
        << "\"\n"
           "#include \"frontend/ast/node_lists.h\"\n"
           "#include \"frontend/ast/node_registry.h\"\n"
           "#include \"frontend/base/exceptions.h\"\n\n";
    out << "namespace norba {\n\nnamespace {\n\n"
           "// Failed down-casts and copies name this source.\n"
           "constexpr const char* kAssertSource = \"cc.ast.gen\";\n\n"
           "}  // namespace\n";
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

  void writeConstructor(const NodeClass& node, const std::vector<const Field*>& parameters,
                        const std::vector<std::string>& initializers) {
    const std::string signature =
        callText(0, 0, node.name + "::" + node.name, parameterTexts(parameters), "");
    out << "\n" << signature;
    if (initializers.empty()) {
      out << " {}\n";
      return;
    }
    const std::string joined = joinComma(initializers);
    // The 6 counts " : " and " {}". A signature of 50 characters with 34 of initializers makes
    // exactly 90 and stays on one line. A signature that is already broken over lines does not
    // qualify.
    if (signature.find('\n') == std::string::npos && signature.size() + joined.size() + 6 <= 90) {
      out << " : " << joined << " {}\n";
    } else if (joined.size() + 9 <= 90) {
      // The 9 counts the leading "    : " and the closing " {}", so up to 81 characters of
      // initializers fit on a line of their own; beyond that each gets its own line.
      out << "\n    : " << joined << " {}\n";
    } else {
      out << "\n    : ";
      for (size_t i = 0; i < initializers.size(); i++) {
        out << (i > 0 ? ",\n      " : "") << initializers[i];
      }
      out << " {}\n";
    }
  }

  // The member initializers of a class's own parameter fields.
  static std::vector<std::string> ownInitializers(const NodeClass& node) {
    // Member and parameter share a name: in `left(left)` C++ takes the outer one as the member and
    // the inner one as the parameter. The order is that of the declarations in the class, which is
    // the order in which members are initialized.
    std::vector<std::string> initializers;
    for (const Field& field : node.fields) {
      if (field.isParameter()) initializers.push_back(field.name + "(" + field.name + ")");
    }
    return initializers;
  }

  // After forgetChildren the node pointers are null and the node lists empty, so the destructor no
  // longer reaches child nodes through them. Owned objects that are not nodes are still deleted
  // here.
  void writeDestructor(const NodeClass& node) {
    out << "\n" << node.name << "::~" << node.name << "() {";
    bool any = false;
    for (const Field& field : node.fields) {
      if (!field.isOwnedNode()) continue;
      out << "\n  ";
      any = true;
      switch (field.kind) {
        case FieldKind::OwningList:
        case FieldKind::AnnotationList:
          out << field.name << ".deleteAll();";
          break;
        case FieldKind::Chain:
          out << "deleteChain(" << field.name << ");";
          break;
        default:
          out << "delete " << field.name << ";";
          break;
      }
    }
    // A body without statements closes on the same line, giving `{}`.
    out << (any ? "\n}\n" : "}\n");
  }

  // operator new and delete of a plain class or a family.
  void writeAllocation(const NodeClass& node) {
    // Leaves inherit these operators. The size passed in is that of the class being created, so a
    // leaf gets its full size, while the release function is instantiated for the family.
    out << "\nvoid* " << node.name << "::operator new(std::size_t size) {\n"
        << "  return allocateSyntaxNode(size, &releaseNodeAlone<" << node.name << ">);\n}\n";
    out << "\nvoid " << node.name << "::operator delete(void* node) { freeSyntaxNode(node); }\n";
  }

  // forgetChildren of a class; a leaf's first lets go of its family's fields.
  void writeForget(const NodeClass& node, const NodeClass* family) {
    out << "\nvoid " << node.name << "::forgetChildren() {";
    bool any = false;
    // The leaf's override replaces the family's function, so it has to call it by qualified name
    // or the family's fields would keep their nodes.
    if (family) {
      out << "\n  " << family->name << "::forgetChildren();";
      any = true;
    }
    for (const Field& field : node.fields) {
      if (!isForgotten(catalogue, field)) continue;
      any = true;
      // Lists are emptied and pointers set to null: `items.removeAll();` against `left =
      // nullptr;`. For a chain only the holder's pointer is reset; the elements' own next links
      // can stay, since no destructor deletes through them.
      const bool list = field.kind == FieldKind::OwningList || field.kind == FieldKind::AnnotationList;
      out << "\n  " << field.name << (list ? ".removeAll();" : " = nullptr;");
    }
    out << (any ? "\n}\n" : "}\n");
  }

  // A linked list is followed through the elements' `next` member, which their class must have.
  // The kinds in the default branch hold a single pointer that may be null, hence the emitted
  // test. For a chain this walks the first element only.
  void writeFieldWalks(const NodeClass& node) {
    for (const Field& field : node.fields) {
      if (!field.isWalked()) continue;
      switch (field.kind) {
        case FieldKind::List:
          out << "  for (" << field.type << "* element = " << field.name
              << "; element; element = element->next) {\n    element->walk(vis);\n  }\n";
          break;
        case FieldKind::OwningList:
          out << "  for (OwnerTailListIter<" << field.type << "> it(" << field.name
              << "); !it.isDone(); it.adv()) {\n    it.data()->walk(vis);\n  }\n";
          break;
        default:
          out << "  if (" << field.name << ") " << field.name << "->walk(vis);\n";
          break;
      }
    }
  }

  void writeFamily(const NodeClass& node) {
    out << "\nconst char* const " << node.name << "::kindNames[" << node.name
        << "::NUM_KINDS] = {\n";
    for (int leafIndex : node.leaves) {
      out << "    \"" << catalogue.classes[leafIndex].name << "\",\n";
    }
    out << "};\n";
    std::vector<const Field*> parameters;
    for (const Field& field : node.fields) {
      if (field.isParameter()) parameters.push_back(&field);
    }
    writeConstructor(node, parameters, ownInitializers(node));
    writeDestructor(node);
    writeAllocation(node);
    writeForget(node, nullptr);
    // Holds no visitor calls, because the leaf's walk makes them and then calls this for the
    // shared fields. With nothing to walk, the parameter is left unnamed as the body would not use
    // it.
    if (node.hasWalkedFields()) {
      out << "\nvoid " << node.name << "::walk(ASTVisitor& vis) {\n";
      writeFieldWalks(node);
      out << "}\n";
    } else {
      out << "\nvoid " << node.name << "::walk(ASTVisitor&) {}\n";
    }
    for (int leafIndex : node.leaves) writeCasts(node, catalogue.classes[leafIndex]);
  }

  // asX and asXC check the kind before the static_cast, which itself verifies nothing at run time;
  // asXOrNull makes the same test but answers null.
  void writeCasts(const NodeClass& family, const NodeClass& leaf) {
    const std::string& name = leaf.name;
    const std::string test = "kind() == " + leaf.kindEnumerator();
    out << "\n"
        << name << "* " << family.name << "::as" << name << "() {\n"
        << "  xassert(" << test << ");\n"
        << "  return static_cast<" << name << "*>(this);\n}\n";
    out << "\nconst " << name << "* " << family.name << "::as" << name << "C() const {\n"
        << "  xassert(" << test << ");\n"
        << "  return static_cast<const " << name << "*>(this);\n}\n";
    out << "\n"
        << name << "* " << family.name << "::as" << name << "OrNull() {\n"
        << "  if (" << test << ") return static_cast<" << name << "*>(this);\n"
        << "  return nullptr;\n}\n";
  }

  // A plain class or a leaf.
  void writeConcrete(const NodeClass& node) {
    const bool leaf = node.role == ClassRole::Leaf;
    const NodeClass* family = leaf ? &catalogue.familyOf(node) : nullptr;
    std::vector<std::string> initializers;
    // The base initializer comes first and passes the arguments in the family's field order, not
    // the leaf's parameter order. With family fields a and z, z marked `last`, and a leaf field b,
    // the leaf takes (a, b, z) but initializes `Family(a, z), b(b)`. Without family parameters the
    // base is default-constructed and needs no entry.
    if (family) {
      std::vector<std::string> familyArguments;
      for (const Field& field : family->fields) {
        if (field.isParameter()) familyArguments.push_back(field.name);
      }
      if (!familyArguments.empty()) {
        initializers.push_back(family->name + "(" + joinComma(familyArguments) + ")");
      }
    }
    for (const std::string& own : ownInitializers(node)) initializers.push_back(own);
    writeConstructor(node, catalogue.parameters(node), initializers);
    if (node.hasOwnedFields()) writeDestructor(node);
    // A plain class has no base to inherit from, so it gets forgetChildren even with nothing to
    // forget. A leaf gets it only under the condition HeaderWriter used to declare the override.
    if (!leaf) {
      writeAllocation(node);
      writeForget(node, nullptr);
    } else if (hasForgottenFields(catalogue, node)) {
      writeForget(node, family);
    }
    if (!node.copyByHand) writeCopy(node, family);
    writeWalk(node, family);
  }

  static std::string joinComma(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
  }

  void writeCopy(const NodeClass& node, const NodeClass* family) {
    std::vector<std::string> arguments;
    // Taken from the same parameter list as the constructor, so each copied value lands in its own
    // position.
    for (const Field* field : catalogue.parameters(node))
      arguments.push_back(copyExpression(*field));
    std::vector<const Field*> carried;
    bool requiresUnambiguous = false;
    // `family` is null for a plain class and is skipped; for a leaf, the family's fields are
    // handled before its own.
    for (const NodeClass* owner : {family, &node}) {
      if (!owner) continue;
      for (const Field& field : owner->fields) {
        // Attributes are carried over without being marked. Other fields outside the constructor,
        // such as annotations, start at their initial value in the copy unless marked as carried.
        if (field.carried || field.kind == FieldKind::Attribute) carried.push_back(&field);
        if (field.uncopyable) requiresUnambiguous = true;
      }
    }
    out << "\n" << node.name << "* " << node.name << "::deepCopy() const {\n";
    // The emitted check uses the literal name `ambiguity`, so a class with an uncopyable field
    // must have a member of that name.
    if (requiresUnambiguous) out << "  xassert(!ambiguity);\n";
    // The result needs a variable only if fields are set after construction. The length of the
    // head is the column where the call starts, 9 for "  return ", so that callText can judge
    // whether the line fits.
    const std::string head = carried.empty() ? "  return " : "  " + node.name + "* ret = ";
    out << head << callText(2, static_cast<int>(head.size()), "new " + node.name, arguments, ";")
        << "\n";
    if (carried.empty()) {
      out << "}\n";
      return;
    }
    for (const Field* field : carried) {
      // Plain assignment: a carried pointer is shared with the source, not copied deeply.
      out << "  ret->" << field->name << " = " << field->name << ";\n";
    }
    out << "  return ret;\n}\n";
  }

  void writeWalk(const NodeClass& node, const NodeClass* family) {
    const std::string& visited = catalogue.visitClass(node).name;
    out << "\nvoid " << node.name << "::walk(ASTVisitor& vis) {\n";
    // When the visit returns false, both the children and the postvisit call are skipped. A leaf
    // uses the visit function of its family.
    out << "  if (!vis.visit" << visited << "(this)) return;\n";
    // The qualified name bypasses virtual dispatch; a plain `walk(vis)` would call the leaf's
    // function again without end. The family's children are walked before the leaf's own.
    if (family && family->hasWalkedFields()) out << "  " << family->name << "::walk(vis);\n";
    writeFieldWalks(node);
    out << "  vis.postvisit" << visited << "(this);\n}\n";
  }
};

}  // namespace

// Must be given the same catalogue and names as writeNodesSource, whose output includes this
// header and defines what it declares.
void writeNodesHeader(const Catalogue& catalogue, const GeneratedNames& names, std::ostream& out) {
  HeaderWriter(catalogue, names, out).write();
}

void writeNodesSource(const Catalogue& catalogue, const GeneratedNames& names, std::ostream& out) {
  SourceWriter(catalogue, names, out).write();
}

}  // namespace nodegen
}  // namespace norba
