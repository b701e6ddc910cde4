// The generic parse tree of parse-tree mode: one PTreeNode per reduction and per token, with
// the other readings of an ambiguous stretch chained behind a node. Nodes are made in a
// PTreeNodePool, which owns them; the tokens' and reductions' nodes are made by the
// adapters in parse_tree_mode.h.
#ifndef NORBA_PARSER_PARSE_TREE_H
#define NORBA_PARSER_PARSE_TREE_H

#include <iosfwd>
#include <memory>
#include <vector>

namespace norba {

class PTreeNode {
 public:
  static const int MAXCHILDREN = 10;

  // Flags of printTree.
  enum PrintFlags {
    PF_EXPAND = 1,  // list the children's names on the node's line
    PF_ADDRS = 2,   // append the node's address (also switched on by the trace flag "ptreeAddrs")
  };

  // No children, no alternative, tree count not computed. `symbolName` is not owned and
  // must outlive the node.
  explicit PTreeNode(const char* symbolName = "");

  // Prints the tree below this node at indentation 0, each node on a line of its own,
  // the children two blanks deeper; the readings of an ambiguous node between
  // "--------- ambiguous ..." and "--------- end of ambiguous ..." lines.
  void printTree(std::ostream& out, int flags = 0) const;

  // The number of distinct trees this node stands for: the product of its children's
  // counts, plus the count of its next alternative. Memoised in `treeCount`.
  double countTrees();

  const char* symbolName;
  PTreeNode* nextAlternative = nullptr;
  int childCount = 0;
  PTreeNode* children[MAXCHILDREN] = {};
  double treeCount = 0;
};

// Makes parse-tree nodes and owns them; they all go when the pool goes. Parse-tree mode keeps
// every node it makes, those of readings that died in the parse included, so the pool is
// what releases them.
class PTreeNodePool {
 public:
  PTreeNodePool() = default;
  PTreeNodePool(const PTreeNodePool&) = delete;
  PTreeNodePool& operator=(const PTreeNodePool&) = delete;

  PTreeNode* make(const char* symbolName);
  long size() const { return count; }

 private:
  static const int kRackSize = 1024;
  std::vector<std::unique_ptr<PTreeNode[]>> racks;
  long count = 0;
};

}  // namespace norba

#endif
