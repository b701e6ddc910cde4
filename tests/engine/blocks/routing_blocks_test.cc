#include <gtest/gtest.h>

#include <string>

#include "engine/blocks/bz_block.h"
#include "engine/blocks/bz_model_interface.h"
#include "engine/blocks/routing_blocks.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/verbose.h"
#include "engine/model/bz_model.h"
#include "tests/engine/blocks/block_classes_fixture.h"

namespace {

using namespace DVIR;
using blockfixtures::Block;

TEST_F(BlockClasses, RootPortsReadAndWriteTheirOutputFunctionArguments) {
  for (const bool byReference : {true, false}) {
    const std::string inPass = byReference ? "true" : "false";
    load(R"("1": )" + Block{"m:1", "Inport", "In", "", R"("double")"}.json() + R"(,
            "2": )" + Block{"m:2", "Outport", "Out", R"("double")", ""}.json() + R"(,
            "3": )" + Block{"m:3", "Outport", "Lost", R"("double")", ""}.json(),
         "1, 2, 3",
         R"(, { "Name": "rtU_In", "Bid": "m:1", "GraphicalID": "I", "Type": "double", "PassByRef": )" + inPass +
             R"(, "Dimensions": [] },
             { "Name": "rtY_Out", "Bid": "m:2", "GraphicalID": "O", "Type": "double", "PassByRef": true,
               "Dimensions": [] })");
    ASSERT_TRUE(model_->buildInterfaces());
    model_->declareInterfaceTables(model_->getOutputInterface());
    EXPECT_TRUE(block(0)->isInport());
    EXPECT_EQ(output(block(0)), byReference ? "y0 = *rtU_In\n" : "y0 = rtU_In\n");
    EXPECT_EQ(output(block(1)), "*rtY_Out = u0\n");
    EXPECT_EQ(output(block(2)), "") << "an outport without an argument";
  }
}

// Bus type Bus with members a, b, c (double) and inner (a structure Inner
// with x, y).
void declareBuses(SymbolTable* scope) {
  AggregateType* inner = makeAggregateType("Inner");
  inner->getMembers().declare("x", builtInTypeFor(BuiltIn::Double));
  inner->getMembers().declare("y", builtInTypeFor(BuiltIn::Double));
  scope->declare("Inner", inner);
  AggregateType* bus = makeAggregateType("Bus");
  for (const char* member : {"a", "b", "c"}) bus->getMembers().declare(member, builtInTypeFor(BuiltIn::Double));
  bus->getMembers().declare("inner", inner);
  scope->declare("Bus", bus);
}

TEST_F(BlockClasses, BusCreatorFillsMembersMatchedByCleanedSignalNames) {
  const struct {
    const char* name;
    const char* signalNames;
    const char* inputs;
    const char* statements;
  } cases[] = {
      {"names in another order", R"(["b", "a", "c"])", "a,b,c", "y0.b = u0\ny0.a = u1\ny0.c = u2\n"},
      {"quoted and bracketed names", R"(["<c>", "'a'", "b"])", "a, b ,c", "y0.c = u0\ny0.a = u1\ny0.b = u2\n"},
      {"a single token fills by position", R"(["x", "y", "z"])", "3", "y0.a = u0\ny0.b = u1\ny0.c = u2\n"},
      {"counts that differ assign nothing", R"(["a", "b", "c"])", "a,b", ""},
      {"an unknown name is skipped", R"(["a", "q", "c"])", "a,b,c", "y0.a = u0\ny0.c = u2\n"},
  };
  for (const auto& item : cases) {
    load(R"("1": )" +
             withProperties(Block{"m:1", "BusCreator", "BC", R"("double", "double", "double")", R"("Bus")"},
                            std::string(R"(, "InputSignalNames": )") + item.signalNames + R"(, "Inputs": ")" +
                                item.inputs + "\"")
                 .json(),
         "1", "", declareBuses);
    EXPECT_EQ(output(block(0)), item.statements) << item.name;
  }
  const auto* creator = static_cast<BZBusCreator*>(block(0));
  EXPECT_EQ(creator->getSignalNames().at(1), "q");
  EXPECT_EQ(creator->getElementPositions().at("c"), 2u);
}

TEST_F(BlockClasses, BusCreatorOnANonBusOutputOnlyWarns) {
  load(R"("1": )" + withProperties(Block{"m:1", "BusCreator", "BC", R"("double")", R"("double")"},
                                   R"(, "InputSignalNames": ["a"], "Inputs": "1")")
                        .json(),
       "1");
  verboseFlag = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(output(block(0)), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "warning : unresolved data type double\n");
}

TEST_F(BlockClasses, BusSelectorReadsOneMemberPathPerOutport) {
  load(R"("1": )" +
           withProperties(Block{"m:1", "BusSelector", "BS", R"("Bus")", R"("double", "double")"},
                          R"(, "InputSignals": ["a", "b", "c", ["inner", ["x", "y"]]], "OutputSignals": "c, inner.y")")
               .json(),
       "1", "", declareBuses);
  EXPECT_EQ(output(block(0)), "y0 = u0.c\ny1 = u0.inner.y\n");
}

TEST_F(BlockClasses, BusAssignmentWritesIntoItsBusInputThenPassesItOn) {
  load(R"("1": )" +
           withProperties(Block{"m:1", "BusAssignment", "BA", R"("Bus", "double", "double")", R"("Bus")"},
                          R"(, "InputSignals": ["a", "b", "c", ["inner", ["x", "y"]]], "AssignedSignals": "inner.x,a")")
               .json() +
           R"(, "2": )" +
           withProperties(Block{"m:2", "BusAssignment", "Empty", R"("Bus", "double")", R"("Bus")"},
                          R"(, "InputSignals": [], "AssignedSignals": "a")")
               .json(),
       "1, 2", "", declareBuses);
  EXPECT_EQ(output(block(0)), "u0.inner.x = u1\nu0.a = u2\ny0 = u0\n");
  verboseFlag = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(output(block(1)), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "warnig: unable to construct IR form:2\n");
}

TEST_F(BlockClasses, SignalConversionCopiesOnlyForASignalCopy) {
  for (const char* conversion : {"Signal copy", "signal copy", "Virtual bus"}) {
    load(R"("1": )" + withProperties(Block{"m:1", "SignalConversion", "SC", R"("double")", R"("double")"},
                                     std::string(R"(, "ConversionOutput": ")") + conversion +
                                         R"(", "OutDataTypeStr": "Inherit")")
                          .json(),
         "1");
    EXPECT_EQ(output(block(0)), std::string(conversion) == "Signal copy" ? "y0 = u0\n" : "") << conversion;
  }
}

}  // namespace
