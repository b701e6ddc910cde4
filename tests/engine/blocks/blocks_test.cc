/*
 * Checks how blocks are read from a model file and what statements they build, together with the
 * port connection table and the block type table. Tests on the Blocks fixture describe blocks as
 * JSON, have a BZModel create them in sorted order, and then query or drive the block objects.
 * Statement builders append to whichever body is on top of the block stack, so such calls are
 * wrapped in built(), which returns the filled body. Tests of connected inputs call
 * resolveActualSources before they build statements, because the connection table is filled there.
 * The Connectivity, type table and rounding mode tests need no model file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/blocks/block_creation.h"
#include "engine/blocks/bz_block.h"
#include "engine/blocks/bz_model_interface.h"
#include "engine/blocks/bz_port.h"
#include "engine/ir/block_stack.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expression_handle.h"
#include "engine/ir/factory.h"
#include "engine/ir/math_mode.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/verbose.h"
#include "engine/model/bz_model.h"
#include "tests/engine/blocks/block_fixtures.h"
#include "tests/support/installed_model.h"

namespace {

using namespace DVIR;
using blockfixtures::Block;

// The model file installed and its sorted blocks created on a model root
// with an empty symbol table.
class Blocks : public testing::Test {
 protected:
  // The order matters: the model is constructed from the folder of the installed file, so that
  // must exist first, and the symbol table is attached before readBlockList so that port type
  // names can be looked up while the blocks are created. The position of a handle in sorted, not
  // its value, is the index that block() takes.
  void load(const std::string& blocks, const std::string& sorted) {
    installed_ = std::make_unique<testsupport::InstalledModel>(blockfixtures::model("", sorted, blocks));
    model_ = std::make_unique<BZModel>("m", installed_->folder(), installed_->folder(), "generic", false);
    model_->attachSymbolTable(makeSymbolTable());
    ASSERT_TRUE(model_->readBlockList("dorva.internal.getBlockList"));
  }
  // verboseFlag is a global that outlives the fixture, so it is cleared here even when a test that
  // raised it stops early; otherwise later tests would print additional output.
  ~Blocks() override { verboseFlag = 0; }

  // A bad index raises through at(), which gtest reports as a failure of the running test.
  BZBlock* block(std::size_t i) const { return model_->getBlocks().at(i); }
  // The statements a builder appends to a fresh body.
  template <class Build>
  StatCompImpl* built(Build build) {
    // The body goes on the global block stack because builders take no target argument. Push and
    // pop must stay paired, so build has to return normally for the stack to be as it was before.
    StatCompImpl* body = makeStatComp();
    blockStackPush(body);
    build();
    blockStackPop();
    return body;
  }

  // Members are destroyed in reverse order of declaration, so the model goes before the installed
  // files it was constructed from. Keep installed_ ahead of model_.
  std::unique_ptr<testsupport::InstalledModel> installed_;
  std::unique_ptr<BZModel> model_;
};

// A lookup gives the index of the type or -1. The failing names differ from real ones by one
// detail each: a missing hyphen, lower case or a trailing space; the empty name fails as well.
TEST(BlockTypeTable, NamesAreMatchedExactly) {
  const struct {
    const char* name;
    int index;
  } cases[] = {{"Inport", 0},        {"Gain", 2},           {"S-Function", 20}, {"SignalConversion", 25},
               {"SFunction", -1},    {"s-function", -1},    {"gain", -1},       {"", -1},
               {"Gain ", -1}};
  for (const auto& item : cases) EXPECT_EQ(BlockTypeTable::indexOf(item.name), item.index) << item.name;
  // The size is pinned, so adding or removing a block type means changing this number, and the
  // indices above if entries shift.
  EXPECT_EQ(BlockTypeTable::byName().size(), 26u);
}

// Block 1 has a type from the table, block 2 one that is not in it. The second must still read its
// names, handle, ports and types in full, and differs only in being marked unsupported.
TEST_F(Blocks, EveryBlockReadsItsIdentityPortsAndPortTypes) {
  Block gain{"m:1", "Gain", "Gain", R"("double")", R"("double")"};
  // The text starts with a comma because Block::json() inserts it directly behind the port widths,
  // inside the properties object.
  gain.properties = R"(, "Gain": "2", "SaturateOnIntegerOverflow": false)";
  load(R"("1": )" + gain.json() + R"(,
          "2": )" + Block{"m:2", "NoSuchType", "Unit Delay", R"("int8", "real_T")", R"("boolean")"}.json(),
       "1, 2");
  ASSERT_EQ(model_->getBlocks().size(), 2u);
  EXPECT_TRUE(block(0)->isGain());
  EXPECT_TRUE(block(1)->isUnsupport());

  BZBlock* unknown = block(1);
  EXPECT_EQ(unknown->getBlockType(), "NoSuchType");
  EXPECT_EQ(unknown->getBid(), "m:2");
  EXPECT_EQ(unknown->getName(), "Unit Delay");
  EXPECT_EQ(unknown->getParent(), "m");
  EXPECT_EQ(unknown->getKtxName(), "m/Unit Delay");
  // The handle is the key of the block in the file, "2", read as a number.
  EXPECT_EQ(unknown->getHandle(), 2.0);
  EXPECT_EQ(model_->getBlocksByKtxName().find("m/Unit Delay"), unknown);
  ASSERT_EQ(unknown->getInports().size(), 2u);
  ASSERT_EQ(unknown->getOutports().size(), 1u);
  EXPECT_EQ(unknown->getInports()[1]->getIndex(), 1u);
  EXPECT_EQ(unknown->getInports()[1]->getName(), "inport");
  // The variable name is made of port index, port name, block name and port id, joined by
  // underscores. The space in "Unit Delay" is kept, so the name is not a C identifier.
  EXPECT_EQ(unknown->getInports()[1]->getVariableName(),
            "1_inport_Unit Delay_" + std::to_string(unknown->getInports()[1]->id()));

  // Built-in types are compared by address: the same BuiltIn value must lead to the same type
  // object. "real_T" is no built-in name here and the symbol table is empty, so it ends up as a
  // named type instead of null.
  EXPECT_EQ(unknown->getInportType(0), builtInTypeFor(BuiltIn::Int8));
  ASSERT_NE(unknown->getInportType(1), nullptr);
  EXPECT_TRUE(unknown->getInportType(1)->isNamed()) << "an undeclared type name gives a named type";
  EXPECT_EQ(unknown->getOutportType(0), builtInTypeFor(BuiltIn::Boolean));
  // Asking for the type of a port that does not exist gives null, unlike getInportVariable, which
  // raises for such an index.
  EXPECT_EQ(unknown->getInportType(2), nullptr);

  // Creating the block already gives it an output body, while the update body stays null for this
  // type.
  EXPECT_NE(unknown->getOutputBody(), nullptr);
  EXPECT_EQ(unknown->getUpdateBody(), nullptr);
}

TEST_F(Blocks, PortsOfOneSideAreMadeAgainWithoutTouchingTheOther) {
  load(R"("1": )" + Block{"m:1", "Foo", "P", R"("double", "int16")", R"("single")"}.json(), "1");
  BZBlock* b = block(0);
  // The address is kept to prove that remaking the inports leaves this very port in place, not
  // just an equal one.
  BZPort* const out = b->getOutports()[0];
  // The two inports from the file are replaced by three, numbered afresh from 0, so 2 is the last
  // valid index and 3 raises.
  b->createInports(3);
  ASSERT_EQ(b->getInports().size(), 3u);
  ASSERT_EQ(b->getOutports().size(), 1u);
  EXPECT_EQ(b->getOutports()[0], out);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(b->getInports()[i]->getIndex(), i);
    EXPECT_EQ(b->getInports()[i]->getName(), "inport");
    EXPECT_EQ(b->getInports()[i]->getBlock(), b);
  }
  EXPECT_THROW(b->getInportVariable(3), std::out_of_range);
  // The addresses are copied out before the outports are remade, so the comparison is with the
  // inports as they were and not with the live list.
  const std::vector<BZPort*> in(b->getInports().begin(), b->getInports().end());
  b->createOutports(0);
  EXPECT_TRUE(b->getOutports().empty());
  EXPECT_EQ(std::vector<BZPort*>(b->getInports().begin(), b->getInports().end()), in);
  EXPECT_THROW(b->getOutportVariable(0), std::out_of_range);
  // The port is read after its block dropped it, so a port object has to outlive its place in the
  // block's list.
  EXPECT_EQ(out->getName(), "outport") << "a port keeps its name when its block lets it go";
}

// The JSON is written by hand because Block::json() always gives Ports exactly two entries. Of [2,
// 1, 3, 3] the first is the inport count and the second the outport count.
TEST_F(Blocks, PortCountsBeyondTheFirstTwoAreIgnored) {
  load(R"("1": { "bid": "m:1", "ktxName": "m/B", "properties": { "BlockType": "Foo", "Name": "B", "Parent": "m",
         "Ports": [2, 1, 3, 3], "CompiledPortDataTypes": { "Inport": ["double", "double"], "Outport": ["double"] },
         "CompiledPortWidths": { "Inport": [1, 1], "Outport": [1] } } })",
       "1");
  EXPECT_EQ(block(0)->getInports().size(), 2u);
  EXPECT_EQ(block(0)->getOutports().size(), 1u);
}

// Inport 0 has width 4 and becomes an array, inport 1 has width 1, and the outport has width 0.
// Only a width above 1 wraps the type.
TEST_F(Blocks, WidthsAboveOneMakeArraysOfTheCompiledType) {
  load(R"("1": )" + Block{"m:1", "Foo", "W", R"("double", "int16")", R"("single")", "4, 1", "0"}.json(), "1");
  BZBlock* wide = block(0);
  TObject* array = wide->getInportType(0);
  ASSERT_NE(array, nullptr);
  ASSERT_TRUE(array->isArray());
  // The dimension is an expression node, not a plain number, so it is cast to a constant before
  // its value 4 is read. The base type looks through the array to the element type.
  auto* dimension = dynamic_cast<ExprConstImpl*>(static_cast<ArrayType*>(array)->getDimension());
  ASSERT_NE(dimension, nullptr);
  EXPECT_EQ(dimension->getValue(), 4.0);
  EXPECT_EQ(wide->getInportBaseType(0), builtInTypeFor(BuiltIn::Double));
  EXPECT_EQ(wide->getInportType(1), builtInTypeFor(BuiltIn::Int16)) << "width 1 stays scalar";
  EXPECT_EQ(wide->getOutportType(0), builtInTypeFor(BuiltIn::Single)) << "width 0 stays scalar";
}

// Blocks 1 and 2 share a name, and the "-" given to block 3 makes json() leave the ktxName member
// out. The missing name is not registered under the empty string either, although BlockNames
// itself accepts an empty key.
TEST_F(Blocks, AFailingKtxNameLeavesTheNameEmptyAndTheFirstOfTwoEqualNamesWins) {
  load(R"("1": )" + Block{"m:1", "Foo", "A", "", R"("double")", "", "", "", "m/Same"}.json() + R"(,
          "2": )" + Block{"m:2", "Foo", "B", "", R"("double")", "", "", "", "m/Same"}.json() + R"(,
          "3": )" + Block{"m:3", "Foo", "C", "", R"("double")", "", "", "", "-"}.json(),
       "1, 2, 3");
  EXPECT_EQ(model_->getBlocksByKtxName().find("m/Same"), block(0));
  EXPECT_EQ(block(2)->getKtxName(), "");
  EXPECT_EQ(model_->getBlocksByKtxName().find(""), nullptr);
  // Read again, the name stays registered to the block that took it first.
  EXPECT_TRUE(block(0)->readKtxName());
  // The result is true although the name belongs to block(0), so it says that the name was read,
  // not that this block owns it in the table.
  EXPECT_TRUE(block(1)->readKtxName());
  EXPECT_EQ(model_->getBlocksByKtxName().find("m/Same"), block(0));
  EXPECT_EQ(model_->getBlocksByKtxName().size(), 1u);
}

// Source A (two outports of width 2 and 3) feeds both segments of B's
// inport 0; B's inport 1 names a block that does not exist.
const char* const kSources = R"(, "sources": [
    [ { "block": "m/A", "port": 0, "start": 0, "width": 2 }, { "block": "m/A", "port": 1, "start": 1, "width": 3 } ],
    [ { "block": "m/Nowhere", "port": 0, "start": 0, "width": 1 } ] ])";

// The table lists its inports by identifier whatever order they come in,
// and an inport given new segments reads those only, fewer or more.
TEST(Connectivity, EntriesStayInIdentifierOrderAndTakeTheirLatestSegments) {
  // Braced initialisers are evaluated left to right, so the ports are created in array order. The
  // table is expected to list its entries in that same order, whatever the order of the set calls.
  BZPort* ports[] = {createPort("inport", nullptr, 0), createPort("inport", nullptr, 1),
                     createPort("inport", nullptr, 2), createPort("outport", nullptr, 0)};
  BZPort* source = ports[3];
  // The start of each segment is its position in the list, so widths 5, 6, 7 get starts 0, 1, 2.
  // Only the widths are compared later, which is enough to tell the lists apart.
  const auto segments = [source](std::initializer_list<std::uint64_t> widths) {
    std::vector<BZSourceSegment> made;
    for (std::uint64_t width : widths) made.push_back({source, made.size(), width});
    return made;
  };
  const auto widths = [](Connectivity::Segments list) {
    std::vector<std::uint64_t> all;
    for (const BZSourceSegment& segment : list) all.push_back(segment.width);
    return all;
  };
  Connectivity table;
  // Entered in the order 2, 0, 1. Then port 0 shrinks from two segments to one and port 2 grows
  // from one to three, while port 1 keeps an entry with no segments. Setting a port again replaces
  // its list and adds no entry, so the size stays 3.
  table.set(ports[2], segments({1}));
  table.set(ports[0], segments({2, 3}));
  table.set(ports[1], segments({}));
  table.set(ports[0], segments({4}));
  table.set(ports[2], segments({5, 6, 7}));
  ASSERT_EQ(table.size(), 3u);
  const std::vector<std::vector<std::uint64_t>> expected = {{4}, {}, {5, 6, 7}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(table.entry(i).port, ports[i]) << i;
    EXPECT_EQ(widths(table.entry(i).segments), expected[i]) << i;
    EXPECT_EQ(widths(table.at(ports[i])), expected[i]) << i;
    EXPECT_TRUE(table.contains(ports[i])) << i;
  }
  // Both an absent port and one entered without segments give an empty list from find. Use
  // contains, or at, which raises for an absent port, to tell them apart.
  EXPECT_FALSE(table.contains(source));
  EXPECT_TRUE(table.find(source).empty());
  EXPECT_THROW(table.at(source), std::out_of_range);
}

// Lookups in any order find each inport's own segments, also after inports
// were entered before, between and behind the one found last.
TEST(Connectivity, LookupsInAnyOrderFindTheirInport) {
  BZPort* ports[] = {createPort("inport", nullptr, 0), createPort("inport", nullptr, 1),
                     createPort("inport", nullptr, 2), createPort("inport", nullptr, 3),
                     createPort("inport", nullptr, 4), createPort("outport", nullptr, 0)};
  BZPort* source = ports[5];
  Connectivity table;
  // The width equals the index of the port, so one found segment shows whose entry was returned.
  const auto enter = [&](std::size_t i) { table.set(ports[i], {{source, 0, i}}); };
  const auto check = [&](std::initializer_list<std::size_t> order) {
    for (const std::size_t i : order) {
      const Connectivity::Segments found = table.find(ports[i]);
      ASSERT_EQ(found.size(), 1u) << i;
      EXPECT_EQ(found[0].width, i) << i;
    }
  };
  enter(1);
  enter(3);
  check({3, 3, 1, 3, 1, 1});
  EXPECT_TRUE(table.find(ports[2]).empty());
  // Ports 1 and 3 are already in, so 0 lands before them, 2 between and 4 behind. Entering 0 moves
  // port 1, the last one found, from the first place to the second, so a position remembered from
  // that lookup no longer fits.
  enter(0);
  enter(2);
  enter(4);
  check({4, 0, 1, 2, 3, 4, 4, 2, 0, 3});
  EXPECT_TRUE(table.find(nullptr).empty());
  EXPECT_TRUE(table.find(source).empty());
}

// Inport 0 of B is 5 wide and is put together from both outports of A: elements 0 to 1 of the
// first, then elements 1 to 3 of the second, which is 4 wide.
TEST_F(Blocks, SourcesAreResolvedIntoSegmentsAndInputAssignments) {
  load(R"("1": )" + Block{"m:1", "Foo", "A", "", R"("double", "double")", "", "2, 4"}.json() + R"(,
          "2": )" + Block{"m:2", "Foo", "B", R"("double", "double")", "", "5, 1", "", kSources}.json(),
       "1, 2");
  BZBlock* a = block(0);
  BZBlock* b = block(1);
  // The message appears only in verbose output. The flag is raised and the capture started after
  // load, so the text compared comes from resolveActualSources alone, which still returns true
  // with an unresolved inport.
  verboseFlag = 1;
  testing::internal::CaptureStdout();
  EXPECT_TRUE(b->resolveActualSources());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "unconnected block found");

  const Connectivity::Segments segments = model_->getConnectivity().at(b->getInports()[0]);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[1].source, a->getOutports()[1]);
  EXPECT_EQ(segments[1].start, 1u);
  EXPECT_EQ(segments[1].width, 3u);
  // The unconnected inport has an entry without segments; with no entry at all, at() would raise
  // here.
  EXPECT_TRUE(model_->getConnectivity().at(b->getInports()[1]).empty());

  // One assignment is built per segment and none for the unconnected inport, so the returned count
  // is 2 for two inports.
  StatCompImpl* body = built([b] { EXPECT_EQ(b->buildInputAssignments(), 2u); });
  ASSERT_EQ(body->statements().size(), 2u);
  const struct {
    std::string source;
    std::uint64_t sourceStart, destinationStart, width;
  } expected[] = {{a->getOutports()[0]->getVariableName(), 0, 0, 2}, {a->getOutports()[1]->getVariableName(), 1, 2, 3}};
  // Destination starts add up the widths before them: 0 for the first segment, then 0 + 2 = 2, so
  // the two cover elements 0 to 4. The source start comes from the segment itself and is
  // independent of this sum.
  auto statement = body->statements().begin();
  for (const auto& item : expected) {
    auto* assign = static_cast<ExprAssignImpl*>(static_cast<StatExprImpl*>(*statement++)->getExpression());
    auto* destination = static_cast<ExprRangedVarImpl*>(assign->getOperand(0));
    auto* source = static_cast<ExprRangedVarImpl*>(assign->getOperand(1));
    EXPECT_EQ(static_cast<ExprVarImpl*>(destination->getOperand(0))->getName(), b->getInports()[0]->getVariableName());
    EXPECT_EQ(destination->getStart(), item.destinationStart);
    EXPECT_EQ(static_cast<ExprVarImpl*>(source->getOperand(0))->getName(), item.source);
    EXPECT_EQ(source->getStart(), item.sourceStart);
    EXPECT_EQ(source->getCount(), item.width);
    EXPECT_EQ(destination->getCount(), item.width);
  }
}

TEST_F(Blocks, TheUnsupportedBlockAssignsNopsToItsOutportsAfterItsInputs) {
  load(R"("1": )" + Block{"m:1", "Foo", "A", "", R"("double")"}.json() + R"(,
          "2": )" + Block{"m:2", "Bar", "B", R"("double")", R"("double", "double")", "", "",
                          R"(, "sources": [ [ { "block": "m/A", "port": 0, "start": 0, "width": 1 } ] ])"}.json(),
       "1, 2");
  BZBlock* b = block(1);
  b->resolveActualSources();
  StatCompImpl* body = built([b] { b->buildOutput(); });
  ASSERT_EQ(body->statements().size(), 3u);
  // The first statement is the input assignment and is skipped; the remaining two assign a nop to
  // each outport. The nop is recognised by its kind, not by address.
  for (auto it = std::next(body->statements().begin()); it != body->statements().end(); ++it) {
    auto* assign = static_cast<ExprAssignImpl*>(static_cast<StatExprImpl*>(*it)->getExpression());
    EXPECT_EQ(assign->getOperand(1)->getKind(), makeNop()->getKind());
  }

  std::ostringstream printed;
  b->print(printed);
  const std::string out0 = b->getOutports()[0]->getVariableName();
  // rfind with position 0 can match only at the start, so a result of 0 means the output begins
  // with this text. The empty dworks and params sections still print their headings.
  EXPECT_EQ(printed.str().rfind("UNSUPPORTED: BLOCK (Bar): B(m/B)\ninports\n" + b->getInports()[0]->getVariableName() +
                                    "\n\ndworks\n\nparams\n\noutports\n" + out0 + "\n",
                                0),
            0u)
      << printed.str();
  EXPECT_NE(printed.str().find("OUTPUT_FUNCTION\n"), std::string::npos);
  EXPECT_EQ(printed.str().find("UPDATE_FUNCTION"), std::string::npos);
}

// Block One has one outport but two fields, so nothing is assigned; block Two has two of each and
// gets one assignment per pair. The signal names must be in the table before buildInterfaces runs,
// and bindVariables needs the interface that it builds.
TEST_F(Blocks, OutputFieldsAreAssignedOnlyWhenThereIsOnePerOutport) {
  load(R"("1": )" + Block{"m:1", "Foo", "One", "", R"("double")"}.json() + R"(,
          "2": )" + Block{"m:2", "Foo", "Two", "", R"("double", "double")"}.json(),
       "1, 2");
  model_->getSignalsTable()["m/Two"] = {"Two_a", "Two_b"};
  model_->getSignalsTable()["m/One"] = {"One_a", "One_b"};
  ASSERT_TRUE(model_->buildInterfaces());
  for (BZBlock* each : model_->getBlocks()) each->bindVariables(model_->getOutputInterface());

  EXPECT_TRUE(built([this] { block(0)->assignOutputFields(); })->statements().empty());
  StatCompImpl* body = built([this] { block(1)->assignOutputFields(); });
  ASSERT_EQ(body->statements().size(), 2u);
  auto* first = static_cast<ExprAssignImpl*>(static_cast<StatExprImpl*>(body->statements().front())->getExpression());
  EXPECT_EQ(first->getOperand(0), block(1)->getFields()[0]) << "the field itself is the target";
  EXPECT_EQ(static_cast<ExprMemberAccessImpl*>(first->getOperand(0))->getFieldName(), "Two_a");
  EXPECT_EQ(static_cast<ExprVarImpl*>(first->getOperand(1))->getName(), block(1)->getOutports()[0]->getVariableName());
  EXPECT_EQ(block(1)->getFields()[0]->getOperand(0), block(1)->getFields()[1]->getOperand(0))
      << "fields share the block I/O variable";
}

// The expression accessors answer a bad index with a nop node, while the getters for params,
// dworks and port variables raise std::out_of_range.
TEST_F(Blocks, AccessorsOutOfRangeGiveNopsOrRaise) {
  load(R"("1": )" + Block{"m:1", "Foo", "A", R"("double")", ""}.json(), "1");
  BZBlock* a = block(0);
  const int nop = makeNop()->getKind();
  EXPECT_EQ(a->paramExpression(3).getNode()->getKind(), nop);
  EXPECT_EQ(a->dworkExpression(0).getNode()->getKind(), nop);
  EXPECT_EQ(a->outportExpression(0).getNode()->getKind(), nop);
  EXPECT_EQ(static_cast<ExprVarImpl*>(a->inportExpression(0).getNode())->getName(),
            a->getInports()[0]->getVariableName());
  EXPECT_NE(a->inportExpression(0).getNode(), a->inportExpression(0).getNode()) << "a new node each time";
  EXPECT_THROW(a->getParam(0), std::out_of_range);
  EXPECT_THROW(a->getOutportVariable(0), std::out_of_range);
  // A block that never had a dwork, a data store or an unsupported form.
  EXPECT_EQ(a->getDWorkCount(), 0u);
  EXPECT_THROW(a->getDWork(0), std::out_of_range);
  EXPECT_EQ(a->dataStoreBlock(), nullptr);
  EXPECT_TRUE(a->getUnsupportedForms().empty());
}

TEST_F(Blocks, HiddenBlocksHaveBidsEndingInColonZero) {
  const struct {
    const char* bid;
    bool hidden;
  } bids[] = {{"m:12:0", true}, {":0", true}, {"m:10", false}, {"m:0x", false}, {"0", false}, {"", false}};
  std::string blocks;
  std::string handles;
  for (std::size_t i = 0; i < std::size(bids); ++i) {
    const std::string handle = std::to_string(i + 1);
    // Handles count from 1 and are sorted in the same order, so block(i) is the block made from
    // bids[i]. The separator is left out before the first entry to keep the JSON valid.
    blocks += (i ? ", \"" : "\"") + handle + "\": " + Block{bids[i].bid, "Foo", "B" + handle, "", ""}.json();
    handles += (i ? ", " : "") + handle;
  }
  load(blocks, handles);
  for (std::size_t i = 0; i < std::size(bids); ++i) EXPECT_EQ(isHiddenBlock(block(i)), bids[i].hidden) << bids[i].bid;
}

TEST_F(Blocks, SignalsPrintTheirSourceAndDestinationBlocks) {
  load(R"("1": )" + Block{"m:1", "Foo", "A", "", R"("double")"}.json() + R"(,
          "2": )" + Block{"m:2", "Foo", "B", R"("double")", ""}.json(),
       "1, 2");
  BZSignal* signal = Factory::instance()->createBZSignal(block(0)->getOutports()[0], block(1)->getInports()[0]);
  EXPECT_EQ(signal->getSource(), block(0)->getOutports()[0]);
  EXPECT_EQ(signal->getDestination(), block(1)->getInports()[0]);
  // A signal prints the ktx names of the two blocks and a line end; a port prints just its
  // variable name, without one.
  std::ostringstream printed;
  printObject(printed, signal);
  EXPECT_EQ(printed.str(), "m/A-->m/B\n");
  std::ostringstream port;
  printObject(port, block(1)->getInports()[0]);
  EXPECT_EQ(port.str(), block(1)->getInports()[0]->getVariableName());
}

// The tree is y = -(a + b), with sum kept aside to show that the marks reach a node two levels
// below the statement. The block needs no model for this.
TEST(BlockBase, RoundingModesAndSaturationMarkTheArithmeticBelowTheRoot) {
  StatCompImpl* body = makeStatComp();
  ExpressionImpl* sum = makeAdd(makeVar("a"), makeVar("b"));
  ExpressionImpl* variable = makeVar("c");
  ExpressionImpl* assign = makeAssign(makeVar("y"), makeNegate(sum));
  body->append(makeStatExpr(assign));
  body->append(makeStatExpr(variable));
  const struct {
    const char* name;
    std::int32_t code;
  } modes[] = {{"Zero", 6}, {"Simplest", 5}, {"Ceiling", 0}, {"zero", 2}, {"Zero ", 2}, {"", 2}};
  // Names match exactly, and one that does not match gives 2. "zero" follows "Ceiling", whose code
  // is 0, so its 2 must have been written by its own call and not left from the call before.
  BZBlock block(nullptr);
  for (const auto& item : modes) {
    block.applyRoundingMode(item.name, true, body);
    for (const ExpressionImpl* node : {assign, sum}) {
      EXPECT_EQ(getRoundingMode(node), item.code) << item.name;
      EXPECT_EQ(getSaturation(node), 1);
    }
  }
  // Each call overwrites the earlier marks, so passing false takes saturation back from 1 to 0.
  block.applyRoundingMode("Floor", false, body);
  EXPECT_EQ(getSaturation(sum), 0);
  EXPECT_EQ(getSaturation(variable), 0);
  EXPECT_EQ(getRoundingMode(variable), 2) << "variables carry no math mode";
}

}  // namespace
