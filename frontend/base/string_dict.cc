/*
 * Keeps one set of heap nodes reachable in two ways: a linked list that gives the order and a
 * string hash that finds a key. The hash uses the text inside the node as its key, so a node
 * enters the hash after it is built and leaves it before it is deleted. Calls that change the
 * dictionary end in selfCheck, which matches the list against the hash. Printing, foreach and
 * comparison sort the list in place first, so they change the order a later walk sees.
 */
#include "frontend/base/string_dict.h"

#include <cstring>
#include <ostream>

#include "frontend/base/exceptions.h"
#include "frontend/base/ptr_list.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "svdict";

int keyCompare(const char* a, const char* b) {
  return std::strcmp(a, b);  // strcmp compares as unsigned char
}

}  // namespace

StringDict::StringDict()
    : top(nullptr), hash([](void* node) -> const void* {
        return static_cast<Node*>(node)->key.c_str();
      }) {}

StringDict::StringDict(StringDict& other) : StringDict() {
  other.sort();
  // Prepending reverses, so add from the last entry back to the first.
  PtrList nodes;
  for (Node* n = other.top; n; n = n->next) nodes.prepend(n);
  for (PtrListIter it(nodes); !it.isDone(); it.adv()) {
    const Node* n = static_cast<const Node*>(it.data());
    add(n->key.c_str(), n->value);
  }
}

StringDict::~StringDict() {
  selfCheck();
  empty();
}

// Leaves `value` untouched when the key is absent; queryif relies on this to return its initial
// null.
bool StringDict::query(const char* key, void*& value) const {
  Node* n = static_cast<Node*>(hash.get(key));
  if (n == nullptr) return false;
  value = n->value;
  return true;
}

void* StringDict::queryf(const char* key) const {
  void* value = nullptr;
  const bool ok = query(key, value);
  xassert(ok);
  return value;
}

// A null result may also be a stored null; query tells the two apart.
void* StringDict::queryif(const char* key) const {
  void* value = nullptr;
  query(key, value);
  return value;
}

void StringDict::add(const char* key, void* value) {
  xassert(!isMapped(key));
  Node* n = new Node(key, value);
  n->next = top;
  top = n;
  hash.add(n->key.c_str(), n);
  selfCheck();
}

// The node keeps its key and its place in the list, so the hash needs no update.
void* StringDict::modify(const char* key, void* value) {
  Node* n = static_cast<Node*>(hash.get(key));
  if (n == nullptr) xfailure("!entry.isDone()");
  void* old = n->value;
  n->value = value;
  selfCheck();
  return old;
}

void* StringDict::remove(const char* key) {
  xassert(top);
  // `slot` points at the link leading to the current node, so unlinking the first node needs no
  // special case.
  Node** slot = &top;
  while (*slot && (*slot)->key != key) slot = &(*slot)->next;
  if (*slot == nullptr) xfailure("failed to find key");
  Node* gone = *slot;
  *slot = gone->next;
  hash.remove(gone->key.c_str());
  void* value = gone->value;
  delete gone;
  selfCheck();
  return value;
}

void StringDict::emptyAndDel(DelFn del) {
  while (top) {
    Node* gone = top;
    top = top->next;
    hash.remove(gone->key.c_str());
    // The entry is already out of both the list and the hash when `del` gets its value.
    if (del) del(gone->value);
    delete gone;
  }
  selfCheck();
}

void StringDict::sort() {
  if (top == nullptr) return;
  // Insertion sort into descending order: `walker` is the last node of the
  // sorted prefix.
  Node* walker = top;
  while (walker->next) {
    Node* candidate = walker->next;
    // With keys a, c, b in list order, c moves to the front (c, a, b), then b goes in after c (c,
    // b, a). `walker` stays on a meanwhile, because a moved node lands before it.
    if (keyCompare(candidate->key.c_str(), walker->key.c_str()) <= 0) {
      walker = candidate;
      continue;
    }
    walker->next = candidate->next;
    if (keyCompare(candidate->key.c_str(), top->key.c_str()) > 0) {
      candidate->next = top;
      top = candidate;
    } else {
      Node* searcher = top;
      // The candidate's key is greater than walker's, so the search stops at the latest when
      // searcher->next is walker.
      while (keyCompare(searcher->next->key.c_str(), candidate->key.c_str()) > 0) {
        searcher = searcher->next;
        xassert(searcher != walker);
      }
      candidate->next = searcher->next;
      searcher->next = candidate;
    }
  }
  selfCheck();
  for (Node* p = top; p->next; p = p->next) {
    xassert(0 <= strcmp(p->key.c_str(), p->next->key.c_str()));
  }
}

void StringDict::foreach(ForeachFn fn, void* extra) {
  sort();
  for (Node* n = top; n; n = n->next) {
    // n->next is read after the call, so `fn` must not remove the entry it is given.
    if (fn(n->key.c_str(), n->value, extra)) return;
  }
}

void StringDict::print(std::ostream& out) {
  sort();
  for (Node* n = top; n; n = n->next) {
    out << n->key << " = " << n->value << '\n';
  }
}

FeString StringDict::toString() {
  sort();
  FeStringBuilder sb("{");
  for (Node* n = top; n; n = n->next) {
    if (n != top) sb << ',';
    sb << ' ' << n->key << "=\"" << (n->value ? '1' : '0') << '"';
  }
  sb << " }";
  return sb.str();
}

bool StringDict::equals(StringDict& other) {
  sort();
  other.sort();
  Node* a = top;
  Node* b = other.top;
  for (; a && b; a = a->next, b = b->next) {
    if (a->key != b->key || a->value != b->value) return false;
  }
  return a == nullptr && b == nullptr;
}

void StringDict::selfCheck() const {
  // A cycle would make the fast walker meet the slow one.
  Node* slow = top;
  Node* fast = top;
  int ct = 0;
  for (Node* n = top; n; n = n->next) {
    // This also catches a key listed twice, since the hash gives back one node for it.
    xassert(hash.get(n->key.c_str()) == n);
    ct++;
    if (fast && fast->next) {
      fast = fast->next->next;
      slow = slow->next;
      if (fast != nullptr) xassert(fast != slow);
    }
  }
  // Once every listed node is found in the hash, an equal count means the hash holds no entry
  // without a node.
  xassert(hash.getNumEntries() == ct);
}

}  // namespace norba
