// Whole files through the lexer, the GLR parser and the grammar's actions:
// the translation unit that comes out, its top forms and the readings the
// grammar leaves for the type checker.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/actions/ambiguity_checker.h"
#include "frontend/ast/syntax_tree.h"
#include "frontend/parser/glr_parser.h"
#include "tests/support/grammar_parse.h"

namespace norba {
namespace {

struct ParsedFile {
  bool parsed = false;
  TranslationUnit* unit = nullptr;
  ~ParsedFile() { delete unit; }
};

// Parses `path` as C with the grammar's actions.
void parseC(const std::string& path, ParsedFile& out) {
  LanguageOptions lang;
  lang.setGnuKandRC();
  out.unit = parseWithGrammarActions(path, lang);
  out.parsed = out.unit != nullptr;
}

// The kind of each top form, and the declared name of each function definition.
std::vector<std::string> topFormTexts(const TranslationUnit& unit) {
  std::vector<std::string> texts;
  for (OwnerTailListIter<TopForm> it(unit.topForms); !it.isDone(); it.adv()) {
    std::string text = it.data()->kindText();
    if (it.data()->isTF_func()) {
      text += " " + std::string(it.data()->asTF_func()->f->nameAndParams->getDeclaredName()->toString().c_str());
    }
    texts.push_back(text);
  }
  return texts;
}

std::string writeSource(const std::string& name, const std::string& text) {
  const std::string path = testing::TempDir() + name;
  std::ofstream(path) << text;
  return path;
}

TEST(ParseFile, PreprocessedSampleBecomesOneTopFormPerDeclaration) {
  ParsedFile file;
  parseC(std::string(DORVA_TEST_FIXTURES) + "/lexer/sample.i", file);
  ASSERT_TRUE(file.parsed);
  const std::vector<std::string> forms = topFormTexts(*file.unit);
  ASSERT_GE(forms.size(), 20u);
  EXPECT_EQ(forms[0], "TF_decl");  // typedef unsigned long size_type;
  std::vector<std::string> functions;
  for (const std::string& f : forms) {
    if (f.rfind("TF_func", 0) == 0) functions.push_back(f.substr(8));
  }
  EXPECT_EQ(functions, (std::vector<std::string>{"square", "shifts", "greeting", "average",
                                                 "use_builtins"}));
}

TEST(ParseFile, SmallSourcesAndTheReadingsLeftOpen) {
  struct Case {
    const char* what;
    const char* source;
    bool parses;
    std::vector<std::string> forms;
    int ambiguities;
  };
  const Case cases[] = {
      {"empty file", "", true, {}, 0},
      {"declaration and definition", "int x;\nint f(void) { return x; }\n", true,
       {"TF_decl", "TF_func f"}, 0},
      {"K&R definition", "int add(a, b) int a; int b; { return a + b; }\n", true,
       {"TF_func add"}, 0},
      {"implicit-int definition", "main() { return 0; }\n", true, {"TF_func main"}, 0},
      // a * b; is a declaration of b or a multiplication until names are known.
      {"declaration or expression", "typedef int a;\nvoid g(int b) { a * b; }\n", true,
       {"TF_decl", "TF_func g"}, 1},
      {"syntax error", "int f( { }\n", false, {}, 0},
  };
  int index = 0;
  for (const Case& c : cases) {
    ParsedFile file;
    parseC(writeSource("parse_case_" + std::to_string(index++) + ".i", c.source), file);
    ASSERT_EQ(file.parsed, c.parses) << c.what;
    if (!c.parses) continue;
    EXPECT_EQ(topFormTexts(*file.unit), c.forms) << c.what;
    EXPECT_EQ(numAmbiguities(file.unit), c.ambiguities) << c.what;
  }
}

// Text repeated count times, joined by separator.
std::string repeated(const std::string& text, int count, const std::string& separator) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (i == 0 ? "" : separator) + text;
  return out;
}

// Code nested well within the parser's limits parses; beyond them the parse
// stops with the line where the nesting went too deep, however deep the
// input goes, in about the time of its first levels.
TEST(ParseFile, NestingBeyondTheLimitsIsRefusedWhereItGoesTooDeep) {
  const auto function = [](const std::string& body) { return "double u;\ndouble f(void) {\n" + body + "\n}\n"; };
  const auto sum = [&function](int terms) { return function("return " + repeated("u", terms, " +\n") + ";"); };
  const auto negations = [&function](int count) { return function("return " + repeated("-", count, "\n") + " u;"); };
  const auto parentheses = [&function](int count) {
    return function("return " + repeated("(", count, "\n") + " u " + std::string(count, ')') + ";");
  };
  const auto elseIfs = [&function](int count) {
    return function(repeated("if (u) u = 1;", count, "\nelse ") + "\nelse u = 0;");
  };
  const auto blocks = [&function](int count) {
    return function(repeated("{", count, "\n") + " u = 1; " + std::string(count, '}'));
  };
  const struct {
    const char* name;
    std::string source;
    int refusedNearLine;  // one level per line, so about the limit; 0: parses
  } cases[] = {
      {"sum", sum(4000), 0},
      {"long sum", sum(200000), kMaxValueDepth},
      {"negations", negations(4000), 0},
      {"many negations", negations(200000), kMaxStackHeight},
      {"parentheses", parentheses(4000), 0},
      {"many parentheses", parentheses(200000), kMaxStackHeight},
      {"else-if chain", elseIfs(1000), 0},
      // Six symbols stay open per level: if ( condition ) statement else.
      {"long else-if chain", elseIfs(200000), kMaxStackHeight / 6},
      {"blocks", blocks(4000), 0},
      {"many blocks", blocks(200000), kMaxStackHeight},
  };
  for (const auto& c : cases) {
    const std::string path = writeSource("nesting.c", c.source);
    ParsedFile file;
    ::testing::internal::CaptureStdout();
    parseC(path, file);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    if (c.refusedNearLine == 0) {
      EXPECT_TRUE(file.parsed) << c.name << ": " << printed.substr(0, 300);
      continue;
    }
    EXPECT_FALSE(file.parsed) << c.name;
    const std::string::size_type at = printed.find(path + ":");
    ASSERT_NE(at, std::string::npos) << c.name << ": " << printed.substr(0, 300);
    const int line = std::stoi(printed.substr(at + path.size() + 1));
    EXPECT_NEAR(line, c.refusedNearLine, 5) << c.name;
    EXPECT_NE(printed.find("Parse error: the code nests too deeply here", at), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace norba
