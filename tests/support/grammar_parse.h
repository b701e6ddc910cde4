// Test helper: parses a preprocessed file through the lexer, the GLR parser
// and the grammar's actions under the given language rules.
#ifndef DORVA_TESTS_SUPPORT_GRAMMAR_PARSE_H
#define DORVA_TESTS_SUPPORT_GRAMMAR_PARSE_H

#include <memory>
#include <string>

#include "frontend/actions/cc_parse.h"
#include "frontend/ast/syntax_tree.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/parser/top_level_parse.h"

namespace norba {

// The file's translation unit (owned by the caller), or null when it does not parse.
inline TranslationUnit* parseWithGrammarActions(const std::string& path, const LanguageOptions& lang) {
  CCParse grammar(globalStringTable(), lang);
  SemanticValue result = 0;
  ParseSession session(lang, &result, globalStringTable(), path.c_str());
  std::unique_ptr<ParseTables> tables(grammar.createTables());
  session.userAct = &grammar;
  session.tables = tables.get();
  if (!runTopLevelParse(session)) return nullptr;
  return reinterpret_cast<TranslationUnit*>(result);
}

}  // namespace norba

#endif  // DORVA_TESTS_SUPPORT_GRAMMAR_PARSE_H
