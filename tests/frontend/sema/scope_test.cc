/*
 * Builds scopes, variables and classes by hand and checks what adding, lookup, using edges and
 * naming do with them, with no source text parsed. The fixture makes and owns the objects; each
 * test links them, enters names and then compares the variables that lookup returns by address.
 * Ambiguities do not stop a lookup but are collected in the fixture's environment, so tests read
 * its count and newest message after the call. Misuse, such as adding to a closed scope or
 * removing an edge twice, is expected to throw `x_assert`.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "sema_test_support.h"

namespace norba {
namespace {

// Types, variables and scopes made by a test, freed with it.
class ScopeTest : public testing::Test {
 protected:
  // The three types come from `types`, so that member has to stay declared before them: members
  // are initialised in declaration order.
  ScopeTest()
      : intType(types.simple(ST_INT)),
        funcType(types.function(intType)),
        errorType(types.simple(ST_ERROR)) {}

  // A null `type` means int, except for a namespace's variable, which keeps its null type. A null
  // `name` makes a nameless variable, as the anonymous namespace needs.
  Variable* var(const char* name, Type* type = nullptr, DeclFlagSet flags = DF_NONE) {
    if (!type && !(flags & DF_NAMESPACE)) type = intType;
    variables.emplace_back(new Variable(LOC_UNKNOWN, name ? intern(name) : nullptr, type, flags));
    return variables.back().get();
  }
  // The parent is linked directly and nothing is pushed on the environment. The returned pointer
  // stays valid as the vector grows, since the vector moves owners and not scopes.
  Scope* scope(ScopeKind kind, Scope* parent = nullptr) {
    scopes.emplace_back(new Scope(kind, 0, LOC_UNKNOWN));
    scopes.back()->parentScope = parent;
    return scopes.back().get();
  }
  // A namespace named `name` inside `parent`.
  Scope* ns(const char* name, Scope* parent) {
    Scope* s = scope(SK_NAMESPACE, parent);
    // The namespace and its variable are tied to each other and to the parent, but the variable is
    // not entered in the parent, so looking up `name` there would not find it.
    s->namespaceVar = var(name, nullptr, DF_NAMESPACE);
    s->namespaceVar->scope = parent;
    return s;
  }

  KeepingTypeFactory types;
  Type* intType;
  Type* funcType;
  Type* errorType;
  // Declared after `types`, which must outlive it. Destruction runs in reverse: scopes go first,
  // then the variables they refer to, then the environment and the types.
  TestEnv env{types};
  std::vector<std::unique_ptr<Variable>> variables;
  std::vector<std::unique_ptr<Scope>> scopes;
};

TEST_F(ScopeTest, AddingCountsChangesAndRefusesDuplicates) {
  Scope* global = scope(SK_GLOBAL);
  EXPECT_EQ(global->getChangeCount(), 0);
  Variable* x = var("x");
  global->addVariableChecked(x);
  EXPECT_EQ(x->scope, global);
  EXPECT_TRUE(x->hasFlag(DF_GLOBAL));
  EXPECT_EQ(x->getScopeKind(), SK_GLOBAL);
  EXPECT_EQ(global->getChangeCount(), 1);

  // A second `x` is refused and leaves the count at 1. Passing true forces it in: it replaces the
  // first, and as a change it raises the count to 2.
  Variable* again = var("x");
  EXPECT_FALSE(global->addVariable(again));
  EXPECT_EQ(global->getChangeCount(), 1);
  EXPECT_EQ(global->lookupLocal(intern("x"), LF_NONE), x);
  EXPECT_TRUE(global->addVariable(again, true));
  EXPECT_EQ(global->getChangeCount(), 2);
  EXPECT_EQ(global->lookupLocal(intern("x"), LF_NONE), again);

  // A variable whose type holds an error is reported as added but not entered.
  Variable* broken = var("b", errorType);
  // Tracing is on just for this one add, whose output is captured. The text is compared as a
  // prefix because a location follows. The true result does not prove that the name is present:
  // lookup still finds nothing and the count stays at 2.
  addTraceSystem("env");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(global->addVariable(broken));
  const std::string trace = testing::internal::GetCapturedStdout();
  traceRemoveSys("env");
  EXPECT_EQ(trace.rfind("%%% env: [cancel/error] added variable `b' of type `<error>' at ", 0), 0u)
      << trace;
  EXPECT_EQ(global->lookupLocal(intern("b"), LF_NONE), nullptr);
  EXPECT_EQ(global->getChangeCount(), 2);

  global->canAcceptNames = false;
  EXPECT_THROW(global->addVariable(var("y")), x_assert);
  EXPECT_THROW(Scope(SK_UNKNOWN, 0, LOC_UNKNOWN), x_assert);
}

TEST_F(ScopeTest, LocalLookupFiltersByFlags) {
  Scope* block = scope(SK_FUNCTION);
  CompoundType* tagClass = types.makeClass("S");
  Variable* tag = tagClass->typedefVar;
  Variable* object = var("S");  // an object named like the tag
  Variable* self = var("me", intType, DF_SELFNAME | DF_TYPEDEF);
  Variable* templParam = var("T", intType, DF_TYPEDEF | DF_TEMPL_PARAM);
  // Tags are kept apart from ordinary names, so `S` can be entered once as a tag and once as an
  // object, while a second tag `S` is refused. The count of 4 is the tag, the object, `me` and
  // `T`; the refused tag adds nothing.
  ASSERT_TRUE(block->addTypeTag(tag));
  EXPECT_FALSE(block->addTypeTag(var("S", tag->type, DF_TYPEDEF)));
  block->addVariable(object);
  block->addVariable(self);
  block->addVariable(templParam);
  EXPECT_EQ(block->getChangeCount(), 4);

  struct Case {
    const char* name;
    LookupFlagSet flags;
    Variable* expected;
  };
  // Without flags the object hides the tag of the same name, and asking for types or tags reaches
  // past it. A self-name stays invisible unless LF_SELFNAME is given, and LF_TEMPL_PARAM skips
  // names that are not template parameters.
  const Case cases[] = {
      {"S", LF_NONE, object},
      {"S", LF_ONLY_TYPES, tag},
      {"S", LF_QUERY_TAGS, tag},
      {"S", LF_ONLY_NAMESPACES, nullptr},
      {"me", LF_NONE, nullptr},
      {"me", LF_SELFNAME, self},
      {"T", LF_TEMPL_PARAM, templParam},
      {"S", LF_TEMPL_PARAM, nullptr},
      {"T", LF_TYPES_NAMESPACES, templParam},
      {"nothing", LF_NONE, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(block->lookupLocal(intern(c.name), c.flags), c.expected)
        << c.name << " " << lookupFlagsText(c.flags);
  }
  // The class is found although an object hides its name from plain lookup. A variable that is no
  // type name cannot be entered as a tag.
  EXPECT_EQ(block->lookupCompound(intern("S"), env, LF_NONE), tagClass);
  EXPECT_THROW(block->addTypeTag(var("i")), x_assert);
}

TEST_F(ScopeTest, ClassScopesRunTheirAfterAddHook) {
  CompoundType* point = types.makeClass("Point");
  EXPECT_EQ(point->curAccess, AK_PRIVATE);
  Variable* field = var("x");
  Variable* method = var("f", funcType);
  Variable* shared = var("s", intType, DF_STATIC);
  // One of the three becomes a data member: `f` has a function type and `s` is static. The field
  // takes its access from the class's current access, private here.
  for (Variable* v : {field, method, shared}) point->addVariableChecked(v);
  ASSERT_EQ(point->dataMembers.count(), 1);
  EXPECT_EQ(point->dataMembers.first(), field);
  EXPECT_EQ(field->getAccess(), AK_PRIVATE);
  EXPECT_EQ(field->scope, point);
  EXPECT_FALSE(field->hasFlag(DF_GLOBAL));
  EXPECT_EQ(std::string(point->desc().c_str()).rfind("class Point at ", 0), 0u);
}

TEST_F(ScopeTest, ActiveUsingEdgesMergeWithTheOwnHit) {
  Scope* global = scope(SK_GLOBAL);
  Scope* a = ns("A", global);
  Scope* block = scope(SK_FUNCTION, global);
  Variable* inA = var("v");
  Variable* own = var("v");
  a->addVariableChecked(inA);
  // The edge makes A's names visible from `block` without copying them into it.
  block->addActiveUsingEdge(a);

  EXPECT_EQ(block->lookupVariable(intern("v"), env, LF_NONE), inA);
  block->addVariable(own);
  // Own and nominated hits are merged rather than ranked, so two different variables are
  // ambiguous. The lookup still returns one, A's, and leaves a message. Ignoring using edges, or
  // staying in the inner scope, gives the block's own variable.
  EXPECT_EQ(block->lookupVariable(intern("v"), env, LF_NONE), inA);  // the ambiguous hit
  ASSERT_EQ(env.count(), 1);
  EXPECT_STREQ(env.newest()->msg.c_str(), "ambiguous lookup: `::v' vs. `::A::v'");
  EXPECT_EQ(block->lookupVariable(intern("v"), env, LF_IGNORE_USING), own);
  EXPECT_EQ(block->lookupVariable(intern("v"), env, LF_INNER_ONLY), own);

  block->removeActiveUsingEdge(a);
  EXPECT_EQ(block->numActiveUsingEdges(), 0);
  EXPECT_THROW(block->removeActiveUsingEdge(a), x_assert);
}

TEST_F(ScopeTest, QualifiedLookupThroughUsingDirectives) {
  Scope* global = scope(SK_GLOBAL);
  Scope* outer = ns("Outer", global);
  Scope* left = ns("L", global);
  Scope* right = ns("R", global);
  outer->addUsingEdge(left);
  outer->addUsingEdge(right);
  left->addUsingEdge(outer);  // cycles end
  // The count is of edges that point to a scope: Outer's edge reaches L, while L's own edge back
  // to Outer is not counted here.
  EXPECT_EQ(left->usingEdgesRefct, 1);

  Variable* leftF = var("f", funcType);
  Variable* rightF = var("f", funcType);
  left->addVariable(leftF);
  right->addVariable(rightF);

  // With LF_LOOKUP_SET both functions are gathered as overloads, so two hits are no ambiguity and
  // nothing is reported.
  FoundVariableSet overloads;
  EXPECT_NE(outer->lookupVariable(overloads, intern("f"), env, LF_QUALIFIED | LF_LOOKUP_SET),
            nullptr);
  EXPECT_EQ(overloads.count(), 2);
  EXPECT_TRUE(env.isEmpty());

  // The same two functions looked up for a single answer are ambiguous. The message is compared
  // only up to the first name, which leaves the order of the hits open.
  EXPECT_NE(outer->lookupVariable(intern("f"), env, LF_QUALIFIED), nullptr);
  ASSERT_EQ(env.count(), 1);
  EXPECT_EQ(std::string(env.newest()->msg.c_str()).rfind("ambiguous lookup: `", 0), 0u);

  // A namespace that declares the name hides those it nominates.
  Variable* ownF = var("f", funcType);
  outer->addVariable(ownF);
  FoundVariableSet hidden;
  EXPECT_EQ(outer->lookupVariable(hidden, intern("f"), env, LF_QUALIFIED | LF_LOOKUP_SET), ownF);
  EXPECT_EQ(hidden.count(), 1);

  FoundVariableSet viaLookup;
  outer->lookup(viaLookup, intern("f"), env, LF_QUALIFIED);
  EXPECT_EQ(viaLookup.count(), 1);
  EXPECT_EQ(outer->lookupSingle(intern("g"), env, LF_QUALIFIED), nullptr);
}

TEST_F(ScopeTest, TransitiveUsingEdgesAreActivatedAndRemoved) {
  Scope* global = scope(SK_GLOBAL);
  Scope* a = ns("A", global);
  Scope* b = ns("B", global);
  Scope* c = ns("C", global);
  a->addUsingEdge(b);
  b->addUsingEdge(c);
  c->addUsingEdge(a);
  Scope* block = scope(SK_FUNCTION, global);
  // The enclosing scope is pushed first and popped last.
  env.pushExistingScope(global);
  env.pushExistingScope(block);

  // Starting at A the walk takes A, then B, then C, and stops at C's edge back to A, so three
  // edges arise and none twice.
  block->addUsingEdgeTransitive(env, a);
  // Namespaces are enclosed by the global scope, which receives the edges.
  ASSERT_EQ(global->numActiveUsingEdges(), 3);
  EXPECT_EQ(global->activeUsingEdge(0), a);
  EXPECT_EQ(global->activeUsingEdge(1), b);
  EXPECT_EQ(global->activeUsingEdge(2), c);
  // Called on `block`, yet it empties the global scope's list: the scope that brought the edges in
  // also takes them out, so it must be called while the receiving scope still exists.
  block->removeActiveUsingEdges();
  EXPECT_EQ(global->numActiveUsingEdges(), 0);
  env.popExistingScope(block);
  env.popExistingScope(global);
}

TEST_F(ScopeTest, QualifiedNamesAndDescriptions) {
  Scope* global = scope(SK_GLOBAL);
  Scope* outer = ns("Outer", global);
  Scope* anonymous = scope(SK_NAMESPACE, outer);
  // Having no name, this namespace is printed as a comment holding its location, so two anonymous
  // namespaces can be told apart in a qualified name.
  anonymous->namespaceVar = var(nullptr, nullptr, DF_NAMESPACE);
  Variable* x = var("x");
  anonymous->addVariableChecked(x);

  EXPECT_STREQ(outer->fullyQualifiedName(false).c_str(), "::Outer");
  EXPECT_STREQ(anonymous->fullyQualifiedName(false).c_str(), "::Outer/*::anonymous@<noloc>:1:1*/");
  EXPECT_STREQ(x->qualifiedName().c_str(), "::Outer/*::anonymous@<noloc>:1:1*/::x");
  EXPECT_EQ(std::string(outer->desc().c_str()).rfind("namespace Outer at ", 0), 0u);
  EXPECT_EQ(std::string(anonymous->desc().c_str()).rfind("anonymous namespace scope at ", 0), 0u);
  EXPECT_EQ(std::string(global->desc().c_str()).rfind("global scope at ", 0), 0u);

  // With no parent, the walk outwards ends before a global scope is reached. The exception is
  // caught by hand so that its condition text can be compared.
  Scope* orphan = scope(SK_NAMESPACE);
  orphan->namespaceVar = var("lost", nullptr, DF_NAMESPACE);
  try {
    orphan->fullyQualifiedName(false);
    FAIL();
  } catch (const x_assert& e) {
    EXPECT_STREQ(e.condition.c_str(),
                 "fullyQualifiedName called on scope that doesn't terminate in the global scope");
  }
  // Enclosure reaches over several levels: anonymous lies in Outer, which lies in the global
  // scope. It does not hold in reverse.
  EXPECT_TRUE(global->encloses(anonymous));
  EXPECT_FALSE(anonymous->encloses(global));
}

TEST_F(ScopeTest, TemplateScopesDelegateToTheirClass) {
  CompoundType* box = types.makeClass("Box");
  Variable* boxVar = box->typedefVar;
  // Held by pointer so that the test can destroy it before the class.
  auto params = std::make_unique<Scope>(SK_TEMPLATE_PARAMS, 0, LOC_UNKNOWN);
  Variable* t = var("T", intType, DF_TYPEDEF | DF_TEMPL_PARAM);
  params->addVariable(t);
  // The parameter was entered before the entity was set and still reports it afterwards. Class and
  // parameter scope now refer to each other, and a second call asserts.
  params->setParameterizedEntity(boxVar);
  EXPECT_TRUE(params->isDelegated());
  EXPECT_EQ(box->delegatingScope(), params.get());
  EXPECT_EQ(t->getParameterizedEntity(), boxVar);
  EXPECT_THROW(params->setParameterizedEntity(boxVar), x_assert);
  // Destroying the parameter scope clears the class's link to it, which would otherwise dangle.
  // With no delegation left to take, `takeDelegation` asserts.
  params.reset();
  EXPECT_EQ(box->parameterizingScope, nullptr);
  EXPECT_EQ(failedCondition([&] { box->takeDelegation(); }), "ret");

  Scope plain(SK_FUNCTION, 0, LOC_UNKNOWN);
  EXPECT_THROW(plain.setParameterizedEntity(boxVar), x_assert);
}

}  // namespace
}  // namespace norba
