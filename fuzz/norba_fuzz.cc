// Fuzz targets: the front end over a byte string taken as a preprocessed file,
// in C (NORBA_FUZZ_C) or in C++: the lexer, GLR parser and grammar actions,
// and with NORBA_FUZZ_TCHECK the type checker over the parsed unit, as
// `norba_parse -tr [c_lang,]tcheck` runs them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "frontend/actions/cc_parse.h"
#include "frontend/ast/node_registry.h"
#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/source_location.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/parser/language_options.h"
#include "frontend/parser/top_level_parse.h"
#include "fuzz/fuzz_input_file.h"
#ifdef NORBA_FUZZ_TCHECK
#include "frontend/sema/env.h"
#include "frontend/sema/top_forms.h"
#include "frontend/types/type_factory.h"
#endif

namespace {

// The options the parse driver sets for "c_lang", or its C++ defaults.
norba::LanguageOptions languageOptions() {
  norba::LanguageOptions lang;
  lang.setDefaultCplusplus();
#ifdef NORBA_FUZZ_C
  lang.setCLanguage();
#endif
  return lang;
}

// The location records of one input, which the front end reaches through the
// global manager while the input is read: made the global one for its life,
// so that the records of every input go with it and each input starts alike.
class InputLocations {
 public:
  InputLocations() : previous_(norba::sourceLocManager) { norba::sourceLocManager = &locations_; }
  InputLocations(const InputLocations&) = delete;
  InputLocations& operator=(const InputLocations&) = delete;
  ~InputLocations() { norba::sourceLocManager = previous_; }

 private:
  norba::SourceLocManager* previous_;
  norba::SourceLocManager locations_;
};

// Type-checks the unit as the tool does and prints the messages, which the
// fuzzer's output closes as noise. The environment goes before the types
// its variables point at.
void typeCheck(norba::TranslationUnit* unit, norba::StringInternTable& names,
               norba::LanguageOptions& lang) {
#ifdef NORBA_FUZZ_TCHECK
  norba::ArenaTypeFactory types;
  norba::Env env(names, lang, types, unit);
  norba::checkTopFormList(env, *unit);
  std::ostringstream messages;
  env.print(messages);
#else
  (void)unit;
  (void)names;
  (void)lang;
#endif
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  norba::logExceptions = false;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzzing::writeInputFile("input.i", data, size);
  norba::LanguageOptions lang = languageOptions();
  // Locations and names of this input only, so that every input starts alike.
  const InputLocations locations;
  norba::StringInternTable names;
  norba::CCParse grammar(names, lang);
  norba::SemanticValue result = 0;
  try {
    bool parsed = false;
    {
      norba::ParseSession session(lang, &result, names, path.c_str());
      // The tables are literal data; made once.
      static const std::unique_ptr<norba::ParseTables> tables(grammar.createTables());
      session.userAct = &grammar;
      session.tables = tables.get();
      parsed = norba::runTopLevelParse(session);
    }
    if (parsed) typeCheck(reinterpret_cast<norba::TranslationUnit*>(result), names, lang);
  } catch (const norba::xBase&) {
    // A refused input is the front end's answer, not a fault.
  }
  // The tree, its lists and alternatives, and what the parser dropped.
  norba::releaseAllSyntaxNodes();
  return 0;
}
