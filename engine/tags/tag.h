// Tags: where an IR node came from. A tag names its origin (a model block, a
// signal between blocks, a generated-code line, a function interface, or,
// for a composite, the tags of the nodes a pass built the node from), the
// transform stage that made it (tag_stages.h) and the value it was made for
// (tag_value.h). Tags are kept outside the nodes by the tag handlers
// (tag_handler.h) under tag keys (tag_key.h). Tags are made through the
// factory's create operations, but kept in an arena of their own, packed
// without a heap block each, until unload; they own nothing. They are never
// changed after construction, and may be shared by several keys and several
// composites.
#ifndef DORVA_ENGINE_TAGS_TAG_H
#define DORVA_ENGINE_TAGS_TAG_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "engine/ir/object.h"
#include "engine/tags/tag_value.h"

namespace DVIR {

class BZBlock;
class BZCode;
class BZInterface;
class BZSignal;
class KeyObject;

enum TagKind : std::int32_t {
  NoTagKind = 0,         // "NOTAG": the abstract base
  ModelTagKind = 1,      // abstract base of the model-side origins
  BlockTagKind = 2,      // "BLOCKTAG"
  SignalTagKind = 3,     // "SIGNALTAG"
  CompositeTagKind = 4,  // "COMPOSITETAG"
  CodeTagKind = 5,       // "CODETAG": abstract base of the code-side origins
  CodeLineTagKind = 6,   // "CODELINETAG"
  InterfaceTagKind = 7,  // "INTERFACETAG"
};

// The kind's name; "UNKOWNTAG" for the model kind and every value outside.
std::string tagKindName(std::int32_t kind);

using TagIdSet = std::set<std::uint64_t>;

class Tag : public Object {
 public:
  Tag(const Tag&) = delete;
  Tag& operator=(const Tag&) = delete;

  // "CREATED DURING: " and the stage name, line end.
  void print(std::ostream& out) const override;
  virtual std::int32_t kind() const { return NoTagKind; }
  // The origin, indented by `indent` blanks where the origin's form allows.
  virtual void printOrigin(std::ostream& out, int indent) const = 0;
  // Indentation, the tagged node's kind name, a blank, its id, line end.
  virtual void printValue(std::ostream& out, int indent) const;
  // The tagged node's print line by line, its id, the stage and the origin.
  virtual void printDetail(std::ostream& out, int indent) const;
  // A new tag (made as every tag is) of the same class, origin and stage for
  // the key.
  virtual Tag* cloneFor(KeyObject* key) const = 0;
  // Adds the object ids of the origin.
  virtual void collectIds(TagIdSet& ids) const = 0;

  std::int32_t getStage() const { return stage_; }
  std::string stageName() const;
  // The value made at construction, kept in the tag; null for a null key.
  const ValueObject* getValue() const { return value_.isMade() ? &value_ : nullptr; }

 protected:
  // Takes the id, then makes the value from the key.
  Tag(std::int32_t stage, KeyObject* key);

  // Steps 1 to 4 of printDetail: node lines, "EXPR ID:", the stage.
  void printDetailHead(std::ostream& out, int indent) const;

 private:
  // The value first: a derived class's first member of four bytes fits
  // after the stage.
  ValueObject value_;
  std::int32_t stage_;
};

class ModelTag : public Tag {
 public:
  std::int32_t kind() const override { return ModelTagKind; }

 protected:
  ModelTag(std::int32_t stage, KeyObject* key) : Tag(stage, key) {}
};

class CodeTag : public Tag {
 public:
  std::int32_t kind() const override { return CodeTagKind; }

 protected:
  CodeTag(std::int32_t stage, KeyObject* key) : Tag(stage, key) {}
};

// The origin is a model block (not owned).
class BlockTag : public ModelTag {
 public:
  BlockTag(BZBlock* block, KeyObject* key, std::int32_t stage);

  // The stage line, then the origin.
  void print(std::ostream& out) const override;
  std::int32_t kind() const override { return BlockTagKind; }
  // Indentation, the block's parent path, "/", its name, line end.
  void printOrigin(std::ostream& out, int indent) const override;
  void printDetail(std::ostream& out, int indent) const override;
  Tag* cloneFor(KeyObject* key) const override;
  void collectIds(TagIdSet& ids) const override;

  BZBlock* getBlock() const { return block_; }

 private:
  BZBlock* block_;
};

// The origin is a signal from a source port to an input port (not owned).
class SignalTag : public ModelTag {
 public:
  SignalTag(BZSignal* signal, KeyObject* key, std::int32_t stage);

  // The stage line, then the origin.
  void print(std::ostream& out) const override;
  std::int32_t kind() const override { return SignalTagKind; }
  // Indentation, then the signal's print, which ends its own line.
  void printOrigin(std::ostream& out, int indent) const override;
  void printDetail(std::ostream& out, int indent) const override;
  Tag* cloneFor(KeyObject* key) const override;
  void collectIds(TagIdSet& ids) const override;

  BZSignal* getSignal() const { return signal_; }

 private:
  BZSignal* signal_;
};

// The origin is a line of the generated code (not owned), or unknown (null):
// wherever a line is needed then, the inspection's one placeholder location
// (missingCodeLocation, engine/inspect/bz_code.h) stands for it.
class CodeLineTag : public CodeTag {
 public:
  CodeLineTag(BZCode* line, KeyObject* key, std::int32_t stage);

  // The stage line, then the origin.
  void print(std::ostream& out) const override;
  std::int32_t kind() const override { return CodeLineTagKind; }
  // Indentation, the line's print (or "SOURCE NOT FOUND"), line end.
  void printOrigin(std::ostream& out, int indent) const override;
  void printDetail(std::ostream& out, int indent) const override;
  Tag* cloneFor(KeyObject* key) const override;
  void collectIds(TagIdSet& ids) const override;

  // The line, or the inspection's placeholder when the tag has none.
  BZCode* getSourceLine() const;
  // The line as stored; null when unknown.
  BZCode* getStoredLine() const { return line_; }

 private:
  BZCode* line_;
};

// The origin is a function interface (not owned).
class InterfaceTag : public Tag {
 public:
  InterfaceTag(BZInterface* interface, KeyObject* key, std::int32_t stage);

  // The stage line, then the origin.
  void print(std::ostream& out) const override;
  std::int32_t kind() const override { return InterfaceTagKind; }
  // The interface's print, without indentation or a line end of its own.
  void printOrigin(std::ostream& out, int indent) const override;
  void printDetail(std::ostream& out, int indent) const override;
  Tag* cloneFor(KeyObject* key) const override;
  void collectIds(TagIdSet& ids) const override;

  BZInterface* getInterface() const { return interface_; }

 private:
  BZInterface* interface_;
};

// The parents of a composite tag, in order: a view that lasts as long as
// the tag.
class TagParents {
 public:
  TagParents(Tag* const* first, std::size_t count) : first_(first), count_(count) {}
  Tag* const* begin() const { return first_; }
  Tag* const* end() const { return first_ + count_; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  Tag* operator[](std::size_t index) const { return first_[index]; }
  std::vector<Tag*> toVector() const { return std::vector<Tag*>(begin(), end()); }

 private:
  Tag* const* first_;
  std::size_t count_;
};

// The tags of the nodes a pass built the node from, in source order; the
// parents are shared, not owned. They are stored right after the tag, in
// the room Factory::createCompositeTag makes for them.
class CompositeTag : public Tag {
 public:
  // The stage line, then "PARENT TAG ID  <i>: <parent id>" per parent.
  void print(std::ostream& out) const override;
  std::int32_t kind() const override { return CompositeTagKind; }
  // Each parent's, in order.
  void printOrigin(std::ostream& out, int indent) const override;
  void printValue(std::ostream& out, int indent) const override;
  // The own head, then per parent "PARENT NODE: <i>" and its detail, both
  // 10 blanks deeper.
  void printDetail(std::ostream& out, int indent) const override;
  Tag* cloneFor(KeyObject* key) const override;
  // The ids of every leaf tag.
  void collectIds(TagIdSet& ids) const override;

  TagParents getParents() const { return TagParents(parents(), count_); }
  // Appends the non-composite tags below, depth first in parent order,
  // repeats kept.
  void collectLeafTags(std::vector<Tag*>& out) const;

 private:
  friend class Factory;
  // Only where room for the parents follows the tag.
  CompositeTag(const std::vector<Tag*>& parents, KeyObject* key, std::int32_t stage);

  Tag* const* parents() const { return reinterpret_cast<Tag* const*>(this + 1); }

  std::uint32_t count_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_TAGS_TAG_H
