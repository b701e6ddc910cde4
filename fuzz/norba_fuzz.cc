// Fuzz target: the front end's lexer, GLR parser and grammar actions over a
// byte string taken as a preprocessed file, in C (NORBA_FUZZ_C) or in C++.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "frontend/actions/cc_parse.h"
#include "frontend/ast/node_registry.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/source_location.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/parser/language_options.h"
#include "frontend/parser/top_level_parse.h"
#include "fuzz/fuzz_input_file.h"

namespace {

norba::LanguageOptions languageOptions() {
  norba::LanguageOptions lang;
#ifdef NORBA_FUZZ_C
  lang.setGnuKandRC();
#else
  lang.setDefaultCplusplus();
#endif
  return lang;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  norba::logExceptions = false;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzzing::writeInputFile("input.i", data, size);
  const norba::LanguageOptions lang = languageOptions();
  // Locations and names of this input only, so that every input starts alike.
  norba::SourceLocManager locations;
  norba::StringInternTable names;
  norba::CCParse grammar(names, lang);
  norba::SemanticValue result = 0;
  try {
    norba::ParseSession session(lang, &result, names, path.c_str());
    // The tables are literal data; made once.
    static const std::unique_ptr<norba::ParseTables> tables(grammar.createTables());
    session.userAct = &grammar;
    session.tables = tables.get();
    norba::runTopLevelParse(session);
  } catch (const norba::xBase&) {
    // A refused input is the front end's answer, not a fault.
  }
  // The tree, its lists and alternatives, and what the parser dropped.
  norba::releaseAllSyntaxNodes();
  return 0;
}
