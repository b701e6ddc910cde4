// norba_parse: parses one preprocessed C/C++ file with the front end, for running the front
// end by hand.
//
//   norba_parse [-tr flags] input-file
//
// With the flag "tcheck" the parsed tree is type-checked and each of the checker's messages
// is printed on standard error as "file:line:col: error: message" (or "warning:").
// With the flag "cfg" the checked tree's control-flow graph is computed and printed on
// standard output: per function "function <name>:", then per statement of the function
// "  <kind>@<line>:<col> { <successors> }". With the flag "elab" a checked tree without type
// errors is elaborated and dumped as "printAST" dumps it.
//
// Exit status: 0 when the file parsed without lexical errors, without errors of the grammar
// actions and (with "tcheck" or "cfg") without type errors and (with "cfg") without
// control-flow errors; 1 when it did not, or when the front end
// failed internally; 2 for a malformed command line (0 when it was empty: the usage is all
// that was asked for).
#include <iostream>
#include <vector>

#include "frontend/actions/cc_parse.h"
#include "frontend/ast/lowered_ast_visitor.h"
#include "frontend/ast/node_registry.h"
#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/source_location.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/base/trace.h"
#include "frontend/parser/top_level_parse.h"
#include "frontend/sema/control_flow.h"
#include "frontend/sema/elaboration.h"
#include "frontend/sema/env.h"
#include "frontend/sema/top_forms.h"
#include "frontend/types/type_factory.h"

namespace {

const char* const kExtraHelp =
    "  useful flags:\n"
    "    parseTree          build the generic parse tree and print it\n"
    "    ptreeAddrs         print each parse-tree node's address\n"
    "    c_lang             parse C (the default is C++); also strict, gnu_kandr_c_lang,\n"
    "                       gnu2_kandr_c_lang, msvcBugs\n"
    "    nohashline         report raw locations, not those of the line directives\n"
    "    printAST           dump the syntax tree\n"
    "    tcheck             type-check the syntax tree and print the checker's messages\n"
    "    cfg                type-check, then print each statement's control-flow successors\n"
    "    elab               type-check, elaborate a tree without type errors and dump it\n"
    "    trivialActions     parse with the simple actions (names as variable names)\n"
    "    parse, progress    trace the parser, report progress\n";

// Type-checks the parsed unit under the parse's language options, prints the
// messages on standard error and returns the number of errors among them.
int typeCheck(norba::TranslationUnit& unit, norba::LanguageOptions& lang,
              norba::TypeFactory& types) {
  norba::Env env(norba::globalStringTable(), lang, types, &unit);
  norba::checkTopFormList(env, unit);
  env.print(std::cerr);
  return env.numErrors();
}

// Prints each function's statements with their successors; after a nested
// function the enclosing one's name is repeated.
class CfgPrinter : public norba::ASTVisitor {
 public:
  bool visitFunction(norba::Function* f) override {
    const norba::PQName* name = f->nameAndParams ? f->nameAndParams->getDeclaredName() : nullptr;
    functions.push_back(name ? name->toString() : norba::FeString("<anonymous>"));
    std::cout << "function " << functions.back() << ":\n";
    return true;
  }
  void postvisitFunction(norba::Function*) override {
    functions.pop_back();
    if (!functions.empty()) std::cout << "function " << functions.back() << " (continued):\n";
  }
  bool visitStatement(norba::Statement* s) override {
    std::cout << "  " << s->kindLocText() << " " << s->successorsToString() << "\n";
    return true;
  }

 private:
  std::vector<norba::FeString> functions;
};

// Computes and prints the control-flow graph; returns the number of errors.
int printControlFlow(norba::TranslationUnit& unit) {
  const int errors = norba::computeUnitCfg(unit);
  CfgPrinter printer;
  norba::LoweredASTVisitor walk(&printer, 0);
  unit.walk(walk);
  return errors;
}

// Lets go of every syntax node when the run ends, however it ends.
class SyntaxNodesReleased {
 public:
  SyntaxNodesReleased() = default;
  SyntaxNodesReleased(const SyntaxNodesReleased&) = delete;
  SyntaxNodesReleased& operator=(const SyntaxNodesReleased&) = delete;
  ~SyntaxNodesReleased() { norba::releaseAllSyntaxNodes(); }
};

}  // namespace

int main(int argc, char** argv) {
  norba::logExceptions = false;
  norba::SourceLocManager locations;
  norba::LanguageOptions lang;
  norba::CCParse grammar(norba::globalStringTable(), lang);
  norba::FrontEndRun run;
  const SyntaxNodesReleased released;
  try {
    const bool parsed = norba::parseFromArguments(argc, argv, kExtraHelp, lang, grammar, run);
    if (parsed && run.parseTreeMode) {
      norba::PTreeNode* tree = run.parseTree();
      tree->printTree(std::cout);
      std::cout << "parse trees: " << tree->countTrees() << "\n";
    }
    auto* unit = parsed && !run.parseTreeMode ? reinterpret_cast<norba::TranslationUnit*>(run.result)
                                              : nullptr;
    int checkErrors = 0;
    if (unit != nullptr && norba::isTracing("printAST")) unit->dumpTree(std::cout, 0, "tree");
    const bool cfg = norba::isTracing("cfg");
    const bool elab = norba::isTracing("elab");
    // The checked tree's types live as long as the tree is used, and are
    // freed with the factory.
    norba::ArenaTypeFactory types;
    if (unit != nullptr && (cfg || elab || norba::isTracing("tcheck"))) {
      checkErrors = typeCheck(*unit, lang, types);
    }
    if (unit != nullptr && elab && checkErrors == 0) {
      norba::ElabVisitor(norba::globalStringTable(), types, unit).elaborate();
      unit->dumpTree(std::cout, 0, "tree");
    }
    if (unit != nullptr && cfg) checkErrors += printControlFlow(*unit);
    if (run.lexErrors > 0) {
      std::cerr << argv[argc - 1] << ": " << run.lexErrors << " lexical error"
                << (run.lexErrors == 1 ? "" : "s") << "\n";
    }
    const bool clean = parsed && run.lexErrors == 0 && grammar.errors == 0 && checkErrors == 0;
    return clean ? 0 : 1;
  } catch (const norba::XUsage& usage) {
    return usage.exitStatus;
  } catch (const norba::xBase& failure) {
    std::cerr << argv[0] << ": " << failure.msg << "\n";
    return 1;
  }
}
