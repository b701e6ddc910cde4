// The elaboration pass over small checked C++ programs: the statements it
// hangs on declarators, and what its switches change.
#include "frontend/sema/elaboration.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "checked_source.h"
#include "frontend/sema/variable.h"

namespace norba {
namespace {

const char* const kClassA =
    "struct A {\n"
    "  int v;\n"
    "  A() : v(0) {}\n"
    "  A(int x) : v(x) {}\n"
    "  A(const A& o) : v(o.v) {}\n"
    "  ~A() {}\n"
    "};\n";

std::string objectName(const Expression* e) {
  return e && e->isE_variable() ? e->asE_variableC()->var->name : "?";
}

// "<constructor> on <object> (<n> args)", "<destructor> on <object>" or
// "none".
std::string describe(const Statement* s) {
  if (!s) return "none";
  if (!s->isS_expr()) return s->kindText();
  const Expression* e = s->asS_exprC()->expr->expr;
  if (e->isE_constructor()) {
    const E_constructor* c = e->asE_constructorC();
    int args = 0;
    for (const ArgExpression* a = c->args; a; a = a->next) args++;
    return std::string(c->ctorVar ? c->ctorVar->toString().c_str() : "<no constructor>") +
           " on " + objectName(c->retObj) + " (" + std::to_string(args) + " args)";
  }
  if (e->isE_funCall() && e->asE_funCallC()->func->isE_fieldAcc()) {
    const E_fieldAcc* access = e->asE_funCallC()->func->asE_fieldAccC();
    return std::string(access->field->name) + " on " + objectName(access->obj);
  }
  return e->kindText();
}

// Each named declarator of the unit with its two statements.
struct Elaborated {
  explicit Elaborated(const std::string& text, std::uint32_t activities = ElabVisitor::EA_ALL,
                      bool clone = false)
      : source(std::string(kClassA) + text, CheckedSource::CPLUSPLUS) {
    source.checkAll();
    EXPECT_EQ(source.messages(), std::vector<std::string>()) << text;
    ElabVisitor elab(globalStringTable(), source.types, source.unit.get());
    elab.activities = activities;
    elab.cloneDefunctChildren = clone;
    elab.elaborate();
    struct Collector : ASTVisitor {
      std::map<std::string, Declarator*>* found;
      bool visitDeclarator(Declarator* d) override {
        if (d->var && d->var->name && d->context != DC_MR_DECL) (*found)[d->var->name] = d;
        return true;
      }
    } collector;
    collector.found = &declarators;
    source.unit->walk(collector);
  }

  std::string ctor(const std::string& name) { return describe(at(name)->ctorStatement); }
  std::string dtor(const std::string& name) { return describe(at(name)->dtorStatement); }
  Declarator* at(const std::string& name) {
    EXPECT_TRUE(declarators.count(name)) << name;
    return declarators[name];
  }

  CheckedSource source;
  std::map<std::string, Declarator*> declarators;
};

TEST(Elaboration, DeclaredObjectsGetConstructorAndDestructorStatements) {
  Elaborated unit(
      "A g(2);\n"
      "extern A e;\n"
      "int f() {\n"
      "  A a(1);\n"
      "  A b = a;\n"
      "  A c;\n"
      "  int i = 3;\n"
      "  return i + a.v + b.v + c.v;\n"
      "}\n");
  struct Case {
    const char* name;
    const char* ctor;
    const char* dtor;
  };
  const Case cases[] = {
      {"g", "constructor-special(int x) on g (1 args)", "~A on g"},
      {"e", "none", "none"},
      {"a", "constructor-special(int x) on a (1 args)", "~A on a"},
      {"b", "constructor-special(struct A const &o) on b (1 args)", "~A on b"},
      {"c", "constructor-special() on c (0 args)", "~A on c"},
      {"i", "none", "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unit.ctor(c.name), c.ctor) << c.name;
    EXPECT_EQ(unit.dtor(c.name), c.dtor) << c.name;
  }
}

TEST(Elaboration, ArgumentsMoveIntoTheConstructionUnlessCloned) {
  for (bool clone : {false, true}) {
    Elaborated unit("void f() { A a(1); }\n", ElabVisitor::EA_ALL, clone);
    const IN_ctor* init = unit.at("a")->init->asIN_ctor();
    EXPECT_EQ(init->args != nullptr, clone);
    EXPECT_EQ(unit.ctor("a"), "constructor-special(int x) on a (1 args)");
  }
}

TEST(Elaboration, SwitchedOffDeclarationsAreLeftAlone) {
  Elaborated unit("void f() { A a(1); }\n",
                  ElabVisitor::EA_ALL & ~ElabVisitor::EA_DECLARATIONS);
  EXPECT_EQ(unit.ctor("a"), "none");
  EXPECT_EQ(unit.dtor("a"), "none");
}

}  // namespace
}  // namespace norba
