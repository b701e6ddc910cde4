// The type list of an expression node (expression_impl.h): entry 0 is the
// node's type, later entries the conversions applied to it. Almost every list
// holds one entry, which is kept inside the list; longer lists move to the
// heap. The list holds plain pointers to factory-owned types.
#ifndef DORVA_ENGINE_IR_TYPE_LIST_H
#define DORVA_ENGINE_IR_TYPE_LIST_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>

namespace DVIR {

class TObject;

class TypeList {
 public:
  using value_type = TObject*;
  using size_type = std::size_t;
  using iterator = TObject**;
  using const_iterator = TObject* const*;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  TypeList() = default;
  TypeList(std::initializer_list<TObject*> types) { assign(types.begin(), types.end()); }
  TypeList(const TypeList& other) { assign(other.begin(), other.end()); }
  TypeList& operator=(const TypeList& other);
  TypeList& operator=(std::initializer_list<TObject*> types);
  ~TypeList() { release(); }

  size_type size() const { return size_; }
  bool empty() const { return size_ == 0; }
  TObject** data() { return capacity_ > 1 ? heap_ : &single_; }
  TObject* const* data() const { return capacity_ > 1 ? heap_ : &single_; }
  TObject*& operator[](size_type index) { return data()[index]; }
  TObject* operator[](size_type index) const { return data()[index]; }
  TObject*& front() { return data()[0]; }
  TObject* front() const { return data()[0]; }
  TObject*& back() { return data()[size_ - 1]; }
  TObject* back() const { return data()[size_ - 1]; }

  iterator begin() { return data(); }
  iterator end() { return data() + size_; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size_; }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  void push_back(TObject* type);
  void clear() { size_ = 0; }
  // Appends [first, last) at the end (the only place lists are inserted into).
  void insert(const_iterator at, const_iterator first, const_iterator last);

  friend bool operator==(const TypeList& a, const TypeList& b);
  friend bool operator!=(const TypeList& a, const TypeList& b) { return !(a == b); }

 private:
  void assign(const_iterator first, const_iterator last);
  // Whether the entry lies in this list's storage.
  bool holds(const_iterator entry) const;
  void reserve(size_type count);
  void release();

  union {
    TObject* single_ = nullptr;  // the one entry, while capacity_ is at most 1
    TObject** heap_;             // the entries, once more than one was needed
  };
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 1;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_TYPE_LIST_H
