// Declarations, declarators and type specifiers: the types the declarator
// forms build, the variables declarations enter, the messages of the forms
// and specifiers, enumerators and their values, and the choice between the
// readings of an ambiguous declarator.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "checked_source.h"
#include "frontend/sema/declaration_checks.h"
#include "frontend/sema/variable.h"
#include "frontend/types/enum_type.h"
#include "sema_test_support.h"

namespace norba {
namespace {


// Checks short declarations and compares the declared type and the messages with those expected.
// Most go through runCases, which builds a new source for each row, lets a callback change the
// language options, checks the whole source and prints its last declarator. The remaining tests
// look at enumerators, scopes or ambiguity links in the tree, and some call tcheck on a single
// node, for which they first set up the scopes that a check of the whole source would provide.
struct DeclarationCase {
  const char* what;
  // Just the last declarator is compared with declared, so earlier declarations can provide the
  // names it needs. The messages, however, are those of the whole source.
  const char* source;
  // "<name>: <type>" of the last declarator of the last declaration.
  const char* declared;
  Messages messages;
};

// Returns null when the source has no declarator at all. A function definition counts with its
// name and parameters, so "static g(void) { }" yields g.
const Declarator* lastDeclarator(const CheckedSource& source) {
  const Declarator* last = nullptr;
  for (OwnerTailListIter<TopForm> it(source.unit->topForms); !it.isDone(); it.adv()) {
    const TopForm* form = it.data();
    const Declarator* d = nullptr;
    if (form->isTF_decl()) d = form->asTF_declC()->decl->decllist;
    if (form->isTF_func()) d = form->asTF_funcC()->f->nameAndParams;
    // A form such as "struct S;" has no declarators; d is then null and the result of an earlier
    // form stays.
    for (; d; d = d->next) last = d;
  }
  return last;
}

std::string declaredText(const Declarator* d) {
  if (!d || !d->var) return "<none>";
  return std::string(d->var->name ? d->var->name : "<anon>") + ": " +
         d->var->type->toString().c_str();
}

void runCases(const std::vector<DeclarationCase>& cases,
              const std::function<void(LanguageOptions&)>& adjust = nullptr,
              CheckedSource::Language language = CheckedSource::C) {
  for (const DeclarationCase& c : cases) {
    CheckedSource source(c.source, language);
    // Has to come before checkAll, which applies the options. Changed afterwards, they would have
    // no effect on the messages compared here.
    if (adjust) adjust(source.lang);
    source.checkAll();
    // Read after the check, because an ambiguous declarator is settled during it.
    EXPECT_EQ(declaredText(lastDeclarator(source)), c.declared) << c.what;
    EXPECT_EQ(source.messages(), c.messages) << c.what;
  }
}

// Covers how declarators are put together and what type is left after an error.
TEST(DeclarationChecks, DeclaratorFormsBuildTheType) {
  // Sizes are worked out: 2 + 3 gives 5, three initialisers give 3, and "abc" gives 4 with its
  // terminating zero. After an error something usable remains: a misplaced void parameter is
  // dropped, the size -3 leaves int [], 1.5 leaves size 1, and the array of void becomes plain
  // void.
  runCases({
      {"an array of pointers", "int *p[3];\n", "p: int *[3]", {}},
      {"a pointer to function", "int (*fp)(int, char);\n", "fp: int (*)(int , char )", {}},
      {"a function of no parameters", "int f(void);\n", "f: int ()()", {}},
      {"a function without parameter information", "int g();\n", "g: int ()()", {}},
      {"a variadic function", "int h(int, ...);\n", "h: int ()(int , ...)", {}},
      {"a parameter array decays", "int k(int a[4], int m(void));\n",
       "k: int ()(int *a, int (*m)())", {}},
      {"a const pointer to const", "const int * const cp;\n", "cp: int const * const ", {}},
      {"a computed size", "int d[2 + 3];\n", "d: int [5]", {}},
      {"a size taken from the initializer list", "int a[] = {1, 2, 3};\n", "a: int [3]", {}},
      {"a size taken from the string", "char s[] = \"abc\";\n", "s: char [4]", {}},
      {"void after another parameter", "int f(int, void);\n", "f: int ()(int )",
       {"error: cannot have parameter of type `void', unless it is the only parameter, has no "
        "parameter name, and has no default value"}},
      {"a named void parameter", "int f(void x);\n", "f: int ()()",
       {"error: cannot have parameter of type `void', unless it is the only parameter, has no "
        "parameter name, and has no default value"}},
      {"an array of negative size", "int b[-3];\n", "b: int []",
       {"error: array size must be nonnegative (it is -3)"}},
      {"a size of floating type", "int c[1.5];\n", "c: int [1]",
       {"error: array size must have integral type"}},
      {"an array of void", "void v[2];\n", "v: void",
       {"error: cannot create an array of void"}},
      {"an omitted return type means int", "static g(void) { }\n", "g: int ()()", {}},
  });
}

TEST(DeclarationChecks, LanguageOptionsOfTheForms) {
  // Under this option 0 is refused and the message asks for a positive size, where the negative
  // size in the table above was told to be nonnegative. The type still keeps its 0.
  runCases({{"a size of 0 under strict sizes", "int a[0];\n", "a: int [0]",
             {"error: array size must be positive (it is 0)"}}},
           [](LanguageOptions& lang) { lang.strictArraySizes = true; });
  // The same source passes as int ()() in the table above, so the option alone makes the
  // difference.
  runCases({{"an omitted return type without implicit int", "static g(void) { }\n",
             "g: /*cdtor*/ ()()", {"error: support for omitted return type is currently off"}}},
           [](LanguageOptions& lang) { lang.allowImplicitInt = false; });

  // A size that is no constant in a block: an error and no size (so the
  // object is incomplete), or a run-time size.
  const char* vla = "void f(int n) { int v[n]; }\n";
  for (bool variableLength : {false, true}) {
    // Made anew for each setting, since checking changes both the tree and the environment.
    CheckedSource source(vla);
    source.lang.variableLengthArrays = variableLength;
    std::vector<Statement*> body = source.bodyOfLastFunction();
    ASSERT_EQ(body.size(), 1u);
    // The body's statement is checked by itself, so nobody has entered the function's parameters.
    // Without this scope and an n in it, the size would fail as an undeclared name and not as a
    // non-constant one.
    source.env->openScope(SK_PARAMETER, "parameters");
    source.env->enterVariable(source.env->newVariable(LOC_UNKNOWN, intern("n"),
                                                      source.env->getSimpleType(ST_INT),
                                                      DF_PARAMETER));
    // The node returned by tcheck is the one to look at, so the result is used here and not
    // body.front().
    Statement* kept = body.front()->tcheck(*source.env);
    const Variable* v = kept->asS_declC()->decl->decllist->var;
    if (variableLength) {
      EXPECT_EQ(v->type->asArrayTypeC()->size, ArrayType::DYN_SIZE);
      EXPECT_EQ(source.messages(), Messages());
    } else {
      // One mistake gives two messages: n is no constant, which leaves int [] without a size, and
      // an object of that incomplete type can't be created. The variable ends up with the error
      // type.
      EXPECT_TRUE(v->type->isError());
      EXPECT_EQ(source.messages(),
                Messages({"error: can't const-eval non-const variable `n'",
                          "error: attempt to create an object of incomplete type `int []'"}));
    }
  }

  // Runs as C++, since C has no references.
  runCases({{"a pointer to a reference keeps the reference", "int x;\nint &*p = x;\n",
             "p: int &", {"error: cannot create a pointer to a reference"}}},
           nullptr, CheckedSource::CPLUSPLUS);
}

TEST(DeclarationChecks, TypeSpecifiers) {
  // When the specifier fails, the variable is still declared, with the type "<error>", and one
  // message is given. A pointer to a structure not yet defined is fine, but an object s of it
  // needs the complete type. The name F denotes an enum, yet as a typedef it may not follow the
  // word enum.
  runCases({
      {"a typedef name", "typedef unsigned long U;\nU u;\n", "u: unsigned long int", {}},
      {"an undeclared type name", "V v;\n", "v: <error>",
       {"error: there is no type called `V'"}},
      {"a variable is no type", "int W;\nW w;\n", "w: <error>",
       {"error: variable name `W' used as if it were a type"}},
      {"const on a function typedef", "typedef int F(void);\nconst F g;\n", "g: <error>",
       {"error: cannot apply const/volatile to type `int ()()'"}},
      {"a structure named before it is defined", "struct S *p;\nstruct S *q;\n",
       "q: struct S *", {}},
      {"a struct tag used as a union", "struct S *p;\nunion S *u;\n", "u: <error>",
       {"error: there is already a struct S, but here you're defining a union S"}},
      {"an object of an incomplete structure in a block", "struct S;\nvoid f(void) { }\n"
       "struct S s = 0;\n", "s: <error>",
       {"error: attempt to create an object of incomplete class `S'"}},
      {"an enum defined and named", "enum E { A = 5, B };\nenum E e;\n", "e: enum E", {}},
      {"an enum name that is no enum", "int X;\nenum X x;\n", "x: <error>",
       {"error: there is no enum called `X'"}},
      {"a typedef of an enum after 'enum'", "enum E { A };\ntypedef enum E F;\nenum F f;\n",
       "f: <error>", {"error: `F' is a typedef-name, so cannot be used after 'enum'"}},
  });
}

TEST(DeclarationChecks, TagsAndEnumeratorsInAStructureGoToTheEnclosingScope) {
  // The member declaration of a structure "enum E { RED } c;", checked with
  // the structure's scope innermost: under the C rule the enum's tag and its
  // enumerator go to the file's scope, the member stays in the structure.
  CheckedSource source("enum E { RED } c;\n");
  Env& env = *source.env;
  // Taken before the structure's scope is pushed, while the file's scope is still the innermost
  // one.
  Scope* global = env.innermostScope();
  CompoundType* a = nullptr;
  env.makeClassType(a, global, intern("A"), LOC_UNKNOWN, CompoundType::K_STRUCT, false);
  env.pushExistingScope(a);
  // The text was parsed as a top-level declaration; DC_MR_DECL has it checked as a member, with
  // the structure's scope innermost.
  source.unit->topForms.first()->asTF_decl()->decl->tcheck(env, DC_MR_DECL);
  env.popExistingScope(a);
  EXPECT_EQ(source.messages(), Messages());

  EXPECT_NE(global->lookupLocal(intern("RED"), LF_NONE), nullptr);
  // In C a tag lives apart from ordinary names, so E has to be asked for as a tag, unlike the
  // enumerator RED.
  EXPECT_NE(global->lookupLocal(intern("E"), LF_QUERY_TAGS), nullptr);
  EXPECT_EQ(global->lookupLocal(intern("c"), LF_NONE), nullptr);
  const Variable* c = a->lookupLocal(intern("c"), LF_NONE);
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->hasFlag(DF_MEMBER));
  // The member c is the single data member; RED must not have been counted as one.
  EXPECT_EQ(a->dataMembers.count(), 1);
}

TEST(DeclarationChecks, Enumerators) {
  CheckedSource source("enum E { A = 5, B, C = A + 10, D };\nenum G { X, X };\n");
  source.checkAll();
  EXPECT_EQ(source.messages(),
            Messages({"error: enumerator X conflicts with an existing variable or typedef by the "
                      "same name"}));
  const TS_enumSpec* e = source.unit->topForms.first()->asTF_declC()->decl->spec->asTS_enumSpecC();
  std::vector<int> values;
  for (const Enumerator* en = e->elts; en; en = en->next) values.push_back(en->enumValue);
  // B follows A with 6, C is computed as 5 + 10, and D goes on from there with 16, not from B.
  EXPECT_EQ(values, std::vector<int>({5, 6, 15, 16}));
  EXPECT_EQ(e->enumType->getValue(intern("B"))->value, 6);

  const TS_enumSpec* g = source.unit->topForms.last()->asTF_declC()->decl->spec->asTS_enumSpecC();
  const EnumType::Value* x = g->enumType->getValue(intern("X"));
  ASSERT_NE(x, nullptr);
  // The second X would have had the value 1. A 0 here means that the first one was not
  // overwritten, and the next line confirms it by the variable.
  EXPECT_EQ(x->value, 0);
  EXPECT_EQ(x->decl, g->elts->var);
}

TEST(DeclarationChecks, AmbiguousDeclaratorsPreferTheReadingWithoutInitializer) {
  // "int f(int(x));": a function taking an int, or an int initialized by
  // the cast int(x). Both check cleanly; the function declarator is kept.
  CheckedSource source("int x;\nint f(int(x));\n", CheckedSource::CPLUSPLUS);
  source.checkAll();
  EXPECT_EQ(source.messages(), Messages());
  const Declarator* f = lastDeclarator(source);
  // The link to the rejected reading must be cut, so that later passes see a single declarator.
  EXPECT_EQ(f->ambiguity, nullptr);
  EXPECT_EQ(f->init, nullptr);
  EXPECT_EQ(declaredText(f), "f: int ()(int x)");

  // Two readings without initializer that both succeed: the first stays,
  // and the ambiguity is reported.
  KeepingTypeFactory types;
  // The environment is given the type factory, so types is declared first and destroyed last.
  TestEnv env{types};
  auto named = [](const char* name) {
    return new Declarator(new D_name(LOC_UNKNOWN, new PQ_name(LOC_UNKNOWN, intern(name))),
                          nullptr);
  };
  Declarator* first = named("one");
  Declarator* second = named("two");
  // Links second to first as another reading of the same declarator. It is done by hand because
  // neither reading may have an initialiser, which would otherwise decide the choice.
  first->addAmbiguity(second);
  Declaration decl(DF_NONE, new TS_simple(LOC_UNKNOWN, ST_INT), first);
  decl.tcheck(env, DC_TF_DECL);
  EXPECT_EQ(decl.decllist, first);
  EXPECT_EQ(first->ambiguity, nullptr);
  EXPECT_EQ(env.newestMessage(), "more than one ambiguous alternative succeeds");
  // The link between the two is gone by now, so each is deleted through its own pointer.
  delete first;
  delete second;
}

}  // namespace
}  // namespace norba
