/*
 * Generates the C++ text of the visitor's header and source from the node catalogue. Both writers
 * take their classes from visitedClasses, so the declarations in the header and the definitions in
 * the source cover the same classes in the same order. The text goes out strictly from top to
 * bottom, with fixed parts as literals and one loop step per class for the rest. A change to a
 * signature in one writer has to be made in the other too, or the generated files no longer
 * compile together.
 */
#include "frontend/ast/nodegen/visitor_code_writer.h"

#include <string>
#include <vector>

namespace norba {
namespace nodegen {

namespace {

// The classes with a visit pair: plain classes and families.
std::vector<const NodeClass*> visitedClasses(const Catalogue& catalogue) {
  // The pointers refer into catalogue.classes, so the result is usable only while the catalogue
  // lives and its class list is unchanged.
  std::vector<const NodeClass*> visited;
  for (const NodeClass& node : catalogue.classes) {
    if (node.role != ClassRole::Leaf) visited.push_back(&node);
  }
  return visited;
}

}  // namespace

void writeVisitorHeader(const Catalogue& catalogue, const GeneratedNames& names,
                        std::ostream& out) {
  // One guard text serves the #ifndef, the #define and the comment on the closing #endif, so the
  // three cannot drift apart.
  const std::string guard = includeGuard(names.visitorHeader);
  out << generatedBanner(names);
  out << "// The syntax-tree visitor. A node's walk calls the visitor's visitX as it\n"
         "// enters the node and postvisitX when the node's subtree is done;\n"
         "// frontend/ast/syntax_tree.h tells what each walk visits, in which order.\n";
  out << "#ifndef " << guard << "\n#define " << guard << "\n\n";
  out << "#include \"frontend/base/ptr_hash_table.h\"\n\nnamespace norba {\n\n";
  const std::vector<const NodeClass*> visited = visitedClasses(catalogue);
  // Forward declarations are enough because the visit signatures take nodes by pointer only, which
  // spares the header an include of the node classes.
  for (const NodeClass* node : visited) out << "class " << node->name << ";\n";

  out << "\n// visitX returns whether to walk the node's children and call its\n"
         "// postvisitX; by default it returns true and postvisitX does nothing. A\n"
         "// family's pair receives every leaf of the family. The visitor keeps no\n"
         "// state of its own.\n";
  out << "class ASTVisitor {\n public:\n  virtual ~ASTVisitor();\n";
  for (const NodeClass* node : visited) {
    // The parameters stay unnamed because the default bodies ignore them. A class Function gives
    // "virtual bool visitFunction(Function*) { return true; }".
    out << "\n  virtual bool visit" << node->name << "(" << node->name << "*) { return true; }\n";
    out << "  virtual void postvisit" << node->name << "(" << node->name << "*) {}\n";
  }
  out << "};\n\n";

  out << "// Forwards every call to a client visitor. With ensureOneVisit set it\n"
         "// remembers every node it enters over its whole life, and entering one a\n"
         "// second time fails the internal check \"!wasVisitedAST(obj)\".\n";
  out << "class DelegatorASTVisitor : public ASTVisitor {\n public:\n";
  out << "  // `client` is not owned, may be null (every visit then returns true) and\n"
         "  // must outlive this visitor.\n";
  out << "  DelegatorASTVisitor(ASTVisitor* client, bool ensureOneVisit);\n";
  out << "  DelegatorASTVisitor(const DelegatorASTVisitor&) = delete;\n";
  out << "  DelegatorASTVisitor& operator=(const DelegatorASTVisitor&) = delete;\n";
  out << "  ~DelegatorASTVisitor() override;\n\n";
  out << "  // False when ensureOneVisit is off; otherwise whether `obj` was entered\n"
         "  // before, recording it when it was not.\n";
  out << "  bool wasVisitedAST(void* obj);\n";
  for (const NodeClass* node : visited) {
    // Marked override so that the compiler rejects a pair that no longer matches the one written
    // for ASTVisitor above.
    out << "\n  bool visit" << node->name << "(" << node->name << "* obj) override;\n";
    out << "  void postvisit" << node->name << "(" << node->name << "* obj) override;\n";
  }
  out << "\n  ASTVisitor* client;\n  bool ensureOneVisit;\n"
         "  // The nodes entered so far, by address.\n  PointerSet visitedAST;\n};\n";
  out << "\n}  // namespace norba\n\n#endif  // " << guard << "\n";
}

void writeVisitorSource(const Catalogue& catalogue, const GeneratedNames& names,
                        std::ostream& out) {
  out << generatedBanner(names);
  out << "#include \"" << names.visitorHeader << "\"\n\n";
  out << "#include \"frontend/base/exceptions.h\"\n\nnamespace norba {\n\nnamespace {\n\n"
         "constexpr const char* kAssertSource = \"cc.ast.gen\";\n\n}  // namespace\n\n";
  out << "ASTVisitor::~ASTVisitor() {}\n\n";
  out << "DelegatorASTVisitor::DelegatorASTVisitor(ASTVisitor* client, bool ensureOneVisit)\n"
         "    : client(client), ensureOneVisit(ensureOneVisit) {}\n\n";
  out << "DelegatorASTVisitor::~DelegatorASTVisitor() {}\n\n";
  // addUnique yields true for an address it has just added, so the negation is true only for a
  // node seen before. With ensureOneVisit off the set is never touched and stays empty.
  out << "bool DelegatorASTVisitor::wasVisitedAST(void* obj) {\n"
         "  if (!ensureOneVisit) return false;\n"
         "  return !visitedAST.addUnique(obj);\n}\n";
  for (const NodeClass* node : visitedClasses(catalogue)) {
    const std::string& name = node->name;
    // The check runs before the call to the client, so a node entered twice fails before the
    // client sees it again. With a null client the answer is true, and the walk goes on into the
    // children.
    out << "\nbool DelegatorASTVisitor::visit" << name << "(" << name << "* obj) {\n"
        << "  xassert(!wasVisitedAST(obj));\n"
        << "  return client ? client->visit" << name << "(obj) : true;\n}\n";
    // No check for repeats is needed on leaving a node, since entering it has already recorded the
    // address.
    out << "\nvoid DelegatorASTVisitor::postvisit" << name << "(" << name << "* obj) {\n"
        << "  if (client) client->postvisit" << name << "(obj);\n}\n";
  }
  out << "\n}  // namespace norba\n";
}

}  // namespace nodegen
}  // namespace norba
