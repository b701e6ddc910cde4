// The GLR parser on the C/C++ grammar's tables with trivial actions: a long token stream
// that stays in the deterministic core, and one full of ambiguous statements that split
// and merge. Reports tokens per second, and how many reductions were nondeterministic.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "frontend/grammar/grammar_reader.h"
#include "frontend/parser/cc_parse_tables.h"
#include "frontend/parser/glr_parser.h"

namespace {

using namespace norba;

// Reads the grammar on the first call and keeps it for the rest of the process, so the parse is
// not repeated for each name looked up. An index into its terminalNames is the token code used
// below.
const grammar::Grammar& ccGrammar() {
  static const grammar::Grammar g = [] {
    std::ifstream in(std::string(DORVA_SOURCE_DIR) + "/frontend/grammar/cc.grammar");
    return grammar::readGrammar(in, "cc.grammar");
  }();
  return g;
}

// `unit` (terminal names) repeated `count` times.
std::vector<int> repeatTokens(const std::string& unit, int count) {
  std::vector<int> codes;
  std::istringstream words(unit);
  for (std::string w; words >> w;) {
    const auto& names = ccGrammar().terminalNames;
    // The code of a terminal is its position in terminalNames, found by linear search. A misspelt
    // name runs off the end and throws here instead of feeding the parser a code out of range.
    int code = 0;
    while (code < static_cast<int>(names.size()) && names[code] != w) {
      code++;
    }
    if (code == static_cast<int>(names.size())) {
      throw std::invalid_argument("no terminal " + w);
    }
    codes.push_back(code);
  }
  std::vector<int> all;
  for (int i = 0; i < count; i++) {
    all.insert(all.end(), codes.begin(), codes.end());
  }
  // A single 0 closes the whole stream, not each copy: 20000 copies of 17 tokens give 340001
  // codes.
  all.push_back(0);
  return all;
}

// Replays a vector of codes as a lexer. It keeps a reference to the vector, which must outlive it,
// and the constructor loads the first token, so the parser finds one ready. advance() makes no end
// check: nothing may ask for a token after the closing 0.
class CodeList : public LexerInterface {
 public:
  explicit CodeList(const std::vector<int>& codes) : codes_(codes) { advance(this); }
  NextTokenFunction nextTokenFunction() const override { return &advance; }
  FeString describeToken() const override { return describeTokenKind(tokenType); }
  FeString describeTokenKind(int kind) const override {
    return FeString(ccGrammar().terminalNames[kind].c_str());
  }

 private:
  static void advance(LexerInterface* self) {
    CodeList* list = static_cast<CodeList*>(self);
    list->tokenType = list->codes_[list->next_++];
    list->tokenValue = 0;
    list->tokenLoc = LOC_UNKNOWN;
  }
  const std::vector<int>& codes_;
  size_t next_ = 0;
};

void runParses(benchmark::State& state, const std::vector<int>& tokens) {
  // The tables are built once, outside the timed loop. The parser and the token source are made
  // anew in each iteration, because a CodeList is used up by one parse.
  std::unique_ptr<ParseTables> tables(makeGrammarTables());
  TrivialUserActions actions;
  long nondet = 0, total = 0;
  for (auto _ : state) {
    GlrParser parser(actions, *tables);
    CodeList source(tokens);
    SemanticValue result = 0;
    if (!parser.parse(source, result)) {
      state.SkipWithError("parse failed");
      return;
    }
    nondet += parser.nondetReduce;
    total += parser.nondetReduce + parser.detReduce;
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(tokens.size()));
  state.counters["tokens"] = static_cast<double>(tokens.size());
  // Without any reduction the share is reported as 0 instead of dividing by zero.
  state.counters["nondetReduceShare"] = total ? static_cast<double>(nondet) / total : 0;
}

// File-level declarations with initialisers: no conflict is met.
void BM_DeterministicDeclarations(benchmark::State& state) {
  // Static because the library may call the function several times while it settles the iteration
  // count; the tokens are built only once.
  static const std::vector<int> tokens = repeatTokens(
      "TOK_UNSIGNED TOK_INT TOK_NAME TOK_LBRACKET TOK_INT_LITERAL "
      "TOK_RBRACKET TOK_EQUAL TOK_LBRACE TOK_INT_LITERAL TOK_COMMA TOK_INT_LITERAL TOK_PLUS "
      "TOK_INT_LITERAL TOK_STAR TOK_INT_LITERAL TOK_RBRACE TOK_SEMICOLON",
      20000);
  runParses(state, tokens);
}
BENCHMARK(BM_DeterministicDeclarations)->Unit(benchmark::kMillisecond);

// Function bodies of statements that read both as expressions and as declarations.
void BM_AmbiguousStatements(benchmark::State& state) {
  static const std::vector<int> tokens = repeatTokens(
      "TOK_VOID TOK_NAME TOK_LPAREN TOK_VOID TOK_RPAREN TOK_LBRACE "
      "TOK_NAME TOK_STAR TOK_NAME TOK_SEMICOLON "
      "TOK_NAME TOK_LPAREN TOK_NAME TOK_RPAREN TOK_SEMICOLON "
      "TOK_NAME TOK_EQUAL TOK_NAME TOK_PLUS TOK_INT_LITERAL TOK_SEMICOLON TOK_RBRACE",
      10000);
  runParses(state, tokens);
}
BENCHMARK(BM_AmbiguousStatements)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
