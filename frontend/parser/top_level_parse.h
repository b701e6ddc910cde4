// The top-level parse of one preprocessed file: the argument processing of the front end,
// ParseSession (the token source, user actions and tables of one parse, and the slot for
// its result), the optional swaps to SimpleActions and to parse-tree mode
// (parse_tree_mode.h), runTopLevelParse over the GLR parser (glr_parser.h), and the entry
// that does all of it from an argument vector.
#ifndef NORBA_PARSER_TOP_LEVEL_PARSE_H
#define NORBA_PARSER_TOP_LEVEL_PARSE_H

#include <memory>
#include <vector>

#include "frontend/base/exceptions.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/parser/language_options.h"
#include "frontend/parser/lexer_interface.h"
#include "frontend/parser/parse_tables.h"
#include "frontend/parser/parse_tree.h"
#include "frontend/parser/user_actions.h"

namespace norba {

// The argument vector did not fit the front end's usage, which has been printed. The
// program ends with `exitStatus`: 0 when no argument was given at all, 2 otherwise.
class XUsage : public xBase {
 public:
  explicit XUsage(int exitStatus);

  int exitStatus;
};

// Reads "TRACE" once per process, turns on the trace flags of each leading "-tr <flags>"
// pair, and returns the one argument left (an element of `argv`). Anything else left prints
// "usage: <program> [options] input-file", the options and `extraHelp` (may be null) on
// standard output and throws XUsage.
const char* processFrontEndArgs(int argc, char** argv, const char* extraHelp);

// One parse's inputs.
class ParseSession {
 public:
  // Makes the lexer (lexer.h) over `inputFname` with `strtable` and `lang`, which must
  // outlive the session; throws XOpen when the file cannot be opened. `result` receives the
  // value of a successful parse and must outlive the session.
  ParseSession(const LanguageOptions& lang, SemanticValue* result, StringInternTable& strtable,
               const char* inputFname);
  ParseSession(const ParseSession&) = delete;
  ParseSession& operator=(const ParseSession&) = delete;
  // Deletes `lexer`, then everything kept.
  ~ParseSession();

  // Makes the session own a token source that `lexer` now wraps, or actions it was given;
  // they are deleted with the session, after `lexer`.
  void keep(LexerInterface* wrapped);
  void keep(UserActions* actions);

  SemanticValue* result;
  LexerInterface* lexer;         // owned
  UserActions* userAct = nullptr;  // not owned (unless kept)
  ParseTables* tables = nullptr;   // not owned

 private:
  std::vector<std::unique_ptr<LexerInterface>> keptSources;
  std::vector<std::unique_ptr<UserActions>> keptActions;
};

// With the trace flag "trivialActions" on: makes the session's actions a new SimpleActions,
// which the session keeps, and says so on standard output.
void selectSimpleActionsIfTraced(ParseSession& ptree);

// Parse-tree mode: the session's token source is wrapped in a ParseTreeLexer and its actions
// replaced by ParseTreeActions over `grammar` (for names) and the session's tables, which
// must be set; nodes are made in `pool`. The parse's result is then the root PTreeNode.
void selectParseTreeMode(ParseSession& ptree, UserActions& grammar, PTreeNodePool& pool);

// Runs the GLR parser over the session's lexer, actions and tables (each must be set). True
// when the input parsed; the result slot then holds the start production's value. False
// after a reported parse error or an input still ambiguous at its end.
bool runTopLevelParse(ParseSession& ptree);

// What parseFromArguments did.
struct FrontEndRun {
  bool parsed = false;
  SemanticValue result = 0;
  int lexErrors = 0;
  int lexWarnings = 0;
  // Parse-tree mode ("parseTree" on): `treeNodes` owns the tree, whose root is `result`.
  bool parseTreeMode = false;
  std::unique_ptr<PTreeNodePool> treeNodes;

  PTreeNode* parseTree() const {
    return parseTreeMode ? reinterpret_cast<PTreeNode*>(result) : nullptr;
  }
};

// A whole parse from an argument vector, in the parse driver's order: processFrontEndArgs
// (XUsage passes through), the language presets of the trace flags, "nohashline", a
// ParseSession over the input with the global string table, `grammar` and the tables it
// makes, selectSimpleActionsIfTraced, parse-tree mode when "parseTree" is on, and
// runTopLevelParse. Returns whether the input parsed; the lexer's counts are in `run`.
bool parseFromArguments(int argc, char** argv, const char* extraHelp, UserActions& grammar,
                        FrontEndRun& run);
// The same with the caller's language options, which receive the presets before the parse:
// actions that read the options (the grammar's own) are made over `lang`.
bool parseFromArguments(int argc, char** argv, const char* extraHelp, LanguageOptions& lang,
                        UserActions& grammar, FrontEndRun& run);

}  // namespace norba

#endif
