#include "engine/ir/symbol_table.h"

#include <cstdint>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "engine/ir/expr_leaf.h"
#include "engine/ir/factory.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/ir/type.h"
#include "engine/ir/verbose.h"

namespace DVIR {

namespace {

// The count of changes to declarations and parents. It runs on for the whole
// process: lookups are remembered under the names they looked up, which all
// inspections share, so when it comes round again they are all forgotten.
std::uint32_t declarationChanges = 0;

void countChange() {
  if (++declarationChanges == 0) {
    forgetTypeLookups();
    declarationChanges = 1;
  }
}

const std::vector<SymbolTable::Declaration> noDeclarations;

std::uint32_t contentsMade = 0;

}  // namespace

std::uint32_t SymbolTable::nextSerial() {
  // A serial is never given twice, even after its 32 bits run out: a table
  // still alive could otherwise find another's place as its own.
  if (contentsMade == UINT32_MAX) return 0;
  return ++contentsMade;
}

SymbolTable::Contents& SymbolTable::contents() {
  if (contents_ == nullptr) contents_ = std::make_unique<Contents>();
  return *contents_;
}

const std::vector<SymbolTable::Declaration>& SymbolTable::getDeclarations() const {
  return contents_ != nullptr ? contents_->declarations : noDeclarations;
}

SymbolTable::SymbolTable() { countChange(); }

SymbolTable::~SymbolTable() { countChange(); }

std::uint32_t SymbolTable::declarationsGeneration() { return declarationChanges; }

void SymbolTable::setParent(SymbolTable* parent) {
  countChange();
  parent_ = parent;
}

void SymbolTable::declare(const std::string& name, Object* object) {
  const std::size_t hash = nameHash(name);
  if (!speedShortcutsOn) {
    declare(name, hash, nullptr, object);
    return;
  }
  // The name's entry, held first, tells whether the declaration may be filed later.
  const NameRef named(name, hash);
  declare(named.text(), hash, &named, object);
}

void SymbolTable::declare(const NameRef& name, Object* object) { declare(name.text(), name.entry().hash(), &name, object); }

void SymbolTable::declare(const std::string& name, std::size_t hash, const NameRef* named, Object* object) {
  countChange();
  Contents& held = contents();
  // Slots count declarations in 32 bits.
  if (held.declarations.size() >= UINT32_MAX) throw std::length_error("too many declarations in one table");
  if (named != nullptr && fileLater(*named)) {
    // Its slot, at random in the table, is found later together with the
    // others' (fileDeclarations), instead of on each declaration. The slots
    // grow now, as they would with it filed, so that their memory is taken
    // at the same time.
    const std::size_t names = held.namedCount + (held.declarations.size() - held.filedUpTo) + 1;
    if (names * 4 > held.nameSlots.size() * 3) growNameSlots(held, names);
    held.declarations.emplace_back(*named, object);
    held.declarations.back().first.entry().notePlace(held.serial, static_cast<std::uint32_t>(held.declarations.size() - 1));
    return;
  }
  fileDeclarations(held);
  if ((std::size_t{held.namedCount} + 1) * 4 > held.nameSlots.size() * 3) growNameSlots(held, held.namedCount + std::size_t{1});
  NameSlot& slot = const_cast<NameSlot&>(slotFor(name, hash));
  if (slot.declaration != 0) {
    // A later declaration of the name shares the first one's entry.
    held.declarations.emplace_back(NameRef(held.declarations[slot.declaration - 1].first), object);
    held.filedUpTo = static_cast<std::uint32_t>(held.declarations.size());
    return;
  }
  if (named != nullptr) {
    held.declarations.emplace_back(*named, object);
  } else {
    held.declarations.emplace_back(NameRef(name, hash), object);
  }
  const auto index = static_cast<std::uint32_t>(held.declarations.size() - 1);
  if (speedShortcutsOn && held.serial != 0) {
    held.declarations.back().first.entry().notePlace(held.serial, index);
  } else {
    held.everyPlaceNoted = false;
  }
  slot = NameSlot{static_cast<std::uint32_t>(hash), index + 1};
  ++held.namedCount;
  held.filedUpTo = static_cast<std::uint32_t>(held.declarations.size());
}

bool SymbolTable::fileLater(const NameRef& name) const {
  return speedShortcutsOn && contents_->serial != 0 && contents_->everyPlaceNoted && !name.entry().hasPlace();
}

void SymbolTable::fileDeclarations(Contents& held) {
  const std::size_t count = held.declarations.size();
  if (held.filedUpTo == count) return;
  const std::size_t names = held.namedCount + (count - held.filedUpTo);
  if (names * 4 > held.nameSlots.size() * 3) growNameSlots(held, names);
  std::vector<NameSlot>& slots = held.nameSlots;
  const std::size_t mask = slots.size() - 1;
  // Each name's entry is read for its hash and its slot lies at random:
  // the entry some declarations ahead is asked for, and the slot of half as
  // far ahead, whose entry has come in by then.
  constexpr std::size_t kEntryAhead = 16;
  constexpr std::size_t kSlotAhead = 8;
  for (std::size_t i = held.filedUpTo; i < count; ++i) {
    if (i + kEntryAhead < count) __builtin_prefetch(&held.declarations[i + kEntryAhead].first.entry());
    if (i + kSlotAhead < count) __builtin_prefetch(&slots[held.declarations[i + kSlotAhead].first.entry().hash() & mask]);
    const std::uint32_t hash = held.declarations[i].first.entry().hash();
    std::size_t at = hash & mask;
    while (slots[at].declaration != 0) at = (at + 1) & mask;
    slots[at] = NameSlot{hash, static_cast<std::uint32_t>(i + 1)};
  }
  held.namedCount = static_cast<std::uint32_t>(names);
  held.filedUpTo = static_cast<std::uint32_t>(count);
}

const SymbolTable::NameSlot& SymbolTable::slotFor(const std::string& name, std::size_t hash) const {
  fileDeclarations(*contents_);
  const std::vector<NameSlot>& slots = contents_->nameSlots;
  const std::size_t mask = slots.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const NameSlot& slot = slots[at];
    if (slot.declaration == 0) return slot;
    if (slot.hash != static_cast<std::uint32_t>(hash)) continue;
    const std::string& declared = contents_->declarations[slot.declaration - 1].first.text();
    if (&declared == &name || declared == name) return slot;
  }
}

void SymbolTable::growNameSlots(Contents& held, std::size_t names) {
  std::size_t size = held.nameSlots.empty() ? 8 : held.nameSlots.size() * 2;
  while (names * 4 > size * 3) size *= 2;
  std::vector<NameSlot> old(size, NameSlot{0, 0});
  old.swap(held.nameSlots);
  const std::size_t mask = held.nameSlots.size() - 1;
  for (const NameSlot& slot : old) {
    if (slot.declaration == 0) continue;
    std::size_t at = slot.hash & mask;
    while (held.nameSlots[at].declaration != 0) at = (at + 1) & mask;
    held.nameSlots[at] = slot;
  }
}

const SymbolTable::Declaration* SymbolTable::findOwnDeclaration(const std::string& name, std::size_t hash) const {
  if (contents_ == nullptr || contents_->declarations.empty()) return nullptr;
  const NameSlot& slot = slotFor(name, hash);
  return slot.declaration != 0 ? &contents_->declarations[slot.declaration - 1] : nullptr;
}

const SymbolTable::Declaration* SymbolTable::findDeclaration(const std::string& name) const {
  return findDeclaration(name, nameHash(name));
}

const SymbolTable::Declaration* SymbolTable::placedDeclaration(const NameRef& name) const {
  std::uint32_t index = 0;
  if (contents_ == nullptr || !name.entry().recallPlace(contents_->serial, index)) return nullptr;
  const std::vector<Declaration>& declarations = contents_->declarations;
  return index < declarations.size() && declarations[index].first == name ? &declarations[index] : nullptr;
}

const SymbolTable::Declaration* SymbolTable::findDeclaration(const NameRef& name) const {
  if (!speedShortcutsOn) return findDeclaration(name.text(), name.entry().hash());
  const std::uint32_t hash = name.entry().hash();
  for (const SymbolTable* table = this; table != nullptr; table = table->parent_) {
    if (const Declaration* placed = table->placedDeclaration(name)) return placed;
    if (const Declaration* found = table->findOwnDeclaration(name.text(), hash)) return found;
  }
  return nullptr;
}

const SymbolTable::Declaration* SymbolTable::findDeclaration(const std::string& name, std::size_t hash) const {
  for (const SymbolTable* table = this; table != nullptr; table = table->parent_) {
    if (const Declaration* found = table->findOwnDeclaration(name, hash)) return found;
  }
  return nullptr;
}

Object* SymbolTable::lookup(const std::string& name) const {
  const Declaration* found = findDeclaration(name);
  return found != nullptr ? found->second : nullptr;
}

Object* SymbolTable::lookup(const NameRef& name) const {
  const Declaration* found = findDeclaration(name);
  return found != nullptr ? found->second : nullptr;
}

bool SymbolTable::contains(const std::string& name) const { return findDeclaration(name) != nullptr; }

bool SymbolTable::redeclare(const std::string& name, Object* object) {
  const std::size_t hash = nameHash(name);
  for (SymbolTable* table = this; table != nullptr; table = table->parent_) {
    if (const Declaration* found = table->findOwnDeclaration(name, hash)) {
      countChange();
      const_cast<Declaration*>(found)->second = object;
      return true;
    }
  }
  return false;
}

void SymbolTable::setDeclaredObject(std::size_t index, Object* object) {
  contents().declarations.at(index).second = object;
  countChange();
}

void SymbolTable::setValue(const std::string& name, ExpressionImpl* value) {
  if (!contents().values.emplace(name, value).second && verboseFlag) {
    std::cout << "warning : redeclaration define found " << name << std::endl;
  }
}

bool SymbolTable::hasValue(const std::string& name) const {
  for (const SymbolTable* table = this; table != nullptr; table = table->parent_) {
    if (table->contents_ != nullptr && table->contents_->values.count(name) != 0) return true;
  }
  return false;
}

ExpressionImpl* SymbolTable::getValue(const std::string& name) const {
  for (const SymbolTable* table = this; table != nullptr; table = table->parent_) {
    if (table->contents_ == nullptr) continue;
    auto found = table->contents_->values.find(name);
    if (found != table->contents_->values.end()) return found->second;
  }
  return nullptr;
}

SymbolTable::VariableSlot SymbolTable::variableSlot(ExprVarImpl* variable, std::uint32_t hash) {
  if (!fitsHashTaggedSlot(variable)) throw std::runtime_error("symbol table: a variable's address beyond 48 bits");
  return hashTaggedSlot(variable, hash);
}

ExprVarImpl* SymbolTable::variableIn(VariableSlot slot) {
  return objectInSlot<ExprVarImpl>(slot);
}

SymbolTable::VariableSlot& SymbolTable::variableSlotFor(const std::string& name, std::size_t hash) {
  Contents& held = contents();
  if ((held.variableCount + 1) * 4 > held.variableSlots.size() * 3) growVariableSlots(held);
  std::vector<VariableSlot>& slots = held.variableSlots;
  const std::size_t mask = slots.size() - 1;
  const auto shortHash = static_cast<std::uint32_t>(hash);
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    VariableSlot& slot = slots[at];
    if (slot == kFreeSlot) return slot;
    if (!hashTagMatches(slot, shortHash)) continue;
    const NameRef& carried = variableIn(slot)->getNameRef();
    if (&carried.text() == &name || (carried.entry().hash() == shortHash && carried.text() == name)) return slot;
  }
}

void SymbolTable::growVariableSlots(Contents& held) {
  std::vector<VariableSlot> old(held.variableSlots.empty() ? 8 : held.variableSlots.size() * 2, kFreeSlot);
  old.swap(held.variableSlots);
  const std::size_t mask = held.variableSlots.size() - 1;
  // Each variable is read for its name handle and that name's entry for its
  // hash, both at random in memory: the handle some slots ahead is asked for,
  // and the entry of half as far ahead, whose handle has come in by then.
  constexpr std::size_t kVariableAhead = 32;
  constexpr std::size_t kEntryAhead = 16;
  for (std::size_t i = 0; i < old.size(); ++i) {
    if (i + kVariableAhead < old.size() && old[i + kVariableAhead] != kFreeSlot) {
      __builtin_prefetch(&variableIn(old[i + kVariableAhead])->getNameRef());
    }
    if (i + kEntryAhead < old.size() && old[i + kEntryAhead] != kFreeSlot) {
      __builtin_prefetch(&variableIn(old[i + kEntryAhead])->getNameRef().entry());
    }
    const VariableSlot slot = old[i];
    if (slot == kFreeSlot) continue;
    std::size_t at = variableIn(slot)->getNameRef().entry().hash() & mask;
    while (held.variableSlots[at] != kFreeSlot) at = (at + 1) & mask;
    held.variableSlots[at] = slot;
  }
}

ExprVarImpl* SymbolTable::getVariable(const std::string& name) {
  if (name.empty()) {
    ExprVarImpl*& unnamed = contents().unnamedVariable;
    if (unnamed == nullptr) unnamed = makeVar(name);
    return unnamed;
  }
  const std::size_t hash = nameHash(name);
  VariableSlot& slot = variableSlotFor(name, hash);
  if (slot != kFreeSlot) return variableIn(slot);
  ExprVarImpl* made = makeVar(name);
  if (made != nullptr) {
    slot = variableSlot(made, static_cast<std::uint32_t>(hash));
    ++contents_->variableCount;
  }
  return made;
}

void SymbolTable::setVariable(const std::string& name, ExprVarImpl* variable) {
  if (name.empty()) {
    contents().unnamedVariable = variable;
    return;
  }
  if (variable != nullptr && variable->getName() != name) {
    throw std::invalid_argument("SymbolTable::setVariable: the variable of \"" + name + "\" is named \"" +
                                variable->getName() + "\"");
  }
  const std::size_t hash = nameHash(name);
  VariableSlot& slot = variableSlotFor(name, hash);
  if (variable != nullptr) {
    if (slot == kFreeSlot) ++contents_->variableCount;
    slot = variableSlot(variable, static_cast<std::uint32_t>(hash));
    return;
  }
  if (slot == kFreeSlot) return;
  // Forgetting one: the others are placed again without it.
  slot = kFreeSlot;
  std::vector<VariableSlot> kept;
  kept.swap(contents_->variableSlots);
  contents_->variableSlots.assign(kept.size(), kFreeSlot);
  contents_->variableCount = 0;
  for (const VariableSlot other : kept) {
    if (other == kFreeSlot) continue;
    const NameRef& carried = variableIn(other)->getNameRef();
    variableSlotFor(carried.text(), carried.entry().hash()) = other;
    ++contents_->variableCount;
  }
}

ExprVarImpl* SymbolTable::newTemporary() {
  ExprVarImpl* temporary = Factory::instance()->createTemporaryVar();
  if (temporary != nullptr) setVariable(temporary->getName(), temporary);
  return temporary;
}

void SymbolTable::assign(const SymbolTable& other) {
  if (&other == this) return;
  countChange();
  if (other.contents_ == nullptr) {
    contents_.reset();
  } else {
    Contents& held = contents();
    held = *other.contents_;
    held.serial = nextSerial();
  }
}

bool SymbolTable::sameDeclarations(const SymbolTable& other) const {
  if (getDeclarations().size() != other.getDeclarations().size()) return false;
  for (const Declaration& declaration : getDeclarations()) {
    if (!other.contains(declaration.first.text())) return false;
    const auto* mine = dynamic_cast<const TObject*>(declaration.second);
    const auto* theirs = dynamic_cast<const TObject*>(other.lookup(declaration.first.text()));
    if (mine == nullptr || !mine->equals(theirs)) return false;
  }
  return true;
}

void SymbolTable::print(std::ostream& out) const {
  out << "ENV(" << id() << ")" << std::endl;
  if (contents_ == nullptr) return;
  for (const Declaration& declaration : contents_->declarations) {
    out << declaration.first.text() << " : ";
    printObject(out, declaration.second) << std::endl;
  }
  for (const auto& value : contents_->values) {
    out << value.first << " : ";
    printObject(out, value.second) << std::endl;
  }
}

SymbolTable* Factory::createSymbolTable() { return create<SymbolTable>(); }

SymbolTable* makeSymbolTable() { return Factory::instance()->createSymbolTable(); }

}  // namespace DVIR
