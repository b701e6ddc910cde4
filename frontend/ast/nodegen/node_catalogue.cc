/*
 * Answers what the code writers ask about a catalogue: how a field kind is constructed, owned,
 * walked and spelled in C++, and which fields and parameters a class has once its family is
 * counted in. The field methods switch on the kind, and their defaults differ, so a new FieldKind
 * must be checked against each switch: memberType would make it a node pointer, isOwnedNode would
 * call it not owned. Lookups return pointers or references into the catalogue, which must outlive
 * them and stay unchanged.
 */
#include "frontend/ast/nodegen/node_catalogue.h"

#include <cctype>

namespace norba {
namespace nodegen {

// Splits the fields in two: these are set by the constructor, the others get initialValue in the
// class definition.
bool Field::isParameter() const {
  switch (kind) {
    case FieldKind::Location:
    case FieldKind::Name:
    case FieldKind::Scalar:
    case FieldKind::Child:
    case FieldKind::List:
    case FieldKind::OwningList:
    case FieldKind::Chain:
    case FieldKind::ChainNext:
      return true;
    default:
      return false;
  }
}

// ChainNext is left out because the holder of the first element deletes the whole chain; deleting
// it here as well would free the later elements twice.
bool Field::isOwnedNode() const {
  switch (kind) {
    case FieldKind::Child:
    case FieldKind::OwningList:
    case FieldKind::Chain:
    case FieldKind::AnnotationChild:
    case FieldKind::AnnotationList:
      return true;
    default:
      return false;
  }
}

// Link is left out because the holder of a list loops over `next` itself; walking the link too
// would visit later elements repeatedly. Ambiguity is walked although it is not owned.
bool Field::isWalked() const {
  switch (kind) {
    case FieldKind::Child:
    case FieldKind::List:
    case FieldKind::OwningList:
    case FieldKind::Chain:
    case FieldKind::Ambiguity:
      return true;
    default:
      return false;
  }
}

bool Field::refersToNode() const {
  switch (kind) {
    case FieldKind::Location:
    case FieldKind::Name:
    case FieldKind::Scalar:
    case FieldKind::Attribute:
    case FieldKind::Annotation:
    case FieldKind::AnnotationRefs:
      return false;
    default:
      return true;
  }
}

std::string Field::memberType() const {
  switch (kind) {
    case FieldKind::Location:
      return "SourceLocation";
    case FieldKind::Name:
      return "StringRef";
    case FieldKind::OwningList:
    case FieldKind::AnnotationList:
      return "OwnerTailList<" + type + ">";
    case FieldKind::AnnotationRefs:
      return "PtrTailList";
    case FieldKind::Scalar:
    case FieldKind::Attribute:
    case FieldKind::Annotation:
      return type;
    default:
      return type + "*";
  }
}

// An owning list is a member by value but is passed by pointer: type T gives the member
// `OwnerTailList<T>` and the parameter `OwnerTailList<T>*`.
std::string Field::parameterType() const {
  if (kind == FieldKind::OwningList) return "OwnerTailList<" + type + ">*";
  return memberType();
}

// A value from the description wins. Otherwise the type's spelling decides for annotations and
// attributes: "bool" gives false, "Foo*" gives nullptr, "int" gives 0. An empty result means no
// initializer is written, so a list is default-constructed.
std::string Field::initialValue() const {
  if (!initial.empty()) return initial;
  switch (kind) {
    case FieldKind::Annotation:
    case FieldKind::Attribute:
      if (type == "bool") return "false";
      if (type.back() == '*') return "nullptr";
      return "0";
    case FieldKind::OwningList:
    case FieldKind::AnnotationList:
    case FieldKind::AnnotationRefs:
      return "";
    default:
      return "nullptr";
  }
}

std::string Field::ownershipNote() const {
  switch (kind) {
    case FieldKind::Child:
      return "Owned.";
    case FieldKind::List:
      return "List through `next`; the elements are not owned.";
    case FieldKind::OwningList:
      return "The elements are owned.";
    case FieldKind::Chain:
      return "Chain through `next`, owned whole; only the first element is walked.";
    case FieldKind::ChainNext:
      return "Owned by the holder of the chain's first element.";
    case FieldKind::Link:
      return "List link; not owned.";
    case FieldKind::Ambiguity:
      return "Next alternative parse; not owned.";
    case FieldKind::Annotation:
      return type.back() == '*' ? "Set by semantic analysis; not owned."
                                : "Set by semantic analysis.";
    case FieldKind::AnnotationChild:
      return "Set by semantic analysis; owned.";
    case FieldKind::AnnotationList:
      return "Set by semantic analysis; the elements are owned.";
    case FieldKind::AnnotationRefs:
      return "Set by semantic analysis; the cells are owned, the elements are not.";
    default:
      return "";
  }
}

bool NodeClass::hasOwnedFields() const {
  for (const Field& field : fields) {
    if (field.isOwnedNode()) return true;
  }
  return false;
}

bool NodeClass::hasWalkedFields() const {
  for (const Field& field : fields) {
    if (field.isWalked()) return true;
  }
  return false;
}

std::string NodeClass::kindEnumerator() const {
  std::string upper;
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF. Names that differ only in case would give the same enumerator.
  for (char c : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

const NodeClass* Catalogue::find(const std::string& name) const {
  for (const NodeClass& node : classes) {
    if (node.name == name) return &node;
  }
  return nullptr;
}

bool Catalogue::holdsNodes(const Field& field) const {
  return field.refersToNode() && find(field.type) != nullptr;
}

// Only valid for a leaf: other classes keep the index -1.
const NodeClass& Catalogue::familyOf(const NodeClass& leaf) const { return classes[leaf.family]; }

const NodeClass& Catalogue::visitClass(const NodeClass& node) const {
  return node.role == ClassRole::Leaf ? familyOf(node) : node;
}

// A leaf's own field hides a family field of the same name. The recursion goes one step at most,
// since a family is not a leaf.
const Field* Catalogue::findField(const NodeClass& node, const std::string& name) const {
  for (const Field& field : node.fields) {
    if (field.name == name) return &field;
  }
  return node.role == ClassRole::Leaf ? findField(familyOf(node), name) : nullptr;
}

// With family parameters a and z, z marked `last`, and a leaf parameter b, the result is a, b, z.
// Constructor declarations, definitions and the arguments in deepCopy all use this order, so they
// stay in step. The mark has no effect on a leaf's own fields.
std::vector<const Field*> Catalogue::parameters(const NodeClass& node) const {
  std::vector<const Field*> result;
  const NodeClass* family = node.role == ClassRole::Leaf ? &familyOf(node) : nullptr;
  if (family) {
    for (const Field& field : family->fields) {
      if (field.isParameter() && !field.last) result.push_back(&field);
    }
  }
  for (const Field& field : node.fields) {
    if (field.isParameter()) result.push_back(&field);
  }
  if (family) {
    for (const Field& field : family->fields) {
      if (field.isParameter() && field.last) result.push_back(&field);
    }
  }
  return result;
}

}  // namespace nodegen
}  // namespace norba
