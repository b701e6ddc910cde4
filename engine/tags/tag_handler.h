// Tag handlers: the table from tag keys (tag_key.h) to tags (tag.h), with its
// lookup, update and composite-building operations and its tag dump. There is
// one handler for the code side and one for the model side, both process-wide
// (codeTagHandler, modelTagHandler). The code reader, the model reader and
// the interface checks give the freshly built IR its first tags through the
// operations here; passes combine them through tag_propagation.h.
#ifndef DORVA_ENGINE_TAGS_TAG_HANDLER_H
#define DORVA_ENGINE_TAGS_TAG_HANDLER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/ir/object.h"
#include "engine/tags/tag.h"

namespace DVIR {

class BZBlock;
class BZCode;
class BZInterface;
class BZSignal;
class ExpressionImpl;
class KeyObject;
class LObject;
class Tag;

// The tags a dump describes at its end, in id order.
using TagSet = std::set<Tag*, TagIdLess>;

// The entries of a tag handler: key to tag (which may be null), filed by the
// key's number (tag_key.h) in pages that are made when first written, so
// that a lookup is two array steps and a listing in number order is one in
// key order.
class KeyTagTable {
 public:
  KeyTagTable() = default;
  KeyTagTable(const KeyTagTable&) = delete;
  KeyTagTable& operator=(const KeyTagTable&) = delete;

  bool contains(const KeyObject* key) const;
  // The key's tag; null when the key has no entry or its entry holds none.
  Tag* get(const KeyObject* key) const;
  // Enters the pair unless the key has an entry.
  void emplace(KeyObject* key, Tag* tag);
  // Enters the pair, replacing the key's present tag.
  void set(KeyObject* key, Tag* tag);
  void erase(const KeyObject* key);
  void clear();
  // Every entry, in key order (the keys' identifiers; the null key first).
  std::vector<std::pair<KeyObject*, Tag*>> list() const;
  // Calls visit(key, tag) for every entry in the order of list(), without
  // the list.
  void forEach(const std::function<void(KeyObject*, Tag*)>& visit) const;

 private:
  static constexpr unsigned kPageBits = 10;
  static constexpr std::size_t kPageSize = std::size_t{1} << kPageBits;

  // A cell is 0 while its key has no entry, otherwise the tag's reference
  // (TagRef, tag.h), or for an entry that holds no tag a reference to the
  // first word of an arena chunk, which is no tag's.
  using Cell = std::uint32_t;

  // The key's cell; null when its page has not been made.
  const Cell* cellOf(const KeyObject* key) const;
  // The key's cell, its page made when missing.
  Cell& cellFor(const KeyObject* key);
  static Cell cellOfTag(const Tag* tag);
  static Tag* tagOfCell(Cell cell);

  std::vector<std::unique_ptr<Cell[]>> pages_;
  std::size_t count_ = 0;
  // The null key's entry, kept apart from the cells.
  bool hasNullKey_ = false;
  Tag* nullKeyTag_ = nullptr;
};

class TagHandler : public Object {
 public:
  TagHandler() = default;
  TagHandler(const TagHandler&) = delete;
  TagHandler& operator=(const TagHandler&) = delete;

  // Writes nothing.
  void print(std::ostream&) const override {}
  virtual std::int32_t kind() const { return 0; }

  // -- Lookup and update. Keys come from keyForSlot or keyForObject; the
  // handler owns neither keys nor tags.
  bool hasTag(KeyObject* key) const;
  bool hasTagFor(LObject* object) const;
  // Null when the key has no entry.
  Tag* getTag(KeyObject* key) const;
  Tag* getTagFor(LObject* object) const;
  // Enters the pair, replacing the key's present tag.
  void setTag(KeyObject* key, Tag* tag);
  // Enters the pair unless the key has an entry.
  void setTagIfAbsent(KeyObject* key, Tag* tag) { tags_.emplace(key, tag); }
  // A new composite of the parents for the key; nothing when parents is empty.
  void setCompositeTag(KeyObject* key, std::int32_t stage, std::vector<Tag*> parents);
  // The key's present tag, unless already among them, joins the parents at
  // the end and the key gets a new composite of them.
  void rebuildWithPresentTag(KeyObject* key, std::int32_t stage, std::vector<Tag*> parents);
  // The target gets a composite of the sources' tags (in source order,
  // repeats kept) and its previous tag; nothing when there is none of either.
  void combineTags(KeyObject* target, std::int32_t stage, std::vector<KeyObject*> sources);
  // combineTags with the sources' tags already taken, in order.
  void combineWithParents(KeyObject* target, std::int32_t stage, std::vector<Tag*> parents);
  // Forgets every entry (the start of an inspection).
  void clear() { tags_.clear(); }
  // Every entry, in key order (the keys' identifiers).
  std::vector<std::pair<KeyObject*, Tag*>> entries() const;
  // Calls visit(key, tag) for every entry in the order of entries().
  void forEachEntry(const std::function<void(KeyObject*, Tag*)>& visit) const { tags_.forEach(visit); }

  // -- The tag dump.
  // Per expression statement under root, a row per distinct expression
  // below it, then the descriptions of every tag reached.
  void dumpAllTags(LObject* root, std::ostream& out) const;
  // The object's id and its tag's id (or "Tag not found") in fields of 20,
  // line end; the tag and its ancestors join `described`.
  void printObjectRow(LObject* object, std::ostream& out, TagSet& described) const;
  // The slot's address and the slot key's tag id (or "Tag not found "),
  // then printObjectRow of the expression in the slot.
  void printSlotRow(ExpressionImpl** slot, std::ostream& out, TagSet& described) const;
  // "******** TAG DESCRIPTION  *********", then per tag "tag_<id>" and its print.
  void printTagDescriptions(const TagSet& described, std::ostream& out) const;

 private:
  KeyTagTable tags_;
};

class CodeTagHandler : public TagHandler {
 public:
  std::int32_t kind() const override { return 5; }

  // Gives every untagged expression under root a code-line tag of the line
  // (not owned; null for an unknown origin). An expression that already has
  // a tag keeps it; verbose runs warn about it.
  void tagAllExpressions(LObject* root, BZCode* line);
  // Gives the object a code-line tag of the line unless it has a tag.
  void tagObject(LObject* object, BZCode* line);
  // Adds the line to the object's origins: its key gets a composite of its
  // present tag and a new code-line tag of the line, or that tag alone when
  // it has none. A line that belongs to the statement the object stands for
  // without an expression of its own (a switch's break) is traced with it.
  void addLineTo(LObject* object, BZCode* line);
};

class ModelTagHandler : public TagHandler {
 public:
  std::int32_t kind() const override { return 1; }

  // tagBlockExpressions over each body the block has: output, update, init,
  // registration, start.
  void tagBlockFunctions(BZBlock* block);
  // Gives every untagged expression under root a block tag of the block; a
  // data store read or write block first gives its data store variable
  // (dwork 0) the tag of the data store's own block.
  void tagBlockExpressions(LObject* root, BZBlock* block);
  // Gives every untagged expression under root a signal tag of the signal.
  void tagSignalExpressions(LObject* root, BZSignal* signal);
};

// The process-wide handlers, made through the factory on first use.
CodeTagHandler* codeTagHandler();
ModelTagHandler* modelTagHandler();

// Clears both process-wide handlers, so that an inspection sees no tags of an
// earlier one in the same load.
void resetTagHandlers();

// Gives the object a new interface tag of the interface, replacing any tag it
// has.
void tagWithInterface(TagHandler* handler, BZInterface* interface, LObject* object);

}  // namespace DVIR

#endif  // DORVA_ENGINE_TAGS_TAG_HANDLER_H
