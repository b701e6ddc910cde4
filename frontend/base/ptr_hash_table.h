// Open-addressing hash tables of untyped, non-null entries with linear
// probing: PtrHashTable driven by caller-supplied key, hash and equality
// functions, its string-keyed form StringHash and its pointer-identity form
// PointerSet. The double-hashed pointer map is in pointer_map.h. Tables hold
// entries without owning them.
#ifndef NORBA_FRONTEND_BASE_PTR_HASH_TABLE_H
#define NORBA_FRONTEND_BASE_PTR_HASH_TABLE_H

#include <cstdint>

static_assert(sizeof(void*) == 8, "hash table slots keep hash bits above 48-bit addresses");

namespace norba {

// Two steps of the generator x -> x * 1103515245 + 12345 modulo 2^32.
std::uint32_t lcgTwoStepHash(std::uint32_t x);

// h = h * 31 + c over the text's bytes taken as signed chars; null fails.
std::uint32_t stringHash(const char* key);

class PtrHashTable {
 public:
  typedef const void* (*GetKeyFn)(void* entry);
  typedef std::uint32_t (*HashFn)(const void* key);
  typedef bool (*EqualFn)(const void* key1, const void* key2);

  static constexpr int kDefaultSize = 33;

  PtrHashTable(GetKeyFn getKey, HashFn hashFn, EqualFn equalFn, int initSize = kDefaultSize);
  PtrHashTable(const PtrHashTable&) = delete;
  PtrHashTable& operator=(const PtrHashTable&) = delete;
  ~PtrHashTable();

  // The entry whose key equals `key`, or null.
  void* get(const void* key) const;
  // The key must not be present yet.
  void add(const void* key, void* entry);
  // The same with the key's hash given, for a caller that has it already.
  std::uint32_t hashOf(const void* key) const { return hashFn(key); }
  void* getHashed(const void* key, std::uint32_t hash) const;
  void addHashed(const void* key, void* entry, std::uint32_t hash);
  // The key must be present; returns its entry.
  void* remove(const void* key);
  // Drops every entry and starts over with `initSize` empty slots.
  void empty(int initSize = kDefaultSize);

  int getNumEntries() const { return numEntries; }
  int getTableSize() const { return tableSize; }
  void selfCheck() const;

  // When set, removal halves a table of more than 33 slots whose entries
  // would drop below a fifth of them. Off by default.
  bool shrinkOnRemove;

 private:
  friend class PtrHashTableIter;

  GetKeyFn getKey;
  HashFn hashFn;
  EqualFn equalFn;
  void** hashTable;
  int tableSize;
  int numEntries;

  // A slot holds its entry's address with 16 bits of the key's hash above it
  // (user-space addresses leave those bits clear), so that probing compares
  // keys only where the bits match.
  static constexpr int kTagShift = 48;
  static constexpr std::uintptr_t kAddressMask = (std::uintptr_t{1} << kTagShift) - 1;
  static std::uintptr_t tagOf(std::uint32_t hash) { return (hash ^ (hash >> 16)) & 0xFFFFu; }
  static void* entryOf(void* slot) {
    return reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(slot) & kAddressMask);
  }
  static void* slotFor(void* entry, std::uint32_t hash);
  void* entryAt(int index) const { return entryOf(hashTable[index]); }

  int getEntry(const void* key, std::uint32_t hash) const;
  void resizeTable(int newSize);
  void checkEntry(int entry) const;
};

// Visits the entries in slot order. The table must not change meanwhile.
class PtrHashTableIter {
 public:
  explicit PtrHashTableIter(const PtrHashTable& table);
  bool isDone() const { return index < 0; }
  void adv();
  void* data() const;

 private:
  const PtrHashTable& table;
  int index;

  void moveToSth();
};

// Entries with a text key: the caller says how to get the key of an entry.
class StringHash : public PtrHashTable {
 public:
  // `getKey` returns the entry's key text.
  explicit StringHash(GetKeyFn getKey);

  void* get(const char* key) const { return PtrHashTable::get(key); }
  void add(const char* key, void* entry) { PtrHashTable::add(key, entry); }
  void* remove(const char* key) { return PtrHashTable::remove(key); }
};

// A set of pointers compared by identity.
class PointerSet : public PtrHashTable {
 public:
  PointerSet();

  bool contains(const void* p) const { return get(p) != nullptr; }
  void add(void* p) { PtrHashTable::add(p, p); }
  // True when added, false when already present.
  bool addUnique(void* p);
  void remove(const void* p) { PtrHashTable::remove(p); }
};

}  // namespace norba

#endif  // NORBA_FRONTEND_BASE_PTR_HASH_TABLE_H
