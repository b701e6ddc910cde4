#include "frontend/parser/glr_stack.h"

namespace norba {

int GlrStackNode::computeDeterminDepth() const {
  if (hasZeroSiblings()) {
    return 1;
  }
  if (hasOneSibling()) {
    return firstSib.sib->determinDepth + 1;
  }
  return 0;
}

GlrSiblingLink* GlrStackNode::linkTo(const GlrStackNode* left) {
  if (firstSib.sib == left) {
    return &firstSib;
  }
  for (GlrSiblingLink* link = leftSiblings; link != nullptr; link = link->next) {
    if (link->sib == left) {
      return link;
    }
  }
  return nullptr;
}

GlrReductionPath* GlrPathQueue::newPath(int startState, int production, int rhsLen) {
  GlrReductionPath* p = pool_.alloc();
  p->startState = startState;
  p->production = production;
  p->startColumn = 0;
  p->leftEdge = nullptr;
  p->links.growToHold(rhsLen);
  p->symbols.growToHold(rhsLen);
  p->next = nullptr;
  return p;
}

bool GlrPathQueue::goesBefore(const GlrReductionPath& a, const GlrReductionPath& b) const {
  if (b.startColumn != a.startColumn) {
    return b.startColumn < a.startColumn;
  }
  int lhsA = tables_.getProdInfo(a.production).lhsIndex;
  int lhsB = tables_.getProdInfo(b.production).lhsIndex;
  return tables_.getNontermOrdinal(lhsA) < tables_.getNontermOrdinal(lhsB);
}

void GlrPathQueue::insertPathCopy(const GlrReductionPath& src, GlrStackNode* leftEdge) {
  int rhsLen = tables_.getProdInfo(src.production).rhsLen;
  GlrReductionPath* p = newPath(src.startState, src.production, rhsLen);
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

GlrReductionPath* GlrPathQueue::dequeue() {
  GlrReductionPath* p = head_;
  head_ = p->next;
  p->next = nullptr;
  return p;
}

void GlrPathQueue::clear() {
  while (!isEmpty()) {
    deletePath(dequeue());
  }
}

}  // namespace norba
