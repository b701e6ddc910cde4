// A parse of one file in parse-tree mode that remembers the leaf made for every token, and
// the check that the tree's leaves, in every reading of every ambiguity, are exactly those
// tokens in order. Used by norba_lexcheck and its tests.
#ifndef NORBA_TOOLS_PARSE_TREE_CHECK_H
#define NORBA_TOOLS_PARSE_TREE_CHECK_H

#include <memory>
#include <string>
#include <vector>

#include "frontend/parser/language_options.h"
#include "frontend/parser/parse_tree.h"

namespace norba {

struct RecordedParseTree {
  bool parsed = false;
  int lexErrors = 0;
  PTreeNode* root = nullptr;  // owned by `nodes`; null when the parse failed
  // The leaves made for the tokens, in token order, the end of input last.
  std::vector<const PTreeNode*> tokenLeaves;
  std::unique_ptr<PTreeNodePool> nodes;
};

// Parses the file with the C/C++ grammar in parse-tree mode. The global location manager
// must exist; parse errors are reported on standard output as usual.
RecordedParseTree parseTreeOfFile(const char* path, const LanguageOptions& lang);

// "" when every reading of `root` has exactly `tokenLeaves` as its leaves, in order; else a
// description of the first fault.
std::string checkLeavesAreTheTokens(const PTreeNode* root,
                                    const std::vector<const PTreeNode*>& tokenLeaves);

}  // namespace norba

#endif
