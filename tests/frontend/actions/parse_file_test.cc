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

}  // namespace
}  // namespace norba
