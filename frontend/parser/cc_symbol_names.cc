/*
 * Names the symbols of the C/C++ grammar and makes its tables, for the trivial actions: terminals
 * through the token kinds, nonterminals through the generated array.
 */
#include "frontend/parser/cc_symbol_names.h"

#include "frontend/base/exceptions.h"
#include "frontend/parser/cc_parse_tables.h"
#include "frontend/parser/token_kinds.h"

namespace norba {
namespace {

const char* const kAssertSource = "cc_symbol_names";

}  // namespace

const char* ccTerminalName(int term) { return tokenKindName(term); }

const char* ccNonterminalName(int nonterm) {
  // As unsigned, -1 becomes a huge number, so one comparison refuses both ends.
  xassert((unsigned)nonterm < (unsigned)ccNumNonterminals);
  return ccNonterminalNames[nonterm];
}

const char* CCTrivialActions::terminalSymbolName(int term) { return ccTerminalName(term); }

const char* CCTrivialActions::nonterminalSymbolName(int nonterm) {
  return ccNonterminalName(nonterm);
}

ParseTables* CCTrivialActions::createTables() { return makeGrammarTables(); }

}  // namespace norba
