// The graph-structured stack of the GLR parser (glr_parser.h): stack nodes joined by
// sibling links to their left neighbours, and the queue of pending reductions, each a path
// of links through that graph.
#ifndef NORBA_PARSER_GLR_STACK_H
#define NORBA_PARSER_GLR_STACK_H

#include "frontend/base/growable_array.h"
#include "frontend/base/source_location.h"
#include "frontend/parser/parse_tables.h"
#include "frontend/parser/user_actions.h"

namespace norba {

class GlrParser;
class GlrStackNode;

// An edge of the stack from a node to a node on its left.
struct GlrSiblingLink {
  GlrStackNode* sib = nullptr;  // counted in sib->referenceCount
  SemanticValue value = 0;      // value of the symbol between the two nodes
  SourceLocation loc = 0;       // where that symbol begins; 0 when unknown
  int yieldCount = 0;           // times the value was handed to a reduction
  int depth = 0;                // nesting depth of the value's tree; 0 for a token
  // The node's next further link (newest first); while the link is free, the pool's link
  // to the next free one.
  GlrSiblingLink* next = nullptr;

  void clear() { *this = GlrSiblingLink(); }
};

// A node of the stack. Nodes, and their further links, come from the parser's pools and
// go back to them when the node's reference count falls to 0.
class GlrStackNode {
 public:
  GlrStackNode() = default;
  GlrStackNode(const GlrStackNode&) = delete;
  GlrStackNode& operator=(const GlrStackNode&) = delete;

  bool hasZeroSiblings() const { return firstSib.sib == nullptr; }
  bool hasOneSibling() const { return firstSib.sib != nullptr && leftSiblings == nullptr; }
  bool hasMultipleSiblings() const { return leftSiblings != nullptr; }
  // 1 without links, 0 with several, else the left neighbour's depth + 1.
  int computeDeterminDepth() const;
  // The link to `left`, or null.
  GlrSiblingLink* linkTo(const GlrStackNode* left);

  // Every link, first link first, then the further ones newest first.
  template <class F>
  void forEachLink(F f) {
    if (firstSib.sib != nullptr) {
      f(&firstSib);
    }
    for (GlrSiblingLink* link = leftSiblings; link != nullptr; link = link->next) {
      f(link);
    }
  }

  int state = 0;
  // The second and further links, from the parser's link pool, newest first.
  GlrSiblingLink* leftSiblings = nullptr;
  GlrSiblingLink firstSib;
  int referenceCount = 0;
  int determinDepth = 0;
  // Symbols on the stack up to this node along the first links: how deeply
  // the input is open here (a right-recursive construct keeps growing it).
  int height = 0;
  // The owning parser; while the node is free, the pool's link to the next free node.
  GlrParser* glr = nullptr;
  int column = 0;
};

// The longest right-hand side the parser accepts.
const int MAX_RHSLEN = 30;

// One pending reduction along one path of the stack.
struct GlrReductionPath {
  GlrReductionPath() = default;
  GlrReductionPath(const GlrReductionPath&) = delete;
  GlrReductionPath& operator=(const GlrReductionPath&) = delete;

  int startState = 0;
  int production = 0;
  int startColumn = 0;
  GlrStackNode* leftEdge = nullptr;  // not counted: the queue runs before any node is freed
  GlrReductionPath* next = nullptr;
  // Per right-hand-side symbol, leftmost first, the link it lies on and the symbol.
  GlrSiblingLink* links[MAX_RHSLEN];
  SymbolId symbols[MAX_RHSLEN];
};

// The pending reductions of one token, head first: reductions whose left edge lies further
// right run first, then those of the lower-ranked nonterminal, then in arrival order.
class GlrPathQueue {
 public:
  explicit GlrPathQueue(const ParseTables& tables) : pool_(30), tables_(tables) {}
  GlrPathQueue(const GlrPathQueue&) = delete;
  GlrPathQueue& operator=(const GlrPathQueue&) = delete;

  // A path from the pool, not in the queue.
  GlrReductionPath* newPath(int startState, int production);
  // Inserts a copy of `path` ending at `leftEdge`.
  void insertPathCopy(const GlrReductionPath& path, GlrStackNode* leftEdge);
  bool isEmpty() const { return head_ == nullptr; }
  GlrReductionPath* dequeue();
  void deletePath(GlrReductionPath* path) { pool_.dealloc(path); }
  // Returns every queued path to the pool.
  void clear();

 private:
  bool goesBefore(const GlrReductionPath& a, const GlrReductionPath& b) const;

  GlrReductionPath* head_ = nullptr;
  ObjectRackPool<GlrReductionPath, &GlrReductionPath::next> pool_;
  const ParseTables& tables_;
};

// The queue's operations run once per reduction, inline.

inline GlrReductionPath* GlrPathQueue::newPath(int startState, int production) {
  GlrReductionPath* p = pool_.alloc();
  p->startState = startState;
  p->production = production;
  p->startColumn = 0;
  p->leftEdge = nullptr;
  p->next = nullptr;
  return p;
}

inline bool GlrPathQueue::goesBefore(const GlrReductionPath& a, const GlrReductionPath& b) const {
  if (b.startColumn != a.startColumn) {
    return b.startColumn < a.startColumn;
  }
  int lhsA = tables_.getProdInfo(a.production).lhsIndex;
  int lhsB = tables_.getProdInfo(b.production).lhsIndex;
  return tables_.getNontermOrdinal(lhsA) < tables_.getNontermOrdinal(lhsB);
}

inline void GlrPathQueue::insertPathCopy(const GlrReductionPath& src, GlrStackNode* leftEdge) {
  int rhsLen = tables_.getProdInfo(src.production).rhsLen;
  GlrReductionPath* p = newPath(src.startState, src.production);
  p->leftEdge = leftEdge;
  p->startColumn = leftEdge->column;
  for (int i = 0; i < rhsLen; i++) {
    p->links[i] = src.links[i];
    p->symbols[i] = src.symbols[i];
  }
  GlrReductionPath** slot = &head_;
  while (*slot != nullptr && !goesBefore(*p, **slot)) {
    slot = &(*slot)->next;
  }
  p->next = *slot;
  *slot = p;
}

inline GlrReductionPath* GlrPathQueue::dequeue() {
  GlrReductionPath* p = head_;
  head_ = p->next;
  p->next = nullptr;
  return p;
}

}  // namespace norba

#endif
