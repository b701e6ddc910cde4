// Qualified names: a qualifier records the variable of the scope it denotes
// (a namespace, the global scope, a class), the final name is then found in
// that scope, and a qualifier that names nothing is reported.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "checked_source.h"
#include "frontend/sema/qualified_names.h"
#include "frontend/sema/variable.h"
#include "sema_test_support.h"

namespace norba {
namespace {


// An environment under the C++ defaults, where a class name is a type name.
class CplusplusEnv {
 public:
  CplusplusEnv() {
    lang.setDefaultCplusplus();
    env.reset(new Env(globalStringTable(), lang, types, nullptr));
  }
  KeepingTypeFactory types;
  LanguageOptions lang;
  std::unique_ptr<Env> env;
};

PQName* qualified(const char* qualifier, const char* name) {
  return new PQ_qualifier(LOC_UNKNOWN, qualifier ? intern(qualifier) : nullptr, nullptr,
                          new PQ_name(LOC_UNKNOWN, intern(name)));
}

TEST(QualifiedNames, QualifiersRecordTheScopeTheyDenote) {
  CplusplusEnv cpp;
  Env& env = *cpp.env;
  Scope* n = env.makeNamespace(LOC_UNKNOWN, intern("N"));
  CompoundType* incomplete = nullptr;
  env.makeClassType(incomplete, env.innermostScope(), intern("C"), LOC_UNKNOWN,
                    CompoundType::K_STRUCT, true);

  struct Case {
    const char* qualifier;
    const Variable* denoted;
    Messages messages;
  };
  const Case cases[] = {
      {"N", n->namespaceVar, {}},
      {nullptr, env.globalScopeVariable, {}},
      {"C", incomplete->typedefVar, {"attempt to use as qualifier incomplete class `C'"}},
      {"M", nullptr, {"cannot find scope name `M'"}},
  };
  for (const Case& c : cases) {
    env.deleteAll();
    std::unique_ptr<PQName> name(qualified(c.qualifier, "x"));
    PQName* slot = name.get();
    tcheckPQName(env, slot, nullptr, LF_NONE);
    EXPECT_EQ(slot, name.get());
    EXPECT_EQ(name->asPQ_qualifierC()->denotedScopeVar, c.denoted) << c.qualifier;
    Messages messages;
    if (env.newest()) messages.push_back(env.newest()->msg.c_str());
    EXPECT_EQ(messages, c.messages) << c.qualifier;
  }

  // Names in expressions and type specifiers record nothing: their lookup
  // follows the qualifiers itself.
  std::unique_ptr<PQName> name(qualified("N", "x"));
  PQName* slot = name.get();
  tcheckPQName(env, slot, nullptr, LF_NO_DENOTED_SCOPE);
  EXPECT_EQ(name->asPQ_qualifierC()->denotedScopeVar, nullptr);
}

TEST(QualifiedNames, AQualifiedDeclaratorDefinesTheNamespacesMember) {
  CheckedSource source(
      "int N::x = 2;\n"
      "void f(void) { N::x; }\n",
      CheckedSource::CPLUSPLUS);
  Env& env = *source.env;
  Scope* n = env.makeNamespace(LOC_UNKNOWN, intern("N"));
  Variable* inN = env.newVariable(LOC_UNKNOWN, intern("x"), env.getSimpleType(ST_INT), DF_NONE);
  env.enterVariableInScope(n, inN);
  source.checkAll();
  EXPECT_EQ(source.messages(), Messages());

  const Declarator* definition = source.unit->topForms.first()->asTF_declC()->decl->decllist;
  EXPECT_EQ(definition->getDeclaredName()->asPQ_qualifierC()->denotedScopeVar, n->namespaceVar);
  EXPECT_EQ(definition->var, inN);
  EXPECT_TRUE(inN->hasFlag(DF_DEFINITION));

  const Statement* use = source.unit->topForms.last()->asTF_funcC()->f->body->stmts.first();
  EXPECT_EQ(use->asS_exprC()->expr->expr->asE_variableC()->var, inN);

  CheckedSource undeclared("int N::y;\n", CheckedSource::CPLUSPLUS);
  undeclared.env->makeNamespace(LOC_UNKNOWN, intern("N"));
  undeclared.checkAll();
  EXPECT_EQ(undeclared.messages(), Messages({"error: undeclared identifier `y'"}));
}

}  // namespace
}  // namespace norba
