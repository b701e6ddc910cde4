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

// Put in front of the text of every Elaborated unit. It has a default, an int and a copy
// constructor with different parameter lists, so the printed constructor tells which one was
// chosen.
const char* const kClassA =
    "struct A {\n"
    "  int v;\n"
    "  A() : v(0) {}\n"
    "  A(int x) : v(x) {}\n"
    "  A(const A& o) : v(o.v) {}\n"
    "  ~A() {}\n"
    "};\n";

// "a" for a variable, "*this", "*this.m" for a member.
std::string objectName(const Expression* e) {
  // Member accesses recurse into their object, so field a of the receiver gives "*this.a".
  // Expressions outside the known shapes fall back to their kind, which is why the object of a
  // delete is shown as E_deref.
  if (!e) return "?";
  if (e->isE_variable()) return e->asE_variableC()->var->name;
  if (e->isE_deref() && e->asE_derefC()->ptr->isE_this()) return "*this";
  if (e->isE_fieldAcc()) {
    return objectName(e->asE_fieldAccC()->obj) + "." + e->asE_fieldAccC()->field->name;
  }
  return e->kindText();
}

// "<constructor> on <object> (<n> args)" or "<destructor> on <object>".
std::string describeExpression(const Expression* e) {
  if (e->isE_constructor()) {
    const E_constructor* c = e->asE_constructorC();
    // Arguments form a chain through next, so they are counted by walking it. A construction
    // without a constructor variable is how a scalar member is initialised, and it is spelled out
    // as "<no constructor>".
    int args = 0;
    for (const ArgExpression* a = c->args; a; a = a->next) args++;
    return std::string(c->ctorVar ? c->ctorVar->toString().c_str() : "<no constructor>") +
           " on " + objectName(c->retObj) + " (" + std::to_string(args) + " args)";
  }
  // Destructor calls have this shape, a call through a field access, and so do calls of a member
  // operator=, which the text then names in the same way.
  if (e->isE_funCall() && e->asE_funCallC()->func->isE_fieldAcc()) {
    const E_fieldAcc* access = e->asE_funCallC()->func->asE_fieldAccC();
    return std::string(access->field->name) + " on " + objectName(access->obj);
  }
  return e->kindText();
}

// describeExpression of an expression statement, or "none".
std::string describe(const Statement* s) {
  if (!s) return "none";
  if (!s->isS_expr()) return s->kindText();
  // The statement holds a full expression, which in turn holds the expression proper.
  return describeExpression(s->asS_exprC()->expr->expr);
}

// Each named declarator of the unit with its two statements.
struct Elaborated {
  // Parses and checks kClassA followed by the text, runs the pass with the given switches, then
  // gathers the declarators. The order is fixed: the pass works on a checked tree, and the
  // collector has to see what the pass left behind.
  explicit Elaborated(const std::string& text, std::uint32_t activities = ElabVisitor::EA_ALL,
                      bool clone = false)
      : source(std::string(kClassA) + text, CheckedSource::CPLUSPLUS) {
    // checkAll must leave the later passes out, as the pass is run below with the activities and
    // cloning chosen by the test.
    source.runLaterPasses = false;
    source.checkAll();
    EXPECT_EQ(source.messages(), std::vector<std::string>()) << text;
    ElabVisitor elab(globalStringTable(), source.types, source.unit.get());
    // Both switches have to be in place before elaborate is called.
    elab.activities = activities;
    elab.cloneDefunctChildren = clone;
    elab.elaborate();
    struct Collector : ASTVisitor {
      std::map<std::string, Declarator*>* found;
      bool visitDeclarator(Declarator* d) override {
        // Of several declarators with one name the last one walked stays in the map, so a test
        // should give the objects it asks about names of their own.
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
    // Counted before the subscript below, which would insert the missing name with a null pointer
    // and so hide that it was absent.
    EXPECT_TRUE(declarators.count(name)) << name;
    return declarators[name];
  }

  // Owns the tree that the declarators point into, so those pointers are good for as long as this
  // object lives.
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
  // The extern declaration creates no object and gets no statements, and neither does the scalar
  // i. Initialising b from a picks the copy constructor although it is written with an equals
  // sign.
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

// A conversion function is called as the checker chose it; only the objects
// around it gain statements.
TEST(Elaboration, ConversionsLeaveTheirCallAndConstructTheObject) {
  // C can be turned into an int but declares no constructor or destructor, so the statements on c
  // come from its implicit ones. The scalar n gets none, even though a conversion function
  // supplies its value.
  Elaborated unit(
      "struct C { operator int() const { return 1; } };\n"
      "int f() {\n"
      "  C c;\n"
      "  int n = c;\n"
      "  A a(c);\n"
      "  return n + a.v;\n"
      "}\n");
  EXPECT_EQ(unit.ctor("c"), "constructor-special() on c (0 args)");
  EXPECT_EQ(unit.dtor("c"), "~C on c");
  EXPECT_EQ(unit.ctor("n"), "none");
  EXPECT_EQ(unit.dtor("a"), "~A on a");
}

TEST(Elaboration, ArgumentsMoveIntoTheConstructionUnlessCloned) {
  for (bool clone : {false, true}) {
    Elaborated unit("void f() { A a(1); }\n", ElabVisitor::EA_ALL, clone);
    const IN_ctor* init = unit.at("a")->init->asIN_ctor();
    // Without cloning, the argument list is moved out of the initialiser, which is left with null;
    // with cloning the initialiser keeps its list. The constructor statement reads the same either
    // way.
    EXPECT_EQ(init->args != nullptr, clone);
    EXPECT_EQ(unit.ctor("a"), "constructor-special(int x) on a (1 args)");
  }
}

// The functions of the unit by their variable's text.
std::map<std::string, Function*> functionsOf(TranslationUnit* unit) {
  struct Collector : ASTVisitor {
    std::map<std::string, Function*> found;
    bool visitFunction(Function* f) override {
      // The key is the printed declaration, so functions with the same text collide and the one
      // walked last is kept.
      if (f->nameAndParams->var) found[f->nameAndParams->var->toString().c_str()] = f;
      return true;
    }
  } collector;
  unit->walk(collector);
  return collector.found;
}

std::vector<std::string> initsOf(const Function* f) {
  std::vector<std::string> inits;
  for (const MemberInit* mi = f->inits; mi; mi = mi->next) {
    // An initialiser names either a member or a base, and the member is tried first; "?" stands
    // for neither.
    const std::string target = mi->member ? mi->member->name : mi->base ? mi->base->name : "?";
    inits.push_back(target + ": " + describe(mi->ctorStatement));
  }
  return inits;
}

TEST(Elaboration, ConstructorsInitialiseBasesAndMembersDestructorsDestroyThem) {
  Elaborated unit(
      "struct B { B() {} ~B() {} };\n"
      "struct D : B {\n"
      "  int n;\n"
      "  A a;\n"
      "  int k;\n"
      "  D(int x) : k(1), n(x) {}\n"
      "  ~D() {}\n"
      "};\n");
  Function* ctor = nullptr;
  Function* dtor = nullptr;
  for (const auto& entry : functionsOf(unit.source.unit.get())) {
    // The constructor A(int x) of the shared class prints the same text. The map holds the one
    // stored last, and that is the constructor of D, which comes after A in the source.
    if (entry.first == "constructor-special(int x)") ctor = entry.second;
    // rfind with position 0 is a test for a prefix, so the match does not depend on how the rest
    // of the destructor's type is printed.
    if (entry.first.rfind("~D(", 0) == 0) dtor = entry.second;
  }
  ASSERT_TRUE(ctor && dtor);
  // Declaration order, the base first; the unwritten class member is
  // default-constructed; scalar members without a written initialiser get none.
  EXPECT_EQ(initsOf(ctor), (std::vector<std::string>{
                               "B: constructor-special() on *this (0 args)",
                               "n: <no constructor> on *this.n (1 args)",
                               "a: constructor-special() on *this.a (0 args)",
                               "k: <no constructor> on *this.k (1 args)",
                           }));
  // The destruction of bases and members hangs on the function as a compound statement of its own,
  // apart from the written body.
  ASSERT_TRUE(dtor->dtorStatement && dtor->dtorStatement->isS_compound());
  std::vector<std::string> calls;
  for (OwnerTailListIter<Statement> it(dtor->dtorStatement->asS_compound()->stmts); !it.isDone();
       it.adv()) {
    calls.push_back(describe(it.data()));
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"~B on *this", "~A on *this.a"}));
}

TEST(Elaboration, ClassValuesAreReturnedThroughRetVarAndReceivedInTemporaries) {
  Elaborated unit(
      "A make(int x) { return A(x); }\n"
      "int use() { return make(1).v + make(2).v; }\n");
  Function* make = nullptr;
  Function* use = nullptr;
  for (const auto& entry : functionsOf(unit.source.unit.get())) {
    // The printed text starts with the return type, so the name is searched for inside it; the
    // leading space and the bracket keep longer names from matching.
    if (entry.first.find(" make(") != std::string::npos) make = entry.second;
    if (entry.first.find(" use(") != std::string::npos) use = entry.second;
  }
  ASSERT_TRUE(make && use);
  ASSERT_NE(make->retVar, nullptr);
  EXPECT_STREQ(make->retVar->name, "<retVar>");
  // The variable is a reference to an A, so a return constructs straight into the object it refers
  // to. The function use returns an int and needs no such variable.
  EXPECT_EQ(make->retVar->type->toString(), "struct A &");
  EXPECT_EQ(use->retVar, nullptr);

  // The returned value moves into a copy construction of "<retVar>".
  S_return* ret = make->body->stmts.first()->asS_return();
  // Moved, not copied: the value now appears as the argument of the constructor statement, and
  // leaving it here as well would have it evaluated twice.
  EXPECT_EQ(ret->expr, nullptr);
  EXPECT_EQ(describe(ret->ctorStatement),
            "constructor-special(struct A const &o) on <retVar> (1 args)");

  // Each class-returning call gets a temporary of the full expression, which
  // it fills and which is destroyed.
  S_return* useRet = use->body->stmts.first()->asS_return();
  std::vector<std::string> temporaries;
  for (OwnerTailListIter<Declaration> it(useRet->expr->annot); !it.isDone(); it.adv()) {
    const Declarator* d = it.data()->decllist;
    EXPECT_TRUE(d->var->hasFlag(DF_TEMPORARY));
    temporaries.push_back(std::string(d->var->name) + ", " + describe(d->ctorStatement) + ", " +
                          describe(d->dtorStatement));
  }
  // The constructor statement is "none" because the call itself fills the temporary; what is left
  // to do is its destruction at the end of the full expression.
  EXPECT_EQ(temporaries, (std::vector<std::string>{"temp-name-0, none, ~A on temp-name-0",
                                                   "temp-name-1, none, ~A on temp-name-1"}));
  // The inner A(x) is a construction, which gets no temporary.
  const E_constructor* made = ret->ctorStatement->asS_exprC()->expr->expr->asE_constructorC();
  EXPECT_EQ(made->args->expr->asE_constructorC()->retObj, nullptr);
}

// The first expression of `kind` met by the walk of the unit.
template <class Node>
Node* firstOf(TranslationUnit* unit, Expression::Kind kind) {
  struct Finder : ASTVisitor {
    Expression::Kind kind;
    Expression* found = nullptr;
    bool visitExpression(Expression* e) override {
      // The first match is kept while the walk runs on to the end, as the visitor keeps returning
      // true.
      if (!found && e->kind() == kind) found = e;
      return true;
    }
  } finder;
  finder.kind = kind;
  unit->walk(finder);
  // The cast is not checked, so Node must be the class that belongs to kind. A null result passes
  // through it unchanged, and the callers assert on it.
  return static_cast<Node*>(finder.found);
}

TEST(Elaboration, NewDeleteThrowAndCatchGetNamedObjects) {
  Elaborated unit(
      "int f(int n) {\n"
      "  A* p = new A(n);\n"
      "  delete p;\n"
      "  try {\n"
      "    throw A(n);\n"
      "  } catch (A e) {\n"
      "    return e.v;\n"
      "  } catch (A& r) {\n"
      "    return r.v;\n"
      "  }\n"
      "}\n");
  TranslationUnit* tree = unit.source.unit.get();
  E_new* made = firstOf<E_new>(tree, Expression::E_NEW);
  ASSERT_TRUE(made && made->heapVar);
  EXPECT_STREQ(made->heapVar->name, "e_new-name-0");
  // The argument n was moved into the constructor statement, so the list in the new expression is
  // empty.
  EXPECT_EQ(made->ctorArgs->list, nullptr);
  EXPECT_EQ(describe(made->ctorStatement), "constructor-special(int x) on e_new-name-0 (1 args)");

  E_delete* freed = firstOf<E_delete>(tree, Expression::E_DELETE);
  ASSERT_TRUE(freed);
  // Unlike the operand of throw, the pointer stays in place; the destructor statement works on the
  // object it points to.
  EXPECT_NE(freed->expr, nullptr);
  EXPECT_EQ(describe(freed->dtorStatement), "~A on E_deref");

  // Throw and catch number their objects with one counter of the process.
  E_throw* thrown = firstOf<E_throw>(tree, Expression::E_THROW);
  ASSERT_TRUE(thrown && thrown->globalVar);
  EXPECT_EQ(thrown->expr, nullptr);
  const std::string throwName = thrown->globalVar->name;
  // Just the prefix is compared, since the number depends on what ran earlier in the process.
  EXPECT_EQ(throwName.rfind("throwClause-name-", 0), 0u);
  EXPECT_TRUE(thrown->globalVar->hasFlag(DF_STATIC) && thrown->globalVar->hasFlag(DF_GLOBAL));
  // The thrown A(n) is copied into an object that outlives the function's frame, and the throw
  // expression gives up its operand to that copy.
  EXPECT_EQ(describe(thrown->globalCtorStatement),
            "constructor-special(struct A const &o) on " + throwName + " (1 args)");

  // f is the last top form and the try block the last statement of its body; the handlers hang in
  // a chain, by value first and by reference second.
  const Handler* byValue = tree->topForms.last()->asTF_func()->f->body->stmts.last()
                               ->asS_try()->handlers;
  const Handler* byReference = byValue->next;
  // The number is read back from the throw's name, so that the first handler can be expected to
  // have the next one: after throwClause-name-4, for example, comes catchClause-name-5.
  const int throwNumber = std::stoi(throwName.substr(std::string("throwClause-name-").size()));
  EXPECT_EQ(std::string(byValue->globalVar->name),
            "catchClause-name-" + std::to_string(throwNumber + 1));
  // A handler taking its object by value constructs e as a local copy. One that takes a reference
  // has nothing to construct, so localArg stays null, yet its global object still gets a
  // destructor statement.
  EXPECT_EQ(objectName(byValue->localArg->asE_constructorC()->retObj), "e");
  EXPECT_EQ(byReference->localArg, nullptr);
  EXPECT_EQ(describe(byReference->globalDtorStatement),
            std::string("~A on ") + byReference->globalVar->name);
}

TEST(Elaboration, ClassArgumentsPassedByValueAreCopiedIntoTemporaries) {
  Elaborated unit(
      "int take(A a, int k, const A& r) { return a.v + k + r.v; }\n"
      "int use() { A a(1); return take(a, 2, a); }\n");
  E_funCall* call = firstOf<E_funCall>(unit.source.unit.get(), Expression::E_FUNCALL);
  ASSERT_TRUE(call && call->args && call->args->next && call->args->next->next);
  // "(copy of a into the temporary, the temporary)".
  const Expression* first = call->args->expr;
  // The comma expression makes the copy and then yields the temporary, so the rewritten argument
  // still has the class value that the parameter expects.
  ASSERT_TRUE(first->isBinary(BIN_COMMA));
  const E_binary* comma = first->asE_binaryC();
  EXPECT_EQ(describeExpression(comma->e1),
            "constructor-special(struct A const &o) on temp-name-0 (1 args)");
  EXPECT_EQ(objectName(comma->e2), "temp-name-0");
  EXPECT_EQ(objectName(comma->e1->asE_constructorC()->args->expr), "a");
  // Neither a scalar nor a reference parameter copies its argument.
  EXPECT_TRUE(call->args->next->expr->isE_intLit());
  EXPECT_EQ(objectName(call->args->next->next->expr), "a");
}

// The statements of a compound statement, described.
std::vector<std::string> statementsOf(const Statement* s) {
  std::vector<std::string> described;
  // A function without the statement in question yields an empty list. Any other statement passed
  // in must be a compound one.
  if (!s) return described;
  for (OwnerTailListIter<Statement> it(s->asS_compoundC()->stmts); !it.isDone(); it.adv()) {
    described.push_back(describe(it.data()));
  }
  return described;
}

// The member functions defined by the pass in the class named `name`.
std::vector<Function*> implicitDefinitions(TranslationUnit* unit, const std::string& name) {
  struct Collector : ASTVisitor {
    std::string name;
    std::vector<Function*> found;
    bool visitFunction(Function* f) override {
      const Variable* var = f->nameAndParams->var;
      // Matches implicit definitions by the name of the class whose scope holds the function's
      // variable. Functions without a variable or outside a class scope are passed over.
      if (f->implicitlyDefined && var && var->scope && var->scope->curCompound &&
          name == var->scope->curCompound->name) {
        found.push_back(f);
      }
      return true;
    }
  } collector;
  collector.name = name;
  unit->walk(collector);
  return collector.found;
}

// M declares all four special members without bodies, W defines all four, B declares none, and C
// adds a base, a scalar and a class member, so that its implicit members have something of each
// sort to handle.
const char* const kImplicitClasses =
    "struct M { M(); M(const M&); M& operator=(const M&); ~M(); };\n"
    "struct B { };\n"
    "struct C : B { int n; M m; };\n"
    "struct W { W() {} W(const W&) {} W& operator=(const W&) { return *this; } ~W() {} };\n";

TEST(Elaboration, ImplicitSpecialMembersGetDefinitions) {
  Elaborated unit(kImplicitClasses);
  TranslationUnit* tree = unit.source.unit.get();
  // Declared or written members get none.
  EXPECT_TRUE(implicitDefinitions(tree, "M").empty());
  EXPECT_TRUE(implicitDefinitions(tree, "W").empty());
  // The four are the default constructor, the copy constructor, the copy assignment and the
  // destructor.
  EXPECT_EQ(implicitDefinitions(tree, "B").size(), 4u);

  Function* defaultCtor = nullptr;
  Function* copyCtor = nullptr;
  Function* assign = nullptr;
  Function* dtor = nullptr;
  for (Function* f : implicitDefinitions(tree, "C")) {
    const FunctionType* ft = f->funcType;
    // The receiver is not among the parameters of the type, so an implicit constructor with none
    // is the default one and the other is the copy constructor.
    if (ft->isConstructor()) (ft->params.count() == 0 ? defaultCtor : copyCtor) = f;
    if (ft->hasFlag(FF_DTOR)) dtor = f;
    if (std::string(f->nameAndParams->var->name) == "operator=") assign = f;
  }
  ASSERT_TRUE(defaultCtor && copyCtor && assign && dtor);

  for (Function* ctor : {defaultCtor, copyCtor}) {
    ASSERT_NE(ctor->receiver, nullptr);
    EXPECT_STREQ(ctor->receiver->name, "__receiver");
    EXPECT_TRUE(ctor->receiver->hasFlag(DF_PARAMETER));
    EXPECT_EQ(ctor->receiver->type->toString(), "struct C &");
  }
  // The walk completes the default constructor like a written one.
  EXPECT_EQ(initsOf(defaultCtor), (std::vector<std::string>{
                                      "B: constructor-special() on *this (0 args)",
                                      "m: constructor-special() on *this.m (0 args)",
                                  }));
  EXPECT_TRUE(statementsOf(defaultCtor->body).empty());
  // The copy constructor copies every base and member from its parameter,
  // which is named as in its type.
  const D_func* params = copyCtor->nameAndParams->decl->asD_funcC();
  ASSERT_TRUE(params->params && !params->params->next);
  EXPECT_STREQ(params->params->decl->var->name, "__other");
  // The parameter of B's constructor is called __other because that constructor is implicit too; M
  // declares its own without a parameter name, and the text shows none.
  EXPECT_EQ(initsOf(copyCtor),
            (std::vector<std::string>{
                "B: constructor-special(struct B const &__other) on *this (1 args)",
                "n: <no constructor> on *this.n (1 args)",
                "m: constructor-special(struct M const &) on *this.m (1 args)",
            }));
  // The copy assignment: the base's and the class member's operator=, a
  // plain assignment for the scalar, then the receiver object returned.
  EXPECT_EQ(statementsOf(assign->body),
            (std::vector<std::string>{"operator= on *this", "E_assign", "operator= on *this.m",
                                      "S_return"}));
  // Index 1 is the scalar n, which follows the base in the list.
  const Statement* plain = assign->body->stmts.nth(1);
  EXPECT_EQ(plain->asS_exprC()->expr->expr->asE_assignC()->op, BIN_ASSIGN);
  EXPECT_EQ(objectName(assign->body->stmts.last()->asS_returnC()->expr->expr), "*this");
  // The destructor's body is empty; its member work is the usual one.
  EXPECT_TRUE(statementsOf(dtor->body).empty());
  EXPECT_EQ(statementsOf(dtor->dtorStatement),
            (std::vector<std::string>{"~B on *this", "~M on *this.m"}));
}

// Only the members the class does not declare are defined, whatever the
// declared ones' extra defaulted parameters.
TEST(Elaboration, DeclaredSpecialMembersAreNotDefinedAgain) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> defined;  // "default", "copy", "assign", "destroy"
  };
  // P(int) rules out the default constructor and leaves the other three to be defined. The
  // constructor of Q is a copy constructor despite its extra defaulted parameter. R(int = 1) can
  // be called without arguments and so counts as the default constructor, and the operator= of S
  // is a copy assignment even with a reference to non-const.
  const Case cases[] = {
      {"P", "struct P { P(int); };\n", {"copy", "assign", "destroy"}},
      {"Q", "struct Q { Q(const Q&, int = 0); };\n", {"assign", "destroy"}},
      {"R", "struct R { R(int = 1); ~R(); R& operator=(const R&); };\n", {"copy"}},
      {"S", "struct S { S& operator=(S&); };\n", {"default", "copy", "destroy"}},
  };
  for (const Case& c : cases) {
    Elaborated unit(c.text);
    std::vector<std::string> defined;
    for (Function* f : implicitDefinitions(unit.source.unit.get(), c.name)) {
      const FunctionType* ft = f->funcType;
      defined.push_back(ft->isConstructor() ? (ft->params.count() == 0 ? "default" : "copy")
                        : ft->hasFlag(FF_DTOR) ? "destroy"
                                               : "assign");
    }
    // The vectors are compared in order, so this also fixes the sequence in which the definitions
    // are met: default, copy, assignment, destructor.
    EXPECT_EQ(defined, c.defined) << c.text;
  }
}

TEST(Elaboration, ImplicitMembersSwitchedOffGetNoDefinitions) {
  // The one activity is masked out of EA_ALL, so the rest of the pass still runs. C is the class
  // to ask about, as it has definitions when the switch is on.
  Elaborated unit(kImplicitClasses, ElabVisitor::EA_ALL & ~ElabVisitor::EA_IMPLICIT_MEMBERS);
  EXPECT_TRUE(implicitDefinitions(unit.source.unit.get(), "C").empty());
}

TEST(Elaboration, SwitchedOffDeclarationsAreLeftAlone) {
  Elaborated unit("void f() { A a(1); }\n",
                  ElabVisitor::EA_ALL & ~ElabVisitor::EA_DECLARATIONS);
  EXPECT_EQ(unit.ctor("a"), "none");
  EXPECT_EQ(unit.dtor("a"), "none");
}

}  // namespace
}  // namespace norba
