// A dictionary from texts to untyped values: a linked list of entries (newest
// first) with a string hash over the same entries. Keys are owned copies;
// values are not owned unless emptyAndDel is given a delete function.
#ifndef NORBA_FRONTEND_BASE_STRING_DICT_H
#define NORBA_FRONTEND_BASE_STRING_DICT_H

#include <iosfwd>

#include "frontend/base/fe_string.h"
#include "frontend/base/ptr_hash_table.h"

namespace norba {

class StringDict {
  struct Node {
    Node(const char* k, void* v) : next(nullptr), key(k), value(v) {}
    Node* next;
    FeString key;
    void* value;
  };

 public:
  typedef void (*DelFn)(void* value);
  // Called per entry by foreach; returning true stops the walk.
  typedef bool (*ForeachFn)(const char* key, void* value, void* extra);

  StringDict();
  // A sorted copy, in the same order as the sorted source (which is sorted).
  explicit StringDict(StringDict& other);
  StringDict(const StringDict&) = delete;
  StringDict& operator=(const StringDict&) = delete;
  ~StringDict();

  bool isEmpty() const { return top == nullptr; }
  int size() const { return hash.getNumEntries(); }

  bool query(const char* key, void*& value) const;
  // The value; the key must be present.
  void* queryf(const char* key) const;
  // The value, or null.
  void* queryif(const char* key) const;
  bool isMapped(const char* key) const { return hash.get(key) != nullptr; }

  // The key must be new.
  void add(const char* key, void* value);
  // Replaces the value of a present key and returns the old one.
  void* modify(const char* key, void* value);
  // Removes a present key and returns its value.
  void* remove(const char* key);
  // Removes every entry, handing each value to `del` when given.
  void emptyAndDel(DelFn del);
  void empty() { emptyAndDel(nullptr); }

  // Sorts the entries into descending key order (unsigned bytes).
  void sort();
  // Sorts, then calls `fn` per entry until it returns true.
  void foreach(ForeachFn fn, void* extra);
  // Sorts, then writes each entry as "key = pointer" on its own line.
  void print(std::ostream& out);
  // Sorts, then "{ key="1", other="0" }" (1 for a non-null value).
  FeString toString();
  // Same keys in the same sorted order with identical values. Sorts both.
  bool equals(StringDict& other);

  void selfCheck() const;

  // Walk over the entries in list order. The dictionary must not change
  // meanwhile; call sort() first for sorted order.
  class Iter {
   public:
    explicit Iter(const StringDict& dict) : current(dict.top) {}
    bool isDone() const { return current == nullptr; }
    void adv() { current = current->next; }
    const char* key() const { return current->key.c_str(); }
    void* value() const { return current->value; }

   private:
    const Node* current;
  };

 private:
  Node* top;
  StringHash hash;
};

}  // namespace norba

#endif  // NORBA_FRONTEND_BASE_STRING_DICT_H
