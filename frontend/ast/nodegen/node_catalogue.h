// The syntax-tree node catalogue as the generator sees it: plain classes,
// families with their leaves, and every class's fields with the kind that
// decides how the node code constructs, deletes, copies and walks them.
// catalogue_reader.h reads it from a description file; node_code_writer.h and
// visitor_code_writer.h turn it into C++.
#ifndef NORBA_FRONTEND_AST_NODEGEN_NODE_CATALOGUE_H
#define NORBA_FRONTEND_AST_NODEGEN_NODE_CATALOGUE_H

#include <string>
#include <vector>

namespace norba {
namespace nodegen {

enum class FieldKind {
  Location,         // SourceLocation, constructor parameter
  Name,             // interned text, constructor parameter
  Scalar,           // code, flags, value or foreign pointer, constructor parameter
  Attribute,        // syntax set after construction, copied
  Child,            // owned node, constructor parameter
  List,             // first element of a list linked through `next`, not owned
  OwningList,       // OwnerTailList by value, elements owned
  Chain,            // first element of a template chain, whole chain owned
  ChainNext,        // the next element of a template chain
  Link,             // list link, starts null
  Ambiguity,        // next alternative parse, walked, never deleted
  Annotation,       // value or foreign pointer set by semantic analysis
  AnnotationChild,  // owned node set by semantic analysis
  AnnotationList,   // owning list set by semantic analysis
  AnnotationRefs,   // list of references set by semantic analysis
};

struct Field {
  FieldKind kind;
  // The node class for node kinds, the C++ type otherwise.
  std::string type;
  std::string name;
  // Initial value; empty for the kind's default.
  std::string initial;
  bool carried = false;     // the copy takes the source's value
  bool last = false;        // a family parameter placed after the leaf's own
  bool uncopyable = false;  // copying while this ambiguity is set fails
  std::vector<std::string> doc;
  int line = 0;

  bool isParameter() const;
  bool isOwnedNode() const;  // deleted by the holder
  bool isWalked() const;
  bool refersToNode() const;  // `type` names a node class
  // The C++ type of the member and of the constructor parameter.
  std::string memberType() const;
  std::string parameterType() const;
  // The initial value of a field that is no constructor parameter.
  std::string initialValue() const;
  // What the header says about ownership, or empty.
  std::string ownershipNote() const;
};

// One line group of a class's debug dump (dumpTree): a field printed in the
// form its kind gives, a field printed through a named text function, or the
// class's hand-written annotation block.
struct DumpItem {
  std::string field;     // empty for the annotation block
  std::string function;  // text function applied to the field, or empty
  int line = 0;

  bool isAnnotationBlock() const { return field.empty(); }
};

// A member declared as written and defined by hand.
struct ExtraMember {
  std::vector<std::string> doc;
  std::string declaration;
};

enum class ClassRole { Plain, Family, Leaf };

struct NodeClass {
  std::string name;
  ClassRole role = ClassRole::Plain;
  int family = -1;          // a leaf's family, index into the catalogue
  std::vector<int> leaves;  // a family's leaves in kind order
  std::vector<Field> fields;
  std::vector<ExtraMember> members;
  // A family's: declared again in each of its leaves (overrides).
  std::vector<ExtraMember> leafMembers;
  bool copyByHand = false;
  // What a hand-written deepCopy does, for its declaration's comment.
  std::vector<std::string> copyDoc;
  std::vector<std::string> doc;
  int line = 0;
  // What dumpTree prints after the header (for a family: its base part).
  std::vector<DumpItem> dumpItems;
  // The label of the ambiguity block, when it is not the ambiguity link's
  // class.
  std::string ambiguityLabel;

  bool hasOwnedFields() const;
  bool hasWalkedFields() const;
  // The kind enumerator of a leaf: its name in capitals.
  std::string kindEnumerator() const;
};

struct Catalogue {
  std::vector<std::string> includes;
  std::vector<std::string> forwards;
  std::vector<NodeClass> classes;  // in description order

  const NodeClass* find(const std::string& name) const;
  // The field holds nodes of the catalogue (an annotation list may hold
  // objects of a forward class instead).
  bool holdsNodes(const Field& field) const;
  const NodeClass& familyOf(const NodeClass& leaf) const;
  // The class whose visit a node of `node` uses: itself or its family.
  const NodeClass& visitClass(const NodeClass& node) const;
  // The field of `node` or, for a leaf, of its family; null when none.
  const Field* findField(const NodeClass& node, const std::string& name) const;
  // The constructor parameters of a class in order: a leaf's family
  // parameters first, those marked `last` after the leaf's own.
  std::vector<const Field*> parameters(const NodeClass& node) const;
};

}  // namespace nodegen
}  // namespace norba

#endif  // NORBA_FRONTEND_AST_NODEGEN_NODE_CATALOGUE_H
