/*
 * Stores macro definitions in sorted hash chains and keeps a second hash index that leads straight
 * from a name to its first definition. Changes start with findMacroSlot, whose link and comparison
 * result installMacro needs, so the chain must not change between the two calls. Lookups read only
 * the index, so it must be updated after each change to a chain. In the Standard modes saved
 * definitions stay in the chain behind the current one, told apart by their push count.
 */
#include "preprocessor/macro_table.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "preprocessor/allocation.h"
#include "preprocessor/diagnostics.h"
#include "preprocessor/run_state.h"

namespace quop {

int macroCount = 0;

namespace {

constexpr int kChains = 1024;
MacroDefinition* macroTable[kChains];

// The sum of the name's bytes taken as signed 8-bit values, plus its length.
int chainOf(const char* name) {
  // The order of the bytes does not count: "ab" and "ba" both give 97 + 98 + 2 = 197. A negative
  // sum still lands in the table, since the mask keeps the low ten bits: the single byte 0xE9
  // counts as -23, and -23 + 1 = -22 becomes chain 1002.
  int sum = 0;
  int length = 0;
  for (const char* p = name; *p; ++p, ++length) sum += static_cast<signed char>(*p);
  return (sum + length) & (kChains - 1);
}

bool isCurrent(const MacroDefinition* def) { return !(options.standard && def->pushCount != 0); }

// The first definition of each name in its chain, found by a hash of the whole name: the chains'
// hash puts names that differ only in the order or value of their digits into one chain, so a
// chain of a large table can hold hundreds of names. Kept in step with the chains by
// installMacro, undefineMacro, reindexMacro and clearMacroTable.
class MacroIndex {
 public:
  MacroDefinition* find(const char* name) const {
    if (slots_.empty()) return nullptr;
    const Slot* slot = probe(name, hashOf(name));
    return slot != nullptr && slot->def != kRemoved ? slot->def : nullptr;
  }

  // Records `def` (null: none) as the first definition of `name`.
  void set(const char* name, MacroDefinition* def) {
    const uint32_t hash = hashOf(name);
    // A slot found here is reused in place, so used_ does not change. A removed name is not
    // matched by probe and takes a new slot when it is defined again, so used_ has to count
    // removed slots too.
    if (!slots_.empty()) {
      if (Slot* slot = probe(name, hash)) {
        slot->def = def != nullptr ? def : kRemoved;
        return;
      }
    }
    if (def == nullptr) return;
    // Keeps at least half the slots null. The probing loops stop only at a null slot, so a full
    // table would make them run forever for an absent name. With 1024 slots the 513th entry gives
    // (512 + 1) * 2 = 1026 and forces a rebuild.
    if ((used_ + 1) * 2 > slots_.size()) grow();
    Slot* slot = &slots_[hash & (slots_.size() - 1)];
    while (slot->def != nullptr) slot = next(slot);
    *slot = Slot{hash, def};
    ++used_;
  }

  void clear() {
    slots_.clear();
    used_ = 0;
  }

 private:
  struct Slot {
    uint32_t hash;
    MacroDefinition* def;  // null: never used; kRemoved: the name has no definition now
  };
  // Compared but never dereferenced. It must differ from null, because a null slot ends a probe
  // and names stored beyond it would be lost.
  static inline MacroDefinition* const kRemoved = reinterpret_cast<MacroDefinition*>(alignof(MacroDefinition));

  static uint32_t hashOf(const char* name) {
    uint32_t hash = 2166136261u;
    for (const char* p = name; *p; ++p) hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
    return hash;
  }

  Slot* next(Slot* slot) { return slot + 1 == slots_.data() + slots_.size() ? slots_.data() : slot + 1; }
  const Slot* next(const Slot* slot) const {
    return slot + 1 == slots_.data() + slots_.size() ? slots_.data() : slot + 1;
  }

  // The slot that holds `name` (a removed name keeps its slot until the table grows), or null.
  // A removed slot's definition was freed, so its name is not compared.
  const Slot* probe(const char* name, uint32_t hash) const {
    for (const Slot* slot = &slots_[hash & (slots_.size() - 1)]; slot->def != nullptr; slot = next(slot)) {
      if (slot->hash == hash && slot->def != kRemoved && std::strcmp(slot->def->name, name) == 0) return slot;
    }
    return nullptr;
  }
  Slot* probe(const char* name, uint32_t hash) {
    return const_cast<Slot*>(static_cast<const MacroIndex*>(this)->probe(name, hash));
  }

  // Rebuilds the table without its removed names, at least four times as large as the names.
  void grow() {
    // Only live names set the new size: 512 used slots with 112 live names give 113 * 4 = 452 and
    // stay at 1024, while 512 live names give 2052 and lead to 4096.
    size_t names = 0;
    for (const Slot& slot : slots_) names += slot.def != nullptr && slot.def != kRemoved;
    size_t size = 1024;
    while (size < (names + 1) * 4) size *= 2;
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(size, Slot{0, nullptr});
    used_ = 0;
    for (const Slot& slot : old) {
      if (slot.def == nullptr || slot.def == kRemoved) continue;
      Slot* to = &slots_[slot.hash & (slots_.size() - 1)];
      while (to->def != nullptr) to = next(to);
      *to = slot;
      ++used_;
    }
  }

  std::vector<Slot> slots_;
  size_t used_ = 0;  // slots not null, removed ones included
};

MacroIndex macroIndex;

}  // namespace

// Must run after the chain was changed but before a record taken out of it is freed, since set may
// compare the name in the record the index still points to.
void reindexMacro(const char* name) {
  int cmp;
  MacroDefinition** place = findMacroSlot(name, &cmp);
  macroIndex.set(name, cmp == 0 ? *place : nullptr);
}

MacroDefinition** findMacroSlot(const char* name, int* comparison) {
  // Chains are sorted by strcmp, so the walk stops at the first name not less than the one sought.
  // The link returned serves both to reach a match and to insert before it: with A1B3 and A3B1 in
  // one chain, A2B2 gets the link to A3B1 and a positive result.
  MacroDefinition** place = &macroTable[chainOf(name)];
  int cmp = 1;
  while (*place != nullptr) {
    cmp = std::strcmp((*place)->name, name);
    if (cmp >= 0) break;
    place = &(*place)->next;
  }
  // A walk that ran off the end left a negative comparison, so the miss is reported as 1 instead.
  if (*place == nullptr) cmp = 1;
  *comparison = cmp;
  return place;
}

MacroDefinition* lookupMacro(const char* name) {
  // If even the first definition is a saved one, no current one exists, because installMacro links
  // a new current definition in front of the saved ones.
  MacroDefinition* def = macroIndex.find(name);
  return def != nullptr && isCurrent(def) ? def : nullptr;
}

MacroDefinition* installMacro(const char* name, int parameterCount, const char* parameterNames,
                              const char* replacement, MacroDefinition** place, int comparison,
                              int predefinedKind) {
  MacroDefinition* old = comparison == 0 ? *place : nullptr;
  if (old != nullptr && old->parameterCount <= kMacroPredefined) return nullptr;
  if (parameterNames == nullptr || replacement == nullptr ||
      (predefinedKind != 0 && predefinedKind != kMacroPredefined && predefinedKind != kMacroOldPredefined) ||
      (predefinedKind != 0 && parameterCount >= 0)) {
    reportFatal("Bug: Illegal macro installation of \"%s\"", name);
  }
  const bool keepNames = options.mode == kModeStandard;
  size_t nameLength = std::strlen(name) + 1;
  size_t namesLength = keepNames ? std::strlen(parameterNames) + 1 : 0;
  size_t replacementLength = std::strlen(replacement) + 1;
  char* block = static_cast<char*>(allocateOrDie(sizeof(MacroDefinition) + nameLength + namesLength + replacementLength));
  MacroDefinition* def = reinterpret_cast<MacroDefinition*>(block);
  char* texts = block + sizeof(MacroDefinition);
  def->name = texts;
  std::memcpy(def->name, name, nameLength);
  def->parameterNames = nullptr;
  if (keepNames) {
    def->parameterNames = texts + nameLength;
    std::memcpy(def->parameterNames, parameterNames, namesLength);
  }
  def->replacement = texts + nameLength + namesLength;
  std::memcpy(def->replacement, replacement, replacementLength);

  // A saved definition stays in the chain and the new one goes in front of it. A current one is
  // unlinked and freed, and the count does not change.
  const bool newCurrent = old == nullptr || (options.standard && old->pushCount != 0);
  if (newCurrent) {
    def->next = *place;
    *place = def;
  } else {
    def->next = old->next;
    *place = def;
  }
  // Must come before the free: when a definition is replaced, set finds the slot by comparing the
  // name inside the old record.
  macroIndex.set(def->name, def);
  if (!newCurrent) std::free(old);
  def->parameterCount = static_cast<int16_t>(predefinedKind != 0 ? predefinedKind : parameterCount);
  def->pushCount = 0;
  def->definingFile = run.currentFullName;
  def->definingLine = run.sourceLine;
  if (options.standard && newCurrent) {
    ++macroCount;
    if (macroCount == options.translationLimits.macroCount + 1 && warnClass(kWarnLimits)) {
      reportWarning("More than %.0s%ld macros defined", nullptr, options.translationLimits.macroCount);
    }
  }
  return def;
}

MacroDefinition* defineMacro(const char* name, int kind, const char* parameterNames, const char* replacement) {
  int cmp;
  MacroDefinition** place = findMacroSlot(name, &cmp);
  if (kind == kMacroPredefined || kind == kMacroOldPredefined) {
    return installMacro(name, kMacroObject, parameterNames, replacement, place, cmp, kind);
  }
  return installMacro(name, kind, parameterNames, replacement, place, cmp, 0);
}

bool undefineMacro(const char* name) {
  int cmp;
  MacroDefinition** place = findMacroSlot(name, &cmp);
  if (cmp != 0) return false;
  MacroDefinition* def = *place;
  // Kinds from -773 down cannot be removed, but kMacroPredefined at -772 can, although
  // installMacro refuses to replace it.
  if (def->parameterCount <= kMacroStandard) return false;
  if (options.standard && def->pushCount != 0) return false;
  *place = def->next;
  // Done while the removed record still exists. The index moves on to a saved definition of the
  // same name if one follows, or else marks the name as removed.
  reindexMacro(name);
  std::free(def);
  if (options.standard) --macroCount;
  return true;
}

MacroDefinition* duplicateMacro(const MacroDefinition* def) {
  const size_t nameLength = std::strlen(def->name) + 1;
  const size_t namesLength = def->parameterNames != nullptr ? std::strlen(def->parameterNames) + 1 : 0;
  const size_t replacementLength = std::strlen(def->replacement) + 1;
  char* block = static_cast<char*>(allocateOrDie(sizeof(MacroDefinition) + nameLength + namesLength + replacementLength));
  MacroDefinition* copy = reinterpret_cast<MacroDefinition*>(block);
  *copy = *def;
  // The copied pointers still aim into the source's block, so each text pointer is set anew below.
  // The parameter count, push count and location carry over.
  copy->next = nullptr;
  char* texts = block + sizeof(MacroDefinition);
  copy->name = texts;
  std::memcpy(copy->name, def->name, nameLength);
  copy->parameterNames = namesLength != 0 ? texts + nameLength : nullptr;
  if (namesLength != 0) std::memcpy(copy->parameterNames, def->parameterNames, namesLength);
  copy->replacement = texts + nameLength + namesLength;
  std::memcpy(copy->replacement, def->replacement, replacementLength);
  return copy;
}

void clearMacroTable() {
  macroIndex.clear();
  for (MacroDefinition*& chain : macroTable) {
    while (MacroDefinition* def = chain) {
      chain = def->next;
      std::free(def);
    }
  }
}

void resetMacroCount() { macroCount = 0; }

// Chains in order for printing.
MacroDefinition* const* macroChains() { return macroTable; }

}  // namespace quop
