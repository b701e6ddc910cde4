/*
 * Checks the blocks that move signals without computing: root ports, bus creators, selectors and
 * assignments, and signal conversions. Each test loads a small model written as JSON, asks a block
 * for its output statements and compares their rendered text. Bus tests also pass declareBuses to
 * load, which declares the structure types that the port types name. Where widths or types do not
 * fit, the tests look at the block's list of unsupported forms as well, since the statements alone
 * do not give the reason.
 */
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

// Ports and arguments are paired by identifier: "m:1" and "m:2" occur as the Bid of an argument,
// while "m:3" does not, so the outport Lost emits nothing.
TEST_F(BlockClasses, RootPortsReadAndWriteTheirOutputFunctionArguments) {
  // Only the inport's argument changes between the passes; the outport's argument is by reference
  // in both, as it is written through.
  for (const bool byReference : {true, false}) {
    const std::string inPass = byReference ? "true" : "false";
    load(R"("1": )" + Block{"m:1", "Inport", "In", "", R"("double")"}.json() + R"(,
            "2": )" + Block{"m:2", "Outport", "Out", R"("double")", ""}.json() + R"(,
            "3": )" + Block{"m:3", "Outport", "Lost", R"("double")", ""}.json(),
         "1, 2, 3",
         R"(, { "Name": "rtU_In", "Bid": "m:1", "GraphicalID": "I", "Type": "double", "PassByRef": )" + inPass +
             R"(, "Dimensions": [] },
             { "Name": "rtY_Out", "Bid": "m:2", "GraphicalID": "O", "Type": "double", "PassByRef": true,
               "Dimensions": [] })",
         {}, "", "1");
    // The arguments have to be built and declared in the tables before a root port is asked for
    // its output, which refers to them by name.
    ASSERT_TRUE(model_->buildInterfaces());
    model_->declareInterfaceTables(model_->getOutputInterface());
    EXPECT_TRUE(block(0)->isInport());
    EXPECT_EQ(output(block(0)), byReference ? "y0 = *rtU_In\n" : "y0 = rtU_In\n");
    EXPECT_EQ(output(block(1)), "*rtY_Out = u0\n");
    EXPECT_EQ(output(block(2)), "") << "an outport without an argument";
  }
}

// A root port of another width than its argument would read the argument's
// last element or fill it with one: the port fails and binds nothing.
TEST_F(BlockClasses, RootPortsOfAnotherWidthThanTheirArgumentFail) {
  // The last two strings of a block are its input and output widths, so "3" is the output width of
  // the inport and the input width of the outport. An argument with empty Dimensions counts as one
  // element.
  load(R"("1": )" + Block{"m:1", "Inport", "In", "", R"("double")", "", "3"}.json() + R"(,
          "2": )" + Block{"m:2", "Outport", "Out", R"("double")", "", "3"}.json(),
       "1, 2",
       R"(, { "Name": "rtU_In", "Bid": "m:1", "GraphicalID": "I", "Type": "double", "PassByRef": true,
             "Dimensions": [] },
           { "Name": "rtY_Out", "Bid": "m:2", "GraphicalID": "O", "Type": "double", "PassByRef": true,
             "Dimensions": [] })",
       {}, "", "1");
  ASSERT_TRUE(model_->buildInterfaces());
  model_->declareInterfaceTables(model_->getOutputInterface());
  // The failing inport still assigns nop to its output. The outport has no output of its own to
  // mark, so its body stays empty and only the recorded reason shows the failure.
  const struct {
    std::size_t block;
    const char* statements;
    const char* reason;
  } cases[] = {
      {0, "y0 = nop\n", "an argument of 1 elements into an output of 3 elements is not supported"},
      {1, "", "an input of 3 elements into an argument of 1 elements is not supported"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(output(block(c.block)), c.statements) << c.block;
    // Fatal, because the next line reads entry 0; it also proves that the failure is recorded
    // once.
    ASSERT_EQ(block(c.block)->getUnsupportedForms().size(), 1u) << c.block;
    EXPECT_EQ(block(c.block)->getUnsupportedForms()[0].reason, c.reason) << c.block;
  }
}

// Bus type Bus with members a, b, c (double) and inner (a structure Inner
// with x, y).
void declareBuses(SymbolTable* scope) {
  AggregateType* inner = makeAggregateType("Inner");
  inner->getMembers().declare("x", builtInTypeFor(BuiltIn::Double));
  inner->getMembers().declare("y", builtInTypeFor(BuiltIn::Double));
  // The same Inner object is declared in the scope and used as the type of a member of Bus, so the
  // path inner.y leads to the member declared above.
  scope->declare("Inner", inner);
  AggregateType* bus = makeAggregateType("Bus");
  // The order of declaration sets the positions: a is 0, b is 1 and c is 2. The bus creator case
  // that fills by position depends on it.
  for (const char* member : {"a", "b", "c"}) bus->getMembers().declare(member, builtInTypeFor(BuiltIn::Double));
  bus->getMembers().declare("inner", inner);
  scope->declare("Bus", bus);
}

// InputSignalNames has one name per input, and Inputs lists the names the block expects. With the
// names b, a, c the first input goes to y0.b, whatever the order in Inputs. Cleaning turns <c>
// into c and 'a' into a, and drops the spaces in "a, b ,c". Two expected names against three
// inputs assign nothing, whereas the unknown name q loses only its own input: u2 still reaches
// y0.c.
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
  // This is the block of the last case in the table, so adding a case at the end changes what is
  // read here. The unknown name q is kept in the list of signal names, and the position of c in
  // "a,b,c" is 2.
  const auto* creator = static_cast<BZBusCreator*>(block(0));
  EXPECT_EQ(creator->getSignalNames().at(1), "q");
  EXPECT_EQ(creator->getElementPositions().at("c"), 2u);
}

// The output's type, double, has no members to fill, so no statement is emitted and the message
// names that type.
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

// In InputSignals a nested pair gives a member and its own members, so ["inner", ["x", "y"]]
// describes inner.x and inner.y. OutputSignals has one path per output, in port order: c feeds y0
// and inner.y feeds y1. The space after the comma is not part of the path.
TEST_F(BlockClasses, BusSelectorReadsOneMemberPathPerOutport) {
  load(R"("1": )" +
           withProperties(Block{"m:1", "BusSelector", "BS", R"("Bus")", R"("double", "double")"},
                          R"(, "InputSignals": ["a", "b", "c", ["inner", ["x", "y"]]], "OutputSignals": "c, inner.y")")
               .json(),
       "1", "", declareBuses);
  EXPECT_EQ(output(block(0)), "y0 = u0.c\ny1 = u0.inner.y\n");
}

// A port that carries more or fewer elements than the member or output it
// feeds would keep one element of it: the block fails with the widths. A
// bus member that the code declares at another type than the port that
// sets or takes it (the member's type in the model) fails the block too.
TEST_F(BlockClasses, RoutingOfAnotherWidthOrTypeThanItsTargetFailsTheBlock) {
  // The optional strings at the end of a block are its input and output widths. A misfit fails the
  // block as a whole: in the second case c fits y0, yet both outputs become nop because y1 has 3
  // elements and inner.y has one. Likewise, a creator with one bad input assigns none of its
  // members. The type cases leave the widths out, so that only the declared type differs from the
  // port's type.
  const struct {
    Block block;
    const char* properties;
    const char* statements;
    const char* reason;
  } cases[] = {
      {{"m:1", "BusCreator", "BC", R"("double", "double", "double")", R"("Bus")", "3, 1, 1"},
       R"(, "InputSignalNames": ["a", "b", "c"], "Inputs": "a,b,c")", "y0 = nop\n",
       "an input of 3 elements into a bus member of 1 elements is not supported"},
      {{"m:1", "BusSelector", "BS", R"("Bus")", R"("double", "double")", "", "1, 3"},
       R"(, "InputSignals": ["a", "b", "c", ["inner", ["x", "y"]]], "OutputSignals": "c, inner.y")",
       "y0 = nop\ny1 = nop\n", "a bus member of 1 elements into an output of 3 elements is not supported"},
      {{"m:1", "BusAssignment", "BA", R"("Bus", "double")", R"("Bus")", "1, 2"},
       R"(, "InputSignals": ["a", "b", "c", ["inner", ["x", "y"]]], "AssignedSignals": "inner.x")", "y0 = nop\n",
       "an input of 2 elements into a bus member of 1 elements is not supported"},
      {{"m:1", "BusCreator", "BC", R"("double", "single", "double")", R"("Bus")"},
       R"(, "InputSignalNames": ["a", "b", "c"], "Inputs": "a,b,c")", "y0 = nop\n",
       "the bus member b is declared double in the generated code, the model's type is single"},
      {{"m:1", "BusSelector", "BS", R"("Bus")", R"("double", "int16")"},
       R"(, "InputSignals": ["a", "b", "c", ["inner", ["x", "y"]]], "OutputSignals": "c, inner.y")",
       "y0 = nop\ny1 = nop\n",
       "the bus member inner.y is declared double in the generated code, the model's type is int16"},
      {{"m:1", "BusAssignment", "BA", R"("Bus", "single")", R"("Bus")"},
       R"(, "InputSignals": ["a", "b", "c", ["inner", ["x", "y"]]], "AssignedSignals": "inner.x")", "y0 = nop\n",
       "the bus member inner.x is declared double in the generated code, the model's type is single"},
      {{"m:1", "SignalConversion", "SC", R"("double")", R"("double")", "3", "1"},
       R"(, "ConversionOutput": "Signal copy", "OutDataTypeStr": "Inherit")", "y0 = nop\n",
       "an input of 3 elements into an output of 1 elements is not supported"},
      {{"m:1", "SignalConversion", "SC", R"("double")", R"("double")", "1", "3"},
       R"(, "ConversionOutput": "Signal copy", "OutDataTypeStr": "Inherit")", "y0 = nop\n",
       "an input of 1 elements into an output of 3 elements is not supported"},
  };
  for (const auto& c : cases) {
    load(R"("1": )" + withProperties(c.block, c.properties).json(), "1", "", declareBuses);
    EXPECT_EQ(output(block(0)), c.statements) << c.block.type;
    // One misfit gives one entry; the check is fatal because entry 0 is read next.
    ASSERT_EQ(block(0)->getUnsupportedForms().size(), 1u) << c.block.type;
    EXPECT_EQ(block(0)->getUnsupportedForms()[0].reason, c.reason) << c.block.type;
  }
}

// The first input is the bus and the others follow the order of AssignedSignals, so "inner.x,a"
// sends u1 to u0.inner.x and u2 to u0.a. The copy to y0 comes last; placed earlier, it would miss
// the assigned values. The second block has an empty InputSignals list, so the path a cannot be
// found in it: nothing is emitted, not even the copy, and a message is printed.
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
  // Switched on only for the second block, whose message is compared in full.
  verboseFlag = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(output(block(1)), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "warnig: unable to construct IR form:2\n");
}

// The setting is compared with case, so "signal copy" emits nothing, just like "Virtual bus".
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
