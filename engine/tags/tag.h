// Tags: where an IR node came from. A tag names its origin (a model block, a
// signal between blocks, a generated-code line, a function interface, or,
// for a composite, the tags of the nodes a pass built the node from), the
// transform stage that made it (tag_stages.h) and the value it was made for
// (tag_value.h). Tags are kept outside the nodes by the tag handlers
// (tag_handler.h) under tag keys (tag_key.h). Tags are made through the
// factory's create operations, but kept in an arena of their own, packed
// without a heap block each, until unload; they own nothing. They are never
// changed after construction, and may be shared by several keys and several
// composites. Where many tags are named (the handlers' tables, a composite's
// parents), a tag is named by a 32-bit reference (TagRef) instead of its
// address.
#ifndef DORVA_ENGINE_TAGS_TAG_H
#define DORVA_ENGINE_TAGS_TAG_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <iterator>
#include <set>
#include <string>
#include <vector>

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

class Tag;

// A tag's place in the arena: the index of its chunk and its offset there
// in 8-byte units. The arena's chunks are kTagChunkBytes long and aligned to
// their size, and their first word holds their index, so a tag's address
// gives its reference in two steps and a reference its address in two. A
// reference whose offset is 0 names a chunk's first word, never a tag: 0
// stands for no tag.
using TagRef = std::uint32_t;
constexpr unsigned kTagChunkBits = 15;
constexpr std::size_t kTagChunkBytes = std::size_t{1} << kTagChunkBits;
constexpr unsigned kTagRefOffsetBits = kTagChunkBits - 3;

// The arena's chunks by index (tag.cc); the table moves as it grows.
extern unsigned char* const* tagArenaChunks;

inline Tag* tagOfRef(TagRef ref) {
  const TagRef units = ref & ((TagRef{1} << kTagRefOffsetBits) - 1);
  if (units == 0) return nullptr;
  return reinterpret_cast<Tag*>(tagArenaChunks[ref >> kTagRefOffsetBits] + (std::size_t{units} << 3));
}

// The tag must be one the factory made; null gives 0.
inline TagRef refOfTag(const Tag* tag) {
  if (tag == nullptr) return 0;
  const auto address = reinterpret_cast<std::uintptr_t>(tag);
  const std::uintptr_t chunk = address & ~(std::uintptr_t{kTagChunkBytes} - 1);
  std::uint32_t index;
  std::memcpy(&index, reinterpret_cast<const void*>(chunk), sizeof index);
  return index << kTagRefOffsetBits | static_cast<TagRef>((address - chunk) >> 3);
}

// Tags are not IR objects: a tag is made in great numbers and never printed
// through the objects' interface, so it keeps no table of virtual functions.
// Its first word holds its identifier (taken from the objects' counter, as
// every object's is), its kind, and two bytes for the stage and a derived
// class's value; the operations below dispatch on the kind.
class Tag {
 public:
  Tag(const Tag&) = delete;
  Tag& operator=(const Tag&) = delete;

  std::uint64_t id() const { return word_ >> kIdShift; }
  std::int32_t kind() const { return static_cast<std::int32_t>((word_ >> kKindShift) & kKindMask); }

  // "CREATED DURING: " and the stage name, line end; a leaf then prints its
  // origin, a composite its parents' ids.
  void print(std::ostream& out) const;
  // The origin, indented by `indent` blanks where the origin's form allows.
  void printOrigin(std::ostream& out, int indent) const;
  // Indentation, the tagged node's kind name, a blank, its id, line end; a
  // composite's parents' values instead.
  void printValue(std::ostream& out, int indent) const;
  // The tagged node's print line by line, its id, the stage and the origin.
  void printDetail(std::ostream& out, int indent) const;
  // A new tag (made as every tag is) of the same class, origin and stage for
  // the key.
  Tag* cloneFor(KeyObject* key) const;
  // Adds the object ids of the origin.
  void collectIds(TagIdSet& ids) const;

  // Stages past 254 and below 0 are kept as 255, which names no stage as
  // they do.
  std::int32_t getStage() const { return static_cast<std::int32_t>(word_ & kStageMask); }
  std::string stageName() const;
  // The value made at construction, kept in the tag; null for a null key.
  const ValueObject* getValue() const { return value_.isMade() ? &value_ : nullptr; }

 protected:
  // Takes the id, then makes the value from the key. The stage is kept in
  // the low byte of the first word, `more` (a derived class's) in the next.
  Tag(std::int32_t kind, std::int32_t stage, KeyObject* key, std::uint8_t more = 0);

  std::uint8_t moreByte() const { return static_cast<std::uint8_t>(word_ >> 8); }

  // "CREATED DURING: " and the stage name, line end.
  void printStage(std::ostream& out) const;
  // Indentation, the tagged node's kind name, a blank, its id, line end.
  void printNodeValue(std::ostream& out, int indent) const;
  // Steps 1 to 4 of printDetail: node lines, "EXPR ID:", the stage.
  void printDetailHead(std::ostream& out, int indent) const;

 private:
  static constexpr std::uint64_t kStageMask = 0xFF;
  static constexpr unsigned kKindShift = 16;
  static constexpr std::uint64_t kKindMask = 7;
  // 45 bits of identifier, far more objects than a process can make.
  static constexpr unsigned kIdShift = 19;

  std::uint64_t word_;
  ValueObject value_;
};

// Orders tags by identifier, null first, as ObjectIdLess orders objects.
struct TagIdLess {
  bool operator()(const Tag* left, const Tag* right) const {
    return (left ? left->id() : 0) < (right ? right->id() : 0);
  }
};

// The tag as its class when it is of that kind; null otherwise.
template <class T>
T* tagAs(Tag* tag) {
  return tag != nullptr && tag->kind() == T::kKind ? static_cast<T*>(tag) : nullptr;
}
template <class T>
const T* tagAs(const Tag* tag) {
  return tag != nullptr && tag->kind() == T::kKind ? static_cast<const T*>(tag) : nullptr;
}

// Marks on tags, a bit per identifier over the span of those marked: a mark
// reads the tag's first word, which its callers read anyway, and one word of
// bits, where a table by arena place read the chunk's header and a table of
// chunks first.
class TagMarks {
 public:
  // True when the tag was not marked yet; it is marked now.
  bool mark(const Tag* tag) {
    if (tag == nullptr) return markNull();
    const std::uint64_t id = tag->id();
    std::uint64_t at = (id >> 6) - firstWord_;
    if (at >= words_.size()) at = cover(id >> 6);
    const std::uint64_t bit = std::uint64_t{1} << (id & 63);
    if ((words_[at] & bit) != 0) return false;
    words_[at] |= bit;
    return true;
  }
  bool marked(const Tag* tag) const {
    if (tag == nullptr) return nullMarked_;
    const std::uint64_t id = tag->id();
    const std::uint64_t at = (id >> 6) - firstWord_;
    return at < words_.size() && (words_[at] >> (id & 63) & 1) != 0;
  }
  void clear() {
    words_.clear();
    firstWord_ = 0;
    nullMarked_ = false;
  }

 private:
  bool markNull() {
    if (nullMarked_) return false;
    nullMarked_ = true;
    return true;
  }
  // Widens the span to the word and returns its place.
  std::size_t cover(std::uint64_t word);

  std::vector<std::uint64_t> words_;
  // The identifiers' word (identifier / 64) of words_[0].
  std::uint64_t firstWord_ = 0;
  bool nullMarked_ = false;
};

// The common base of the tags whose origin lies in the model.
class ModelTag : public Tag {
 protected:
  ModelTag(std::int32_t kind, std::int32_t stage, KeyObject* key) : Tag(kind, stage, key) {}
};

// The common base of the tags whose origin lies in the generated code.
class CodeTag : public Tag {
 protected:
  CodeTag(std::int32_t kind, std::int32_t stage, KeyObject* key) : Tag(kind, stage, key) {}
};

// The origin is a model block (not owned).
class BlockTag : public ModelTag {
 public:
  static constexpr std::int32_t kKind = BlockTagKind;
  BlockTag(BZBlock* block, KeyObject* key, std::int32_t stage);

  // The stage line, then the origin.
  void print(std::ostream& out) const;
  // Indentation, the block's parent path, "/", its name, line end.
  void printOrigin(std::ostream& out, int indent) const;
  void printDetail(std::ostream& out, int indent) const;
  Tag* cloneFor(KeyObject* key) const;
  void collectIds(TagIdSet& ids) const;

  BZBlock* getBlock() const { return block_; }

 private:
  BZBlock* block_;
};

// The origin is a signal from a source port to an input port (not owned).
class SignalTag : public ModelTag {
 public:
  static constexpr std::int32_t kKind = SignalTagKind;
  SignalTag(BZSignal* signal, KeyObject* key, std::int32_t stage);

  // The stage line, then the origin.
  void print(std::ostream& out) const;
  // Indentation, then the signal's print, which ends its own line.
  void printOrigin(std::ostream& out, int indent) const;
  void printDetail(std::ostream& out, int indent) const;
  Tag* cloneFor(KeyObject* key) const;
  void collectIds(TagIdSet& ids) const;

  BZSignal* getSignal() const { return signal_; }

 private:
  BZSignal* signal_;
};

// The origin is a line of the generated code (not owned), or unknown (null):
// wherever a line is needed then, the inspection's one placeholder location
// (missingCodeLocation, engine/inspect/bz_code.h) stands for it.
class CodeLineTag : public CodeTag {
 public:
  static constexpr std::int32_t kKind = CodeLineTagKind;
  CodeLineTag(BZCode* line, KeyObject* key, std::int32_t stage);

  // The stage line, then the origin.
  void print(std::ostream& out) const;
  // Indentation, the line's print (or "SOURCE NOT FOUND"), line end.
  void printOrigin(std::ostream& out, int indent) const;
  void printDetail(std::ostream& out, int indent) const;
  Tag* cloneFor(KeyObject* key) const;
  void collectIds(TagIdSet& ids) const;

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
  static constexpr std::int32_t kKind = InterfaceTagKind;
  InterfaceTag(BZInterface* interface, KeyObject* key, std::int32_t stage);

  // The stage line, then the origin.
  void print(std::ostream& out) const;
  // The interface's print, without indentation or a line end of its own.
  void printOrigin(std::ostream& out, int indent) const;
  void printDetail(std::ostream& out, int indent) const;
  Tag* cloneFor(KeyObject* key) const;
  void collectIds(TagIdSet& ids) const;

  BZInterface* getInterface() const { return interface_; }

 private:
  BZInterface* interface_;
};

// The parents of a composite tag, in order: a view that lasts as long as
// the tag, which gives each parent's address.
class TagParents {
 public:
  // Forward only: callers walk the parents in order or index the view.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Tag*;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Tag*;

    explicit Iterator(const TagRef* at) : at_(at) {}
    Tag* operator*() const { return tagOfRef(*at_); }
    Iterator& operator++() { ++at_; return *this; }
    Iterator operator++(int) { Iterator before = *this; ++at_; return before; }
    bool operator==(Iterator other) const { return at_ == other.at_; }
    bool operator!=(Iterator other) const { return at_ != other.at_; }

   private:
    const TagRef* at_;
  };

  TagParents(const TagRef* first, std::size_t count) : first_(first), count_(count) {}
  Iterator begin() const { return Iterator(first_); }
  Iterator end() const { return Iterator(first_ + count_); }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  Tag* operator[](std::size_t index) const { return tagOfRef(first_[index]); }
  std::vector<Tag*> toVector() const {
    std::vector<Tag*> parents;
    parents.reserve(count_);
    for (Tag* parent : *this) parents.push_back(parent);
    return parents;
  }

 private:
  const TagRef* first_;
  std::size_t count_;
};

// The tags of the nodes a pass built the node from, in source order; the
// parents are shared, not owned. Their references are stored right after
// the tag, in the room Factory::createCompositeTag makes for them; their
// count is kept beside the id, or, from kCountInRoom on, in the first word
// of that room.
class CompositeTag : public Tag {
 public:
  static constexpr std::int32_t kKind = CompositeTagKind;

  // The stage line, then "PARENT TAG ID  <i>: <parent id>" per parent.
  void print(std::ostream& out) const;
  // Each parent's, in order.
  void printOrigin(std::ostream& out, int indent) const;
  void printValue(std::ostream& out, int indent) const;
  // The own head, then per parent "PARENT NODE: <i>" and its detail, both
  // 10 blanks deeper.
  void printDetail(std::ostream& out, int indent) const;
  Tag* cloneFor(KeyObject* key) const;
  // The ids of every leaf tag.
  void collectIds(TagIdSet& ids) const;

  TagParents getParents() const {
    const std::uint8_t count = moreByte();
    return count < kCountInRoom ? TagParents(room(), count) : TagParents(room() + 1, room()[0]);
  }
  // Appends the non-composite tags below, depth first in parent order,
  // repeats kept.
  void collectLeafTags(std::vector<Tag*>& out) const;

 private:
  friend class Factory;
  static constexpr std::uint8_t kCountInRoom = 0xFF;

  // Only where roomFor(count) bytes follow the tag.
  CompositeTag(const std::vector<Tag*>& parents, KeyObject* key, std::int32_t stage);
  static std::size_t roomFor(std::size_t count) { return (count + (count >= kCountInRoom ? 1 : 0)) * sizeof(TagRef); }

  const TagRef* room() const { return reinterpret_cast<const TagRef*>(this + 1); }
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_TAGS_TAG_H
