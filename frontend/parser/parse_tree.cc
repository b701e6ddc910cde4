#include "frontend/parser/parse_tree.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>

#include "frontend/base/trace.h"

namespace norba {

PTreeNode::PTreeNode(const char* symbolName) : symbolName(symbolName) {}

PTreeNode* PTreeNodePool::make(const char* symbolName) {
  const int slot = static_cast<int>(count % kRackSize);
  if (slot == 0) racks.emplace_back(new PTreeNode[kRackSize]);
  count++;
  PTreeNode* node = &racks.back()[slot];
  node->symbolName = symbolName;
  return node;
}

namespace {

// One step of printing, kept on an explicit stack: parse trees of long lists are deeper than
// a recursion should go.
struct PrintStep {
  enum Kind {
    NODE,       // a node and its alternatives
    READING,    // one reading of an ambiguous node: its header line, then the node
    END_AMBIG,  // the line that closes an ambiguous node
  } kind;
  const PTreeNode* node;
  int indent;
  int number = 0;  // READING: which reading, of `of`
  int of = 0;
  const PTreeNode* head = nullptr;  // READING: the first reading, which names them all
};

std::string labelOf(const PTreeNode* node) {
  const char* blank = std::strchr(node->symbolName, ' ');
  return blank ? std::string(node->symbolName, blank) : std::string(node->symbolName);
}

}  // namespace

void PTreeNode::printTree(std::ostream& out, int flags) const {
  if (isTracing("ptreeAddrs")) flags |= PF_ADDRS;
  std::vector<PrintStep> steps{{PrintStep::NODE, this, 0}};

  auto printLine = [&](const PTreeNode* node, int indent) {
    out << std::string(indent, ' ') << node->symbolName;
    if ((flags & PF_EXPAND) && node->childCount > 0) {
      out << " ->";
      for (int i = 0; i < node->childCount; i++) out << " " << node->children[i]->symbolName;
    }
    if (flags & PF_ADDRS) out << " (" << static_cast<const void*>(node) << ")";
    out << "\n";
    for (int i = node->childCount - 1; i >= 0; i--) {
      steps.push_back({PrintStep::NODE, node->children[i], indent + 2});
    }
  };

  while (!steps.empty()) {
    const PrintStep step = steps.back();
    steps.pop_back();
    switch (step.kind) {
      case PrintStep::NODE: {
        int readings = 1;
        for (const PTreeNode* a = step.node->nextAlternative; a; a = a->nextAlternative) readings++;
        if (readings == 1) {
          printLine(step.node, step.indent);
          break;
        }
        steps.push_back({PrintStep::END_AMBIG, step.node, step.indent});
        const size_t firstReading = steps.size();
        int number = 1;
        for (const PTreeNode* a = step.node; a; a = a->nextAlternative, number++) {
          steps.push_back({PrintStep::READING, a, step.indent + 2, number, readings, step.node});
        }
        std::reverse(steps.begin() + static_cast<long>(firstReading), steps.end());
        break;
      }
      case PrintStep::READING:
        out << std::string(step.indent - 2, ' ') << "--------- ambiguous " << labelOf(step.head)
            << ": " << step.number << " of " << step.of << " ---------\n";
        printLine(step.node, step.indent);
        break;
      case PrintStep::END_AMBIG:
        out << std::string(step.indent, ' ') << "--------- end of ambiguous "
            << labelOf(step.node) << " ---------\n";
        break;
    }
  }
}

double PTreeNode::countTrees() {
  // Post-order over the nodes below, on an explicit stack; a node is counted once all its
  // children and its next alternative are.
  std::vector<PTreeNode*> pending{this};
  while (!pending.empty()) {
    PTreeNode* node = pending.back();
    if (node->treeCount != 0) {
      pending.pop_back();
      continue;
    }
    const size_t before = pending.size();
    for (int i = 0; i < node->childCount; i++) {
      if (node->children[i]->treeCount == 0) pending.push_back(node->children[i]);
    }
    if (node->nextAlternative && node->nextAlternative->treeCount == 0) {
      pending.push_back(node->nextAlternative);
    }
    if (pending.size() != before) continue;
    double product = 1;
    for (int i = 0; i < node->childCount; i++) product *= node->children[i]->treeCount;
    node->treeCount = product + (node->nextAlternative ? node->nextAlternative->treeCount : 0);
    pending.pop_back();
  }
  return treeCount;
}

}  // namespace norba
