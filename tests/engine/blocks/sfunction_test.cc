/*
 * Checks what S-Function blocks turn into, above all those that wrap a legacy function. The host
 * supplies a prototype such as "double y1 = f(double u1)"; the block binds each argument by its
 * letters and number to an inport, outport, parameter or work variable, and its output body
 * becomes the call. A block with another mask type asks for no prototype and only assigns its
 * inputs. A prototype that cannot be bound raises an error while the model loads, whereas a second
 * work variable leaves the block loaded, with a nop and a recorded reason.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/blocks/bz_hcws_interface.h"
#include "engine/blocks/bz_sfunction.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/verbose.h"
#include "host/include/host_exceptions.h"
#include "tests/engine/blocks/block_classes_fixture.h"

namespace {

using namespace DVIR;
using blockfixtures::Block;

// Block A feeds the tested block's inport 0.
const char* const kFedByA = R"(, "sources": [ [ { "block": "m/A", "port": 0, "start": 0, "width": 1 } ] ])";

class SFunctionBlocks : public BlockClasses {
 protected:
  // A block A, then legacy-function blocks S (and T) wrapping the function
  // "f" of the given prototype, with the given port types and further
  // properties.
  void loadLegacy(const std::string& prototype, const std::string& inTypes, const std::string& outTypes,
                  const std::string& properties = "", const std::string& outputArguments = "",
                  const std::function<void(SymbolTable*)>& declare = {}, bool twoBlocks = false) {
    // The fragment starts with a comma because it continues the block's JSON object. The mask type
    // marks the block as a legacy function, and "f" is the key of its prototype in
    // legacyPrototypes below.
    const std::string legacy = R"(, "MaskType": "Legacy Function", "FunctionName": "f")" + properties;
    // A comes first, so S is block(1) and T is block(2), which is why sfunction() defaults to 1.
    std::string blocks = R"("1": )" + Block{"m:1", "Foo", "A", "", R"("double")"}.json() + R"(, "2": )" +
                         withProperties(Block{"m:2", "S-Function", "S", inTypes, outTypes}, legacy).json();
    if (twoBlocks) blocks += R"(, "3": )" + withProperties(Block{"m:3", "S-Function", "T", inTypes, outTypes}, legacy).json();
    // The prototype is pasted into the JSON without escaping, so it must hold no quote or
    // backslash.
    load(blocks, twoBlocks ? "1, 2, 3" : "1, 2", outputArguments, declare,
         R"(, "legacyPrototypes": { "f": ")" + prototype + R"(" })");
  }

  BZSFunction* sfunction(std::size_t i = 1) const { return dynamic_cast<BZSFunction*>(block(i)); }
};

// Prototype names count from 1 and rendered ports from 0, so the argument u1 appears as u0 in the
// statements.
struct LegacyCase {
  const char* prototype;
  const char* inTypes;
  const char* outTypes;
  const char* properties;
  const char* statements;  // rendered; u<i>, y<i> the block's ports
};

// A result on the left of the prototype gives an assignment; an output passed as an argument, like
// y1[2], gives a bare call. In the fourth row u2 stands before u1, so the call begins f(u1, u0. A
// single number for the array argument p1[3] stays a scalar constant, 3:int8.
TEST_F(SFunctionBlocks, TheOutputCallsTheLegacyFunction) {
  const LegacyCase cases[] = {
      {"double y1 = f(double u1, double p1)", R"("double")", R"("double")", R"(, "SParameter1": "2")",
       "y0 = f(u0, 2:double)\n"},
      {"void f(double u1, double y1[2])", R"("double")", R"("double")", "", "f(u0, y0)\n"},
      {"void f(void)", "", "", "", "f()\n"},
      // Arguments take the ports their numbers name, in prototype order.
      {"double y2 = f(double u2, double u1, double p1)", R"("double", "double")", R"("double", "double")",
       R"(, "SParameter1": "5")", "y1 = f(u1, u0, 5:double)\n"},
      // The parameter takes the prototype's element type, not the ports'.
      {"single y1 = f(single u1, int8 p1[3])", R"("single")", R"("single")", R"(, "SParameter1": "3")",
       "y0 = f(u0, 3:int8)\n"},
  };
  for (const LegacyCase& c : cases) {
    SCOPED_TRACE(c.prototype);
    loadLegacy(c.prototype, c.inTypes, c.outTypes, c.properties);
    BZSFunction* s = sfunction();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isSFunction());
    EXPECT_TRUE(s->isLegacyFunction());
    EXPECT_EQ(s->getPrototype(), c.prototype);
    ASSERT_NE(s->getHCWSInterface(), nullptr);
    EXPECT_NE(s->getOutputBody(), nullptr);
    EXPECT_EQ(output(s), c.statements);
  }
}

// p2 stands before p1 in the prototype, yet getParam counts by number: getParam(0) is p1, a double
// vector from SParameter1, and getParam(1) is p2, int16, from SParameter2. The values are read
// from the nodes because both render as the same <const_vector>.
TEST_F(SFunctionBlocks, ParametersAreEvaluatedByNumberWithTheirPrototypeTypes) {
  loadLegacy("void f(double u1, int16 p2[2], double p1[2], double y1)", R"("double")", R"("double")",
             R"(, "SParameter1": "[3 4]", "SParameter2": "[5, 6]")");
  BZSFunction* s = sfunction();
  ASSERT_EQ(s->getParamCount(), 2u);
  const struct {
    BuildInKind element;
    double first;
  } expected[] = {{BuiltIn::Double, 3}, {BuiltIn::Int16, 5}};
  for (std::size_t i = 0; i < 2; ++i) {
    ExpressionImpl* param = s->getParam(i);
    ASSERT_EQ(param->getKind(), Kind::ConstVector);
    EXPECT_TRUE(param->getType()->equals(makeArrayTypeOfSize(builtInTypeFor(expected[i].element), 2)));
    EXPECT_EQ(static_cast<ExprConstVectorImpl*>(param)->getValues().front(), expected[i].first);
  }
  EXPECT_EQ(output(s), "f(u0, <const_vector>, <const_vector>, y0)\n");
}

TEST_F(SFunctionBlocks, OtherSFunctionsOnlyAssignTheirInputs) {
  Block other = withProperties(Block{"m:2", "S-Function", "S", R"("double")", R"("double")"}, R"(, "MaskType": "")");
  other.extra = kFedByA;
  // A request for a prototype is set to fail in the host, so the test also shows that this block
  // makes none.
  load(R"("1": )" + Block{"m:1", "Foo", "A", "", R"("double")"}.json() + R"(, "2": )" + other.json(), "1, 2", "", {},
       R"(, "failCalls": { "dorva.internal.getHCWSFunSpec": "no prototype is asked for" })");
  BZSFunction* s = sfunction();
  // Sources are resolved before the output is built: the expected input assignment reads block A's
  // signal. The legacy cases name no source and show no such assignment.
  for (BZBlock* each : model_->getBlocks()) each->resolveActualSources();
  EXPECT_FALSE(s->isLegacyFunction());
  EXPECT_EQ(s->getHCWSInterface(), nullptr);
  EXPECT_EQ(s->getFunctionName(), "");
  EXPECT_NE(s->getOutputBody(), nullptr);
  EXPECT_EQ(output(s), "<RangedVar> = <RangedVar>\n");
}

TEST_F(SFunctionBlocks, WorkVariablesBindTheBlocksStateMemberOrNops) {
  // The states structure is reached through the output function's argument
  // rtDW; the interfaces and the states table exist before the blocks read
  // their parameters, as in a model build.
  const std::string rtDW =
      R"(, { "Name": "rtDW", "Bid": "m:0", "GraphicalID": "D", "Type": "double", "PassByRef": true, "Dimensions": [] })";
  // Passed as the declare callback because it needs the model of the load in progress. The key m/S
  // must be the path of block S for its work variable to find the member.
  const auto prepare = [this](SymbolTable*) {
    model_->getStatesTable()["m/S"] = {"S_state"};
    ASSERT_TRUE(model_->buildInterfaces());
  };
  loadLegacy("void f(double u1, double work1, double y1)", R"("double")", R"("double")", "", rtDW, prepare);
  ASSERT_EQ(sfunction()->getDWorkCount(), 1u);
  EXPECT_EQ(output(sfunction()), "f(u0, rtDW->S_state, y0)\n");

  // Two work variables would be nops, which nothing in the code matches:
  // the block fails as a form the model side cannot represent, with no call.
  loadLegacy("void f(double u1, double w1, double w2, double y1)", R"("double")", R"("double")", "", rtDW, prepare);
  // Loading succeeds and both work variables are counted; the failure shows in the output, where
  // y0 takes a nop in place of the call.
  ASSERT_EQ(sfunction()->getDWorkCount(), 2u);
  EXPECT_EQ(output(sfunction()), "y0 = nop\n");
  ASSERT_EQ(sfunction()->getUnsupportedForms().size(), 1u);
  EXPECT_EQ(sfunction()->getUnsupportedForms()[0].reason,
            "the legacy function 'f' takes 2 work variables; one is supported");
}

TEST_F(SFunctionBlocks, BlocksOfOneFunctionShareItsInterface) {
  // The last argument adds block T, which names the same function. Interfaces are compared by
  // address, so T must hold the very object that S holds.
  loadLegacy("double y1 = f(double u1)", R"("double")", R"("double")", "", "", {}, true);
  ASSERT_NE(sfunction(1)->getHCWSInterface(), nullptr);
  EXPECT_EQ(sfunction(2)->getHCWSInterface(), sfunction(1)->getHCWSInterface());
  EXPECT_EQ(output(sfunction(2)), "y0 = f(u0)\n");
}

// A prototype the block cannot serve stops the inspection with an error that
// names the block, the prototype and the problem.
TEST_F(SFunctionBlocks, UnservablePrototypesRaiseErrorsNamingTheBlock) {
  // The model offers one inport, one outport and two parameters, and rows go past each of these.
  // Numbers start at 1 and have a limit, so u0 and u99999999999 name nothing. p1 and p01 both
  // carry the number 1, which leaves number 2 missing.
  const struct {
    const char* prototype;
    const char* problem;
  } cases[] = {
      {"double y1 = f(double u1", "unbalanced parentheses"},
      {"f(double u1)", "no function name"},
      {"void f(unsigned char u1)", "unknown type 'unsigned'"},
      {"void f(double u1, double u2)", "'u2' is beyond the block's 1 inports"},
      {"void f(double u1, double y2)", "'y2' is beyond the block's 1 outports"},
      {"void f(double p1, double p3)", "'p3' is beyond the block's 2 parameters"},
      {"void f(double w2)", "'w2' is beyond the block's 1 work variables"},
      {"void f(double x1)", "the argument 'x1' designates no inport"},
      {"void f(double u0)", "the argument 'u0' designates no inport"},
      {"void f(double u)", "the argument 'u' designates no inport"},
      {"void f(double u99999999999)", "the argument 'u99999999999' designates no inport"},
      {"double u1 = f(double u1)", "the result 'u1' designates no outport"},
      {"void f(double p1, double p01)", "the parameters are not numbered p1 to p2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prototype);
    try {
      // The load itself must throw; reaching the next line is the failure.
      loadLegacy(c.prototype, R"("double")", R"("double")", R"(, "SParameter1": "1", "SParameter2": "1")");
      ADD_FAILURE() << "no error";
    } catch (const zb::except::IUserException& e) {
      EXPECT_EQ(e.GetMessageID(), "Dorva:dorva:ERROR_BUILD_INTERFACE");
      const std::string text = e.GetMessageTxt();
      EXPECT_NE(text.find("the S-Function block 'm/S' from the prototype '" + std::string(c.prototype) + "': "),
                std::string::npos)
          << text;
      EXPECT_NE(text.find(c.problem), std::string::npos) << text;
    }
  }

  // The host knows no prototype for the function.
  try {
    // No legacyPrototypes are given this time, so the host has nothing to return for this name.
    load(R"("1": )" +
             withProperties(Block{"m:1", "S-Function", "S", "", ""},
                            R"(, "MaskType": "Legacy Function", "FunctionName": "unknown_fn")")
                 .json(),
         "1");
    ADD_FAILURE() << "no error";
  } catch (const zb::except::IUserException& e) {
    EXPECT_NE(e.GetMessageTxt().find("the host gives no prototype for the function 'unknown_fn'"), std::string::npos)
        << e.GetMessageTxt();
  }
}

// The index is the number in the name less one: y10 gives 9 and work2 gives 1. An unusable name
// gives 0, the same as u1, so only the printed message tells the two apart. Unusable here are an
// unknown letter and a number that is missing, zero, too large or followed by other characters.
TEST_F(SFunctionBlocks, ArgumentNamesDesignateZeroBasedIndexes) {
  const BZSFunction s(nullptr);
  const struct {
    const char* name;
    unsigned index;
    bool valid;
  } cases[] = {
      {"u1", 0, true},  {"y10", 9, true},  {"p3", 2, true},    {"w4", 3, true},    {"work2", 1, true},
      {"x1", 0, false}, {"u0", 0, false},  {"work", 0, false}, {"u1a", 0, false},  {"u99999999999", 0, false},
  };
  verboseFlag = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    EXPECT_EQ(s.argumentIndex(c.name), c.index);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              c.valid ? std::string() : "invalid sfun arg name : " + std::string(c.name) + "\n");
  }
}

}  // namespace
