/*
 * Derives a stack node's determinDepth from its links, finds the link to a given neighbour, and
 * drains the reduction queue.
 */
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
  // A null `left` would match the empty firstSib of a node without links.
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

void GlrPathQueue::clear() {
  while (!isEmpty()) {
    deletePath(dequeue());
  }
}

}  // namespace norba
