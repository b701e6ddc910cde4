/*
 * Implements an open-addressing hash table in which a null key marks a free slot. Lookups and
 * insertions share findEntry, which returns either the key's entry or the free slot where the key
 * belongs, so get reads a null value from that slot and add fills it. PointerMapIter raises and
 * lowers the map's iterators count, and add and empty assert that it is zero, because a rehash or
 * a wipe would make a walker's index meaningless.
 */
#include "frontend/base/pointer_map.h"

#include <cstdint>

#include "frontend/base/exceptions.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "vptrmap";

std::uint32_t low32(const void* key) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(key));
}

}  // namespace

int pointerMapLookups = 0;
int pointerMapProbes = 0;

// The table is allocated by the first add: most maps of short-lived scopes
// stay empty.
PointerMap::PointerMap()
    : hashTable(nullptr), tableSize(1 << 4), lgSize(4), numEntries(0), iterators(0) {}

PointerMap::~PointerMap() { delete[] hashTable; }

void PointerMap::alloc(int newLgSize) {
  lgSize = newLgSize;
  tableSize = 1 << lgSize;
  hashTable = new Entry[tableSize]();
  numEntries = 0;
}

PointerMap::Entry& PointerMap::findEntry(const void* key) const {
  xassert(key != NULL);
  pointerMapLookups++;
  const std::uint32_t k = low32(key);
  const std::uint32_t mask = static_cast<std::uint32_t>(tableSize - 1);
  std::uint32_t index = ((k * 0x9E3779B9u) >> (32 - lgSize)) & mask;
  Entry* e = &hashTable[index];
  if (e->key == nullptr || e->key == key) return *e;

  // An odd step shares no factor with the power-of-two table size, so the probe reaches every slot
  // before it repeats one.
  const std::uint32_t step = (((k * 0x5DB3D742u) >> (32 - lgSize)) & mask) | 1u;
  for (int probes = 0; probes < tableSize; probes++) {
    pointerMapProbes++;
    index = (index + step) & mask;
    e = &hashTable[index];
    if (e->key == nullptr || e->key == key) return *e;
  }
  xfailure("findEntry traversed all entries");
}

void* PointerMap::getFromEmpty(const void* key) {
  xassert(key != NULL);
  pointerMapLookups++;
  return nullptr;
}

void PointerMap::add(const void* key, void* value) {
  xassert(iterators == 0);
  if (!hashTable) alloc(lgSize);
  // With 16 slots the limit is 12: a call that finds 12 entries doubles the table first, even when
  // it only replaces a value. The nested add calls stay below the new limit, so they don't grow it
  // again.
  if (numEntries + 1 > tableSize / 4 + tableSize / 2) {
    Entry* oldTable = hashTable;
    const int oldSize = tableSize;
    alloc(lgSize + 1);
    for (int i = 0; i < oldSize; i++) {
      if (oldTable[i].key) add(oldTable[i].key, oldTable[i].value);
    }
    delete[] oldTable;
  }
  Entry& e = findEntry(key);
  if (e.key == nullptr) {
    e.key = key;
    numEntries++;
  }
  xassert(e.key == key);
  e.value = value;
}

void PointerMap::empty() {
  xassert(iterators == 0);
  if (!hashTable) return;
  for (int i = 0; i < tableSize; i++) hashTable[i] = Entry{nullptr, nullptr};
  numEntries = 0;
}

// ---- PointerMapIter

PointerMapIter::PointerMapIter(const PointerMap& m) : map(m), index(m.hashTable ? m.tableSize : 0) {
  map.iterators++;
  moveToOccupied();
}

PointerMapIter::~PointerMapIter() { map.iterators--; }

// Moves downward from `index` to the next occupied entry, or to done.
void PointerMapIter::moveToOccupied() {
  // The constructor starts index one past the last slot, or at 0 without a table. Decrementing
  // first therefore lands on the last slot, or on -1 before hashTable is read.
  do {
    index--;
  } while (index >= 0 && map.hashTable[index].key == nullptr);
}

void PointerMapIter::adv() {
  xassert(index >= 0);
  moveToOccupied();
}

const void* PointerMapIter::key() const {
  xassert(index >= 0);
  return map.hashTable[index].key;
}

void* PointerMapIter::value() const {
  xassert(index >= 0);
  return map.hashTable[index].value;
}

}  // namespace norba
