// norba_lexcheck: checks the front end's lexer and parse-tree mode on one preprocessed file.
//
//   norba_lexcheck [-tr flags] tokens FILE       list the tokens: kind, spelling, location
//   norba_lexcheck [-tr flags] clang FILE DUMP   compare them with clang's token dump of FILE
//                                                ("clang -cc1 -dump-tokens FILE 2> DUMP")
//   norba_lexcheck [-tr flags] tree FILE         parse in parse-tree mode and count the tree
//   norba_lexcheck [-tr flags] leaves FILE       the same, and check that the tree's leaves
//                                                are the tokens
//
// The trace flags choose the dialect as for a parse ("c_lang" for C; C++ otherwise). Exit
// status: 0 when the check holds, 1 when it does not (the difference is printed), 2 for a
// malformed command line.
#include <cstring>
#include <fstream>
#include <iostream>

#include "frontend/base/exceptions.h"
#include "frontend/base/source_location.h"
#include "frontend/base/trace.h"
#include "frontend/tools/parse_tree_check.h"
#include "frontend/tools/token_comparison.h"

namespace {

int usage(const char* program) {
  std::cerr << "usage: " << program << " [-tr flags] tokens FILE\n"
            << "       " << program << " [-tr flags] clang FILE DUMP\n"
            << "       " << program << " [-tr flags] tree FILE\n"
            << "       " << program << " [-tr flags] leaves FILE\n";
  return 2;
}

int printTokens(const char* file, const norba::LanguageOptions& lang) {
  const norba::TokenListing listing = norba::listTokens(file, lang);
  for (const norba::ListedToken& t : listing.tokens) {
    std::cout << t.kind << "\t" << t.spelling << "\t" << t.location << "\n";
  }
  return listing.lexErrors == 0 ? 0 : 1;
}

int compareWithClang(const char* file, const char* dumpFile, const norba::LanguageOptions& lang) {
  std::ifstream dump(dumpFile);
  if (!dump) {
    std::cerr << "cannot open " << dumpFile << "\n";
    return 1;
  }
  const std::vector<norba::ListedToken> reference = norba::readClangTokenDump(dump);
  const norba::TokenListing ours = norba::listTokens(file, lang);
  const std::string difference = norba::compareTokenListings(ours.tokens, reference);
  if (!difference.empty()) std::cout << file << ": " << difference;
  if (ours.lexErrors > 0) std::cout << file << ": " << ours.lexErrors << " lexical errors\n";
  if (!difference.empty() || ours.lexErrors > 0) return 1;
  std::cout << file << ": " << ours.tokens.size() << " tokens agree\n";
  return 0;
}

int checkTree(const char* file, const norba::LanguageOptions& lang, bool checkLeaves) {
  const norba::RecordedParseTree tree = norba::parseTreeOfFile(file, lang);
  if (!tree.parsed) {
    std::cout << file << ": does not parse\n";
    return 1;
  }
  if (checkLeaves) {
    const std::string fault = norba::checkLeavesAreTheTokens(tree.root, tree.tokenLeaves);
    if (!fault.empty()) {
      std::cout << file << ": " << fault << "\n";
      return 1;
    }
    std::cout << file << ": parses; the leaves are its " << tree.tokenLeaves.size()
              << " tokens (" << tree.root->countTrees() << " trees)\n";
  } else {
    std::cout << file << ": parses; " << tree.nodes->size() << " nodes ("
              << tree.root->countTrees() << " trees)\n";
  }
  return tree.lexErrors == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  norba::logExceptions = false;
  norba::SourceLocManager locations;
  const char* program = argv[0];
  while (norba::processTraceOption(argc, argv)) {
  }
  if (argc < 3) return usage(program);
  norba::LanguageOptions lang;
  norba::applyTraceFlagPresets(lang);
  const char* command = argv[1];
  try {
    if (std::strcmp(command, "tokens") == 0 && argc == 3) return printTokens(argv[2], lang);
    if (std::strcmp(command, "clang") == 0 && argc == 4) {
      return compareWithClang(argv[2], argv[3], lang);
    }
    const bool leaves = std::strcmp(command, "leaves") == 0;
    if ((leaves || std::strcmp(command, "tree") == 0) && argc == 3) {
      return checkTree(argv[2], lang, leaves);
    }
  } catch (const norba::xBase& failure) {
    std::cerr << program << ": " << failure.msg << "\n";
    return 1;
  }
  return usage(program);
}
