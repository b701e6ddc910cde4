// Parse-tree mode: the token source and the user actions that make a parse build the generic
// tree of parse_tree.h instead of the grammar's values. ParseTreeLexer wraps the real token
// source and turns each token into a leaf; ParseTreeActions turns each reduction into a node
// named by the grammar's actions and chains the readings of ambiguities. The top-level parse
// (top_level_parse.h) puts them in place.
#ifndef NORBA_PARSER_PARSE_TREE_MODE_H
#define NORBA_PARSER_PARSE_TREE_MODE_H

#include "frontend/parser/lexer_interface.h"
#include "frontend/parser/parse_tables.h"
#include "frontend/parser/parse_tree.h"
#include "frontend/parser/user_actions.h"

namespace norba {

class ParseTreeLexer : public LexerInterface {
 public:
  // Over the primed `source`, whose current token it takes over at once. `source`, `names`
  // (which name the terminals) and `pool` (where the leaves are made) must outlive this;
  // the source is not deleted with it.
  ParseTreeLexer(LexerInterface* source, UserActions* names, PTreeNodePool& pool);

  // Advances the wrapped source and takes over its token: kind and location as they are,
  // the value a new leaf named after the kind.
  NextTokenFunction nextTokenFunction() const override;
  FeString describeToken() const override;
  FeString describeTokenKind(int kind) const override;

 private:
  static void advance(LexerInterface* lexer);
  void copyToken();

  LexerInterface* source;
  NextTokenFunction sourceNext;
  UserActions* names;
  PTreeNodePool& pool;
};

class ParseTreeActions : public TrivialUserActions {
 public:
  // `grammar` names the symbols, `tables` give the productions; nodes are made in `pool`.
  // All three must outlive this.
  ParseTreeActions(UserActions& grammar, ParseTables& tables, PTreeNodePool& pool);

  // A new node named after the production's left-hand side, its children the values of the
  // right-hand side; a production longer than PTreeNode::MAXCHILDREN fails an assertion.
  ReductionFunction reductionFunction() override;
  // Chains `right` behind `left` and returns `left`; writes the nonterminal's name on the
  // trace channel "ptreeactMerge".
  SemanticValue mergeAlternatives(int nonterm, SemanticValue left, SemanticValue right,
                                  SourceLocation loc) override;
  const char* terminalSymbolName(int term) override;
  const char* nonterminalSymbolName(int nonterm) override;
  // The parse tree's walks keep their pending nodes on the heap: a long list, one level per
  // element, is no deeper than they can go.
  bool valuesNestFreely() const override { return true; }

 private:
  static SemanticValue reduce(UserActions* context, int production, SemanticValue const* svals,
                              SourceLocation loc);

  UserActions& grammar;
  ParseTables& tables;
  PTreeNodePool& pool;
};

}  // namespace norba

#endif
