// norba_symbolgen: writes the C/C++ grammar's nonterminal names, in number order, as C++
// source for cc_symbol_names.h.
//
//   norba_symbolgen GRAMMAR OUTPUT
//
// On a fault it prints the reason, writes nothing and exits with status 1.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "frontend/grammar/grammar_reader.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " GRAMMAR OUTPUT\n";
    return 1;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << argv[0] << ": cannot open " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream source;
  try {
    const norba::grammar::Grammar g = norba::grammar::readGrammar(in, argv[1]);
    source << "// The nonterminal names of the C/C++ grammar, generated from cc.grammar by\n"
           << "// norba_symbolgen.\n"
           << "#include \"frontend/parser/cc_symbol_names.h\"\n\n"
           << "namespace norba {\n\n"
           << "const int ccNumNonterminals = " << g.numNonterminals() << ";\n\n"
           << "const char* const ccNonterminalNames[] = {\n";
    for (const std::string& name : g.nonterminalNames) source << "    \"" << name << "\",\n";
    source << "};\n\n}  // namespace norba\n";
  } catch (const std::exception& e) {
    std::cerr << argv[0] << ": " << e.what() << "\n";
    return 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << source.str();
  out.close();
  if (!out) {
    std::cerr << argv[0] << ": cannot write " << argv[2] << "\n";
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
