/*
 * Tests the pass that reduces calls to the arguments their callee reads and writes array arguments
 * out as elements or as one range. CallInterface puts a callee's argument roles and types into the
 * global registry, and the pass matches calls against it by name and argument count. The fixture
 * supplies the scope in which variables and named types are declared and a configuration holding
 * the RollThreshold option. An interface has to be registered before the pass runs, and the
 * registry is cleared after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <boost/any.hpp>

#include "engine/blocks/bz_interface.h"
#include "engine/blocks/interface_registry.h"
#include "engine/inspect/model_configuration.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/statements.h"
#include "engine/passes/scalarize_expr_func.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_stages.h"
#include "host/include/host_exceptions.h"
#include "pass_fixtures.h"

namespace {

using namespace DVIR;

TObject* int32Type() { return builtInTypeFor(BuiltIn::Int32); }
TObject* int32Array(double length) { return makeArrayTypeOfSize(int32Type(), length); }

// An interface registered under its name, with arguments of the given roles
// and types.
class CallInterface : public BZInterface {
 public:
  // The role decides whether a call's argument is kept, as pure outputs are dropped; the type
  // decides how a kept one is written.
  struct Argument {
    ArgumentRole role;
    TObject* type;
  };
  CallInterface(const std::string& name, const std::vector<Argument>& arguments) : BZInterface(0, nullptr) {
    setName(name);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      addArgument("a" + std::to_string(i), arguments[i].type, false, arguments[i].role);
    }
    // The registry is handed this object's address, so the interface must stay alive while a pass
    // may look it up. The tests keep them as locals for that reason.
    registerInterface(name, this);
  }
  bool build() override { return true; }
};

class ScalarizeExprFuncTest : public testing::Test {
 protected:
  ScalarizeExprFuncTest() : scope(makeSymbolTable()), root(makeStatComp()) {
    scope->declare("u", int32Array(4));
    scope->declare("x", int32Type());
    // Lets the pass resolve int32_T by name, which the named pointee case depends on.
    scope->declare("int32_T", int32Type());
  }
  // The registry is global and the tests reuse names such as g with different arguments, so
  // entries must not carry over.
  void TearDown() override { resetInterfaceRegistry(); }

  ModelConfiguration* configuration(const boost::any& threshold) {
    ModelConfiguration* result = Factory::instance()->createModelConfiguration("m");
    // An empty value leaves the option out altogether, which is how a test gets a configuration
    // without a threshold.
    if (!threshold.empty()) result->storeOption("RollThreshold", makeOption(OPTION_INT, threshold));
    return result;
  }
  // The statement's expression after the pass.
  std::string scalarized(ExpressionImpl* expression, int threshold) {
    // Each expression gets a body of its own, so earlier cases are not run through the pass again.
    StatCompImpl* body = makeStatComp();
    StatExprImpl* statement = makeStatExpr(expression);
    body->append(statement);
    makeScalarizeExprFunc(body, scope, configuration(threshold), nullptr)->run();
    // The expression is read back from the statement because the pass may have put a copy there in
    // place of the one passed in.
    return passfixtures::Renderer()(statement->getExpression());
  }

  SymbolTable* scope;
  StatCompImpl* root;
};

TEST_F(ScalarizeExprFuncTest, KeepsTheReadOnlyArgumentsScalarisedByTheThreshold) {
  CallInterface f("f", {{ArgumentRole::Input, int32Array(4)}, {ArgumentRole::Output, makePointerType(int32Type())}});
  CallInterface g("g", {{ArgumentRole::Parameter, int32Type()}, {ArgumentRole::Output, int32Type()}});
  CallInterface outputs("outputs", {{ArgumentRole::Output, int32Type()}});
  // The state a call keeps between calls is read as well as written.
  CallInterface state("state", {{ArgumentRole::Output, int32Type()},
                                {ArgumentRole::DWork, makePointerType(int32Type())},
                                {ArgumentRole::BlockIO, int32Type()}});
  scope->declare("p", makePointerType(int32Type()));
  struct Case {
    std::string name;
    // A function, so that each case builds fresh nodes just before its run.
    std::function<ExpressionImpl*()> call;
    int threshold;
    std::string expected;
  };
  // An array is unrolled when its length is below the threshold or the threshold is negative. For
  // the 4 elements of u, a threshold of 5 gives four single-element arguments, while 4 gives the
  // one range u[0:4:1]. Addresses and casts that change nothing about the data are stripped first,
  // so &u and &u[0] count as the whole array, but &u[2] does not. A call to an unregistered name
  // or with another argument count keeps its arguments.
  const std::vector<Case> cases = {
      {"an array unrolled", [] { return makeFuncCall("f", {makeVar("u"), makeAddressOf(makeVar("y"))}); }, 5,
       "f(u[0:1:1], u[1:1:1], u[2:1:1], u[3:1:1])"},
      {"an array rolled", [] { return makeFuncCall("f", {makeVar("u"), makeAddressOf(makeVar("y"))}); }, 4,
       "f(u[0:4:1])"},
      {"a negative threshold unrolls", [] { return makeFuncCall("f", {makeVar("u"), makeVar("y")}); }, -1,
       "f(u[0:1:1], u[1:1:1], u[2:1:1], u[3:1:1])"},
      {"a scalar is one argument", [] { return makeFuncCall("g", {makeVar("x"), makeVar("y")}); }, 5, "g(x)"},
      {"outputs only", [] { return makeFuncCall("outputs", {makeVar("y")}); }, 5, "outputs()"},
      {"a state passed by its address is what the address points at",
       [] { return makeFuncCall("state", {makeVar("y"), makeAddressOf(makeVar("x")), makeVar("b")}); }, 5,
       "state(x, b)"},
      {"a pointer passed for a pointer parameter is its pointee",
       [] { return makeFuncCall("state", {makeVar("y"), makeVar("p"), makeAddressOf(makeVar("b"))}); }, 5,
       "state(*p, b)"},
      {"the address of the array", [] { return makeFuncCall("f", {makeAddressOf(makeVar("u")), makeVar("y")}); }, 4,
       "f(u[0:4:1])"},
      {"the address of element 0",
       [] { return makeFuncCall("f", {makeAddressOf(makeSubscript(makeVar("u"), makeIndex(0, 1, 1))), makeVar("y")}); },
       4, "f(u[0:4:1])"},
      // From element 2 the callee reads other elements than the array's.
      {"the address of element 2 stays",
       [] { return makeFuncCall("f", {makeAddressOf(makeSubscript(makeVar("u"), makeIndex(2, 1, 1))), makeVar("y")}); },
       4, "f(&u[2:1:1])"},
      {"a cast to the parameter type goes",
       [] { return makeFuncCall("g", {makeCast(makeVar("x"), int32Type()), makeVar("y")}); }, 5, "g(x)"},
      {"a cast to a pointer to the element type goes",
       [] { return makeFuncCall("f", {makeCast(makeVar("u"), makePointerType(int32Type())), makeVar("y")}); }, 4,
       "f(u[0:4:1])"},
      {"a named pointee is seen as its declared type",
       [] {
         // The named type is built with a null second argument, so the declaration in the scope is
         // what shows that it matches the int32 elements of u.
         return makeFuncCall("f", {makeCast(makeVar("u"), makePointerType(makeNamedType("int32_T", nullptr))),
                                   makeVar("y")});
       },
       4, "f(u[0:4:1])"},
      {"a cast to another type stays and stops the stripping",
       [] {
         // Stripping works from the outside in. The outer cast to double differs from the int32
         // parameter and stays, so the int32 cast below it is never reached, though alone it would
         // go.
         return makeFuncCall("g", {makeCast(makeCast(makeVar("x"), int32Type()), builtInTypeFor(BuiltIn::Double)),
                                   makeVar("y")});
       },
       5, "g((f64)(i32)x)"},
      {"an inner call is handled first",
       [] { return makeFuncCall("g", {makeFuncCall("g", {makeVar("x"), makeVar("y")}), makeVar("z")}); }, 5,
       "g(g(x))"},
      {"an unregistered function", [] { return makeFuncCall("h", {makeVar("u")}); }, 5, "h(u)"},
      {"another number of arguments", [] { return makeFuncCall("g", {makeVar("x")}); }, 5, "g(x)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scalarized(c.call(), c.threshold), c.expected) << c.name;
  }
}

TEST_F(ScalarizeExprFuncTest, LeavesAnUnmatchedCallTheSameObjectAndTagsACopy) {
  CallInterface g("g", {{ArgumentRole::Input, int32Type()}});
  CodeTagHandler handler;
  ExpressionImpl* unregistered = makeFuncCall("h", {makeVar("x")});
  ExpressionImpl* registered = makeFuncCall("g", {makeVar("x")});
  StatExprImpl* first = makeStatExpr(unregistered);
  StatExprImpl* second = makeStatExpr(registered);
  root->append(first);
  root->append(second);
  // Tags are given before the run, so that a replaced tag can be told from an unchanged one.
  handler.tagAllExpressions(root, nullptr);
  Tag* unregisteredTag = handler.getTagFor(unregistered);

  ScalarizeExprFunc* pass = makeScalarizeExprFunc(root, scope, configuration(5), &handler);
  pass->run();
  EXPECT_EQ(first->getExpression(), unregistered);
  EXPECT_EQ(handler.getTagFor(unregistered), unregisteredTag);
  ExpressionImpl* copy = second->getExpression();
  // The registered call is replaced even though its only argument stays x. The new object carries
  // the pass's stage, while the unmatched call keeps both its identity and its tag.
  ASSERT_NE(copy, registered);
  ASSERT_NE(handler.getTagFor(copy), nullptr);
  EXPECT_EQ(handler.getTagFor(copy)->getStage(), transformStageId("ScalarizeExprFunc"));

  // Running the pass again must settle: without this rule repeated runs would keep making copies.
  pass->run();
  EXPECT_EQ(second->getExpression(), copy) << "a call the pass made is not copied again";
}

TEST_F(ScalarizeExprFuncTest, AReadOnlyArgumentNeedsTheRollThreshold) {
  CallInterface g("g", {{ArgumentRole::Input, int32Type()}, {ArgumentRole::Output, int32Type()}});
  // The threshold is needed even though x is a scalar, since the call has an argument that is
  // read.
  root->append(makeStatExpr(makeFuncCall("g", {makeVar("x"), makeVar("y")})));
  EXPECT_THROW(makeScalarizeExprFunc(root, scope, configuration(boost::any()), nullptr)->run(),
               zb::except::IUserException);

  // A body apart from root, which still holds the call that throws. Here the only argument is an
  // output and is dropped, so the threshold is not asked for.
  StatCompImpl* outputsOnly = makeStatComp();
  CallInterface out("out", {{ArgumentRole::Output, int32Type()}});
  outputsOnly->append(makeStatExpr(makeFuncCall("out", {makeVar("y")})));
  EXPECT_NO_THROW(makeScalarizeExprFunc(outputsOnly, scope, configuration(boost::any()), nullptr)->run());
}

}  // namespace
