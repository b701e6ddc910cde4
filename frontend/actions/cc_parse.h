// The action class of the C/C++ grammar: what the GLR parser calls to build
// the value of each production (dispatched by production number to the
// groups of grammar_actions.h), to share, merge and keep values, and to name
// the grammar's symbols; it is also the parse environment of the actions
// (parse_env.h). One CCParse serves one parse; the tree it builds outlives it.
#ifndef NORBA_FRONTEND_ACTIONS_CC_PARSE_H
#define NORBA_FRONTEND_ACTIONS_CC_PARSE_H

#include <ostream>

#include "frontend/actions/grammar_actions.h"
#include "frontend/actions/parse_env.h"
#include "frontend/parser/user_actions.h"

namespace norba {

class Declaration;
class Function;

// The grammar actions' interface: the parser's and the environment's
// operations together, with nothing of its own.
class CCParseShareable : public UserActions, public ParseEnv {
 public:
  CCParseShareable(StringInternTable& stringTable, const LanguageOptions& lang)
      : ParseEnv(stringTable, lang) {}
};

class CCParse : public CCParseShareable {
 public:
  // Both referenced objects must outlive the parse.
  CCParse(StringInternTable& stringTable, const LanguageOptions& lang);

  ReductionFunction reductionFunction() override;
  // Token values are shared: the value itself.
  SemanticValue copyTerminalValue(int term, SemanticValue sval) override;
  // Null for the nonterminals whose values later actions change in place,
  // the value itself (shared) otherwise.
  SemanticValue copyNonterminalValue(int nonterm, SemanticValue sval) override;
  void freeTerminalValue(int term, SemanticValue sval) override;
  void freeNonterminalValue(int nonterm, SemanticValue sval) override;
  // Links the two readings as ambiguity alternatives; a nonterminal without
  // a merge rule reports an error and ends the parse with an internal
  // check failure.
  SemanticValue mergeAlternatives(int nonterm, SemanticValue left, SemanticValue right,
                                  SourceLocation loc) override;
  // False cancels the reduction that made `sval`.
  bool acceptNonterminalValue(int nonterm, SemanticValue sval) override;
  bool mayRejectValue(int nonterm) const override;
  bool passesFirstValue(int production) const override;
  // Every token keeps its code.
  ReclassifyFunction tokenReclassifier() override;
  // "<name>(<value mod 100000>)".
  FeString describeTerminal(int term, SemanticValue sval) override;
  FeString describeNonterminal(int nonterm, SemanticValue sval) override;
  const char* terminalSymbolName(int term) override;
  const char* nonterminalSymbolName(int nonterm) override;
  // The grammar's tables, owned by the caller (their arrays are not).
  ParseTables* createTables() override;
};

// The reduction function: the value of production `production` (0..701)
// from its right-hand side's values (values[k-1] is the k-th symbol's).
// `parser` must be a CCParse; the groups of grammar_actions.h receive it as
// such.
SemanticValue reduceProduction(UserActions* parser, int production, SemanticValue const* values,
                               SourceLocation loc);

// The "TYPENAME ::NAME" rule: false (traced on "cancel") when `decl` reads
// "T ::x" as a declaration of the global name ::x with type T.
bool keepTypenameColonColonName(Declaration const* decl);
// The keep rule of a function definition, the same rule on its declarator.
bool keepFunctionDefinition(Function const* f);

// Writes the location's text; returns the stream.
std::ostream& writeSourceLoc(std::ostream& os, SourceLocation loc);

}  // namespace norba

#endif  // NORBA_FRONTEND_ACTIONS_CC_PARSE_H
