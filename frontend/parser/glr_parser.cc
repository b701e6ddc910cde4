/*
 * Runs a GLR parse over a graph-structured stack, whose nodes are parser states and whose links
 * carry semantic values down to the node below. For each token `tokenLoop` first works directly on
 * the stack while there is one parser and its reductions have one path; when that ends without a
 * shift, `nondeterministicStep` queues reduction paths, runs them and then shifts the parsers that
 * can go on. Nodes are reference counted, with one reference per link from above and one for a
 * place in the list of topmost parsers. `ParseRun` surrounds the whole, so pools and lists are set
 * up and let go together.
 */
#include "frontend/parser/glr_parser.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/base/speed_shortcuts.h"
#include "frontend/base/trace.h"
// For the few operations of the inner loops that the compiler would otherwise call.
#define GLR_INLINE __attribute__((always_inline)) inline

namespace norba {
namespace {

const char* const kAssertSource = "glr";

std::string tokenDescription(const LexerInterface& lexer) {
  std::ostringstream text;
  text << lexer.describeToken();
  return text.str();
}

// valueDepth for a single right-hand-side value `arg` of depth `argDepth`.
inline int unitValueDepth(SemanticValue value, SemanticValue arg, int argDepth) {
  if (value == 0) {
    return argDepth;
  }
  // With a single value there are no others, so the general rule comes down to the larger of
  // argDepth and 0 + 1: a token's value of depth 0 that is handed on gets depth 1.
  if (value == arg) {
    return argDepth > 1 ? argDepth : 1;
  }
  return argDepth + 1;
}

// The nesting depth of a reduction's value (glr_parser.h): one level more
// than its deepest right-hand-side value when the value is new; when the
// action handed on one of those values, that value's depth or one level more
// than the others', whichever is larger. A null value (no tree is built)
// adds no level.
int valueDepth(SemanticValue value, const SemanticValue* args, const int* depths, int rhsLen) {
  if (rhsLen == 1) {
    return unitValueDepth(value, args[0], depths[0]);
  }
  int handedOn = -1;
  int deepest = 0;
  // Only the first match counts as handed on; a second occurrence of the same value is one of the
  // others. With depths 5, 2, 3, handing on the first gives max(5, 3 + 1) = 5, handing on the
  // second max(2, 5 + 1) = 6. An empty right-hand side leaves `deepest` at 0, so a new value gets
  // 1.
  for (int i = 0; i < rhsLen; i++) {
    if (value != 0 && handedOn < 0 && args[i] == value) {
      handedOn = i;
    } else if (depths[i] > deepest) {
      deepest = depths[i];
    }
  }
  if (value == 0) {
    return deepest;
  }
  if (handedOn < 0) {
    return deepest + 1;
  }
  return depths[handedOn] > deepest + 1 ? depths[handedOn] : deepest + 1;
}

}  // namespace

// Shared by all parser objects and not reset between parses. `liveNodes` is the part of the node
// count that belongs to the current parse.
int GlrParser::numStackNodesAllocd = 0;
int GlrParser::maxStackNodesAllocd = 0;
int GlrParser::computeDepthIters = 0;

// The resources of one parse: the node pool and the lists that refer to its nodes. Its
// destructor lets go of all of them, also when an action throws, and never throws itself.
class GlrParser::ParseRun {
 public:
  ParseRun(GlrParser& glr, LexerInterface& lexer) : glr_(glr) {
    glr_.lexer = &lexer;
    glr_.nestingExceeded = false;
    glr_.valuesNestFreely = glr_.actions->valuesNestFreely();
    glr_.nodePool = new NodePool(30);
    glr_.linkPool = new LinkPool(30);
    glr_.liveNodes = 0;
  }
  ParseRun(const ParseRun&) = delete;
  ParseRun& operator=(const ParseRun&) = delete;
  ~ParseRun() {
    // The lists go first because they point into the pools deleted below.
    glr_.topmostParsers.empty();
    glr_.prevTopmost.empty();
    glr_.pathQueue.clear();
    glr_.releaseList.clear();
    // Nodes still in use go with the pool; their values are not passed to the actions.
    numStackNodesAllocd -= glr_.liveNodes;
    glr_.liveNodes = 0;
    delete glr_.nodePool;
    glr_.nodePool = nullptr;
    delete glr_.linkPool;
    glr_.linkPool = nullptr;
    glr_.lexer = nullptr;
  }

 private:
  GlrParser& glr_;
};

// The stack's small operations, inline in the paths that use them.

GLR_INLINE GlrStackNode* GlrParser::makeNode(int state) {
  // The node starts with a count of 0, and the caller must add the reference for the list.
  // `leftSiblings` is not reset here: deallocateNode has set it to null before a node returns to
  // the pool.
  xassert((unsigned)state < (unsigned)(tables->getNumStates()));
  GlrStackNode* node = nodePool->alloc();
  node->state = state;
  node->firstSib.clear();
  node->referenceCount = 0;
  // determinDepth tells how many links can be popped from a node before the way down may branch. A
  // node with several links has 0, and one with a single link has one more than the node below.
  node->determinDepth = 1;
  node->height = 0;
  node->glr = this;
  node->column = tokenColumn;
  liveNodes++;
  numStackNodesAllocd++;
  if (numStackNodesAllocd > maxStackNodesAllocd) {
    maxStackNodesAllocd = numStackNodesAllocd;
  }
  return node;
}

// Links `right` to `left`, taking a reference on `left` and taking over `value`. The first link
// sits inside the node and sets its height; further ones come from the pool, go to the front of
// the list and set determinDepth to 0, since the way down now branches. The height stays that of
// the first link.
GLR_INLINE GlrSiblingLink* GlrParser::addLink(GlrStackNode* right, GlrStackNode* left,
                                              SemanticValue value, int depth, SourceLocation loc) {
  GlrSiblingLink* link;
  if (right->hasZeroSiblings()) {
    link = &right->firstSib;
    right->determinDepth = left->determinDepth + 1;
    right->height = left->height + 1;
  } else {
    link = linkPool->alloc();
    link->next = right->leftSiblings;
    right->leftSiblings = link;
    right->determinDepth = 0;
  }
  link->sib = left;
  link->value = value;
  link->depth = depth;
  link->loc = loc;
  link->yieldCount = 0;
  incRefCt(left);
  return link;
}

// Returns the node and its pooled links, but neither releases the nodes below nor frees the values
// on the links. Callers must have dealt with both, as deterministicReduce and decRefCt do.
GLR_INLINE void GlrParser::deallocateNode(GlrStackNode* node) {
  numStackNodesAllocd--;
  liveNodes--;
  // A failed assertion throws, so the checks are left out while an exception object is alive and a
  // second throw could end the program.
  if (!xBase::anyLive()) {
    xassert(numStackNodesAllocd >= 0);
    xassert(node->referenceCount == 0);
  }
  GlrSiblingLink* link = node->leftSiblings;
  while (link != nullptr) {
    GlrSiblingLink* next = link->next;
    linkPool->dealloc(link);
    link = next;
  }
  node->leftSiblings = nullptr;
  node->firstSib.clear();
  nodePool->dealloc(node);
}

// A SymbolId holds both kinds of symbol: terminal t is t + 1, nonterminal n is -n - 1, and 0 is no
// symbol. So 3 is terminal 2, and -3 is nonterminal 2.
inline void GlrParser::freeValue(SymbolId symbol, SemanticValue value) {
  if (value == 0) {
    return;
  }
  xassert(symbol != 0);
  if (symbol > 0) {
    actions->freeTerminalValue(symbol - 1, value);
  } else {
    actions->freeNonterminalValue(-symbol - 1, value);
  }
}

// Unlike freeValue this passes a null value on to the actions; the callers here test for null
// first.
inline SemanticValue GlrParser::copyValue(SymbolId symbol, SemanticValue value) {
  xassert(symbol != 0);
  return symbol > 0 ? actions->copyTerminalValue(symbol - 1, value)
                    : actions->copyNonterminalValue(-symbol - 1, value);
}

// One match is enough: new parsers are pushed only after this search has found none in their
// state, so the list holds at most one parser per state.
inline GlrStackNode* GlrParser::findTopmostParser(int state) {
  GlrStackNode* const* parsers = topmostParsers.getArrayNC();
  for (int i = 0, n = topmostParsers.length(); i < n; i++) {
    if (parsers[i]->state == state) {
      return parsers[i];
    }
  }
  return nullptr;
}

GlrParser::GlrParser(UserActions& actions_, ParseTables& tables_)
    : actions(&actions_),
      tables(&tables_),
      topmostParsers(10),
      reductionArgs(30),
      prevTopmost(10),
      pathQueue(tables_),
      traceParse(isTracing("parse")),
      parseTrace(traceStream("parse")) {
  parseTrace << "parse tracing enabled\n";
  if (isTracing("glrConfig")) {
    printConfiguration();
  }
  // The limit is checked once here because the reductions copy right-hand sides into local arrays
  // of MAX_RHSLEN elements without a further test.
  for (int p = 0; p < tables->getNumProds(); p++) {
    int rhsLen = tables->getProdInfo(p).rhsLen;
    if (rhsLen > MAX_RHSLEN) {
      std::printf(
          "Production %d contains %d right-hand side symbols,\n"
          "but the GLR core has been compiled with a limit of %d.\n"
          "Please adjust MAX_RHSLEN and recompile the GLR core.\n",
          p, rhsLen, MAX_RHSLEN);
      std::fflush(stdout);
      xfailure("cannot continue");
    }
  }
  // Tables packed by one of these schemes are refused, since this core looks actions up in the
  // plain form. If several apply, the first in this order is named.
  const char* compression = tables->hasErrorBits()            ? "EEF compression"
                            : tables->hasActionRowPointers() ? "GCS compression"
                            : tables->hasActionIndexMap()    ? "GCS column compression"
                            : tables->hasFirstWithTerminal() ? "CRS compression"
                                                             : nullptr;
  if (compression) {
    std::string message = std::string("The GLR parser core was compiled with ") + compression +
                          " disabled" + ", but the parse tables generated by Tabrin have it " +
                          "enabled";
    xfailure(message.c_str());
  }
}

GlrParser::~GlrParser() = default;

void GlrParser::printConfiguration() const {
  std::printf("GLR configuration follows.  Settings marked with an\n"
              "asterisk (*) are the higher-performance settings.\n");
  static const char* const lines[][2] = {
      {"  source location information: \t\t\t%s\n", "enabled"},
      {"  stack node columns: \t\t\t\t%s\n", "enabled"},
      {"  semantic value yield count: \t\t\t%s\n", "enabled"},
      {"  ACTION_TRACE (for debugging): \t\t%s\n", "disabled *"},
      {"  NDEBUG: \t\t\t\t\t%s\n", "not set"},
      {"  xassert-style assertions: \t\t\t%s\n", "enabled"},
      {"  user actions: \t\t\t\t%s\n", "respected"},
      {"  token reclassification: \t\t\t%s\n", "enabled"},
      {"  reduction cancellation: \t\t\t%s\n", "enabled"},
      {"  mini-LR parser core: \t\t\t\t%s\n", "enabled  *"},
      {"  allocated-node and parse action accounting: \t%s\n", "enabled"},
      {"  unrolled reduce loop: \t\t\t%s\n", "disabled"},
      {"  parser index: \t\t\t\t%s\n", "disabled *"},
      {"  compiler optimizer: \t\t\t\t%s\n", "disabled"},
      {"  Error Entry Factoring (EEF): \t\t\t%s\n", "disabled *"},
      {"  Graph Coloring Scheme (GCS): \t\t\t%s\n", "disabled *"},
      {"  GCS for columns (GCSC): \t\t\t%s\n", "disabled *"},
      {"  Code Reduction Scheme (CRS): \t\t\t%s\n", "disabled *"},
  };
  for (const auto& line : lines) {
    std::printf(line[0], line[1]);
  }
  std::fflush(stdout);
}

bool GlrParser::parse(LexerInterface& lexer_, SemanticValue& result) {
  traceStream("action") << "warning: ACTION_TRACE is currently disabled by a\n";
  traceStream("action") << "compile-time switch, so you won't see parser actions.\n";
  progressStream(2) << "parsing...\n";

  // The inner block ends the run before the statistics are printed, so nodes left over from this
  // parse are already off the count.
  bool ok;
  {
    ParseRun run(*this, lexer_);
    ok = tokenLoop(result);
  }

  if (ok && std::getenv("TABRIN_DEBUG") != nullptr) {
    std::cout << "stack nodes: " << numStackNodesAllocd
              << ", max stack nodes: " << maxStackNodesAllocd << "\n"
              << "detShift=" << detShift << ", detReduce=" << detReduce
              << ", nondetShift=" << nondetShift << ", nondetReduce=" << nondetReduce << "\n"
              << "computeDepthIters = " << computeDepthIters << "\n"
              << "yieldThenMergeCt = " << yieldThenMergeCt << "\n"
              << "totalExtracts = " << 0 << "\n"
              << "multipleDelayedExtracts = " << 0 << "\n";
  }
  return ok;
}

// A reduction by a unit production on the deterministic path. Most reductions are of this
// kind: the top node stays where it is, on the same node below, and only its state and the
// value on its link change.
GLR_INLINE bool GlrParser::unitReduce(GlrStackNode* top, int production, int token) {
  const ParseTables::ProdInfo& info = tables->getProdInfo(production);
  const int lhs = info.lhsIndex;
  const int rhsLen = 1;
  const int startState = top->state;
  GlrSiblingLink& link = top->firstSib;
  xassert(top->leftSiblings == nullptr);
  GlrStackNode* below = link.sib;
  const SemanticValue arg = link.value;
  const int argDepth = link.depth;
  // Location 0 means none; the current token's then stands in.
  const SourceLocation loc = link.loc != 0 ? link.loc : lexer->tokenLoc;
  // The value goes to the action, so the link lets go of it first and does not hold it as well if
  // the action throws.
  link.value = 0;
  // The goto and the next action are read before the action runs, so that their loads
  // overlap with it.
  const StateId destination = ParseTables::decodeGoto(tables->getGotoEntry(below->state, lhs));
  __builtin_prefetch(tables->actionCell(destination, token));
  const SemanticValue value = reduceValues(production, &arg, loc);
  if (traceParse) {
    parseTrace << "state " << startState << ", (unambig) reduce by " << production
               << " (len=" << rhsLen << "), back to " << below->state << " then out to "
               << destination << "\n";
  }
  xassert(destination < tables->getNumStates());
  top->state = destination;
  top->column = tokenColumn;
  link.value = value;
  link.loc = loc;
  link.yieldCount = 0;
  link.depth = unitValueDepth(value, arg, argDepth);
  noteValueDepth(link.depth);
  top->determinDepth = below->determinDepth + 1;
  top->height = below->height + 1;
  return acceptValue(lhs, value);
}

bool GlrParser::tokenLoop(SemanticValue& result) {
  NextTokenFunction nextToken = lexer->nextTokenFunction();
  reclassify = actions->tokenReclassifier();
  reduce = actions->reductionFunction();
  // Asked once per nonterminal rather than at each reduction. With the shortcuts off, all entries
  // are 1, so followReductions gives up at the first reduction it meets.
  mayReject.assign(tables->getNumNonterms(), 0);
  for (int nonterm = 0; nonterm < tables->getNumNonterms(); nonterm++) {
    mayReject[nonterm] = !speedShortcutsOn || actions->mayRejectValue(nonterm) ? 1 : 0;
  }
  passesFirst.assign(tables->getNumProds(), 0);
  for (int production = 0; production < tables->getNumProds(); production++) {
    passesFirst[production] = speedShortcutsOn && actions->passesFirstValue(production) ? 1 : 0;
  }
  bool dumpGSS = isTracing("dumpGSS");
  tokenColumn = 0;
  GlrStackNode* first = makeNode(tables->getStartState());
  incRefCt(first);
  topmostParsers.push(first);

  for (int tokenNumber = 0;; tokenNumber++) {
    if (traceParse) {
      parseTrace << "------- " << "processing token " << tokenDescription(*lexer) << ", "
                 << topmostParsers.length() << " active parsers" << " -------" << "\n";
      parseTrace << "Stack:";
      printStackSummary(parseTrace);
      parseTrace << "\n";
    }
    if (dumpGSS) {
      dumpStack(tokenNumber);
    }
    // Done once per token and written back to the lexer, so that the table lookups, the shift and
    // the error message all see the same kind.
    lexer->tokenType = reclassify(actions, lexer->tokenType, lexer->tokenValue);
    int token = lexer->tokenType;

    // The deterministic core: one parser, actions that need no path search. The list keeps
    // one parser throughout, so it is read once.
    bool shifted = false;
    // Reductions repeat here until the token is shifted or something needs the general step.
    // Stopping halfway is harmless: the reductions done so far are complete, and the general step
    // starts from the stack as it now is.
    if (topmostParsers.length() == 1) {
      GlrStackNode* parser = topmostParsers[0];
      for (;;) {
        xassert(parser->referenceCount == 1);
        ActionEntry action = actionOf(parser->state, token);
        if (tables->isAmbigAction(action)) {
          // Without the shortcut every ambiguous action goes to the split.
          action = speedShortcutsOn ? soleViableAlternative(parser, action, token) : 0;
        }
        if (ParseTables::isReduceAction(action)) {
          int production = ParseTables::decodeReduce(action);
          const int rhsLen = tables->getProdInfo(production).rhsLen;
          // The path may branch within the right-hand side. For a parser directly above a node
          // with two links determinDepth is 1: a rule of one symbol can be reduced here, one of
          // two symbols needs the path search.
          if (parser->determinDepth < rhsLen) {
            break;
          }
          detReduce++;
          const bool accepted = rhsLen == 1 && speedShortcutsOn ? unitReduce(parser, production, token)
                                            : deterministicReduce(parser, production, token);
          // No other parser is left to go on, so a rejected value ends the parse. `parser` is by
          // now in the state after the goto, and that state is the one reported.
          if (!accepted) {
            reportParseError(parser->state);
            return false;
          }
          if (nestingExceeded) {
            return withinNestingLimits();
          }
        } else if (tables->isShiftAction(action)) {
          detShift++;
          deterministicShift(parser, ParseTables::decodeShift(action));
          shifted = true;
          break;
        } else {
          // Errors and undecided ambiguous actions end up here. nondeterministicStep looks the
          // action up again, so nothing is lost, and a real error is reported from there.
          break;
        }
      }
    }

    if (!shifted && !nondeterministicStep(token)) {
      return false;
    }
    // The common case, one parser well within the limits, needs no call.
    const bool plainlyWithin = !nestingExceeded && topmostParsers.length() == 1 &&
                               topmostParsers[0]->height <= kMaxStackHeight;
    if (!plainlyWithin && !withinNestingLimits()) {
      return false;
    }
    // Token 0 ends the input. It has itself been shifted by now, so the top two links hold the
    // values that acceptParse gives to the final production.
    if (token == 0) {
      return acceptParse(result);
    }
    nextToken(lexer);
  }
}

// Pops `rhsLen` links and pushes one node for the left-hand side. The caller must have checked
// that determinDepth is at least `rhsLen`. For a stack a-b-c-d and a rule of three symbols, d is
// kept as the new top, c and b return to the pool, and d is then linked to a.
bool GlrParser::deterministicReduce(GlrStackNode*& parser, int production, int token) {
  const ParseTables::ProdInfo& info = tables->getProdInfo(production);
  const int rhsLen = info.rhsLen;
  const int lhs = info.lhsIndex;
  const int startState = parser->state;
  SemanticValue values[MAX_RHSLEN];
  int depths[MAX_RHSLEN];
  SourceLocation loc = lexer->tokenLoc;
  // `parser` is removed from the list: its reference, and then each link's reference to the
  // node below, passes to `node`. The top node itself is kept to become the new top, which
  // saves a trip through the pool per reduction.
  GlrStackNode* node = parser;
  GlrStackNode* top = nullptr;
  // Goes from right to left, so `loc` ends as the location of the leftmost value that has one. An
  // empty rule keeps the token's location.
  for (int i = rhsLen - 1; i >= 0; i--) {
    GlrSiblingLink& link = node->firstSib;
    values[i] = link.value;
    depths[i] = link.depth;
    if (link.loc != 0) {
      loc = link.loc;
    }
    GlrStackNode* below = link.sib;
    xassert(node->referenceCount == 1);
    link.clear();
    if (top == nullptr) {
      xassert(node->leftSiblings == nullptr);
      top = node;
    } else {
      // The link just cleared, or rather the reference it passed on, was the last one;
      // deallocateNode asserts a count of 0.
      node->referenceCount = 0;
      deallocateNode(node);
    }
    node = below;
  }
  const StateId destination = ParseTables::decodeGoto(tables->getGotoEntry(node->state, lhs));
  __builtin_prefetch(tables->actionCell(destination, token));
  SemanticValue value = reduceValues(production, values, loc);
  if (traceParse) {
    parseTrace << "state " << startState << ", (unambig) reduce by " << production
               << " (len=" << rhsLen << "), back to " << node->state << " then out to "
               << destination << "\n";
  }
  GlrStackNode* fresh = top;
  // A rule with an empty right-hand side popped nothing, so there is no node to reuse, and the new
  // one goes on top of the old parser.
  if (fresh == nullptr) {
    fresh = makeNode(destination);
  } else {
    xassert(destination < tables->getNumStates());
    fresh->state = destination;
    fresh->column = tokenColumn;
  }
  // Set without incRefCt: the reference that the popped link held on `node`, or for an empty rule
  // the list's, now belongs to this link.
  fresh->firstSib.sib = node;
  fresh->firstSib.value = value;
  fresh->firstSib.loc = loc;
  fresh->firstSib.depth = valueDepth(value, values, depths, rhsLen);
  noteValueDepth(fresh->firstSib.depth);
  fresh->determinDepth = node->determinDepth + 1;
  fresh->height = node->height + 1;
  fresh->referenceCount = 1;
  topmostParsers[0] = fresh;
  parser = fresh;
  return acceptValue(lhs, value);
}

void GlrParser::deterministicShift(GlrStackNode*& parser, StateId destination) {
  if (traceParse) {
    parseTrace << "state " << parser->state << ", (unambig) shift token "
               << tokenDescription(*lexer) << ", to state " << destination << "\n";
  }
  // Must come before makeNode, which stamps the node with the current column.
  tokenColumn++;
  GlrStackNode* fresh = makeNode(destination);
  // The list's reference to the old top passes to this link, and the list's place goes to the new
  // node with its count of 1, so the old node's count does not change.
  fresh->firstSib.sib = parser;
  fresh->firstSib.value = lexer->tokenValue;
  fresh->firstSib.loc = lexer->tokenLoc;
  fresh->determinDepth = parser->determinDepth + 1;
  fresh->height = parser->height + 1;
  fresh->referenceCount = 1;
  topmostParsers[0] = fresh;
  parser = fresh;
}

// Decides an ambiguous action by trying its alternatives on paper. If one dies and the other
// reaches a shift, the second is returned and the stack need not split. The result is 0 when none
// survives, when two do, or when one cannot be followed to its end. An ambiguous entry has its
// count in entry[0] and the alternatives from entry[1] on.
ActionEntry GlrParser::soleViableAlternative(GlrStackNode* parser, ActionEntry action,
                                             int token) const {
  const ActionEntry* entry = tables->getAmbigEntry(action);
  ActionEntry viable = 0;
  for (int i = 1; i <= entry[0]; i++) {
    switch (followReductions(parser, entry[i], token)) {
      case Viability::Dies:
        break;
      case Viability::Shifts:
        if (viable != 0) {
          return 0;
        }
        viable = entry[i];
        break;
      case Viability::Unknown:
        return 0;
    }
  }
  return viable;
}

// Plays the reductions that follow `action` on state numbers alone, running no user action and
// leaving the stack as it is. Unknown is the cautious answer, which makes the caller split.
GlrParser::Viability GlrParser::followReductions(GlrStackNode* parser, ActionEntry action,
                                                 int token) const {
  // The states the followed reductions pushed, above the part of the real stack they
  // have not popped; a real node is popped only along its single link.
  constexpr int kMaxPushed = 64;
  constexpr int kMaxReductions = 256;
  StateId pushed[kMaxPushed];
  int pushedCount = 0;
  const GlrStackNode* real = parser;
  // The bound ends a series of reductions that never reaches a shift or an error.
  for (int step = 0; step < kMaxReductions; step++) {
    if (tables->isShiftAction(action)) {
      return Viability::Shifts;
    }
    if (ParseTables::isErrorAction(action)) {
      return Viability::Dies;
    }
    if (!ParseTables::isReduceAction(action)) {
      return Viability::Unknown;
    }
    const ParseTables::ProdInfo& info = tables->getProdInfo(ParseTables::decodeReduce(action));
    // Whether the parse goes on would depend on a value that has not been computed.
    if (mayReject[info.lhsIndex]) {
      return Viability::Unknown;
    }
    int pops = info.rhsLen;
    // Pops come first from the states pushed here, then from the real stack: a rule of three
    // symbols with two pushed states empties `pushed` and goes one real node down.
    const int fromPushed = pops < pushedCount ? pops : pushedCount;
    pushedCount -= fromPushed;
    pops -= fromPushed;
    for (; pops > 0; pops--) {
      // Several links mean several possible states below, and no link means the bottom of the
      // stack; neither can be followed as a single path.
      if (real->leftSiblings != nullptr || real->firstSib.sib == nullptr) {
        return Viability::Unknown;
      }
      real = real->firstSib.sib;
    }
    const StateId below = pushedCount > 0 ? pushed[pushedCount - 1] : real->state;
    const StateId destination =
        ParseTables::decodeGoto(tables->getGotoEntry(below, info.lhsIndex));
    if (pushedCount == kMaxPushed) {
      return Viability::Unknown;
    }
    pushed[pushedCount++] = destination;
    action = actionOf(destination, token);
  }
  return Viability::Unknown;
}

// Fills `path` from its right end: with `remaining` at 3, the link leaving `node` goes to index 2.
// If `required` is set, only paths through that link are queued; it becomes null once the walk has
// crossed it.
GLR_INLINE void GlrParser::walkPaths(GlrReductionPath& path, GlrStackNode* node, int remaining,
                                     GlrSiblingLink* required) {
  // Through nodes of a single link the walk goes on without a call.
  while (remaining > 0 && node->leftSiblings == nullptr) {
    GlrSiblingLink* link = &node->firstSib;
    // The bottom of the stack comes before the rule is complete, so there is no path this way.
    if (link->sib == nullptr) {
      return;
    }
    path.links[remaining - 1] = link;
    path.symbols[remaining - 1] = tables->getStateSymbol(node->state);
    if (link == required) {
      required = nullptr;
    }
    node = link->sib;
    remaining--;
  }
  if (remaining == 0) {
    if (required == nullptr) {
      pathQueue.insertPathCopy(path, node);
    }
    return;
  }
  walkBranches(path, node, remaining, required);
}

void GlrParser::walkBranches(GlrReductionPath& path, GlrStackNode* node, int remaining,
                             GlrSiblingLink* required) {
  SymbolId symbol = tables->getStateSymbol(node->state);
  // The branches overwrite the same places of one scratch path. This works because a finished path
  // is queued as a copy.
  node->forEachLink([&](GlrSiblingLink* link) {
    path.links[remaining - 1] = link;
    path.symbols[remaining - 1] = symbol;
    walkPaths(path, link->sib, remaining - 1, link == required ? nullptr : required);
  });
}

// Queues the reductions that `action` stands for and returns the number of actions, which is 0 for
// an error; nondeterministicStep takes 0 as the parser's death. A shift is counted but left to
// shiftToken, which runs once the reductions are done.
GLR_INLINE int GlrParser::enqueueActions(GlrStackNode* parser, ActionEntry action,
                                         GlrSiblingLink* required) {
  if (tables->isShiftAction(action)) {
    return 1;
  }
  if (ParseTables::isReduceAction(action)) {
    int production = ParseTables::decodeReduce(action);
    int rhsLen = tables->getProdInfo(production).rhsLen;
    xassert(rhsLen <= MAX_RHSLEN);
    scratchPath.startState = parser->state;
    scratchPath.production = production;
    walkPaths(scratchPath, parser, rhsLen, required);
    return 1;
  }
  if (ParseTables::isErrorAction(action)) {
    return 0;
  }
  return enqueueAlternatives(parser, action, required);
}

int GlrParser::enqueueAlternatives(GlrStackNode* parser, ActionEntry action,
                                   GlrSiblingLink* required) {
  const ActionEntry* entry = tables->getAmbigEntry(action);
  int count = entry[0];
  for (int i = 1; i <= count; i++) {
    enqueueActions(parser, entry[i], required);
  }
  return count;
}

// All reductions on the token come before the shift, because they can add parsers that shift it
// too. A parser without an action stays in the list until shiftToken drops it. `lastToDie` remains
// -1 if every parser had some action at first but none could shift in the end; the message then
// has no list of expected tokens.
bool GlrParser::nondeterministicStep(int token) {
  int lastToDie = -1;
  for (int i = 0; i < topmostParsers.length(); i++) {
    GlrStackNode* parser = topmostParsers[i];
    if (enqueueActions(parser, actionOf(parser->state, token), nullptr) == 0) {
      if (traceParse) {
        parseTrace << "parser in state " << parser->state << " died\n";
      }
      lastToDie = parser->state;
    }
  }
  runPathQueue(token);
  shiftToken(token);
  if (topmostParsers.isEmpty()) {
    reportParseError(lastToDie);
    return false;
  }
  return true;
}

void GlrParser::runPathQueue(int token) {
  // A value nested too deeply ends the parse: nothing more is reduced over it.
  while (!pathQueue.isEmpty() && !nestingExceeded) {
    GlrReductionPath* path = pathQueue.dequeue();
    const ParseTables::ProdInfo& info = tables->getProdInfo(path->production);
    int rhsLen = info.rhsLen;
    if (traceParse) {
      parseTrace << "state " << path->startState << ", reducing by production "
                 << path->production << " (rhsLen=" << rhsLen << "), back to state "
                 << path->leftEdge->state << "\n";
    }
    nondetReduce++;

    reductionArgs.growToHold(rhsLen);
    SemanticValue* args = reductionArgs.getArrayNC();
    int depths[MAX_RHSLEN];
    SourceLocation loc = lexer->tokenLoc;
    for (int i = rhsLen - 1; i >= 0; i--) {
      GlrSiblingLink* link = path->links[i];
      args[i] = link->value;
      depths[i] = link->depth;
      // Another path may still need this link, so the action gets the original value and the link
      // keeps a copy.
      if (link->value != 0) {
        link->value = copyValue(path->symbols[i], link->value);
      }
      // Marks the value as used, so that shiftNonterminal notices a merge that comes too late for
      // this reduction.
      link->yieldCount++;
      if (link->loc != 0) {
        loc = link->loc;
      }
    }
    // What is needed later is copied out first, since the path is given back before the action
    // runs.
    GlrStackNode* leftEdge = path->leftEdge;
    int production = path->production;
    int lhs = info.lhsIndex;
    pathQueue.deletePath(path);

    SemanticValue value = reduceValues(production, args, loc);
    // A rejected value ends this one path; the other paths and parsers go on.
    if (acceptValue(lhs, value)) {
      const int depth = valueDepth(value, args, depths, rhsLen);
      noteValueDepth(depth);
      GlrSiblingLink* newLink = shiftNonterminal(leftEdge, lhs, value, depth, loc, token);
      // An existing parser has gained a link after its paths, and those of parsers above it, may
      // have been searched. All are searched again, but only for paths through the new link, so no
      // earlier reduction is repeated.
      if (newLink != nullptr) {
        for (int i = 0; i < topmostParsers.length(); i++) {
          GlrStackNode* parser = topmostParsers[i];
          enqueueActions(parser, actionOf(parser->state, token), newLink);
        }
      }
    }
  }
}

// Puts a reduced nonterminal on the stack, in one of three ways. With no parser in the goto state,
// a new one is made and its actions are queued. If that parser already has a link to `leftEdge`,
// the two values are merged on it. Otherwise the parser gets a second way down, and only then is a
// link returned, which tells the caller to search again for paths through it.
GlrSiblingLink* GlrParser::shiftNonterminal(GlrStackNode* leftEdge, int lhs, SemanticValue value,
                                            int depth, SourceLocation loc, int token) {
  StateId state = ParseTables::decodeGoto(tables->getGotoEntry(leftEdge->state, lhs));
  if (traceParse) {
    parseTrace << "state " << leftEdge->state << ", shift nonterm " << lhs << ", to state "
               << state << "\n";
  }
  GlrStackNode* parser = findTopmostParser(state);
  if (parser == nullptr) {
    parser = makeNode(state);
    addLink(parser, leftEdge, value, depth, loc);
    incRefCt(parser);
    topmostParsers.push(parser);
    enqueueActions(parser, actionOf(state, token), nullptr);
    return nullptr;
  }

  GlrSiblingLink* link = parser->linkTo(leftEdge);
  if (link != nullptr) {
    // The state has no action on this token, so the parser will be dropped at the shift and a
    // merge would be wasted work.
    if (ParseTables::isErrorAction(actionOf(state, token))) {
      if (traceParse) {
        parseTrace << "avoided a merge by noticing the state was dead\n";
      }
      freeValue(tables->getStateSymbol(state), value);
      return nullptr;
    }
    SemanticValue old = link->value;
    link->value = actions->mergeAlternatives(lhs, old, value, loc);
    // The merged value holds both readings.
    if (depth > link->depth) {
      link->depth = depth;
    }
    // An earlier reduction has already taken the old value. If the merge changed that value in
    // place, its user sees both readings; if it made a different one, the user still holds the
    // old, hence the warning.
    if (link->yieldCount > 0) {
      yieldThenMergeCt++;
      traceStream("ytm") << "at " << locationText(loc) << "\n";
      if (link->value != old) {
        std::cout << "warning: incomplete parse forest: " << reinterpret_cast<void*>(old)
                  << " has already been yielded, but it now has been " << "merged with "
                  << reinterpret_cast<void*>(value) << " to make "
                  << reinterpret_cast<void*>(link->value) << " (lhsIndex=" << lhs << ")"
                  << "\n";
      }
    }
    return nullptr;
  }

  GlrSiblingLink* added = addLink(parser, leftEdge, value, depth, loc);
  // A count above 1 means that some node links to this one, and its determinDepth was worked out
  // before the way down branched here. With a count of 1 only the list refers to the node, and
  // addLink has already set its depth to 0.
  if (parser->referenceCount > 1) {
    recomputeDeterminDepths();
  }
  return added;
}

// Topmost parsers can stand on one another after empty rules, and the list need not have the lower
// one first. So passes are repeated until one changes nothing, and the assertion stops a series
// that does not settle.
void GlrParser::recomputeDeterminDepths() {
  for (int iters = 0;; iters++) {
    xassert(iters < 1000);
    computeDepthIters++;
    bool changed = false;
    for (int i = 0; i < topmostParsers.length(); i++) {
      GlrStackNode* parser = topmostParsers[i];
      int depth = parser->computeDeterminDepth();
      if (depth != parser->determinDepth) {
        parser->determinDepth = depth;
        changed = true;
      }
    }
    if (!changed) {
      return;
    }
  }
}

void GlrParser::shiftToken(int token) {
  xassert(prevTopmost.isEmpty());
  tokenColumn++;
  // The old parsers move to `prevTopmost`, leaving the list empty for those that come out of the
  // shift. A parser that cannot shift is not carried over.
  topmostParsers.swapContents(prevTopmost);
  GlrSiblingLink* previousLink = nullptr;
  while (prevTopmost.isNotEmpty()) {
    // The reference the list held is ours until the end of this step.
    GlrStackNode* left = prevTopmost.pop();
    ActionEntry action = actionOf(left->state, token);
    if (tables->isAmbigAction(action)) {
      const ActionEntry* entry = tables->getAmbigEntry(action);
      // The reductions of an ambiguous entry have been run by now; what counts here is its first
      // shift, or 0 if it has none.
      ActionEntry shift = 0;
      for (int i = 1; i <= entry[0] && shift == 0; i++) {
        if (tables->isShiftAction(entry[i])) {
          shift = entry[i];
        }
      }
      action = shift;
    }
    if (tables->isShiftAction(action)) {
      StateId destination = ParseTables::decodeShift(action);
      nondetShift++;
      if (traceParse) {
        parseTrace << "state " << left->state << ", shift token " << tokenDescription(*lexer)
                   << ", to state " << destination << "\n";
      }
      // Parsers that shift into the same state join in one node, which then has one link per
      // parser.
      GlrStackNode* right = findTopmostParser(destination);
      if (right == nullptr) {
        right = makeNode(destination);
        incRefCt(right);
        topmostParsers.push(right);
      }
      // The token's value is used as it is for the first link, and each later link gets a copy of
      // the one before: three shifting parsers hold the original, its copy and a copy of that
      // copy.
      SemanticValue value = previousLink == nullptr
                                ? lexer->tokenValue
                                : actions->copyTerminalValue(token, previousLink->value);
      previousLink = addLink(right, left, value, 0, lexer->tokenLoc);
    }
    // For a parser that shifted, the new link has taken its own reference, so the node lives on.
    // For one that did not, this is often the last reference, and the branch is freed down to
    // where it is shared.
    decRefCt(left);
  }
}

bool GlrParser::acceptParse(SemanticValue& result) {
  parseTrace << "Parse succeeded!\n";
  if (topmostParsers.length() != 1) {
    std::cout << "parsing finished with more than one active parser!\n";
    return false;
  }
  GlrStackNode* last = topmostParsers[0];
  xassert(last->hasOneSibling());
  GlrStackNode* below = last->firstSib.sib;
  xassert(below->hasOneSibling());

  SemanticValue args[2];
  // The end token is on top with the start symbol below it; in reading order the start symbol
  // comes first.
  GlrSiblingLink* links[2] = {&below->firstSib, &last->firstSib};
  GlrStackNode* owners[2] = {below, last};
  for (int i = 0; i < 2; i++) {
    args[i] = links[i]->value;
    // The links keep copies, since releasing the stack below frees the values on its links while
    // the originals have gone to the final action.
    if (args[i] != 0) {
      links[i]->value = copyValue(tables->getStateSymbol(owners[i]->state), args[i]);
    }
  }
  result = reduce(actions, tables->getFinalProductionIndex(), args, last->firstSib.loc);
  while (topmostParsers.isNotEmpty()) {
    decRefCt(topmostParsers.pop());
  }
  return true;
}

void GlrParser::reportParseError(int state) {
  if (state == -1) {
    std::cout << "(expected-token info not available due to nondeterministic mode)\n";
  } else {
    std::cout << "In state " << state << ", I expected one of these tokens:\n";
    std::cout << "  ";
    for (int i = 0; i < tables->getNumTerms(); i++) {
      // An expected token is one for which the state has any action but an error, so the list may
      // include tokens that only lead to a reduction.
      if (!ParseTables::isErrorAction(actionOf(state, i))) {
        std::cout << lexer->describeTokenKind(i) << ", ";
      }
    }
    std::cout << "\n";
  }
  if (lexer->tokenType == 0 && lexer->tokenValue == LexerInterface::unprimedValue) {
    std::cout << "It looks like you forgot to prime the lexer before calling the parser.\n";
  }
  std::cout << locationText(lexer->tokenLoc) << ": Parse error (state " << state << ") at "
            << tokenDescription(*lexer) << "\n";
}

// Tests the stack heights and also reports an excess of value depth noted earlier in
// `nestingExceeded`. The callers end the parse on false, so the message appears once.
bool GlrParser::withinNestingLimits() {
  for (int i = 0; i < topmostParsers.length(); i++) {
    nestingExceeded = nestingExceeded || topmostParsers[i]->height > kMaxStackHeight;
  }
  if (nestingExceeded) {
    std::cout << locationText(lexer->tokenLoc) << ": Parse error: the code nests too deeply here (more than "
              << kMaxValueDepth << " levels of expressions or statements, or " << kMaxStackHeight
              << " open symbols)\n";
  }
  return !nestingExceeded;
}

// Releasing one reference may free a whole chain of nodes; they are taken apart one after
// another rather than recursively, so a deep stack cannot exhaust the call stack. The node
// freed next is the last one found whose count fell to 0; the others wait on the release
// list, latest first.
void GlrParser::decRefCt(GlrStackNode* node) {
  xassert(node->referenceCount > 0);
  if (--node->referenceCount > 0) {
    return;
  }
  // Only entries above `base` are this call's own, so the list may already hold others when the
  // call begins.
  const size_t base = releaseList.size();
  GlrStackNode* n = node;
  for (;;) {
    // All links of a node carry the symbol by which its state is entered, so one lookup serves for
    // freeing them all.
    SymbolId symbol = tables->getStateSymbol(n->state);
    GlrStackNode* next = nullptr;
    n->forEachLink([&](GlrSiblingLink* link) {
      freeValue(symbol, link->value);
      GlrStackNode* left = link->sib;
      xassert(left->referenceCount > 0);
      // If a node's links release A and then B, A moves to the list and B becomes `next`: B and
      // what hangs below it go first, then A.
      if (--left->referenceCount == 0) {
        if (next != nullptr) {
          releaseList.push_back(next);
        }
        next = left;
      }
    });
    deallocateNode(n);
    if (next == nullptr) {
      if (releaseList.size() == base) {
        return;
      }
      next = releaseList.back();
      releaseList.pop_back();
    }
    n = next;
  }
}

// Writes a chain as state[count] from the top down, such as " (0: 5[1]-3[1]-0[1])", with branches
// in parentheses separated by bars. The set is shared by all parsers, so a node met again appears
// as "(rep:0[2])" and is not followed a second time.
void GlrParser::printStackSummary(std::ostream& out) {
  std::set<const GlrStackNode*> printed;
  std::function<void(GlrStackNode*)> chain = [&](GlrStackNode* node) {
    if (!printed.insert(node).second) {
      out << "(rep:" << node->state << "[" << node->referenceCount << "]" << ")";
      return;
    }
    out << node->state << "[" << node->referenceCount << "]";
    if (node->hasZeroSiblings()) {
      return;
    }
    out << "-";
    if (node->hasOneSibling()) {
      chain(node->firstSib.sib);
      return;
    }
    out << "(";
    bool first = true;
    node->forEachLink([&](GlrSiblingLink* link) {
      if (!first) {
        out << "|";
      }
      first = false;
      chain(link->sib);
    });
    out << ")";
  };
  for (int i = 0; i < topmostParsers.length(); i++) {
    out << " (" << i << ": ";
    chain(topmostParsers[i]);
    out << ")";
  }
}

// Writes the links as edges to gss.N.g in the working directory, N being the token's number. A
// file that cannot be opened is passed over, and the parse goes on. The address in a node's name
// keeps apart nodes with the same column and state.
void GlrParser::dumpStack(int tokenNumber) {
  std::string name = "gss." + std::to_string(tokenNumber) + ".g";
  FILE* out = std::fopen(name.c_str(), "w");
  if (out == nullptr) {
    return;
  }
  std::set<GlrStackNode*> seen;
  std::vector<GlrStackNode*> work;
  for (int i = 0; i < topmostParsers.length(); i++) {
    work.push_back(topmostParsers[i]);
  }
  while (!work.empty()) {
    GlrStackNode* node = work.back();
    work.pop_back();
    // A node shared by several branches is put on the work list once per link, but its edges are
    // written once.
    if (!seen.insert(node).second) {
      continue;
    }
    node->forEachLink([&](GlrSiblingLink* link) {
      std::fprintf(out, "e %d_%p_%d %d_%p_%d\n", node->column, static_cast<void*>(node),
                   node->state, link->sib->column, static_cast<void*>(link->sib),
                   link->sib->state);
      work.push_back(link->sib);
    });
  }
  std::fclose(out);
}

}  // namespace norba
