/*
 * Takes a command line through to a finished parse. The arguments yield the input file, a session
 * gathers lexer, actions and tables, and trace flags may then swap the actions or wrap the lexer
 * before the GLR parser runs. Objects put in by a swap belong to the session, while the outcome
 * goes to the caller's FrontEndRun, which remains after the session ends.
 */
#include "frontend/parser/top_level_parse.h"

#include <iostream>

#include "frontend/base/source_location.h"
#include "frontend/base/trace.h"
#include "frontend/parser/glr_parser.h"
#include "frontend/parser/lexer.h"
#include "frontend/parser/parse_tree_mode.h"

namespace norba {
namespace {

const char* const kAssertSource = "parssppt";

}  // namespace

XUsage::XUsage(int exitStatus) : xBase("usage"), exitStatus(exitStatus) {}

const char* processFrontEndArgs(int argc, char** argv, const char* extraHelp) {
  // Must be read before the trace options are consumed: "prog -tr x" starts with argc 3, so its
  // missing input file gives exit status 2, not 0.
  const bool noArguments = argc <= 1;
  const char* program = argv[0];  // the trace options move argv past it
  while (processTraceOption(argc, argv)) {
  }
  if (argc != 2) {
    std::cout << "usage: " << program << " [options] input-file\n"
              << "  options:\n"
              << "    -tr <flags>:       turn on given tracing flags (comma-separated)\n"
              << (extraHelp ? extraHelp : "");
    std::cout.flush();
    breakpointHook();
    throw XUsage(noArguments ? 0 : 2);
  }
  return argv[1];
}

ParseSession::ParseSession(const LanguageOptions& lang, SemanticValue* result,
                           StringInternTable& strtable, const char* inputFname)
    : result(result), lexer(new Lexer(strtable, lang, inputFname)) {}

// The kept sources are members and go only after this body, so a wrapper is deleted while the
// source it points to still exists.
ParseSession::~ParseSession() { delete lexer; }

void ParseSession::keep(LexerInterface* wrapped) { keptSources.emplace_back(wrapped); }

void ParseSession::keep(UserActions* actions) { keptActions.emplace_back(actions); }

void selectSimpleActionsIfTraced(ParseSession& ptree) {
  if (!isTracing("trivialActions")) return;
  UserActions* simple = new SimpleActions;
  ptree.keep(simple);
  ptree.userAct = simple;
  std::cout << "using trivial (er, simple..) actions\n";
}

void selectParseTreeMode(ParseSession& ptree, UserActions& grammar, PTreeNodePool& pool) {
  xassert(ptree.tables != NULL);
  LexerInterface* source = ptree.lexer;
  ptree.lexer = new ParseTreeLexer(source, &grammar, pool);
  // The destructor's delete now reaches only the wrapper; without this the original lexer would
  // leak.
  ptree.keep(source);
  UserActions* treeActions = new ParseTreeActions(grammar, *ptree.tables, pool);
  ptree.keep(treeActions);
  // Overrides SimpleActions too when both trace flags are on; those stay owned by the session,
  // unused.
  ptree.userAct = treeActions;
}

bool runTopLevelParse(ParseSession& ptree) {
  xassert(ptree.userAct != NULL);
  xassert(ptree.tables != NULL);
  xassert(ptree.lexer != NULL);
  GlrParser parser(*ptree.userAct, *ptree.tables);
  return parser.parse(*ptree.lexer, *ptree.result);
}

bool parseFromArguments(int argc, char** argv, const char* extraHelp, UserActions& grammar,
                        FrontEndRun& run) {
  LanguageOptions lang;
  return parseFromArguments(argc, argv, extraHelp, lang, grammar, run);
}

bool parseFromArguments(int argc, char** argv, const char* extraHelp, LanguageOptions& lang,
                        UserActions& grammar, FrontEndRun& run) {
  const char* inputFname = processFrontEndArgs(argc, argv, extraHelp);
  // Has to precede the session, whose constructor already hands `lang` to the lexer.
  applyTraceFlagPresets(lang);
  if (isTracing("nohashline") && sourceLocManager) sourceLocManager->useHashLines = false;

  ParseSession session(lang, &run.result, globalStringTable(), inputFname);
  // Taken before parse-tree mode can put a ParseTreeLexer in session.lexer, for which this cast
  // would be wrong. The error counts are read through it after the parse.
  const Lexer* lexer = static_cast<const Lexer*>(session.lexer);
  session.userAct = &grammar;
  std::unique_ptr<ParseTables> tables(grammar.createTables());
  session.tables = tables.get();
  selectSimpleActionsIfTraced(session);
  run.parseTreeMode = isTracing("parseTree");
  if (run.parseTreeMode) {
    // The pool lives in `run` because the result points into it after this function returns.
    run.treeNodes.reset(new PTreeNodePool);
    selectParseTreeMode(session, grammar, *run.treeNodes);
  }
  run.parsed = runTopLevelParse(session);
  // Copied whether or not the parse succeeded, while the session still owns the lexer.
  run.lexErrors = lexer->errors;
  run.lexWarnings = lexer->warnings;
  return run.parsed;
}

}  // namespace norba
