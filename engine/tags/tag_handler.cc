/*
 * Keeps the tag of each key in a paged table, fills it for freshly built code and model
 * expressions, and prints it as a dump. Callers reach an entry through a key, mostly from
 * keyForObject, whose number selects a page and a cell; the cell holds a 32-bit reference that is
 * turned back into a tag. Initial tagging mostly leaves tagged keys alone, while the combine
 * operations replace an entry with a composite that includes the old tag. The two process-wide
 * handlers are made on first use and emptied, not destroyed, by a reset.
 */
#include "engine/tags/tag_handler.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/blocks/bz_block.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"
#include "engine/ir/language_object.h"
#include "engine/ir/statements.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/verbose.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_dump.h"
#include "engine/tags/tag_key.h"
#include "engine/tags/tag_stages.h"

namespace DVIR {

namespace {

bool isExpressionNode(const LObject* node) { return node != nullptr && node->isExpression(); }

// Every expression under root (root included when it is one), pre-order.
std::vector<LObject*> expressionsUnder(LObject* root) {
  std::vector<LObject*> nodes;
  collectNodesIf(root, nodes, isExpressionNode);
  return nodes;
}

// The tag and, for a composite, its ancestors; a tag already present is not
// followed again.
void collectTagClosure(Tag* tag, TagSet& described) {
  // The insertion doubles as the visited mark: an ancestor shared by two composites is followed
  // once, and the recursion ends even if parents lead back to a tag already seen.
  if (tag == nullptr || !described.insert(tag).second) return;
  if (tag->kind() != CompositeTagKind) return;
  for (Tag* parent : static_cast<CompositeTag*>(tag)->getParents()) collectTagClosure(parent, described);
}

// Null until first requested; from then on the same object is kept, also across resets.
CodeTagHandler* theCodeTagHandler = nullptr;
ModelTagHandler* theModelTagHandler = nullptr;

}  // namespace

// -- The entry table

namespace {

// The cell of an entry that holds no tag: the reference to the first word
// of chunk 1, which gives null.
constexpr std::uint32_t kEntryWithoutTag = std::uint32_t{1} << kTagRefOffsetBits;

}  // namespace

// A null tag needs a nonzero cell, because 0 means that the key has no entry; with 0 here,
// contains would deny an entry that set had just made.
KeyTagTable::Cell KeyTagTable::cellOfTag(const Tag* tag) { return tag != nullptr ? refOfTag(tag) : kEntryWithoutTag; }

// get also passes the 0 of an unfilled cell, so tagOfRef has to give null for 0 as well as for the
// cell of an entry without a tag.
Tag* KeyTagTable::tagOfCell(Cell cell) { return tagOfRef(cell); }

const KeyTagTable::Cell* KeyTagTable::cellOf(const KeyObject* key) const {
  // With 1024 cells to a page, key number 2500 lies in page 2 (2500 >> 10) at cell 452 (2500 -
  // 2048).
  const std::size_t page = key->number() >> kPageBits;
  if (page >= pages_.size() || pages_[page] == nullptr) return nullptr;
  return &pages_[page][key->number() & (kPageSize - 1)];
}

KeyTagTable::Cell& KeyTagTable::cellFor(const KeyObject* key) {
  const std::size_t page = key->number() >> kPageBits;
  if (page >= pages_.size()) pages_.resize(page + 1);
  // The trailing () zero-fills the page, which marks its cells as having no entry. Growing pages_
  // moves the page pointers but not the pages, so a cell reference stays good until the table is
  // cleared.
  if (pages_[page] == nullptr) pages_[page].reset(new Cell[kPageSize]());
  return pages_[page][key->number() & (kPageSize - 1)];
}

// Differs from get for an entry that holds a null tag: contains gives true, get gives null.
bool KeyTagTable::contains(const KeyObject* key) const {
  if (key == nullptr) return hasNullKey_;
  const Cell* cell = cellOf(key);
  return cell != nullptr && *cell != 0;
}

Tag* KeyTagTable::get(const KeyObject* key) const {
  if (key == nullptr) return nullKeyTag_;
  const Cell* cell = cellOf(key);
  return cell != nullptr ? tagOfCell(*cell) : nullptr;
}

void KeyTagTable::emplace(KeyObject* key, Tag* tag) {
  if (key == nullptr) {
    if (!hasNullKey_) set(key, tag);
    return;
  }
  Cell& cell = cellFor(key);
  // An entry that holds a null tag is nonzero too, so it also counts as present and is kept.
  if (cell != 0) return;
  cell = cellOfTag(tag);
  ++count_;
}

void KeyTagTable::set(KeyObject* key, Tag* tag) {
  if (key == nullptr) {
    hasNullKey_ = true;
    nullKeyTag_ = tag;
    return;
  }
  Cell& cell = cellFor(key);
  // Must run before the cell is overwritten; replacing a present entry leaves the count as it was.
  if (cell == 0) ++count_;
  cell = cellOfTag(tag);
}

void KeyTagTable::erase(const KeyObject* key) {
  if (key == nullptr) {
    hasNullKey_ = false;
    nullKeyTag_ = nullptr;
    return;
  }
  const std::size_t page = key->number() >> kPageBits;
  // A page that was not made holds no entry, so erasing does not make one.
  if (page >= pages_.size() || pages_[page] == nullptr) return;
  Cell& cell = pages_[page][key->number() & (kPageSize - 1)];
  // Counting down just for a filled cell keeps a repeated erase from wrapping the unsigned count.
  if (cell != 0) --count_;
  cell = 0;
}

void KeyTagTable::clear() {
  pages_.clear();
  pages_.shrink_to_fit();
  count_ = 0;
  hasNullKey_ = false;
  nullKeyTag_ = nullptr;
}

std::vector<std::pair<KeyObject*, Tag*>> KeyTagTable::list() const {
  std::vector<std::pair<KeyObject*, Tag*>> entries;
  // The extra place is for the null key's entry, which count_ leaves out.
  entries.reserve(count_ + 1);
  forEach([&entries](KeyObject* key, Tag* tag) { entries.emplace_back(key, tag); });
  return entries;
}

// The visitor must not clear the table: pages_[page] is read again after each call.
void KeyTagTable::forEach(const std::function<void(KeyObject*, Tag*)>& visit) const {
  if (hasNullKey_) visit(nullptr, nullKeyTag_);
  for (std::size_t page = 0; page < pages_.size(); ++page) {
    if (pages_[page] == nullptr) continue;
    for (std::size_t at = 0; at < kPageSize; ++at) {
      const Cell cell = pages_[page][at];
      if (cell == 0) continue;
      // Undoes the split made in cellOf: page 2 and cell 452 give 2500. The table stores no keys,
      // so the number is what leads back to the key.
      const auto number = static_cast<std::uint32_t>(page << kPageBits | at);
      visit(keyOfNumber(number), tagOfCell(cell));
    }
  }
}

// -- Lookup and update

bool TagHandler::hasTag(KeyObject* key) const { return tags_.contains(key); }

// Even a query may make a key, since keyForObject creates one on an object's first request.
bool TagHandler::hasTagFor(LObject* object) const { return hasTag(keyForObject(object)); }

Tag* TagHandler::getTag(KeyObject* key) const { return tags_.get(key); }

Tag* TagHandler::getTagFor(LObject* object) const { return getTag(keyForObject(object)); }

void TagHandler::setTag(KeyObject* key, Tag* tag) { tags_.set(key, tag); }

std::vector<std::pair<KeyObject*, Tag*>> TagHandler::entries() const { return tags_.list(); }

void TagHandler::setCompositeTag(KeyObject* key, std::int32_t stage, std::vector<Tag*> parents) {
  if (parents.empty()) return;
  // The present tag is not added to the parents, and it stays in place when no composite is made;
  // combineWithParents differs in both.
  if (Tag* composite = Factory::instance()->createCompositeTag(std::move(parents), key, stage)) setTag(key, composite);
}

void TagHandler::rebuildWithPresentTag(KeyObject* key, std::int32_t stage, std::vector<Tag*> parents) {
  combineWithParents(key, stage, std::move(parents));
}

void TagHandler::combineTags(KeyObject* target, std::int32_t stage, std::vector<KeyObject*> sources) {
  std::vector<Tag*> parents;
  for (KeyObject* source : sources) {
    // Sources without a tag are skipped. If the target is itself a source, its tag is already
    // among the parents and is not appended again.
    if (Tag* tag = getTag(source)) parents.push_back(tag);
  }
  combineWithParents(target, stage, std::move(parents));
}

void TagHandler::combineWithParents(KeyObject* target, std::int32_t stage, std::vector<Tag*> parents) {
  // The present tag joins the parents unless already among them; the entry
  // is overwritten in place, and the key keeps none when no composite is made.
  Tag* present = tags_.get(target);
  // With parents A and B, a present tag C gives A, B, C, while a present tag A leaves A, B.
  if (present != nullptr && std::find(parents.begin(), parents.end(), present) == parents.end()) {
    parents.push_back(present);
  }
  Tag* composite =
      parents.empty() ? nullptr : Factory::instance()->createCompositeTag(std::move(parents), target, stage);
  if (composite == nullptr) {
    // This also removes an entry that holds a null tag, so hasTag is false afterwards.
    tags_.erase(target);
  } else {
    tags_.set(target, composite);
  }
}

// -- The tag dump

void TagHandler::dumpAllTags(LObject* root, std::ostream& out) const {
  // Shared by the statements, so a tag met under several of them is described once, at the end.
  TagSet described;
  writeDumpTitle(out);
  for (StatExprImpl* statement : expressionStatementsUnder(root)) {
    ExpressionImpl* expression = statement->getExpression();
    writeStatementHeading(out, expression, "TagID");
    // Each node once, at its first place: a subexpression shared by several
    // users is walked below once, not along every path to it.
    std::vector<LObject*> nodes;
    collectDistinctNodesIf(expression, nodes, isExpressionNode);
    for (LObject* node : nodes) {
      if (node->getKind() == Kind::Nop) continue;
      printObjectRow(node, out, described);
    }
  }
  printTagDescriptions(described, out);
}

void TagHandler::printObjectRow(LObject* object, std::ostream& out, TagSet& described) const {
  writeField(out, std::to_string(object ? object->id() : 0));
  // An entry holding a null tag prints the same as no entry.
  if (Tag* tag = getTagFor(object)) {
    writeField(out, std::to_string(tag->id()));
    out << std::endl;
    collectTagClosure(tag, described);
  } else {
    writeField(out, "Tag not found");
    out << std::endl;
  }
}

// The slot itself must not be null, as it is read for the second half of the row. The row has four
// fields: address, slot tag, object id, object tag; printObjectRow ends the line.
void TagHandler::printSlotRow(ExpressionImpl** slot, std::ostream& out, TagSet& described) const {
  std::ostringstream address;
  address << static_cast<const void*>(slot);
  writeField(out, address.str());
  if (Tag* tag = getTag(keyForSlot(slot))) {
    writeField(out, std::to_string(tag->id()));
    collectTagClosure(tag, described);
  } else {
    writeField(out, "Tag not found ");
  }
  printObjectRow(*slot, out, described);
}

void TagHandler::printTagDescriptions(const TagSet& described, std::ostream& out) const {
  out << std::endl << "******** TAG DESCRIPTION  *********" << std::endl;
  for (const Tag* tag : described) {
    out << "tag_" << tag->id() << std::endl;
    tag->print(out);
    out << std::endl;
  }
}

// -- Tagging the newly built IR

void CodeTagHandler::tagAllExpressions(LObject* root, BZCode* line) {
  for (LObject* node : expressionsUnder(root)) {
    KeyObject* key = keyForObject(node);
    // If the walk lists an object twice, its second turn finds the tag given by the first and
    // lands in the warning branch.
    if (!hasTag(key)) {
      if (Tag* tag = Factory::instance()->createCodeLineTag(line, key, kIRConstructionStage)) setTag(key, tag);
    } else if (verboseFlag) {
      std::cout << "warning: duplicate obj found";
      printObject(std::cout, node) << std::endl;
    }
  }
}

void CodeTagHandler::tagObject(LObject* object, BZCode* line) {
  KeyObject* key = keyForObject(object);
  if (hasTag(key)) return;
  if (Tag* tag = Factory::instance()->createCodeLineTag(line, key, kIRConstructionStage)) setTag(key, tag);
}

void CodeTagHandler::addLineTo(LObject* object, BZCode* line) {
  KeyObject* key = keyForObject(object);
  Tag* added = Factory::instance()->createCodeLineTag(line, key, kIRConstructionStage);
  // Leaving here keeps the object's present tag untouched.
  if (added == nullptr) return;
  Tag* present = getTag(key);
  if (present == nullptr) {
    setTag(key, added);
  } else {
    // setCompositeTag does not look up the present tag, so it is passed explicitly, ahead of the
    // new one.
    setCompositeTag(key, kIRConstructionStage, {present, added});
  }
}

namespace {

// Gives every untagged expression under root a tag made by `make` for its key.
template <class Make>
void tagUntagged(TagHandler& handler, LObject* root, Make make) {
  for (LObject* node : expressionsUnder(root)) {
    KeyObject* key = keyForObject(node);
    if (handler.hasTag(key)) continue;
    // `make` runs just for untagged keys, so no tag is created and then dropped; a null result
    // leaves the key open to a later call.
    if (Tag* tag = make(key)) handler.setTag(key, tag);
  }
}

}  // namespace

void ModelTagHandler::tagBlockFunctions(BZBlock* block) {
  if (block == nullptr) return;
  if (block->hasOutputFunction()) tagBlockExpressions(block->getOutputBody(), block);
  if (block->hasUpdateFunction()) tagBlockExpressions(block->getUpdateBody(), block);
  if (block->hasInitFunction()) tagBlockExpressions(block->getInitBody(), block);
  if (block->hasRegistrationFunction()) tagBlockExpressions(block->getRegistrationBody(), block);
  if (block->hasStartFunction()) tagBlockExpressions(block->getStartBody(), block);
}

// The block must not be null here; tagBlockFunctions tests it before calling.
void ModelTagHandler::tagBlockExpressions(LObject* root, BZBlock* block) {
  const auto blockTagOf = [](BZBlock* origin) {
    // Captured by value because the returned function outlives this call's parameter.
    return [origin](KeyObject* key) { return Factory::instance()->createBlockTag(origin, key, kIRConstructionStage); };
  };
  const bool dataStoreAccess = block->isDataStoreRead() || block->isDataStoreWrite();
  if (dataStoreAccess && block->dataStoreBlock() != nullptr && block->getDWorkCount() > 0) {
    // This precedes the walk of root because the first tag wins: if root also reaches the
    // variable, it keeps the data store's tag. On later bodies of the same block, expressions
    // tagged here are skipped.
    tagUntagged(*this, block->getDWork(0), blockTagOf(block->dataStoreBlock()));
  }
  tagUntagged(*this, root, blockTagOf(block));
}

void ModelTagHandler::tagSignalExpressions(LObject* root, BZSignal* signal) {
  tagUntagged(*this, root, [signal](KeyObject* key) {
    return Factory::instance()->createSignalTag(signal, key, kIRConstructionStage);
  });
}

void tagWithInterface(TagHandler* handler, BZInterface* interface, LObject* object) {
  KeyObject* key = keyForObject(object);
  // Unlike the tagging above, this does not test for a present tag; a failed creation leaves the
  // old one.
  if (Tag* tag = Factory::instance()->createInterfaceTag(interface, key, kIRConstructionStage)) {
    handler->setTag(key, tag);
  }
}

// -- The process-wide handlers

CodeTagHandler* Factory::createCodeTagHandler() { return create<CodeTagHandler>(); }

ModelTagHandler* Factory::createModelTagHandler() { return create<ModelTagHandler>(); }

CodeTagHandler* codeTagHandler() {
  // If creation gives null, the pointer stays null and the next call tries again.
  if (theCodeTagHandler == nullptr) theCodeTagHandler = Factory::instance()->createCodeTagHandler();
  return theCodeTagHandler;
}

ModelTagHandler* modelTagHandler() {
  if (theModelTagHandler == nullptr) theModelTagHandler = Factory::instance()->createModelTagHandler();
  return theModelTagHandler;
}

void resetTagHandlers() {
  // Tested directly, since codeTagHandler() would make a handler just to empty it. Handler
  // pointers obtained earlier stay valid.
  if (theCodeTagHandler != nullptr) theCodeTagHandler->clear();
  if (theModelTagHandler != nullptr) theModelTagHandler->clear();
}

}  // namespace DVIR
