// Parsing one preprocessed C file with the front end (frontend/parser,
// frontend/actions) and keeping the syntax tree's root process-wide, where
// the translator (translate_unit.h) reads it. The driver (parse_driver.h)
// preprocesses the file first.
#ifndef DORVA_ENGINE_CODEREADER_FRONT_END_PARSE_H
#define DORVA_ENGINE_CODEREADER_FRONT_END_PARSE_H

#include <string>

namespace norba {
class TranslationUnit;
}  // namespace norba

namespace DVIR {

// Parses `preprocessedPath` under the front end's default C++ rules, adjusted
// by the trace flags ("TRACE", read once per process): "printAsML",
// "nohashline", the language presets "strict", "c_lang", "gnu_kandr_c_lang",
// "gnu2_kandr_c_lang" and "msvcBugs", "templateDebug", "trivialActions" and
// "parseTree" (which always ends as a failure). Switches the front end's
// exception logging off and the trace flags "progress" and "errpr" on for the
// rest of the process. 1 after a clean parse, whose root then replaces the
// kept one; 0 on a parse failure or a lexical or grammar-action error, with
// the kept root unchanged. The front end prints its own diagnostics.
int parseWithFrontEnd(const std::string& preprocessedPath);

// The root of the last successful parse; null before the first and after
// releaseSyntaxTrees. Every parsed tree lives until releaseSyntaxTrees, so a
// root stays valid after a later parse replaces it here.
norba::TranslationUnit* syntaxTreeRoot();

// Deletes every syntax tree and every node the parses made (node_registry.h);
// the root is null afterwards. The inspection calls it when it ends.
void releaseSyntaxTrees();

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_FRONT_END_PARSE_H
