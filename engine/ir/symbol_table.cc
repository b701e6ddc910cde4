#include "engine/ir/symbol_table.h"

#include <cstdint>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "engine/ir/expr_leaf.h"
#include "engine/ir/factory.h"
#include "engine/ir/type.h"
#include "engine/ir/verbose.h"

namespace DVIR {

namespace {

std::uint64_t loadBytes8(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

std::uint64_t loadBytes4(const char* at) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Names are short: their bytes are mixed in eight at a time, the last word
// overlapping the one before it.
std::size_t hashName(const std::string& name) {
  std::uint64_t hash = 0x9e3779b97f4a7c15ull ^ name.size();
  const auto mix = [&hash](std::uint64_t word) {
    hash = (hash ^ word) * 0xff51afd7ed558ccdull;
    hash ^= hash >> 32;
  };
  const char* at = name.data();
  std::size_t left = name.size();
  if (left >= 8) {
    for (; left > 8; at += 8, left -= 8) mix(loadBytes8(at));
    mix(loadBytes8(at + left - 8));
  } else if (left >= 4) {
    mix(loadBytes4(at) << 32 | loadBytes4(at + left - 4));
  } else if (left > 0) {
    const auto byte = [at](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(at[i])); };
    mix(byte(0) << 16 | byte(left / 2) << 8 | byte(left - 1));
  }
  return static_cast<std::size_t>(hash);
}

// The count of changes to declarations and parents. It runs on for the whole
// process: lookups are remembered under the names they looked up, which all
// inspections share, so that no count may come round again.
std::uint64_t declarationChanges = 0;

std::uint64_t& generation() { return declarationChanges; }

const std::vector<SymbolTable::Declaration> noDeclarations;

}  // namespace

SymbolTable::Contents& SymbolTable::contents() {
  if (contents_ == nullptr) contents_ = std::make_unique<Contents>();
  return *contents_;
}

const std::vector<SymbolTable::Declaration>& SymbolTable::getDeclarations() const {
  return contents_ != nullptr ? contents_->declarations : noDeclarations;
}

SymbolTable::SymbolTable() { ++generation(); }

SymbolTable::~SymbolTable() { ++generation(); }

std::uint64_t SymbolTable::declarationsGeneration() { return generation(); }

void SymbolTable::setParent(SymbolTable* parent) {
  ++generation();
  parent_ = parent;
}

void SymbolTable::declare(const std::string& name, Object* object) {
  ++generation();
  Contents& held = contents();
  if ((held.namedCount + 1) * 4 > held.nameSlots.size() * 3) growNameSlots(held);
  const std::size_t hash = hashName(name);
  NameSlot& slot = const_cast<NameSlot&>(slotFor(name, hash));
  // Slots count declarations in 32 bits.
  if (held.declarations.size() >= UINT32_MAX) throw std::length_error("too many declarations in one table");
  held.declarations.emplace_back(name, object);
  if (slot.declaration != 0) return;
  slot = NameSlot{static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(held.declarations.size())};
  ++held.namedCount;
}

const SymbolTable::NameSlot& SymbolTable::slotFor(const std::string& name, std::size_t hash) const {
  const std::vector<NameSlot>& slots = contents_->nameSlots;
  const std::size_t mask = slots.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const NameSlot& slot = slots[at];
    if (slot.declaration == 0) return slot;
    if (slot.hash == static_cast<std::uint32_t>(hash) && contents_->declarations[slot.declaration - 1].first == name) return slot;
  }
}

void SymbolTable::growNameSlots(Contents& held) {
  std::vector<NameSlot> old(held.nameSlots.empty() ? 8 : held.nameSlots.size() * 2, NameSlot{0, 0});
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
  if (contents_ == nullptr || contents_->namedCount == 0) return nullptr;
  const NameSlot& slot = slotFor(name, hash);
  return slot.declaration != 0 ? &contents_->declarations[slot.declaration - 1] : nullptr;
}

const SymbolTable::Declaration* SymbolTable::findDeclaration(const std::string& name) const {
  const std::size_t hash = hashName(name);
  for (const SymbolTable* table = this; table != nullptr; table = table->parent_) {
    if (const Declaration* found = table->findOwnDeclaration(name, hash)) return found;
  }
  return nullptr;
}

Object* SymbolTable::lookup(const std::string& name) const {
  const Declaration* found = findDeclaration(name);
  return found != nullptr ? found->second : nullptr;
}

bool SymbolTable::contains(const std::string& name) const { return findDeclaration(name) != nullptr; }

void SymbolTable::redeclare(const std::string& name, Object* object) {
  const std::size_t hash = hashName(name);
  for (SymbolTable* table = this; table != nullptr; table = table->parent_) {
    if (const Declaration* found = table->findOwnDeclaration(name, hash)) {
      ++generation();
      const_cast<Declaration*>(found)->second = object;
      return;
    }
  }
}

void SymbolTable::setDeclaredObject(std::size_t index, Object* object) {
  contents().declarations.at(index).second = object;
  ++generation();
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

ExprVarImpl* SymbolTable::getVariable(const std::string& name) {
  const auto entry = contents().variables.try_emplace(name, nullptr);
  if (entry.second) entry.first->second = makeVar(name);
  return entry.first->second;
}

void SymbolTable::setVariable(const std::string& name, ExprVarImpl* variable) {
  contents().variables[name] = variable;
}

ExprVarImpl* SymbolTable::newTemporary() {
  ExprVarImpl* temporary = Factory::instance()->createTemporaryVar();
  if (temporary != nullptr) contents().variables[temporary->getName()] = temporary;
  return temporary;
}

void SymbolTable::assign(const SymbolTable& other) {
  if (&other == this) return;
  ++generation();
  if (other.contents_ == nullptr) {
    contents_.reset();
  } else {
    contents() = *other.contents_;
  }
}

bool SymbolTable::sameDeclarations(const SymbolTable& other) const {
  if (getDeclarations().size() != other.getDeclarations().size()) return false;
  for (const Declaration& declaration : getDeclarations()) {
    if (!other.contains(declaration.first)) return false;
    const auto* mine = dynamic_cast<const TObject*>(declaration.second);
    const auto* theirs = dynamic_cast<const TObject*>(other.lookup(declaration.first));
    if (mine == nullptr || !mine->equals(theirs)) return false;
  }
  return true;
}

void SymbolTable::print(std::ostream& out) const {
  out << "ENV(" << id() << ")" << std::endl;
  if (contents_ == nullptr) return;
  for (const Declaration& declaration : contents_->declarations) {
    out << declaration.first << " : ";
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
