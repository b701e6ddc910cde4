/*
 * Lets a parse build generic tree nodes through the ordinary lexer and action interfaces, with
 * node pointers travelling as SemanticValues. The lexer wrapper gives each token a childless node
 * as its value, reduce() gathers such values under a new parent, and mergeAlternatives() links
 * rival readings. Both classes draw nodes from a pool they only refer to, so neither frees one.
 */
#include "frontend/parser/parse_tree_mode.h"

#include <ostream>

#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"

namespace norba {
namespace {

const char* const kAssertSource = "ptreeact";

// The cast checks nothing: pass only values that valueOf() made.
PTreeNode* nodeOf(SemanticValue value) { return reinterpret_cast<PTreeNode*>(value); }
SemanticValue valueOf(PTreeNode* node) { return reinterpret_cast<SemanticValue>(node); }

}  // namespace

ParseTreeLexer::ParseTreeLexer(LexerInterface* source, UserActions* names, PTreeNodePool& pool)
    : source(source), sourceNext(source->nextTokenFunction()), names(names), pool(pool) {
  copyToken();
}

void ParseTreeLexer::copyToken() {
  tokenType = source->tokenType;
  tokenLoc = source->tokenLoc;
  // The source's own tokenValue is not carried over, so two names with different text get leaves
  // with the same label.
  tokenValue = valueOf(pool.make(names->terminalSymbolName(tokenType)));
}

void ParseTreeLexer::advance(LexerInterface* lexer) {
  ParseTreeLexer* self = static_cast<ParseTreeLexer*>(lexer);
  // The source must move first, since copyToken() reads the fields it leaves behind.
  self->sourceNext(self->source);
  self->copyToken();
}

NextTokenFunction ParseTreeLexer::nextTokenFunction() const { return &advance; }

FeString ParseTreeLexer::describeToken() const { return source->describeToken(); }

FeString ParseTreeLexer::describeTokenKind(int kind) const {
  return source->describeTokenKind(kind);
}

ParseTreeActions::ParseTreeActions(UserActions& grammar, ParseTables& tables,
                                   PTreeNodePool& pool)
    : grammar(grammar), tables(tables), pool(pool) {}

ReductionFunction ParseTreeActions::reductionFunction() { return &reduce; }

SemanticValue ParseTreeActions::reduce(UserActions* context, int production,
                                       SemanticValue const* svals, SourceLocation) {
  ParseTreeActions* self = static_cast<ParseTreeActions*>(context);
  const ParseTables::ProdInfo& info = self->tables.getProdInfo(production);
  // Guards the loop below, which fills one slot of the fixed children array per right-hand symbol;
  // an empty production passes and gives a node without children.
  xassert(info.rhsLen <= PTreeNode::MAXCHILDREN);
  PTreeNode* node = self->pool.make(self->grammar.nonterminalSymbolName(info.lhsIndex));
  node->childCount = info.rhsLen;
  for (int i = 0; i < info.rhsLen; i++) node->children[i] = nodeOf(svals[i]);
  return valueOf(node);
}

SemanticValue ParseTreeActions::mergeAlternatives(int nonterm, SemanticValue left,
                                                  SemanticValue right, SourceLocation) {
  traceStream("ptreeactMerge") << nonterminalSymbolName(nonterm) << "\n";
  PTreeNode* first = nodeOf(left);
  PTreeNode* added = nodeOf(right);
  // Inserts directly behind the head: with A -> B chained, merging C gives A -> C -> B. The link
  // of `added` is overwritten, so it must arrive without a chain of its own.
  added->nextAlternative = first->nextAlternative;
  first->nextAlternative = added;
  return left;
}

const char* ParseTreeActions::terminalSymbolName(int term) {
  return grammar.terminalSymbolName(term);
}

const char* ParseTreeActions::nonterminalSymbolName(int nonterm) {
  return grammar.nonterminalSymbolName(nonterm);
}

}  // namespace norba
