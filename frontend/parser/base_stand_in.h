// Temporary stand-ins for the front end's base library (exceptions, growable arrays and
// pools, strings, trace switches, source locations), with the names the parser uses, until
// frontend/base joins the build; then the parser includes the real headers instead.
#ifndef NORBA_PARSER_BASE_STAND_IN_H
#define NORBA_PARSER_BASE_STAND_IN_H

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <type_traits>
#include <utility>

namespace norba {

// Base of the exceptions here, which counts its live objects. Cleanup code asks anyLive() whether
// an exception may be under way and then leaves out checks that could throw again.
class xBase {
 public:
  explicit xBase(std::string m) : msg(std::move(m)) { ++liveCount(); }
  // A copy has to be counted as well, because its destructor takes one off like that of the
  // original.
  xBase(const xBase& o) : msg(o.msg) { ++liveCount(); }
  virtual ~xBase() { --liveCount(); }
  static bool anyLive() { return liveCount() != 0; }
  std::string msg;

 private:
  // A static inside an inline function is one object for the whole program, so the counter can
  // live in a header.
  static int& liveCount() {
    static int count = 0;
    return count;
  }
};

class x_assert : public xBase {
 public:
  x_assert(const char* cond, const char* file, int line)
      : xBase(std::string("Assertion failed: ") + cond + ", file " + file + " line " +
              std::to_string(line)),
        condition(cond) {}
  std::string condition;
};

[[noreturn]] inline void failAssertion(const char* condition, const char* fileName, int line) {
  throw x_assert(condition, fileName, line);
}

using FeString = std::string;
typedef std::int32_t SourceLocation;
inline FeString locationText(SourceLocation loc) { return "<loc " + std::to_string(loc) + ">"; }

inline std::set<std::string>& traceSystems() {
  static std::set<std::string> names;
  return names;
}
inline void addTraceSystem(const char* name) { traceSystems().insert(name); }
inline void traceRemoveSys(const char* name) { traceSystems().erase(name); }
inline bool isTracing(const char* name) { return traceSystems().count(name) != 0; }
// The result can be written to without a test: with the system off it is a shared stream to
// /dev/null. With it on, the prefix is written by this call, so a caller that keeps the reference
// gets the prefix once and not per line.
inline std::ostream& traceStream(const char* name) {
  static std::ofstream nullStream("/dev/null");
  if (!isTracing(name)) {
    return nullStream;
  }
  return std::cout << "%%% " << name << ": ";
}
inline std::ostream& progressStream(int) { return traceStream("progress"); }

// Owns `sz` constructed elements. Indexing is not checked, so callers make room first with
// growToHold or resize.
template <class T>
class GrowableArray {
 public:
  explicit GrowableArray(int n) { resize(n); }
  GrowableArray(const GrowableArray&) = delete;
  GrowableArray& operator=(const GrowableArray&) = delete;
  ~GrowableArray() { delete[] items; }
  int size() const { return sz; }
  T& operator[](int i) { return items[i]; }
  const T& operator[](int i) const { return items[i]; }
  T* getArrayNC() { return items; }
  const T* getArray() const { return items; }
  // Keeps the elements that fit the new size by moving them over. Further elements of a built-in
  // type start with no defined value, and a size of 0 or less leaves no storage.
  void resize(int n) {
    if (n == sz) return;
    T* fresh = n > 0 ? new T[n] : nullptr;
    for (int i = 0; i < n && i < sz; i++) fresh[i] = std::move(items[i]);
    delete[] items;
    items = fresh;
    sz = n > 0 ? n : 0;
  }
  // `i` is an index, not a count: with 10 elements, growToHold(9) does nothing and growToHold(10)
  // doubles the array to 20.
  void growToHold(int i) {
    if (i < sz) return;
    int n = sz == 0 ? 1 : sz;
    while (n <= i) n *= 2;
    resize(n);
  }
  void swapWith(GrowableArray& o) {
    std::swap(items, o.items);
    std::swap(sz, o.sz);
  }

 private:
  T* items = nullptr;
  int sz = 0;
};

// `len` counts the used part of `arr`. Taking elements off only lowers it, so storage and old
// elements stay for reuse. pop and top need a stack that is not empty.
template <class T>
class GrowableStack {
 public:
  explicit GrowableStack(int initSize = 10) : arr(initSize) {}
  int length() const { return len; }
  bool isEmpty() const { return len == 0; }
  bool isNotEmpty() const { return len != 0; }
  void push(const T& item) {
    arr.growToHold(len);
    arr[len++] = item;
  }
  T pop() { return arr[--len]; }
  T& top() { return arr[len - 1]; }
  T& operator[](int i) { return arr[i]; }
  const T& operator[](int i) const { return arr[i]; }
  void empty() { len = 0; }
  void swapContents(GrowableStack& o) {
    arr.swapWith(o.arr);
    std::swap(len, o.len);
  }

 private:
  GrowableArray<T> arr;
  int len = 0;
};

// Hands out objects from racks of `rackSize`. Free objects form a list through their own `Link`
// member, so that member is the pool's while the object is free. The racks are released with the
// pool, including objects still handed out.
template <class T, auto Link>
class ObjectRackPool {
  using LinkType = std::remove_reference_t<decltype(std::declval<T&>().*Link)>;
  static T* next(T* o) { return reinterpret_cast<T*>(o->*Link); }
  static void setNext(T* o, T* n) { o->*Link = reinterpret_cast<LinkType>(n); }

 public:
  explicit ObjectRackPool(int rs) : rackSize(rs), racks(5) {}
  ObjectRackPool(const ObjectRackPool&) = delete;
  ObjectRackPool& operator=(const ObjectRackPool&) = delete;
  ~ObjectRackPool() {
    while (racks.isNotEmpty()) delete[] racks.pop();
  }
  T* alloc() {
    if (head == nullptr) {
      T* rack = new T[rackSize];
      racks.push(rack);
      // Linked from the last to the first, so that a new rack is handed out in ascending order.
      for (int i = rackSize - 1; i >= 0; i--) {
        setNext(&rack[i], head);
        head = &rack[i];
      }
    }
    T* o = head;
    head = next(o);
    // Apart from `Link`, a reused object keeps what its last user left in it; users set the other
    // fields themselves.
    setNext(o, nullptr);
    return o;
  }
  void dealloc(T* o) {
    setNext(o, head);
    head = o;
  }

 private:
  int rackSize;
  GrowableStack<T*> racks;
  T* head = nullptr;
};

}  // namespace norba

// A macro, so that __LINE__ and the condition's text are those of the place that asserts. The
// short forms below need a `kAssertSource` in scope there.
#define xassertAt(cond, source) \
  ((cond) ? static_cast<void>(0) : ::norba::failAssertion(#cond, source, __LINE__))
#define xassert(cond) xassertAt(cond, kAssertSource)
#define xfailure(text) ::norba::failAssertion(text, kAssertSource, __LINE__)

#endif
