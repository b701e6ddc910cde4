// norba_tablegen: reads a grammar description, builds its LALR(1) tables, checks them
// against the counts the description expects and writes them as C++ source.
//
//   norba_tablegen [--prefix P] [--function F] [--header H] GRAMMAR OUTPUT
//
// On any fault it prints the reasons, writes nothing and exits with status 1, so a build
// that runs it stops there.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "frontend/grammar/expectation_check.h"
#include "frontend/grammar/grammar_reader.h"
#include "frontend/grammar/table_builder.h"
#include "frontend/grammar/table_source_writer.h"

namespace {

using namespace norba::grammar;

struct Options {
  std::string prefix = "CC";
  std::string function = "makeGrammarTables";
  std::string header = "frontend/parser/parse_tables.h";
  std::string grammarFile;
  std::string outputFile;
};

bool parseOptions(int argc, char** argv, Options& o) {
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string* target = arg == "--prefix" ? &o.prefix
                          : arg == "--function" ? &o.function
                          : arg == "--header" ? &o.header
                                              : nullptr;
    if (target && i + 1 < argc) {
      *target = argv[++i];
    } else if (target || arg.rfind("--", 0) == 0) {
      return false;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) {
    return false;
  }
  o.grammarFile = positional[0];
  o.outputFile = positional[1];
  return true;
}

TableSource sourceOf(const ParseTableData& t) {
  TableSource s;
  s.numTerms = t.numTerms;
  s.numNonterms = t.numNonterms;
  s.numStates = t.numStates;
  s.numProds = t.numProds;
  s.actionCols = t.numTerms;
  s.actionRows = t.numStates;
  s.gotoCols = t.numNonterms;
  s.gotoRows = t.numStates;
  s.ambigTableSize = static_cast<long>(t.ambigTable.size());
  s.startState = t.startState;
  s.finalProductionIndex = t.finalProductionIndex;
  s.errorBitsRowSize = (t.numTerms + 31) / 32 * 4;
  s.actionTable = {decimalElements(t.actionTable.data(), t.actionTable.size()), 2};
  s.gotoTable = {decimalElements(t.gotoTable.data(), t.gotoTable.size()), 2};
  std::vector<std::pair<int, int>> info(t.prodInfo.begin(), t.prodInfo.end());
  s.prodInfo = {productionElements(info), 2};
  s.stateSymbol = {decimalElements(t.stateSymbol.data(), t.stateSymbol.size()), 2};
  s.ambigTable = {decimalElements(t.ambigTable.data(), t.ambigTable.size()), 2};
  s.nontermOrder = {decimalElements(t.nontermOrder.data(), t.nontermOrder.size()), 1};
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseOptions(argc, argv, options)) {
    std::cerr << "usage: norba_tablegen [--prefix P] [--function F] [--header H] GRAMMAR OUTPUT\n";
    return 2;
  }
  try {
    std::ifstream in(options.grammarFile);
    if (!in) {
      std::cerr << options.grammarFile << ": cannot open\n";
      return 1;
    }
    Grammar grammar = readGrammar(in, options.grammarFile);
    TableBuildResult built = buildTables(grammar);
    std::vector<std::string> problems = checkExpectations(grammar, built);
    if (!problems.empty()) {
      for (const std::string& p : problems) {
        std::cerr << options.grammarFile << ": " << p << "\n";
      }
      return 1;
    }

    std::ostringstream text;
    text << "// Parse tables made by norba_tablegen from " << options.grammarFile
         << ". Do not edit.\n"
         << "#include <cstddef>\n\n"
         << "#include \"" << options.header << "\"\n\n"
         << "namespace norba {\n\n";
    writeConstructionCode(text, sourceOf(built.tables), options.prefix, options.function);
    text << "}  // namespace norba\n";

    std::string temp = options.outputFile + ".tmp";
    std::ofstream out(temp, std::ios::binary);
    out << text.str();
    out.close();
    if (!out || std::rename(temp.c_str(), options.outputFile.c_str()) != 0) {
      std::remove(temp.c_str());
      std::cerr << options.outputFile << ": cannot write\n";
      return 1;
    }
  } catch (const GrammarError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
