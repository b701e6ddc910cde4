// The environment over parsed C: small sources walked declaration by
// declaration (c_declaration_walker.h), with the names each use resolves to
// and the messages the redeclaration rules give; and every C file the front
// end's tests parse, walked without an internal failure.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "c_declaration_walker.h"
#include "frontend/base/exceptions.h"
#include "sema_test_support.h"
#include "tests/support/grammar_parse.h"

namespace norba {
namespace {

struct Walked {
  std::vector<std::string> uses;
  // "error: <message>" or "warning: <message>", oldest first; the source's
  // path reads "t.c".
  std::vector<std::string> messages;
};

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// Parses `path` as the parse driver's C does and walks it in a fresh
// environment with the initial language options.
Walked walkFile(const std::string& path) {
  LanguageOptions parseRules;
  parseRules.setGnuKandRC();
  std::unique_ptr<TranslationUnit> unit(parseWithGrammarActions(path, parseRules));
  EXPECT_NE(unit, nullptr) << path;
  Walked walked;
  if (!unit) return walked;

  KeepingTypeFactory types;
  LanguageOptions checkRules;
  Env env(globalStringTable(), checkRules, types, unit.get());
  CDeclarationWalker walker(env, types);
  walker.walk(unit.get());
  walked.uses = walker.uses;

  // Each printed record reads "<location>: error: <message>" (or warning).
  std::istringstream printed(replaceAll(env.printText().c_str(), path, "t.c"));
  for (std::string line; std::getline(printed, line);) {
    for (const char* kind : {"error: ", "warning: "}) {
      const std::size_t at = line.find(std::string(": ") + kind);
      if (at != std::string::npos) {
        walked.messages.push_back(kind + line.substr(at + 2 + std::string(kind).size()));
        break;
      }
    }
  }
  return walked;
}

std::string writeSource(const std::string& name, const std::string& text) {
  const std::string path = testing::TempDir() + name;
  std::ofstream(path) << text;
  return path;
}

struct SourceCase {
  const char* what;
  const char* source;
  std::vector<std::string> uses;
  std::vector<std::string> messages;
};

void runCases(const char* prefix, const std::vector<SourceCase>& cases) {
  int index = 0;
  for (const SourceCase& c : cases) {
    const std::string path =
        writeSource(std::string(prefix) + std::to_string(index++) + ".i", c.source);
    const Walked walked = walkFile(path);
    EXPECT_EQ(walked.uses, c.uses) << c.what;
    EXPECT_EQ(walked.messages, c.messages) << c.what;
  }
}

TEST(CSources, LookupsThroughScopes) {
  runCases("lookup_", {
      {"nested blocks shadow and the outer name comes back",
       "int x;\n"
       "void f(int y) {\n"
       "  y = x;\n"
       "  { int x; x = y; }\n"
       "  y = x;\n"
       "}\n",
       {"y@3 -> 2", "x@3 -> 1", "x@4 -> 4", "y@4 -> 2", "y@5 -> 2", "x@5 -> 1"},
       {}},
      {"a for loop's declaration is its own scope",
       "int i;\n"
       "void f(void) { for (int i = 0; i < 3; i++) i = i; i = 1; }\n",
       {"i@2 -> 2", "i@2 -> 2", "i@2 -> 2", "i@2 -> 2", "i@2 -> 1"},
       {}},
      {"a struct tag and a variable of the same name",
       "struct S { int a; };\n"
       "int S;\n"
       "void f(void) { struct S s; s.a = S; }\n",
       {"struct S@3 -> 1", "s@3 -> 3", "S@3 -> 2"},
       {}},
      {"typedef names and variables",
       "typedef int T;\n"
       "T v;\n"
       "void f(void) { T w; w = v; }\n",
       {"type T@2 -> 1", "type T@3 -> 1", "w@3 -> 3", "v@3 -> 2"},
       {}},
      {"a variable is no type name",
       "int T;\n"
       "T v;\n",
       {"type T@2 -> not a type 1"},
       {}},
      {"an enum's enumerators are ordinary names",
       "enum colour { RED, GREEN = 5, BLUE };\n"
       "enum colour c;\n"
       "void f(void) { c = BLUE; }\n",
       {"enum colour@2 -> 1", "c@3 -> 2", "BLUE@3 -> 1"},
       {}},
      {"tags and enumerators inside a struct go to the enclosing scope",
       "struct A { struct B { int x; } b; enum { RED } c; };\n"
       "struct B v;\n"
       "void f(void) { v.x = RED; }\n",
       {"struct B@2 -> 1", "v@3 -> 2", "RED@3 -> 1"},
       {}},
      {"a typedef in a block stays in the block",
       "void f(void) { typedef int local; }\n"
       "local g;\n",
       {"type local@2 -> none"},
       {}},
      {"an undeclared callee is declared implicitly",
       "void f(void) { int r; r = g(r); r = g(r); }\n",
       {"r@1 -> 1", "g@1 -> implicit", "r@1 -> 1", "r@1 -> 1", "g@1 -> 1", "r@1 -> 1"},
       {}},
  });
}

TEST(CSources, RedeclarationsThatAreAllowed) {
  runCases("allowed_", {
      {"compatible prototypes and the definition",
       "int f(int);\n"
       "int f(int a);\n"
       "int f(int b) { return b; }\n"
       "int g(void) { return f(1); }\n",
       {"b@3 -> 3", "f@4 -> 3"},
       {}},
      {"tentative definitions of a global",
       "int x;\n"
       "int x;\n"
       "int x = 1;\n"
       "extern int x;\n",
       {},
       {}},
      {"an extern declaration completed by a sized array",
       "extern int a[];\n"
       "int a[10];\n",
       {},
       {}},
      {"a C redeclaration with other parameter types only warns",
       "int h(int);\n"
       "int h(char);\n",
       {},
       {"warning: prior declaration of `h' at t.c:1:5 had type `int ()(int )', but this one "
        "uses `int ()(char )'"}},
      {"an implied declaration is kept over a later prototype",
       "void f(void) { k(1); }\n"
       "double k(double);\n",
       {"k@1 -> implicit"},
       {"warning: prior declaration of function `k' at t.c:1:16 had type `int ()()', but this "
        "one uses `double ()(double )'. This is most likely due to the prior declaration being "
        "implied by a call to a function before it was declared.  Keeping the implied, weaker "
        "declaration; THIS IS UNSOUND."}},
      {"a typedef repeated with the same type",
       "typedef int T;\n"
       "typedef int T;\n",
       {},
       {}},
  });
}

TEST(CSources, RedeclarationsThatAreErrors) {
  runCases("errors_", {
      {"two initialised definitions of a global",
       "int x = 1;\n"
       "int x = 2;\n",
       {},
       {"error: duplicate definition for `x' of type `int'; previous at t.c:1:5"}},
      {"two definitions in one block",
       "void f(void) { int x; int x; }\n",
       {},
       {"error: duplicate definition for `x' of type `int'; previous at t.c:1:20"}},
      {"a function redeclared with another number of parameters",
       "int f(int);\n"
       "int f(int, int);\n",
       {},
       {"error: prior declaration of `f' at t.c:1:5 had type `int ()(int )', but this one uses "
        "`int ()(int , int )'"}},
      {"an object redeclared with another type",
       "int v;\n"
       "extern double v;\n",
       {},
       {"error: prior declaration of `v' at t.c:1:5 had type `int', but this one uses `double'"}},
      {"a typedef name redeclared as a variable",
       "typedef int T;\n"
       "int T;\n",
       {},
       {"error: prior declaration of T, at t.c:1:13, was a type, but this one is not a type"}},
      {"a variable redeclared as a typedef name",
       "int T;\n"
       "typedef int T;\n",
       {},
       {"error: prior declaration of T, at t.c:1:5, was not a type, but this one is a type"}},
      {"an enum defined twice",
       "enum E { A };\n"
       "enum E { B };\n",
       {},
       {"error: multiply defined enum `E'"}},
  });
}

// Every C file the front end's tests parse: the preprocessed fixture and
// the small sources of the parse tests.
TEST(CSources, TheEnvironmentIsBuiltOverEveryParsedFile) {
  std::vector<std::string> paths = {std::string(DORVA_TEST_FIXTURES) + "/lexer/sample.i"};
  const char* const sources[] = {
      "",
      "int x;\nint f(void) { return x; }\n",
      "int add(a, b) int a; int b; { return a + b; }\n",
      "main() { return 0; }\n",
      "typedef int a;\nvoid g(int b) { a * b; }\n",
  };
  int index = 0;
  for (const char* source : sources) {
    paths.push_back(writeSource("parsed_" + std::to_string(index++) + ".i", source));
  }
  for (const std::string& path : paths) {
    EXPECT_NO_THROW(walkFile(path)) << path;
  }
}

}  // namespace
}  // namespace norba
