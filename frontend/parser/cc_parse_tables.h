// The parse tables of the C/C++ grammar, generated at build time from
// frontend/grammar/cc.grammar by norba_tablegen and compiled as literal data.
#ifndef NORBA_PARSER_CC_PARSE_TABLES_H
#define NORBA_PARSER_CC_PARSE_TABLES_H

#include "frontend/parser/parse_tables.h"

namespace norba {

// A new record over the literal arrays, owned by the caller (the arrays are not).
ParseTables* makeGrammarTables();

}  // namespace norba

#endif
