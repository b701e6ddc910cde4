// The registry of live syntax-tree nodes. Every node class allocates through
// it (the generated operator new and delete), so that all nodes can be
// released at once when the trees are no longer needed, including those no
// tree owns: the elements of lists, the alternative parses and the values of
// the parses the GLR parser dropped (syntax_tree.h tells who owns what).
#ifndef NORBA_FRONTEND_AST_NODE_REGISTRY_H
#define NORBA_FRONTEND_AST_NODE_REGISTRY_H

#include <cstddef>

namespace norba {

// Deletes one node without the nodes it owns (node classes have forgetChildren).
using NodeReleaser = void (*)(void* node);

template <class Node>
void releaseNodeAlone(void* node) {
  Node* typed = static_cast<Node*>(node);
  typed->forgetChildren();
  delete typed;
}

// Memory for a node of `size` bytes, recorded with the function that
// releases it; freeSyntaxNode takes it back.
void* allocateSyntaxNode(std::size_t size, NodeReleaser releaser);
void freeSyntaxNode(void* node) noexcept;

// Deletes every live node exactly once, without recursion, whatever still
// refers to it: every pointer to a syntax node dangles afterwards.
void releaseAllSyntaxNodes();

std::size_t liveSyntaxNodeCount();

}  // namespace norba

#endif  // NORBA_FRONTEND_AST_NODE_REGISTRY_H
