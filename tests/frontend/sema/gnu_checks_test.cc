// The checks of the GNU syntax forms: the types they give, the values they
// evaluate to and the messages they report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checked_source.h"
#include "frontend/sema/variable.h"

namespace norba {
namespace {


// The type of the last top-level declaration's first declarator after
// checking the whole source.
std::string lastDeclaredType(CheckedSource& source) {
  source.checkAll();
  TopForm* last = source.unit->topForms.last();
  if (!last->isTF_decl()) return "<not a declaration>";
  Variable* var = last->asTF_decl()->decl->decllist->var;
  return var && var->type ? var->type->toString().c_str() : "<none>";
}

TEST(GnuChecks, TypesOfTheGnuForms) {
  const struct {
    const char* source;
    const char* type;
  } cases[] = {
      {"int x; __typeof__(x) y;", "int"},
      {"__typeof__(int *) p;", "int *"},
      {"int x; __typeof__(__builtin_constant_p(x + 1)) c;", "unsigned int"},
      {"struct S { int a, b, c; }; char a[__alignof__(struct S)];", "char [12]"},
      {"char a[0 ?: 3];", "char [3]"},
      {"char a[2 ?: 5];", "char [2]"},
      {"long x; __typeof__(({ int a = 1; x; })) y;", "long int"},
      {"__typeof__(({ int a = 1; })) *p;", "void *"},
      {"void *ap; __typeof__(__builtin_va_arg(ap, double)) d;", "double"},
      {"__typeof__((int[]){1, 2, 3}) a;", "int [3]"},
      {"struct P { short a; }; __typeof__((struct P){1}.a) b;", "short int"},
  };
  for (const auto& c : cases) {
    CheckedSource source(c.source);
    EXPECT_EQ(lastDeclaredType(source), c.type) << c.source;
    EXPECT_EQ(source.messages(), Messages()) << c.source;
  }
}

// With the GNU builtins the floating types that the C library's headers
// name under _GNU_SOURCE are those of their formats; a header's own typedef
// of one agrees with it.
TEST(GnuChecks, FloatingTypesOfTheLibraryHeadersAreBuiltIn) {
  const struct {
    const char* source;
    const char* type;
    Messages messages;
  } cases[] = {
      {"_Float32 v;", "float", {}},
      {"_Float64 v;", "double", {}},
      {"_Float32x v;", "double", {}},
      {"_Float64x v;", "long double", {}},
      {"_Float128 v;", "long double", {}},
      {"typedef float _Float32; _Float32 v;", "float", {}},
      {"extern _Float64 strtof64(const char *, char **); _Float64 v;", "double", {}},
  };
  for (const auto& c : cases) {
    CheckedSource source(c.source);
    source.lang.predeclareBuiltins = true;
    source.env.reset(new Env(globalStringTable(), source.lang, source.types, source.unit.get()));
    EXPECT_EQ(lastDeclaredType(source), c.type) << c.source;
    EXPECT_EQ(source.messages(), c.messages) << c.source;
  }
  // Without the builtins they are unknown names.
  CheckedSource plain("_Float32 v;");
  plain.checkAll();
  EXPECT_EQ(plain.messages(), Messages{"error: there is no type called `_Float32'"});
}

// Under the GNU C rules the members of a nameless structure inside another
// belong to the enclosing one; a compound literal's nameless structure or
// union keeps its own.
TEST(GnuChecks, CompoundLiteralsOfNamelessClassesKeepTheirMembers) {
  const struct {
    const char* source;
    const char* type;
    Messages messages;
  } cases[] = {
      {"__typeof__((struct { int a; }){1}.a) v;", "int", {}},
      {"__typeof__((struct { short a; long b; }){1, 2}.b) v;", "long int", {}},
      {"__typeof__((union { int i; float f; }){1}.f) v;", "float", {}},
      {"struct O { struct { int a; }; int c; } o; __typeof__(o.a) v;", "int", {}},
      {"int x = (struct { int a; }){1}.a; __typeof__(a) v;", "<error>",
       {"error: there is no variable called `a'"}},
  };
  for (const auto& c : cases) {
    CheckedSource source(c.source);
    source.lang.setGnuKandRC();
    source.env.reset(new Env(globalStringTable(), source.lang, source.types, source.unit.get()));
    EXPECT_EQ(lastDeclaredType(source), c.type) << c.source;
    EXPECT_EQ(source.messages(), c.messages) << c.source;
  }
}

TEST(GnuChecks, StatementFormsCheckTheirParts) {
  CheckedSource source(
      "void f(int n) {\n"
      "  void *target = &&out;\n"
      "  int inner(int a) { return a + n; }\n"
      "  switch (n) { case 1 ... 3: n = inner(n); break; }\n"
      "  goto *target;\n"
      "out:\n"
      "  goto *n;\n"
      "}\n");
  source.checkAll();
  EXPECT_EQ(source.messages(),
            Messages{"error: type of expression in computed goto must be a pointer, not `int'"});
  Function* f = source.unit->topForms.last()->asTF_func()->f;
  const S_switch* choice = nullptr;
  for (OwnerTailListIter<Statement> it(f->body->stmts); !it.isDone(); it.adv()) {
    if (it.data()->isS_switch()) choice = it.data()->asS_switchC();
  }
  ASSERT_NE(choice, nullptr);
  const Statement* range = choice->branches->asS_compoundC()->stmts.first();
  ASSERT_TRUE(range->isS_rangeCase());
  EXPECT_EQ(range->asS_rangeCaseC()->lowValue, 1);
  EXPECT_EQ(range->asS_rangeCaseC()->highValue, 3);
}

TEST(GnuChecks, ErrorsInsideGnuFormsAreReported) {
  const struct {
    const char* source;
    Messages messages;
  } cases[] = {
      {"__typeof__(undeclared) y;", {"error: there is no variable called `undeclared'"}},
      {"struct T; unsigned a = __alignof__(struct T);",
       {"error: attempt to create an object of incomplete class `T'"}},
      {"int f(int n) { switch (n) { case 1 ... n: return 1; } return 0; }",
       {"error: can't const-eval non-const variable `n'"}},
  };
  for (const auto& c : cases) {
    CheckedSource source(c.source);
    source.checkAll();
    EXPECT_EQ(source.messages(), c.messages) << c.source;
  }
}

// A statement expression is checked as an instantiation: its diagnostics
// carry the place of the check and never reject the reading it stands in.
// "(a)(...)" reads as a cast of a statement expression and as a call with
// one; the two readings share the statement expression's body, which each
// checks.
TEST(GnuChecks, StatementExpressionsDoNotDecideAnAmbiguity) {
  CheckedSource source(
      "int a(int);\nint fn(void);\n"
      "void g(void) { (a)(({ int b = 1; b; })); (a)(({ fn < 1; 1; })); }\n");
  source.checkAll();
  EXPECT_EQ(source.messages(),
            Messages({"error: cannot apply '<' to a function (inst from t.c:3:44)",
                      "error: cannot apply '<' to a function (inst from t.c:3:47)"}));
  // Both statements are calls.
  const Function* g = source.unit->topForms.last()->asTF_funcC()->f;
  for (OwnerTailListIter<Statement> it(g->body->stmts); !it.isDone(); it.adv()) {
    ASSERT_TRUE(it.data()->isS_expr());
    EXPECT_TRUE(it.data()->asS_exprC()->expr->expr->isE_funCall());
  }
}

}  // namespace
}  // namespace norba
