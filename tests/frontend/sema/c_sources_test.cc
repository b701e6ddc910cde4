// The type checker over parsed C: small sources checked declaration by
// declaration, with the names each use resolves to and the messages the
// redeclaration rules give; and every C file the front end's tests parse,
// checked without an internal failure.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "checked_source.h"
#include "frontend/base/exceptions.h"
#include "frontend/sema/variable.h"

namespace norba {
namespace {

std::string lineOf(SourceLocation loc) { return std::to_string(sourceLocManager->getLine(loc)); }

// Where a found entity was declared: its line, "implicit" for a function
// declared by its call, or "none".
std::string declarationText(const Variable* v) {
  if (!v) return "none";
  const Type* t = v->type;
  // Told by two marks together: a forward declaration whose function type has no parameter
  // information. A prototype such as `int f(int);` lacks the second and reports its line.
  if (v->hasFlag(DF_FORWARD) && t && t->isFunctionType() &&
      t->asFunctionTypeC()->hasFlag(FF_NO_PARAM_INFO)) {
    return "implicit";
  }
  return lineOf(v->loc);
}

// One line per resolved name of the checked tree, in source order:
// "<name>@<line> -> <declaration>", with "type " before a type name and
// "struct " or "enum " before a tag.
class NameUses : public ASTVisitor {
 public:
  // Grows in the order the tree is visited, and runCases compares it whole, so a missing, extra or
  // reordered entry fails the case.
  std::vector<std::string> uses;

  // Returns true so that operands below this node are visited as well; the variable read here was
  // attached to the node by the check.
  bool visitExpression(Expression* e) override {
    if (e->isE_variable()) {
      const E_variable* v = e->asE_variableC();
      record("", v->name, v->var);
    }
    return true;
  }

  bool visitTypeSpecifier(TypeSpecifier* spec) override {
    if (spec->isTS_name()) record("type ", spec->asTS_nameC()->name, spec->asTS_nameC()->var);
    if (spec->isTS_elaborated()) {
      const TS_elaborated* e = spec->asTS_elaboratedC();
      // `namedType` is null when the check attached no type to the tag; the use then reads "none".
      const Variable* tag = e->namedType ? e->namedType->typedefVar : nullptr;
      record(e->keyword == TI_ENUM ? "enum " : "struct ", e->name, tag);
    }
    return true;
  }

 private:
  void record(const char* prefix, const PQName* name, const Variable* found) {
    uses.push_back(std::string(prefix) + name->getName() + "@" + lineOf(name->loc) + " -> " +
                   declarationText(found));
  }
};

// Both lists are exact: an empty `uses` means that no name may be logged, and an empty `messages`
// that the check must print no error or warning.
struct SourceCase {
  const char* what;
  const char* source;
  std::vector<std::string> uses;
  std::vector<std::string> messages;
};

// Each case gets its own CheckedSource, so declarations cannot leak from one case into the next.
// The uses are collected after the whole check, because they are read from the finished tree.
void runCases(const std::vector<SourceCase>& cases) {
  for (const SourceCase& c : cases) {
    CheckedSource source(c.source);
    source.checkAll();
    NameUses uses;
    // With no tree the uses stay empty; the constructor has already reported the failed parse.
    if (source.unit) source.unit->walk(uses);
    EXPECT_EQ(uses.uses, c.uses) << c.what;
    EXPECT_EQ(source.messages(), c.messages) << c.what;
  }
}

// Expected lines count the `\n` in the source strings. In the first case `x@4 -> 4` is the inner
// `x`, and `x@5 -> 1` shows that closing the block uncovers the outer one.
TEST(CSources, LookupsThroughScopes) {
  runCases({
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
       "void f(void) { for (int i = 0; i < 3; i = i + 1) i = i; i = 1; }\n",
       {"i@2 -> 2", "i@2 -> 2", "i@2 -> 2", "i@2 -> 2", "i@2 -> 2", "i@2 -> 1"},
       {}},
      {"a struct tag and a variable of the same name",
       "struct S;\n"
       "int S;\n"
       "void f(void) { struct S *s; s = 0; S = 1; }\n",
       {"struct S@1 -> 1", "struct S@3 -> 1", "s@3 -> 3", "S@3 -> 2"},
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
       {"type T@2 -> none"},
       {"error: variable name `T' used as if it were a type"}},
      {"an enum's enumerators are ordinary names",
       "enum colour { RED, GREEN = 5, BLUE };\n"
       "enum colour c;\n"
       "void f(void) { c = BLUE; }\n",
       {"enum colour@2 -> 1", "c@3 -> 2", "BLUE@3 -> 1"},
       {}},
      {"a typedef in a block stays in the block",
       "void f(void) { typedef int local; }\n"
       "local g;\n",
       {"type local@2 -> none"},
       {"error: there is no type called `local'"}},
      {"an undeclared callee is declared implicitly",
       "void f(void) { int r; r = g(r); r = g(r); }\n",
       {"r@1 -> 1", "g@1 -> implicit", "r@1 -> 1", "r@1 -> 1", "g@1 -> implicit", "r@1 -> 1"},
       {}},
  });
}

// "Allowed" includes redeclarations that draw a warning: `h(int)` followed by `h(char)` keeps the
// number of parameters and only warns.
TEST(CSources, RedeclarationsThatAreAllowed) {
  runCases({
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

// Each source here must yield exactly one error. The position in a message is that of the earlier
// name: in `typedef int T;` the `T` stands in column 13, hence `t.c:1:13`.
TEST(CSources, RedeclarationsThatAreErrors) {
  // The pair `int x = 1; int x = 2;` fails where `int x; int x = 1;` passes, because only one
  // definition of a global may have an initializer. Inside a block even two plain `int x;` clash.
  runCases({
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

// Every C file the front end's tests parse: the preprocessed fixture and the
// small sources of the parse tests. A construct whose check is not built
// yet may stop the check (XUnimp); nothing else may.
TEST(CSources, EveryParsedFileChecksWithoutAnInternalFailure) {
  std::ifstream fixture(std::string(DORVA_TEST_FIXTURES) + "/lexer/sample.i");
  // After the fixture come an empty file, a plain function, a definition with old-style parameter
  // declarations, a function without a return type, and `a * b;`, which declares `b` because `a`
  // is a typedef.
  std::vector<std::string> sources = {
      std::string(std::istreambuf_iterator<char>(fixture), std::istreambuf_iterator<char>()),
      "",
      "int x;\nint f(void) { return x; }\n",
      "int add(a, b) int a; int b; { return a + b; }\n",
      "main() { return 0; }\n",
      "typedef int a;\nvoid g(int b) { a * b; }\n",
  };
  for (const std::string& text : sources) {
    // Destroyed at the end of each round, where the destructor may go on to the later passes for a
    // source that was checked whole and without errors.
    CheckedSource source(text);
    // The handler sits inside the loop, so a source that stops on XUnimp does not keep the
    // following ones from being checked. Any other exception leaves the test body and fails it;
    // messages are not compared.
    try {
      source.checkAll();
    } catch (const XUnimp&) {
    }
  }
}

}  // namespace
}  // namespace norba
