/*
 * Loads a diagram of five blocks, builds its interfaces and functions, and checks which blocks
 * reportUnsupportedForms counts as failed and what it writes about them. The model has to be built
 * in order before the report: interfaces, then the resolved sources of each block, then functions.
 * The results are read back by table name from the shared ResultTableStore, which is why the
 * tables are emptied and declared again just before the call.
 */
#include "engine/model/unsupported_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/blocks/bz_block.h"
#include "engine/inspect/result_tables.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/symbol_table.h"
#include "engine/model/bz_model.h"
#include "tests/engine/blocks/block_classes_fixture.h"

namespace {

using namespace DVIR;
using blockfixtures::Block;

using Rows = std::vector<std::vector<std::string>>;

Rows rowsOf(const std::string& table) { return ResultTableStore::instance().rows(table); }

// Block Src of an unknown type feeds a sink of an unknown type, a conversion
// rounding to nearest and one truncating; Hold, a unit delay of the
// structure Bus, starts from two numbers. Blocks of unknown types keep their
// nop outputs without a row of their own.
TEST_F(BlockClasses, EachUnsupportedFormFailsItsBlockWithARowSayingWhy) {
  const std::string fed = R"(, "sources": [ [ { "block": "m/Src", "port": 0, "start": 0, "width": 1 } ] ])";
  // The block is taken by value, so the properties and the source entry go into a copy. Each block
  // built here reads the single element 0 of port 0 of m/Src.
  auto fedBlock = [&](Block block, const std::string& properties) {
    block = withProperties(block, properties);
    block.extra = fed;
    return block.json();
  };
  const std::string conversion = R"(, "SaturateOnIntegerOverflow": false, "RndMeth": )";
  load(R"("1": )" + Block{"m:1", "Foo", "Src", "", R"("double")"}.json() +
           R"(, "2": )" + fedBlock(Block{"m:2", "Scope", "Sink", R"("double")", ""}, "") +
           R"(, "3": )" + fedBlock(Block{"m:3", "DataTypeConversion", "Near", R"("double")", R"("int16")"},
                                   conversion + R"("Nearest")") +
           R"(, "4": )" + fedBlock(Block{"m:4", "DataTypeConversion", "Trunc", R"("double")", R"("int16")"},
                                   conversion + R"("Zero")") +
           R"(, "5": )" + withProperties(Block{"m:5", "UnitDelay", "Hold", R"("Bus")", R"("Bus")"},
                                         R"(, "X0": "[1 2]")").json(),
       "1, 2, 3, 4, 5", "", [](SymbolTable* scope) {
         AggregateType* bus = makeAggregateType("Bus");
         bus->getMembers().declare("a", builtInTypeFor(BuiltIn::Double));
         scope->declare("Bus", bus);
       });
  ASSERT_TRUE(model_->buildInterfaces());
  for (BZBlock* each : model_->getBlocks()) each->resolveActualSources();
  ASSERT_TRUE(model_->buildFunctions());
  // Drops any rows left from loading and building, so the exact comparisons below see just those
  // of the report. The tables are declared after the clear, ready to take rows again.
  ResultTableStore::instance().clear();
  declareStandardResultTables();

  // Near and Hold are the two counted. Src and Sink have unknown types and Trunc rounds with
  // "Zero", so none of these three adds a failure.
  EXPECT_EQ(reportUnsupportedForms(*model_), 2u);
  const std::string nearest = R"(m/Near (DataTypeConversion): rounding mode "Nearest" is not supported where the )"
                              "block rounds a value to an integer";
  EXPECT_EQ(rowsOf("INSPECTION_FAILURES"),
            (Rows{{"UNSUPPORTED_MODEL_FORM", nearest, "1"},
                  {"UNSUPPORTED_MODEL_FORM",
                   R"(m/Hold (UnitDelay): initial value "X0": "[1 2]" gives 2 numbers for the member a of the )"
                   "structure Bus; only one number sets every member",
                   "1"}}));
  // The index counts from 0 in load order: block(2) is Near, loaded as "3", and block(4) is Hold,
  // loaded as "5".
  auto id = [this](std::size_t i) { return std::to_string(block(i)->id()); };
  EXPECT_EQ(rowsOf("MODEL_VERIFICATION_STATUS"), (Rows{{id(2), "FAIL", "", "output"},
                                                       {id(4), "FAIL", "", "initialize"}}))
      << "the function is the one whose verification the block's statements join";
}

}  // namespace
