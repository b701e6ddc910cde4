// A map from non-null pointers to pointers: power-of-two table, multiplicative
// hashing with an odd double-hashing step, growth at three quarters load,
// never shrinking. Keys and values are not owned. Interned texts (StringRef)
// are its usual keys.
#ifndef NORBA_FRONTEND_BASE_POINTER_MAP_H
#define NORBA_FRONTEND_BASE_POINTER_MAP_H

namespace norba {

// Lookups and probes of every PointerMap, for statistics only.
extern int pointerMapLookups;
extern int pointerMapProbes;

class PointerMap {
 public:
  PointerMap();
  PointerMap(const PointerMap&) = delete;
  PointerMap& operator=(const PointerMap&) = delete;
  ~PointerMap();

  // The value of `key`, or null.
  void* get(const void* key) const {
    return hashTable ? findEntry(key).value : getFromEmpty(key);
  }
  // Maps the key, replacing its value when present. No iterator may exist.
  void add(const void* key, void* value);
  // Removes every entry, keeping the size. No iterator may exist.
  void empty();

  int getNumEntries() const { return numEntries; }
  int getTableSize() const { return tableSize; }

 private:
  friend class PointerMapIter;

  struct Entry {
    const void* key;
    void* value;
  };

  Entry* hashTable;
  int tableSize;
  int lgSize;
  int numEntries;
  mutable int iterators;

  Entry& findEntry(const void* key) const;
  // get before the first add.
  static void* getFromEmpty(const void* key);
  void alloc(int newLgSize);
};

// Walks the entries from the highest index downward. While it exists the map
// refuses changes.
class PointerMapIter {
 public:
  explicit PointerMapIter(const PointerMap& map);
  PointerMapIter(const PointerMapIter&) = delete;
  PointerMapIter& operator=(const PointerMapIter&) = delete;
  ~PointerMapIter();

  bool isDone() const { return index < 0; }
  void adv();
  const void* key() const;
  void* value() const;

 private:
  const PointerMap& map;
  int index;

  void moveToOccupied();
};

}  // namespace norba

#endif  // NORBA_FRONTEND_BASE_POINTER_MAP_H
