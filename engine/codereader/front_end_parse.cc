#include "engine/codereader/front_end_parse.h"

#include <memory>

#include "frontend/actions/cc_parse.h"
#include "frontend/ast/node_registry.h"
#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/source_location.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/base/trace.h"
#include "frontend/parser/language_options.h"
#include "frontend/parser/lexer.h"
#include "frontend/parser/parse_tree.h"
#include "frontend/parser/top_level_parse.h"
#include "frontend/types/type_printing.h"

namespace DVIR {

namespace {

norba::TranslationUnit* parsedTranslationUnit = nullptr;

// Shown only if the fixed argument vector below stopped fitting the front
// end's usage.
const char* const kFrontEndUsage = "  the inspection parses generated C; set TRACE for trace flags\n";

// The fixed arguments of every parse: switch "errpr" on and leave one word,
// which stands where an input name would and is not used.
void processFixedFrontEndArguments() {
  char program[] = "x";
  char traceOption[] = "-tr";
  char traceFlags[] = "errpr";
  char ignoredInput[] = "printAST";
  char* argv[] = {program, traceOption, traceFlags, ignoredInput, nullptr};
  norba::processFrontEndArgs(4, argv, kFrontEndUsage);
}

void applyTraceFlagSwitches(norba::LanguageOptions& lang) {
  if (norba::isTracing("printAsML")) norba::TypePrintSwitches::printTypesAsML = true;
  if (norba::isTracing("nohashline")) norba::sourceLocManager->useHashLines = false;
  norba::applyTraceFlagPresets(lang);
  if (norba::isTracing("templateDebug")) {
    for (const char* flag : {"template", "error", "scope", "templateParams", "templateXfer", "prettyPrint", "topform"}) {
      norba::addTraceSystem(flag);
    }
  }
}

// Source locations of every kept tree are decoded through this manager, so
// it lasts for the whole process.
void ensureSourceLocManager() {
  if (norba::sourceLocManager == nullptr) new norba::SourceLocManager;
}

}  // namespace

int parseWithFrontEnd(const std::string& preprocessedPath) {
  norba::logExceptions = false;
  norba::addTraceSystem("progress");
  ensureSourceLocManager();
  norba::LanguageOptions lang;
  lang.setDefaultCplusplus();
  processFixedFrontEndArguments();
  applyTraceFlagSwitches(lang);

  norba::SemanticValue result = 0;
  std::unique_ptr<norba::ParseSession> madeSession;
  try {
    madeSession.reset(new norba::ParseSession(lang, &result, norba::globalStringTable(), preprocessedPath.c_str()));
  } catch (const norba::XOpen&) {
    // No preprocessed file to read: the preprocessor could not write it.
    return 0;
  }
  norba::ParseSession& session = *madeSession;
  const norba::LexerInterface* lexer = session.lexer;
  xassertAt(lexer, "buildast");
  const norba::Lexer* tokens = static_cast<const norba::Lexer*>(lexer);

  std::unique_ptr<norba::CCParse> grammar(new norba::CCParse(norba::globalStringTable(), lang));
  session.userAct = grammar.get();
  norba::progressStream(2) << "building parse tables from internal data\n";
  std::unique_ptr<norba::ParseTables> tables(grammar->createTables());
  session.tables = tables.get();
  norba::selectSimpleActionsIfTraced(session);
  const bool parseTreeMode = norba::isTracing("parseTree");
  std::unique_ptr<norba::PTreeNodePool> parseTreeNodes;
  if (parseTreeMode) {
    parseTreeNodes.reset(new norba::PTreeNodePool);
    norba::selectParseTreeMode(session, *grammar, *parseTreeNodes);
  }

  const bool parsed = norba::runTopLevelParse(session);
  norba::TranslationUnit* root =
      parsed && !parseTreeMode ? reinterpret_cast<norba::TranslationUnit*>(result) : nullptr;
  if (!parsed || grammar->errors != 0 || tokens->errors != 0) {
    // A tree built over lexical or grammar-action errors is not kept.
    delete root;
    return 0;
  }
  norba::progressStream(2) << "final parse result: " << result << "\n";
  if (parseTreeMode) return 0;
  parsedTranslationUnit = root;
  return 1;
}

norba::TranslationUnit* syntaxTreeRoot() { return parsedTranslationUnit; }

void releaseSyntaxTrees() {
  parsedTranslationUnit = nullptr;
  norba::releaseAllSyntaxNodes();
}

}  // namespace DVIR
