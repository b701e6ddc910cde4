#include "engine/tags/tag.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "engine/blocks/bz_block.h"
#include "engine/blocks/bz_interface.h"
#include "engine/blocks/bz_port.h"
#include "engine/inspect/bz_code.h"
#include "engine/ir/factory.h"
#include "engine/ir/language_object.h"
#include "engine/ir/utilities.h"
#include "engine/tags/aligned_blocks.h"
#include "engine/tags/tag_stages.h"
#include "engine/tags/tag_value.h"

namespace DVIR {

unsigned char* const* tagArenaChunks = nullptr;

// A leaf tag is three words: the id with the kind and the stage beside it,
// the value and the origin; a composite two, then its parents' references.
static_assert(sizeof(BlockTag) == 3 * sizeof(void*) && sizeof(CodeLineTag) == 3 * sizeof(void*),
              "the kind and the stage share the id's word");
static_assert(sizeof(CompositeTag) == 2 * sizeof(void*) && sizeof(CompositeTag) % alignof(TagRef) == 0,
              "the parents' references follow the composite");

namespace {

void indentBy(std::ostream& out, int indent) {
  for (int i = 0; i < indent; ++i) out << ' ';
}

// Tags of the load, packed one after another in chunks of kTagChunkBytes
// aligned to their size (tag.h), given back at unload. A chunk's first word
// holds its index; a tag too large for a chunk gets a block of its own,
// with one index. A tag owns nothing, so none is destroyed on its own.
class TagArena {
 public:
  TagArena() = default;
  TagArena(const TagArena&) = delete;
  TagArena& operator=(const TagArena&) = delete;
  ~TagArena() { tagArenaChunks = nullptr; }

  // Room for `bytes`, aligned as a pointer.
  void* allocate(std::size_t bytes) {
    bytes = (bytes + kAlign - 1) & ~(kAlign - 1);
    if (bytes > left_) return allocateInNewChunk(bytes);
    void* at = next_;
    next_ += bytes;
    left_ -= bytes;
    return at;
  }

 private:
  // Kept out of line, so that the common path above is inlined where tags
  // are made.
  [[gnu::noinline]] void* allocateInNewChunk(std::size_t bytes) {
    // The index must fit the reference beside the offset.
    if (chunks_.size() >= (std::size_t{1} << (32 - kTagRefOffsetBits))) throw std::bad_alloc();
    const bool large = kHeader + bytes > kTagChunkBytes;
    chunks_.reserve(chunks_.size() + 1);
    unsigned char* chunk = large ? blocks_.takeLarge(kHeader + bytes) : blocks_.take();
    const auto index = static_cast<std::uint32_t>(chunks_.size());
    std::memcpy(chunk, &index, sizeof index);
    chunks_.push_back(chunk);
    tagArenaChunks = chunks_.data();
    if (large) {
      // Nothing else goes into a block of its own: the next tag starts a
      // new chunk.
      left_ = 0;
      return chunk + kHeader;
    }
    next_ = chunk + kHeader + bytes;
    left_ = kTagChunkBytes - kHeader - bytes;
    return chunk + kHeader;
  }

  static constexpr std::size_t kAlign = alignof(Tag*);
  static constexpr std::size_t kHeader = 8;

  AlignedBlocks<kTagChunkBytes> blocks_;
  std::vector<unsigned char*> chunks_;
  unsigned char* next_ = nullptr;
  std::size_t left_ = 0;
};

TagArena tagArena;

// The factory's creation rule, in the arena: `construct` builds the tag in
// the room of `bytes` it is given; a standard exception prints its text and
// a line end and yields null.
template <class Construct>
auto makeTag(std::size_t bytes, Construct construct) -> decltype(construct(nullptr)) {
  try {
    return construct(tagArena.allocate(bytes));
  } catch (const std::exception& e) {
    std::cout << e.what() << std::endl;
    return nullptr;
  }
}

LObject* taggedNode(const Tag& tag) { return tag.getValue() ? tag.getValue()->getValue() : nullptr; }

// Whether the class declares every operation that Tag dispatches to it; one
// it left out would resolve to Tag's own and dispatch again without end.
template <class T>
constexpr bool declaresOperations() {
  return !std::is_same_v<decltype(&T::print), decltype(&Tag::print)> &&
         !std::is_same_v<decltype(&T::printOrigin), decltype(&Tag::printOrigin)> &&
         !std::is_same_v<decltype(&T::printDetail), decltype(&Tag::printDetail)> &&
         !std::is_same_v<decltype(&T::cloneFor), decltype(&Tag::cloneFor)> &&
         !std::is_same_v<decltype(&T::collectIds), decltype(&Tag::collectIds)>;
}

// Calls `visit` with the tag as its own class.
template <class Visit>
decltype(auto) dispatch(const Tag& tag, Visit visit) {
  static_assert(declaresOperations<BlockTag>() && declaresOperations<SignalTag>() &&
                    declaresOperations<CompositeTag>() && declaresOperations<CodeLineTag>() &&
                    declaresOperations<InterfaceTag>(),
                "every tag class declares the operations Tag dispatches");
  switch (tag.kind()) {
    case BlockTagKind:
      return visit(static_cast<const BlockTag&>(tag));
    case SignalTagKind:
      return visit(static_cast<const SignalTag&>(tag));
    case CompositeTagKind:
      return visit(static_cast<const CompositeTag&>(tag));
    case CodeLineTagKind:
      return visit(static_cast<const CodeLineTag&>(tag));
    default:
      return visit(static_cast<const InterfaceTag&>(tag));
  }
}

}  // namespace

std::string tagKindName(std::int32_t kind) {
  switch (kind) {
    case NoTagKind:
      return "NOTAG";
    case BlockTagKind:
      return "BLOCKTAG";
    case SignalTagKind:
      return "SIGNALTAG";
    case CompositeTagKind:
      return "COMPOSITETAG";
    case CodeTagKind:
      return "CODETAG";
    case CodeLineTagKind:
      return "CODELINETAG";
    case InterfaceTagKind:
      return "INTERFACETAG";
    default:
      return "UNKOWNTAG";
  }
}

// -- Tag

Tag::Tag(std::int32_t kind, std::int32_t stage, KeyObject* key, std::uint8_t more)
    : word_(++objectIdCounter << kIdShift | static_cast<std::uint64_t>(kind) << kKindShift |
            static_cast<std::uint64_t>(more) << 8 |
            static_cast<std::uint64_t>(stage >= 0 && stage < static_cast<std::int32_t>(kStageMask) ? stage : kStageMask)),
      value_(makeTagValue(key)) {
  // An identifier past 45 bits would not read back.
  if (objectIdCounter >> (64 - kIdShift) != 0) throw std::length_error("tag identifiers exhausted");
}

std::string Tag::stageName() const { return transformStageName(getStage()); }

void Tag::print(std::ostream& out) const {
  dispatch(*this, [&out](const auto& tag) { tag.print(out); });
}

void Tag::printOrigin(std::ostream& out, int indent) const {
  dispatch(*this, [&](const auto& tag) { tag.printOrigin(out, indent); });
}

void Tag::printValue(std::ostream& out, int indent) const {
  if (kind() == CompositeTagKind) {
    static_cast<const CompositeTag*>(this)->printValue(out, indent);
  } else {
    printNodeValue(out, indent);
  }
}

void Tag::printDetail(std::ostream& out, int indent) const {
  dispatch(*this, [&](const auto& tag) { tag.printDetail(out, indent); });
}

Tag* Tag::cloneFor(KeyObject* key) const {
  return dispatch(*this, [key](const auto& tag) { return tag.cloneFor(key); });
}

void Tag::collectIds(TagIdSet& ids) const {
  dispatch(*this, [&ids](const auto& tag) { tag.collectIds(ids); });
}

void Tag::printStage(std::ostream& out) const { out << "CREATED DURING: " << stageName() << std::endl; }

void Tag::printNodeValue(std::ostream& out, int indent) const {
  const LObject* node = taggedNode(*this);
  indentBy(out, indent);
  out << nodeKindName(node) << ' ' << (node ? node->id() : 0) << std::endl;
}

void Tag::printDetailHead(std::ostream& out, int indent) const {
  const LObject* node = taggedNode(*this);
  std::ostringstream text;
  printObject(text, node) << std::endl;
  std::vector<std::string> lines;
  splitTokens(text.str(), "\n", lines);
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    indentBy(out, indent);
    out << line << std::endl;
  }
  indentBy(out, indent);
  out << "EXPR ID:" << (node ? node->id() : 0) << std::endl;
  indentBy(out, indent);
  out << "TAG CREATED FOR TRANSFORM: " << stageName() << std::endl;
}

// -- Marks

std::size_t TagMarks::cover(std::uint64_t word) {
  // Every identifier taken so far is covered at once, so that the span
  // grows again only for tags made later or below the lowest marked; below,
  // it grows by at least its size, so that falling marks copy it rarely.
  std::uint64_t first = word;
  std::uint64_t past = std::max(word, objectIdCounter >> 6) + 1;
  if (words_.empty()) {
    words_.assign(past - first, 0);
  } else {
    if (word < firstWord_) first = std::min(word, firstWord_ - std::min<std::uint64_t>(firstWord_, words_.size()));
    else first = firstWord_;
    past = std::max<std::uint64_t>(past, firstWord_ + words_.size());
    std::vector<std::uint64_t> words(past - first, 0);
    std::copy(words_.begin(), words_.end(), words.begin() + static_cast<std::ptrdiff_t>(firstWord_ - first));
    words_.swap(words);
  }
  firstWord_ = first;
  return word - first;
}

// -- Leaf tags

BlockTag::BlockTag(BZBlock* block, KeyObject* key, std::int32_t stage) : ModelTag(BlockTagKind, stage, key), block_(block) {}

void BlockTag::print(std::ostream& out) const {
  printStage(out);
  printOrigin(out, 0);
}

void BlockTag::printOrigin(std::ostream& out, int indent) const {
  indentBy(out, indent);
  if (block_ != nullptr) out << block_->getParent() << "/" << block_->getName();
  out << std::endl;
}

void BlockTag::printDetail(std::ostream& out, int indent) const {
  printDetailHead(out, indent);
  printOrigin(out, indent);
}

Tag* BlockTag::cloneFor(KeyObject* key) const { return Factory::instance()->createBlockTag(block_, key, getStage()); }

void BlockTag::collectIds(TagIdSet& ids) const {
  if (block_ != nullptr) ids.insert(block_->id());
}

SignalTag::SignalTag(BZSignal* signal, KeyObject* key, std::int32_t stage) : ModelTag(SignalTagKind, stage, key), signal_(signal) {}

void SignalTag::print(std::ostream& out) const {
  printStage(out);
  printOrigin(out, 0);
}

void SignalTag::printOrigin(std::ostream& out, int indent) const {
  indentBy(out, indent);
  printObject(out, signal_);
}

void SignalTag::printDetail(std::ostream& out, int indent) const {
  printDetailHead(out, indent);
  printOrigin(out, indent);
}

Tag* SignalTag::cloneFor(KeyObject* key) const {
  return Factory::instance()->createSignalTag(signal_, key, getStage());
}

void SignalTag::collectIds(TagIdSet& ids) const {
  if (signal_ != nullptr) ids.insert(signal_->id());
}

CodeLineTag::CodeLineTag(BZCode* line, KeyObject* key, std::int32_t stage) : CodeTag(CodeLineTagKind, stage, key), line_(line) {}

void CodeLineTag::print(std::ostream& out) const {
  printStage(out);
  printOrigin(out, 0);
}

void CodeLineTag::printOrigin(std::ostream& out, int indent) const {
  indentBy(out, indent);
  if (line_ != nullptr) {
    printObject(out, line_);
  } else {
    out << "SOURCE NOT FOUND";
  }
  out << std::endl;
}

void CodeLineTag::printDetail(std::ostream& out, int indent) const {
  printDetailHead(out, indent);
  printOrigin(out, indent);
}

BZCode* CodeLineTag::getSourceLine() const { return line_ ? line_ : missingCodeLocation(); }

// A clone of a tag without a line stays without one, so that it names the
// inspection's one placeholder too.
Tag* CodeLineTag::cloneFor(KeyObject* key) const {
  return Factory::instance()->createCodeLineTag(line_, key, getStage());
}

void CodeLineTag::collectIds(TagIdSet& ids) const {
  if (BZCode* line = getSourceLine()) ids.insert(line->id());
}

InterfaceTag::InterfaceTag(BZInterface* interface, KeyObject* key, std::int32_t stage)
    : Tag(InterfaceTagKind, stage, key), interface_(interface) {}

void InterfaceTag::print(std::ostream& out) const {
  printStage(out);
  printOrigin(out, 0);
}

void InterfaceTag::printOrigin(std::ostream& out, int) const { printObject(out, interface_); }

void InterfaceTag::printDetail(std::ostream& out, int indent) const {
  printDetailHead(out, indent);
  printOrigin(out, indent);
}

Tag* InterfaceTag::cloneFor(KeyObject* key) const {
  return Factory::instance()->createInterfaceTag(interface_, key, getStage());
}

void InterfaceTag::collectIds(TagIdSet& ids) const {
  if (interface_ != nullptr) ids.insert(interface_->id());
}

// -- CompositeTag

CompositeTag::CompositeTag(const std::vector<Tag*>& parents, KeyObject* key, std::int32_t stage)
    : Tag(CompositeTagKind, stage, key,
          static_cast<std::uint8_t>(std::min<std::size_t>(parents.size(), kCountInRoom))) {
  auto* at = reinterpret_cast<TagRef*>(this + 1);
  if (parents.size() >= kCountInRoom) *at++ = static_cast<TagRef>(parents.size());
  for (Tag* parent : parents) *at++ = refOfTag(parent);
}

void CompositeTag::print(std::ostream& out) const {
  printStage(out);
  const TagParents parents = getParents();
  for (std::size_t i = 0; i < parents.size(); ++i) {
    out << "PARENT TAG ID  " << i + 1 << ": " << (parents[i] ? parents[i]->id() : 0) << std::endl;
  }
}

void CompositeTag::printOrigin(std::ostream& out, int indent) const {
  for (const Tag* parent : getParents()) {
    if (parent != nullptr) parent->printOrigin(out, indent);
  }
}

void CompositeTag::printValue(std::ostream& out, int indent) const {
  for (const Tag* parent : getParents()) {
    if (parent != nullptr) parent->printValue(out, indent);
  }
}

void CompositeTag::printDetail(std::ostream& out, int indent) const {
  printDetailHead(out, indent);
  const TagParents parents = getParents();
  for (std::size_t i = 0; i < parents.size(); ++i) {
    indentBy(out, indent + 10);
    out << "PARENT NODE: " << i + 1 << std::endl;
    if (parents[i] != nullptr) parents[i]->printDetail(out, indent + 10);
  }
}

Tag* CompositeTag::cloneFor(KeyObject* key) const {
  return Factory::instance()->createCompositeTag(getParents().toVector(), key, getStage());
}

void CompositeTag::collectIds(TagIdSet& ids) const {
  std::vector<Tag*> leaves;
  collectLeafTags(leaves);
  for (const Tag* leaf : leaves) leaf->collectIds(ids);
}

void CompositeTag::collectLeafTags(std::vector<Tag*>& out) const {
  for (Tag* parent : getParents()) {
    if (parent == nullptr) continue;
    if (parent->kind() == CompositeTagKind) {
      static_cast<const CompositeTag*>(parent)->collectLeafTags(out);
    } else {
      out.push_back(parent);
    }
  }
}

// -- Creation

BlockTag* Factory::createBlockTag(BZBlock* block, KeyObject* key, std::int32_t stage) {
  return makeTag(sizeof(BlockTag), [&](void* room) { return new (room) BlockTag(block, key, stage); });
}

SignalTag* Factory::createSignalTag(BZSignal* signal, KeyObject* key, std::int32_t stage) {
  return makeTag(sizeof(SignalTag), [&](void* room) { return new (room) SignalTag(signal, key, stage); });
}

CompositeTag* Factory::createCompositeTag(std::vector<Tag*> parents, KeyObject* key, std::int32_t stage) {
  return makeTag(sizeof(CompositeTag) + CompositeTag::roomFor(parents.size()),
                 [&](void* room) { return new (room) CompositeTag(parents, key, stage); });
}

CodeLineTag* Factory::createCodeLineTag(BZCode* line, KeyObject* key, std::int32_t stage) {
  return makeTag(sizeof(CodeLineTag), [&](void* room) { return new (room) CodeLineTag(line, key, stage); });
}

InterfaceTag* Factory::createInterfaceTag(BZInterface* interface, KeyObject* key, std::int32_t stage) {
  return makeTag(sizeof(InterfaceTag), [&](void* room) { return new (room) InterfaceTag(interface, key, stage); });
}

}  // namespace DVIR
