// The GLR parser: runs one parse of a token source (lexer_interface.h) over LR tables
// (parse_tables.h), building values through user actions (user_actions.h). While one
// parser is alive it works as a plain LR parser on a linear stack; where the tables offer
// several actions it splits into parsers that share a graph-structured stack (glr_stack.h)
// and merges values of the same nonterminal over the same tokens.
#ifndef NORBA_PARSER_GLR_PARSER_H
#define NORBA_PARSER_GLR_PARSER_H

#include <ostream>
#include <vector>

#include "frontend/parser/glr_stack.h"
#include "frontend/parser/lexer_interface.h"
#include "frontend/parser/parse_tables.h"
#include "frontend/parser/user_actions.h"

namespace norba {

// The deepest nesting the parser accepts, so that the recursive walks over
// what the actions build stay within the call stack and no parse runs away:
// a stack of at most kMaxStackHeight symbols (right-nested input), a value
// whose tree is at most kMaxValueDepth deep (left-nested input such as a
// long chain of additions). The depth of a value counts one level per
// reduction that makes a new value; one that hands on a value of its right-
// hand side (a pass-through, a list extended in place) adds no level of its own.
const int kMaxStackHeight = 10000;
const int kMaxValueDepth = 5000;

class GlrParser {
 public:
  // `actions` and `tables` must outlive the parser. Fails an assertion for tables with a
  // right-hand side longer than MAX_RHSLEN or in a compressed form.
  GlrParser(UserActions& actions, ParseTables& tables);
  GlrParser(const GlrParser&) = delete;
  GlrParser& operator=(const GlrParser&) = delete;
  ~GlrParser();

  // Parses the tokens of a primed `lexer`. True: the input was parsed and `result` holds
  // the start production's value. False: a parse error was reported on standard output
  // (also input nested deeper than the limits above), or the input stayed ambiguous to
  // its end; `result` is untouched. Exceptions of the
  // actions pass through after the parser has let go of its stack.
  bool parse(LexerInterface& lexer, SemanticValue& result);

  // Statistics of this parser.
  int detShift = 0, detReduce = 0, nondetShift = 0, nondetReduce = 0, yieldThenMergeCt = 0;
  // Process-wide: stack nodes in use, their maximum, and passes over the parsers that
  // recomputed deterministic depths.
  static int numStackNodesAllocd;
  static int maxStackNodesAllocd;
  static int computeDepthIters;

 private:
  class ParseRun;
  typedef ObjectRackPool<GlrStackNode, &GlrStackNode::glr> NodePool;
  typedef ObjectRackPool<GlrSiblingLink, &GlrSiblingLink::next> LinkPool;

  bool tokenLoop(SemanticValue& result);
  bool deterministicReduce(GlrStackNode*& parser, int production, int token);
  bool unitReduce(GlrStackNode* top, int production, int token);
  void deterministicShift(GlrStackNode*& parser, StateId destination);
  bool nondeterministicStep(int token);
  // The one alternative of the ambiguous `action` that a lone parser can take on `token`:
  // every other alternative is shown, by the tables alone, to die before it could shift,
  // and the kept one to reach a shift without a value the actions could refuse. 0 (the
  // error action) when the tables cannot tell, which leaves the choice to the split.
  ActionEntry soleViableAlternative(GlrStackNode* parser, ActionEntry action, int token) const;
  enum class Viability { Shifts, Dies, Unknown };
  // Where `action` leads a parser on `token` through reductions alone, followed on the
  // states of its stack without running any action.
  Viability followReductions(GlrStackNode* parser, ActionEntry action, int token) const;
  int enqueueActions(GlrStackNode* parser, ActionEntry action, GlrSiblingLink* required);
  // enqueueActions for each alternative of an ambiguous action.
  int enqueueAlternatives(GlrStackNode* parser, ActionEntry action, GlrSiblingLink* required);
  // Queues the reduction of `path` along every path of `remaining` links left of `node`
  // (through `required`, when given); walkBranches from a node of several links.
  void walkPaths(GlrReductionPath& path, GlrStackNode* node, int remaining,
                 GlrSiblingLink* required);
  void walkBranches(GlrReductionPath& path, GlrStackNode* node, int remaining,
                    GlrSiblingLink* required);
  void runPathQueue(int token);
  GlrSiblingLink* shiftNonterminal(GlrStackNode* leftEdge, int lhs, SemanticValue value,
                                   int depth, SourceLocation loc, int token);
  void shiftToken(int token);
  bool acceptParse(SemanticValue& result);
  void reportParseError(int state);
  // Records a value nested deeper than kMaxValueDepth, unless the actions' values may nest
  // freely.
  void noteValueDepth(int depth) {
    nestingExceeded = nestingExceeded || (depth > kMaxValueDepth && !valuesNestFreely);
  }
  // False, after a parse error on standard output, when a live parser's stack is taller
  // than kMaxStackHeight or a value deeper than kMaxValueDepth was made.
  bool withinNestingLimits();

  GlrStackNode* makeNode(int state);
  GlrSiblingLink* addLink(GlrStackNode* right, GlrStackNode* left, SemanticValue value,
                          int depth, SourceLocation loc);
  void incRefCt(GlrStackNode* node) { node->referenceCount++; }
  void decRefCt(GlrStackNode* node);
  void deallocateNode(GlrStackNode* node);
  void freeValue(SymbolId symbol, SemanticValue value);
  SemanticValue copyValue(SymbolId symbol, SemanticValue value);
  GlrStackNode* findTopmostParser(int state);
  void recomputeDeterminDepths();
  ActionEntry actionOf(int state, int token) const { return tables->getActionEntry(state, token); }

  void printConfiguration() const;
  void printStackSummary(std::ostream& out);
  void dumpStack(int tokenNumber);
  SemanticValue reduceValues(int production, SemanticValue const* values, SourceLocation loc) {
    return passesFirst[production] ? values[0] : reduce(actions, production, values, loc);
  }
  bool acceptValue(int lhs, SemanticValue value) {
    return !mayReject[lhs] || actions->acceptNonterminalValue(lhs, value);
  }

  UserActions* actions;
  ParseTables* tables;
  LexerInterface* lexer = nullptr;
  GrowableStack<GlrStackNode*> topmostParsers;
  GrowableArray<SemanticValue> reductionArgs;
  GrowableStack<GlrStackNode*> prevTopmost;
  NodePool* nodePool = nullptr;
  LinkPool* linkPool = nullptr;
  GlrPathQueue pathQueue;
  // The path that enqueueActions walks; only its copies enter the queue.
  GlrReductionPath scratchPath;
  bool traceParse;
  std::ostream& parseTrace;
  int tokenColumn = 0;

  // Per parse: the functions fetched at its start and the nodes it has in use.
  ReductionFunction reduce = nullptr;
  ReclassifyFunction reclassify = nullptr;
  // Per nonterminal: 1 when the actions may reject one of its values.
  std::vector<unsigned char> mayReject;
  // Per production: 1 when its action passes its first value on unchanged.
  std::vector<unsigned char> passesFirst;
  int liveNodes = 0;
  std::vector<GlrStackNode*> releaseList;
  bool nestingExceeded = false;
  bool valuesNestFreely = false;
};

}  // namespace norba

#endif
