// The interface through which the GLR parser (glr_parser.h) has a grammar build semantic
// values, and its two stock implementations: TrivialUserActions, which builds nothing, and
// SimpleActions, which also turns names into variable names. The token source is in
// lexer_interface.h, the tables in parse_tables.h.
#ifndef NORBA_PARSER_USER_ACTIONS_H
#define NORBA_PARSER_USER_ACTIONS_H

#include <cstdint>

#include "frontend/base/fe_string.h"
#include "frontend/base/source_location.h"

namespace norba {

class ParseTables;
class UserActions;

// A pointer-wide word carried between token source, parser and actions; 0 means no value.
typedef uintptr_t SemanticValue;

// Computes the value of production `production` from the `rhsLen` values of its right-hand
// side (left to right), which belong to the function from then on.
typedef SemanticValue (*ReductionFunction)(UserActions* context, int production,
                                           SemanticValue const* svals, SourceLocation loc);
// The token code the parser is to use for a token of code `oldTokenType`.
typedef int (*ReclassifyFunction)(UserActions* context, int oldTokenType, SemanticValue sval);

class UserActions {
 public:
  UserActions() {}
  UserActions(const UserActions&) = delete;
  UserActions& operator=(const UserActions&) = delete;
  virtual ~UserActions() {}

  // Fetched once per parse.
  virtual ReductionFunction reductionFunction() = 0;
  // A value that may be consumed independently of `sval`.
  virtual SemanticValue copyTerminalValue(int term, SemanticValue sval) = 0;
  virtual SemanticValue copyNonterminalValue(int nonterm, SemanticValue sval) = 0;
  // Releases a value that no reduction consumed.
  virtual void freeTerminalValue(int term, SemanticValue sval) = 0;
  virtual void freeNonterminalValue(int nonterm, SemanticValue sval) = 0;
  // One value standing for both readings of `nonterm` over the same tokens; `left` is the
  // value already present, `right` the newly reduced one.
  virtual SemanticValue mergeAlternatives(int nonterm, SemanticValue left, SemanticValue right,
                                          SourceLocation loc) = 0;
  // False cancels the reduction that made `sval` (the operation frees it if it must).
  virtual bool acceptNonterminalValue(int nonterm, SemanticValue sval) = 0;
  // False when acceptNonterminalValue accepts every value of `nonterm`, so that the parser
  // need not ask; asked once per nonterminal at the start of a parse.
  virtual bool mayRejectValue(int nonterm) const;
  // True when the reduction by `production` yields its first right-hand value and does
  // nothing else, so that the parser may take that value without calling it; asked once
  // per production at the start of a parse.
  virtual bool passesFirstValue(int production) const;
  // Fetched once per parse.
  virtual ReclassifyFunction tokenReclassifier() = 0;
  virtual FeString describeTerminal(int term, SemanticValue sval) = 0;
  virtual FeString describeNonterminal(int nonterm, SemanticValue sval) = 0;
  // Symbol names; the texts are not owned by the caller.
  virtual const char* terminalSymbolName(int term) = 0;
  virtual const char* nonterminalSymbolName(int nonterm) = 0;
  // The tables that go with these actions, owned by the caller. This base has none and
  // fails "this object does not have any tables".
  virtual ParseTables* createTables();
  // True when nothing walks the values recursively, so that they may nest deeper than the
  // parser's kMaxValueDepth (the stack height stays bounded).
  virtual bool valuesNestFreely() const { return false; }
};

// Builds nothing: every reduction yields 0, copies are the value itself, merges keep the
// left value, nothing is freed and every value is accepted.
class TrivialUserActions : public UserActions {
 public:
  ReductionFunction reductionFunction() override;
  SemanticValue copyTerminalValue(int term, SemanticValue sval) override;
  SemanticValue copyNonterminalValue(int nonterm, SemanticValue sval) override;
  void freeTerminalValue(int term, SemanticValue sval) override;
  void freeNonterminalValue(int nonterm, SemanticValue sval) override;
  SemanticValue mergeAlternatives(int nonterm, SemanticValue left, SemanticValue right,
                                  SourceLocation loc) override;
  bool acceptNonterminalValue(int nonterm, SemanticValue sval) override;
  bool mayRejectValue(int nonterm) const override;
  ReclassifyFunction tokenReclassifier() override;
  FeString describeTerminal(int term, SemanticValue sval) override;
  FeString describeNonterminal(int nonterm, SemanticValue sval) override;
  const char* terminalSymbolName(int term) override;
  const char* nonterminalSymbolName(int nonterm) override;
};

// As TrivialUserActions, but its reclassifier turns token code 1 (a name) into 3 (a
// variable name), unless the trace flag "identityReclassify" is on when it is fetched.
class SimpleActions : public TrivialUserActions {
 public:
  ReclassifyFunction tokenReclassifier() override;
};

}  // namespace norba

#endif
