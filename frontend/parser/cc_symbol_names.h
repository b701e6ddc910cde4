// The symbol names of the C/C++ grammar, and trivial user actions that know them and make
// the grammar's tables (cc_parse_tables.h): what a parse runs with where the grammar's own
// actions are not used, such as a parse that only checks the syntax or builds the generic
// parse tree of parse-tree mode.
#ifndef NORBA_PARSER_CC_SYMBOL_NAMES_H
#define NORBA_PARSER_CC_SYMBOL_NAMES_H

#include "frontend/parser/user_actions.h"

namespace norba {

// Generated from cc.grammar: the nonterminal names in number order.
extern const int ccNumNonterminals;
extern const char* const ccNonterminalNames[];

// A terminal's name is its token kind's TOK_ name, a nonterminal's its grammar name; a
// number out of range fails an assertion.
const char* ccTerminalName(int term);
const char* ccNonterminalName(int nonterm);

class CCTrivialActions : public TrivialUserActions {
 public:
  const char* terminalSymbolName(int term) override;
  const char* nonterminalSymbolName(int nonterm) override;
  // The C/C++ grammar's tables, owned by the caller.
  ParseTables* createTables() override;
};

}  // namespace norba

#endif
