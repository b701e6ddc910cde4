// How alternative parses of the same text are linked. A node that the parser
// built more than once heads a chain of alternatives through `ambiguity`; the
// member operations addAmbiguity of the node classes (syntax_tree.nodes) use
// these joins. Where a class also has a list link `next`, every alternative
// carries the head's `next`, so whichever survives continues the list.
#ifndef NORBA_FRONTEND_AST_AMBIGUITY_LINKS_H
#define NORBA_FRONTEND_AST_AMBIGUITY_LINKS_H

#include <iostream>

#include "frontend/base/exceptions.h"

namespace norba {

// The last node of the chain that `node` heads.
template <class Node>
Node* lastAlternative(Node* node) {
  while (node->ambiguity) node = node->ambiguity;
  return node;
}

// Puts the single alternative `alt` right after `head`.
template <class Node>
void prependSingleAlternative(Node* head, Node* alt) {
  xassertAt(alt->ambiguity == NULL, "cc_ast_aux");
  alt->ambiguity = head->ambiguity;
  head->ambiguity = alt;
}

// Puts the whole chain that `alt` heads right after `head`, in its order.
template <class Node>
void spliceAlternatives(Node* head, Node* alt) {
  lastAlternative(alt)->ambiguity = head->ambiguity;
  head->ambiguity = alt;
}

// Joins the chain of `alt` to `main`, the node that stays in the tree, for
// classes whose alternatives share the head's `next`. `className` names the
// class in the note printed when `main` already is in a list.
template <class Node>
void addAmbiguitySharingNext(Node* main, Node* alt, const char* className) {
  xassertAt(alt->next == NULL, "generic_aux");
  for (Node* a = alt->ambiguity; a; a = a->ambiguity) a->next = main->next;
  if (main->next) {
    std::cout << "note: ambiguous " << className << "node leader is already on a list..\n";
  }
  alt->next = main->next;
  spliceAlternatives(main, alt);
}

// Sets the `next` of one node, which must be null.
template <class Node>
void setNextOnce(Node* main, Node* newNext) {
  xassertAt(main->next == NULL, "generic_aux");
  main->next = newNext;
}

// Sets `next` of `main` and of each of its alternatives; each must be null.
template <class Node>
void setNextAcrossAmbiguities(Node* main, Node* newNext) {
  for (Node* a = main; a; a = a->ambiguity) setNextOnce(a, newNext);
}

// Checks that every alternative of `main` shares its `next`.
template <class Node>
void checkNextsAcrossAmbiguities(const Node* main) {
  for (const Node* a = main->ambiguity; a; a = a->ambiguity) {
    xassertAt(main->next == a->next, "generic_aux");
  }
}

}  // namespace norba

#endif  // NORBA_FRONTEND_AST_AMBIGUITY_LINKS_H
