/*
 * Builds interfaces from a model description in JSON and checks their arguments, lookups, failures
 * and printed form. createModelInterface picks one function of the description, turns each
 * argument into a type, a role and a by-reference flag, and registers the result under the
 * function's name. Types are looked up in a scope whose parent declares real_T, so a type name
 * known to neither makes the build fail. The last test leaves the description aside and works the
 * registry with interfaces made by hand, up to the types it gives to function calls.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/blocks/bz_model_interface.h"
#include "engine/blocks/interface_registry.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/verbose.h"
#include "host/include/host_exceptions.h"
#include "tests/support/installed_model.h"

namespace {

using namespace DVIR;

// The output function has one argument per role letter; the update
// function is absent, the initialize function has no arguments.
const char* const kModel = R"({
  "model": "m", "codeFolder": ".",
  "codeInfo": { "m": {
    "OutputFunction": { "Prototype": { "Name": "m_output", "Arguments": [
      { "Name": "u1", "Bid": "m:1", "GraphicalID": "I1", "Type": "double", "PassByRef": true, "Dimensions": [1, 1] },
      { "Name": "u2", "Bid": "m:1", "GraphicalID": "I2", "Type": "int16", "PassByRef": false, "Dimensions": [2, 3] },
      { "Name": "y", "Bid": "m:9", "GraphicalID": "O1", "Type": "real_T", "PassByRef": true, "Dimensions": [4] },
      { "Name": "p", "Bid": "m:2", "GraphicalID": "P", "Type": "uint8", "PassByRef": false, "Dimensions": [] },
      { "Name": "dw", "Bid": "m:3", "GraphicalID": "D", "Type": "boolean", "PassByRef": false, "Dimensions": [0] },
      { "Name": "b", "Bid": "m:4", "GraphicalID": "B", "Type": "single", "PassByRef": false, "Dimensions": [] },
      { "Name": "k", "Bid": "m:5", "GraphicalID": "K", "Type": "single", "PassByRef": false, "Dimensions": [] },
      { "Name": "z", "Bid": "m:6", "GraphicalID": "Z", "Type": "int32", "PassByRef": false, "Dimensions": [] },
      { "Name": "q", "Bid": "m:7", "GraphicalID": "Q", "Type": "int32", "PassByRef": true, "Dimensions": [] } ] } },
    "UpdateFunction": [],
    "RegistrationFunction": { "Prototype": { "Name": "m_initialize", "Arguments": [] } },
    "InitConditionsFunction": { "Prototype": { "Name": "m_init", "Arguments": [
      { "Name": "x", "Bid": "m:1", "GraphicalID": "I1", "Type": "no_such_T",
        "PassByRef": false, "Dimensions": [] } ] } },
    "StartFunction": []
  } } })";

// Installs the description and clears the registry before each test, since an interface registered
// by an earlier test would be handed back in place of a new build.
class ModelInterfaces : public testing::Test {
 protected:
  ModelInterfaces() : model_(kModel) {
    resetInterfaceRegistry();
    SymbolTable* globals = makeSymbolTable();
    globals->declare("real_T", builtInTypeFor(BuiltIn::Double));
    scope_->setParent(globals);
  }
  ~ModelInterfaces() override { verboseFlag = 0; }

  // The kind selects the function: 0 output, 1 update, 2 registration, 3 initial conditions.
  BZModelInterface* create(int kind) { return createModelInterface(kind, scope_, model_.folder(), "m"); }

  testsupport::InstalledModel model_;
  SymbolTable* scope_ = makeSymbolTable();
};

TEST_F(ModelInterfaces, ArgumentsTakeTheirRolesTypesAndFlags) {
  verboseFlag = 1;
  testing::internal::CaptureStdout();
  // The capture encloses the build alone. Exactly one warning is expected, for the letter Q; the
  // letter Z is known and draws none, although neither gives one of the roles tested below.
  BZModelInterface* output = create(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "warning: unknown argument kind Q\n");
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->getName(), "m_output");
  EXPECT_TRUE(output->isDefined());
  EXPECT_TRUE(output->isModelInterface());
  EXPECT_FALSE(output->isHCWSInterface());
  // Arguments without a role are counted too, so an index here is the position in the function's
  // prototype.
  ASSERT_EQ(output->getArgumentCount(), 9u);

  const auto type = [](BuildInKind kind) { return builtInTypeFor(kind); };
  const auto pointer = [&](BuildInKind kind) { return makePointerType(type(kind)); };
  const auto array = [&](BuildInKind kind, double count) { return makeArrayTypeOfSize(type(kind), count); };
  // BlockIO stands for two letters, B and K; None covers Z and Q.
  enum Role { In, Out, Par, DWork, BlockIO, None };
  // A scalar passed by reference becomes a pointer, as u1 with dimensions [1 1] and q with none.
  // An argument of several elements stays an array even when its flag is set, as y with 4.
  const struct {
    const char* name;
    Role role;
    bool byRef;
    TObject* type;
  } expected[] = {
      // "real_T" comes from the type scope's parent; [2 3] is one dimension
      // of 6; a count of 0 stays a plain scalar.
      {"u1", In, true, pointer(BuiltIn::Double)},  {"u2", In, false, array(BuiltIn::Int16, 6)},
      {"y", Out, true, array(BuiltIn::Double, 4)}, {"p", Par, false, type(BuiltIn::UInt8)},
      {"dw", DWork, false, type(BuiltIn::Boolean)}, {"b", BlockIO, false, type(BuiltIn::Single)},
      {"k", BlockIO, false, type(BuiltIn::Single)}, {"z", None, false, type(BuiltIn::Int32)},
      {"q", None, true, pointer(BuiltIn::Int32)},
  };
  for (std::size_t i = 0; i < 9; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(output->getArgumentName(i), expected[i].name);
    EXPECT_EQ(output->isByReference(i), expected[i].byRef);
    // Each question is asked of each argument, so one that landed in a second table as well would
    // be noticed.
    EXPECT_EQ(output->isInputArgument(i), expected[i].role == In);
    EXPECT_EQ(output->isOutputArgument(i), expected[i].role == Out);
    EXPECT_EQ(output->isParameterArgument(i), expected[i].role == Par);
    EXPECT_EQ(output->isDWorkArgument(i), expected[i].role == DWork);
    EXPECT_EQ(output->isBlockIOArgument(i), expected[i].role == BlockIO);
    EXPECT_EQ(output->isInputOrParameter(i), expected[i].role == In || expected[i].role == Par);
    // This goes through the registry by function name and works because create has registered the
    // interface; inputs and parameters are the read-only ones.
    EXPECT_EQ(isRegisteredArgumentReadOnly("m_output", i), expected[i].role == In || expected[i].role == Par);
    ASSERT_NE(output->getArgumentType(i), nullptr);
    // Pointer and array types are made anew by each call, so they are compared by structure.
    // Built-in types have one object per kind, and the checks below can compare addresses.
    EXPECT_TRUE(output->getArgumentType(i)->equals(expected[i].type)) << output->getArgumentType(i);
  }
  EXPECT_EQ(output->zArguments().getDeclarations().size(), 1u);
  EXPECT_EQ(output->getParameterCount(), 1u);
  EXPECT_EQ(output->getDWorkCount(), 1u);
  EXPECT_EQ(output->getParameterType("p"), builtInTypeFor(BuiltIn::UInt8));
  // The lookup covers parameters only, so the name of an input gives null.
  EXPECT_EQ(output->getParameterType("u1"), nullptr);
  // Two inputs of one BID: the later name stands for it.
  EXPECT_EQ(output->getRootIOIdentifier("m:1"), "u2");
  EXPECT_EQ(output->getRootIOIdentifier("m:9"), "y");
  // "m:2" is the BID of the parameter p; only inputs and outputs are entered, and other BIDs give
  // an empty name.
  EXPECT_EQ(output->getRootIOIdentifier("m:2"), "");
}

TEST_F(ModelInterfaces, PresentFunctionsAreSharedAbsentOnesStayEmpty) {
  BZModelInterface* initialize = create(2);
  ASSERT_NE(initialize, nullptr);
  EXPECT_TRUE(initialize->isDefined());
  EXPECT_TRUE(initialize->isInitialize());
  // No arguments does not mean absent: isDefined tells this function from the update function,
  // which has none either.
  EXPECT_EQ(initialize->getArgumentCount(), 0u);
  EXPECT_EQ(getRegisteredInterface("m_initialize"), initialize);
  EXPECT_EQ(create(2), initialize);

  // An empty list in the description stands for a function the model does not have. The result is
  // an object without a name, not null.
  BZModelInterface* update = create(1);
  ASSERT_NE(update, nullptr);
  EXPECT_FALSE(update->isDefined());
  EXPECT_EQ(update->getName(), "");
  EXPECT_FALSE(isInterfaceRegistered(""));
  // The absent function is not registered, so each call builds another object.
  EXPECT_NE(create(1), update);
}

TEST_F(ModelInterfaces, BuildFailuresRaiseTheirMessages) {
  try {
    // The argument x has the type no_such_T, which neither the scope nor its parent declares.
    create(3);
    // Reached only if create returns; FAIL records the failure and leaves the test without
    // throwing, so the handler below does not see it.
    FAIL() << "no exception";
  } catch (const zb::except::IUserException& e) {
    EXPECT_EQ(e.GetMessageID(), "Dorva:dorva:ERROR_MISSING_TYPE");
    EXPECT_NE(e.GetMessageTxt().find("no_such_T"), std::string::npos);
  }
  // A failed build must leave no entry, or the next create would return a half-built interface.
  EXPECT_FALSE(isInterfaceRegistered("m_init"));
  try {
    // The folder is the right one but its description covers the model "m" only, and the message
    // has to quote the name asked for.
    createModelInterface(0, scope_, model_.folder(), "other");
    FAIL() << "no exception";
  } catch (const zb::except::IUserException& e) {
    EXPECT_EQ(e.GetMessageID(), "Dorva:dorva:ERROR_CODE_INFO");
    EXPECT_NE(e.GetMessageTxt().find("'other'"), std::string::npos);
  }
}

TEST_F(ModelInterfaces, PrintsListRootIdentifiersThenTheTables) {
  std::ostringstream fresh;
  // Constructed directly and never built, so the identifier list and the name print as empty while
  // all the headings still appear.
  BZModelInterface empty(0, scope_, "", "m");
  empty.print(fresh);
  EXPECT_EQ(fresh.str().rfind("=== Model Interface ===\nIDENTIFIER TO ROOTI/O BLOCKS\nINTEFACE: \nparameter: ENV(", 0),
            0u)
      << fresh.str();
  EXPECT_NE(fresh.str().find("\ndwork: ENV("), std::string::npos);
  EXPECT_NE(fresh.str().find("\ninput: ENV("), std::string::npos);
  EXPECT_NE(fresh.str().find("\noutput: ENV("), std::string::npos);
  EXPECT_EQ(fresh.str().substr(fresh.str().size() - 17), "END OF INTERFACE\n");

  std::ostringstream built;
  create(0)->print(built);
  // Each line gives the name and then its BID. u1 is missing because u2 has taken its place under
  // "m:1".
  EXPECT_NE(built.str().find("BLOCKS\nu2 : m:1\ny : m:9\nINTEFACE: m_output\n"), std::string::npos) << built.str();
  EXPECT_NE(built.str().find("\np : uint8\n"), std::string::npos);
}

// An interface with a result declaration, as a prototype with a result gives.
class ResultInterface : public BZInterface {
 public:
  // A null result leaves the result table empty, as for a void function.
  explicit ResultInterface(TObject* result) : BZInterface(0, nullptr) {
    if (result != nullptr) resultTable().declare("r", result);
  }
  // Nothing is left to build, since the constructor has filled the result table.
  bool build() override { return true; }
};

TEST_F(ModelInterfaces, TheRegistryReplacesResetsAndTypesCalls) {
  ResultInterface first(builtInTypeFor(BuiltIn::Int16));
  ResultInterface second(nullptr);
  EXPECT_FALSE(isInterfaceRegistered("f"));
  EXPECT_EQ(getRegisteredInterface("f"), nullptr);
  // Asked again because the lookup just before must not have added an entry for the missing name.
  EXPECT_FALSE(isInterfaceRegistered("f"));
  EXPECT_FALSE(isRegisteredArgumentReadOnly("f", 0));

  registerInterface("f", &first);
  registerInterface("g", &first);
  registerInterface("g", &second);
  EXPECT_EQ(getRegisteredInterface("g"), &second);
  // "f" is registered now but has no argument 0; an index out of range answers false.
  EXPECT_FALSE(isRegisteredArgumentReadOnly("f", 0));

  // From here on, inferring the type of a call asks the registry for the result of the function
  // called.
  installInterfaceResultLookup();
  const auto typeOfCall = [](const char* name) {
    ExprFuncImpl* call = makeFuncCall(name, {});
    call->inferType(nullptr);
    return call->getType();
  };
  // The declared result is int16 and the call's type is int32, in line with C's promotion of small
  // integers in expressions.
  EXPECT_EQ(typeOfCall("f"), builtInTypeFor(BuiltIn::Int32));
  // A registered function without a result and a name that is not registered both give the unknown
  // type.
  EXPECT_EQ(typeOfCall("g"), builtInTypeFor(BuiltIn::Unknown));
  EXPECT_EQ(typeOfCall("h"), builtInTypeFor(BuiltIn::Unknown));

  // Drops the pointers to the two local interfaces while the lookup stays installed, which shows
  // that it reads the registry at each call and keeps no results of its own.
  resetInterfaceRegistry();
  EXPECT_FALSE(isInterfaceRegistered("f"));
  EXPECT_EQ(typeOfCall("f"), builtInTypeFor(BuiltIn::Unknown));
  // The lookup is global, so it is taken out again to keep later tests from typing calls through
  // the registry.
  setInterfaceResultLookup(nullptr);
}

}  // namespace
