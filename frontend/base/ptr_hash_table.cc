#include "frontend/base/ptr_hash_table.h"

#include <cstring>

#include "frontend/base/exceptions.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "hashtbl";

const void* identityKey(void* entry) { return entry; }

std::uint32_t pointerHash(const void* key) {
  return lcgTwoStepHash(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(key)));
}

bool pointerEqual(const void* a, const void* b) { return a == b; }

std::uint32_t mixBits(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x85ebca6bu;
  h ^= h >> 13;
  h *= 0xc2b2ae35u;
  h ^= h >> 16;
  return h;
}

// stringHash with its bits mixed: names that differ only in their last characters, as
// generated code's numbered names do, would otherwise take neighbouring slots and make long
// runs for the linear probing. A text with digits is the exception made on purpose: its last
// run of digits read as a number n, the text with n / 8 in place of the run is mixed and n % 8
// added, so the names of eight consecutive numbers that differ nowhere else take consecutive
// slots. Generated code names its blocks' variables in the order it numbers them and a
// translation unit looks them up in that order, so a large table is read slot after slot
// instead of at random; the groups are still spread over the whole table. Groups make longer
// probe runs, which the slots' hash bits keep cheap (see PtrHashTable::getEntry).
std::uint32_t textHash(const void* key) {
  const char* p = static_cast<const char*>(key);
  xassertAt(p, "strhash");
  std::uint32_t whole = 0;   // stringHash of the text
  std::uint32_t before = 0;  // of the text before the last run of digits
  const char* runStart = nullptr;
  const char* runEnd = nullptr;
  for (; *p; ++p) {
    const auto byte = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
    if (byte - '0' < 10u) {
      if (runEnd != p) {
        runStart = p;
        before = whole;
      }
      runEnd = p + 1;
    }
    whole = whole * 31u + byte;
  }
  if (runStart == nullptr) return mixBits(whole);
  std::uint32_t number = 0;
  for (const char* d = runStart; d != runEnd; ++d) number = number * 10u + static_cast<std::uint32_t>(*d - '0');
  // The run's length keeps "x07" and "x7" apart.
  std::uint32_t h = (before * 31u + static_cast<std::uint32_t>(runEnd - runStart)) * 31u + (number >> 3);
  for (const char* a = runEnd; a != p; ++a) {
    h = h * 31u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*a)));
  }
  return mixBits(h) + (number & 7u);
}

bool textEqual(const void* a, const void* b) {
  return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b)) == 0;
}

}  // namespace

std::uint32_t lcgTwoStepHash(std::uint32_t x) {
  x = x * 1103515245u + 12345u;
  return x * 1103515245u + 12345u;
}

std::uint32_t stringHash(const char* key) {
  xassertAt(key, "strhash");
  std::uint32_t h = 0;
  for (const char* p = key; *p; ++p) {
    h = h * 31u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
  }
  return h;
}

PtrHashTable::PtrHashTable(GetKeyFn gk, HashFn hf, EqualFn ef, int initSize)
    : shrinkOnRemove(false),
      getKey(gk),
      hashFn(hf),
      equalFn(ef),
      hashTable(nullptr),
      tableSize(0),
      numEntries(0) {
  xassert(initSize > 0);
  hashTable = new void*[initSize]();
  tableSize = initSize;
}

PtrHashTable::~PtrHashTable() { delete[] hashTable; }

void* PtrHashTable::slotFor(void* entry, std::uint32_t hash) {
  const auto address = reinterpret_cast<std::uintptr_t>(entry);
  xassert((address & ~kAddressMask) == 0);
  return reinterpret_cast<void*>(address | static_cast<std::uintptr_t>(tagOf(hash)) << kTagShift);
}

// The slot of the entry whose key equals `key`, or the empty slot that ends
// its probe. An entry whose hash bits differ from the key's is passed over
// without reading its key.
int PtrHashTable::getEntry(const void* key, std::uint32_t hash) const {
  int index = static_cast<int>(hash % static_cast<std::uint32_t>(tableSize));
  const int originalIndex = index;
  const std::uintptr_t tag = tagOf(hash);
  while (hashTable[index] != nullptr) {
    const auto slot = reinterpret_cast<std::uintptr_t>(hashTable[index]);
    if (slot >> kTagShift == tag && equalFn(key, getKey(entryAt(index)))) break;
    if (++index == tableSize) index = 0;
    xassert(index != originalIndex);
  }
  return index;
}

void* PtrHashTable::get(const void* key) const { return getHashed(key, hashFn(key)); }

void* PtrHashTable::getHashed(const void* key, std::uint32_t hash) const {
  const int index = getEntry(key, hash);
  return hashTable[index] != nullptr ? entryAt(index) : nullptr;
}

void PtrHashTable::resizeTable(int newSize) {
  void** oldTable = hashTable;
  const int oldSize = tableSize;
  int oldEntries = numEntries;

  hashTable = new void*[newSize]();
  tableSize = newSize;
  numEntries = 0;
  for (int i = 0; i < oldSize; i++) {
    if (oldTable[i]) {
      void* entry = entryOf(oldTable[i]);
      add(getKey(entry), entry);
      oldEntries--;
    }
  }
  xassert(oldEntries == 0);
  delete[] oldTable;
}

void PtrHashTable::add(const void* key, void* entry) { addHashed(key, entry, hashFn(key)); }

void PtrHashTable::addHashed(const void* key, void* entry, std::uint32_t hash) {
  xassert(entry != NULL);
  if (numEntries + 1 > (2 * tableSize) / 3) resizeTable(2 * tableSize + 1);
  const int index = getEntry(key, hash);
  xassert(hashTable[index] == NULL);
  hashTable[index] = slotFor(entry, hash);
  numEntries++;
}

void* PtrHashTable::remove(const void* key) {
  if (shrinkOnRemove && numEntries - 1 < tableSize / 5 && tableSize > kDefaultSize) {
    resizeTable(tableSize / 2);
  }
  int index = getEntry(key, hashFn(key));
  xassert(hashTable[index] != NULL);
  void* removed = entryAt(index);
  hashTable[index] = nullptr;
  numEntries--;

  // Re-add the rest of the probe cluster, so that no probe chain is broken.
  const int originalIndex = index;
  for (;;) {
    if (++index == tableSize) index = 0;
    xassert(index != originalIndex);
    if (hashTable[index] == nullptr) break;
    void* moved = entryAt(index);
    hashTable[index] = nullptr;
    numEntries--;
    add(getKey(moved), moved);
  }
  return removed;
}

void PtrHashTable::empty(int initSize) {
  xassert(initSize > 0);
  delete[] hashTable;
  hashTable = new void*[initSize]();
  tableSize = initSize;
  numEntries = 0;
}

void PtrHashTable::checkEntry(int entry) const {
  const void* key = getKey(entryAt(entry));
  int index = getEntry(key, hashFn(key));
  const int originalIndex = index;
  while (index != entry) {
    if (hashTable[index] == nullptr) xfailure("checkEntry: entry in wrong slot");
    if (++index == tableSize) index = 0;
    xassert(index != originalIndex);
  }
}

void PtrHashTable::selfCheck() const {
  int ct = 0;
  for (int i = 0; i < tableSize; i++) {
    if (hashTable[i]) {
      checkEntry(i);
      ct++;
    }
  }
  xassert(ct == numEntries);
}

// ---- PtrHashTableIter

PtrHashTableIter::PtrHashTableIter(const PtrHashTable& t) : table(t), index(0) { moveToSth(); }

// Moves to the first occupied slot at or above `index`, or to done.
void PtrHashTableIter::moveToSth() {
  while (index < table.tableSize && table.hashTable[index] == nullptr) index++;
  if (index == table.tableSize) index = -1;
}

void PtrHashTableIter::adv() {
  xassert(!isDone());
  index++;
  moveToSth();
}

void* PtrHashTableIter::data() const {
  xassert(!isDone());
  return table.entryAt(index);
}

// ---- StringHash, PointerSet

StringHash::StringHash(GetKeyFn gk) : PtrHashTable(gk, textHash, textEqual) {}

PointerSet::PointerSet() : PtrHashTable(identityKey, pointerHash, pointerEqual) {}

bool PointerSet::addUnique(void* p) {
  if (contains(p)) return false;
  add(p);
  return true;
}

}  // namespace norba
