#include <gtest/gtest.h>

#include <string>

#include "engine/blocks/bz_block.h"
#include "engine/blocks/bz_model_interface.h"
#include "engine/blocks/state_blocks.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/symbol_table.h"
#include "engine/model/bz_model.h"
#include "tests/engine/blocks/block_classes_fixture.h"
#include "tests/engine/blocks/model_tags.h"

namespace {

using namespace DVIR;
using blockfixtures::Block;

// Block A feeds the tested block's inport 0.
const char* const kFedByA = R"(, "sources": [ [ { "block": "m/A", "port": 0, "start": 0, "width": 1 } ] ])";

// The states structure DW_m (members UD_state double, DSM_store int16[3],
// Bus_state of the structure Bus) reached through the output function's
// argument rtDW; block A feeds every tested block's inport 0. Bus holds
// pos (double), limits (double[2]) and inner (the structure Inner with
// count, int16), declared through typedef names as the code declares them.
class StateBlocks : public BlockClasses {
 protected:
  void loadStates(const std::string& blocks, const std::string& sorted) {
    load(R"("1": )" + Block{"m:1", "Foo", "A", "", R"("double")"}.json() + ", " + blocks, "1, " + sorted,
         R"(, { "Name": "rtDW", "Bid": "m:0", "GraphicalID": "D", "Type": "DW_m", "PassByRef": true,
                "Dimensions": [] })",
         [](SymbolTable* scope) {
           TObject* real = makeNamedType("real_T", builtInTypeFor(BuiltIn::Double));
           AggregateType* inner = makeAggregateType("Inner");
           inner->getMembers().declare("count", builtInTypeFor(BuiltIn::Int16));
           AggregateType* bus = makeAggregateType("Bus");
           bus->getMembers().declare("pos", real);
           bus->getMembers().declare("limits", makeArrayTypeOfSize(real, 2));
           bus->getMembers().declare("inner", makeNamedType("Inner", inner));
           scope->declare("Bus", bus);
           AggregateType* states = makeAggregateType("DW_m");
           states->getMembers().declare("UD_state", builtInTypeFor(BuiltIn::Double));
           states->getMembers().declare("DSM_store", makeArrayTypeOfSize(builtInTypeFor(BuiltIn::Int16), 3));
           states->getMembers().declare("Bus_state", bus);
           scope->declare("DW_m", states);
         });
    ASSERT_TRUE(model_->buildInterfaces());
    model_->declareInterfaceTables(model_->getOutputInterface());
    model_->getStatesTable()["m/UD"] = {"UD_state"};
    model_->getStatesTable()["m/DSM"] = {"DSM_store"};
    model_->getStatesTable()["m/BusState"] = {"Bus_state"};
    for (BZBlock* each : model_->getBlocks()) each->resolveActualSources();
  }

  // A memory block DSM (initial value 7), a reader R and a writer W of it, and
  // a reader Lost of a store no block holds: blocks 1 to 4 after A.
  // R reads and W writes the store of three elements through ports of the
  // widths given; R reads it at the type given, W writes an int16.
  void loadDataStores(const char* readWidth = "3", const char* writeWidth = "3", const char* readType = "int16") {
    Block memory = withProperties(Block{"m:2", "DataStoreMemory", "DSM", "", ""}, R"(, "InitialValue": "7")");
    Block read{"m:3", "DataStoreRead", "R", "", std::string("\"") + readType + "\"", "", readWidth};
    read.extra = R"(, "dataStoreName": "m/DSM")";
    Block write{"m:4", "DataStoreWrite", "W", R"("int16")", "", writeWidth};
    write.extra = std::string(kFedByA) + R"(, "dataStoreName": "m/DSM")";
    Block lost{"m:5", "DataStoreRead", "Lost", "", R"("int16")"};
    lost.extra = R"(, "dataStoreName": "m/Nowhere")";
    loadStates(R"("2": )" + memory.json() + R"(, "3": )" + read.json() + R"(, "4": )" + write.json() + R"(, "5": )" +
                   lost.json(),
               "2, 3, 4, 5");
  }


  // The statements of one build operation after binding the output
  // function's interface.
  template <class Build>
  std::string emitted(BZBlock* block, Build build) {
    block->bindVariables(model_->getOutputInterface());
    return renderedir::render(built([&] { (block->*build)(); }), portNames(block));
  }
};


TEST_F(StateBlocks, UnitDelayReadsWritesAndInitialisesItsStateMember) {
  Block delay = withProperties(Block{"m:2", "UnitDelay", "UD", R"("double")", R"("double")"}, R"(, "X0": "4")");
  delay.extra = kFedByA;
  loadStates(R"("2": )" + delay.json(), "2");
  BZBlock* ud = block(1);
  EXPECT_TRUE(ud->isUnitDelay());
  EXPECT_NE(ud->getUpdateBody(), nullptr);
  EXPECT_NE(ud->getInitBody(), nullptr);
  EXPECT_EQ(emitted(ud, &BZBlock::buildOutput), "y0 = rtDW->UD_state\n") << "no input assignment";
  EXPECT_EQ(emitted(ud, &BZBlock::buildUpdate), "<RangedVar> = <RangedVar>\nrtDW->UD_state = u0\n");
  EXPECT_EQ(emitted(ud, &BZBlock::buildInit), "rtDW->UD_state = 4:double\n");
}

// One number sets every scalar member of a structure at the member's type,
// nested structures and array members included, as the host does; a text
// that cannot (several numbers, none, one a member's type cannot hold) or a
// vector of structures fails the block with its reason, and the state takes
// a nop.
TEST_F(StateBlocks, AStructureInitialValueSetsEveryMemberOrFailsTheBlock) {
  const char* const kSet =
      "rtDW->Bus_state.pos = 5:double\n"
      "rtDW->Bus_state.limits = 5:double\n"
      "rtDW->Bus_state.inner.count = 5:int16\n";
  const struct {
    const char* type;
    const char* width;
    const char* property;  // the initial value
    const char* statements;
    const char* reason;  // "" when the block keeps no unsupported form
  } cases[] = {
      {"UnitDelay", "1", R"(, "X0": "5")", kSet, ""},
      {"DataStoreMemory", "", R"(, "InitialValue": "5")", kSet, ""},
      {"UnitDelay", "1", R"(, "X0": "[1 2]")", "rtDW->Bus_state = nop\n",
       R"(initial value "X0": "[1 2]" gives 2 numbers for the member pos of the structure Bus; only one number )"
       "sets every member"},
      {"DataStoreMemory", "", R"(, "InitialValue": "k")", "rtDW->Bus_state = nop\n",
       R"(initial value "InitialValue": the member pos of the structure Bus: "k" gives no value)"},
      {"UnitDelay", "2", R"(, "X0": "5")", "rtDW->Bus_state = nop\n",
       R"(initial value "X0": a vector of structures Bus is not supported)"},
      {"UnitDelay", "1", R"(, "X0": "5.5")", "rtDW->Bus_state = nop\n",
       R"(initial value "X0": the member inner.count of the structure Inner: "5.5" gives 5.5, which int16 cannot )"
       "hold"},
  };
  for (const auto& c : cases) {
    const bool delay = std::string(c.type) == "UnitDelay";
    Block state = withProperties(Block{"m:2", c.type, "BusState", delay ? R"("Bus")" : "", delay ? R"("Bus")" : "",
                                       delay ? c.width : "", delay ? c.width : ""},
                                 c.property);
    if (delay) state.extra = kFedByA;
    loadStates(R"("2": )" + state.json(), "2");
    BZBlock* tested = block(1);
    const std::string statements = emitted(tested, delay ? &BZBlock::buildInit : &BZBlock::buildStart);
    EXPECT_EQ(statements, c.statements) << c.type << c.property;
    // The last reason: the vector state, whose member the header declares
    // as one structure, also records that declaration (declared_types.h).
    const auto& forms = tested->getUnsupportedForms();
    EXPECT_EQ(forms.empty() ? "" : forms.back().reason, c.reason) << c.type << c.property;
  }
}

TEST_F(StateBlocks, ABusConstantSetsEveryMemberFromItsValue) {
  loadStates(R"("2": )" + withProperties(Block{"m:2", "Constant", "Const", "", R"("Bus")"}, R"(, "Value": "5")").json(),
             "2");
  EXPECT_EQ(emitted(block(1), &BZBlock::buildOutput),
            "y0.pos = 5:double\ny0.limits = 5:double\ny0.inner.count = 5:int16\n");
}

// A value or port of another count of elements than the state or store it
// sets or reads would leave one element of it in play: the block fails in
// that function, its target takes a nop. One element sets them all.
TEST_F(StateBlocks, WidthsThatDoNotFitTheStateOrStoreFailTheBlock) {
  using Build = void (BZBlock::*)();
  const struct {
    const char* name;
    Block block;
    std::size_t tested;  // the block (loadDataStores) or 0 for the one given
    Build build;
    const char* lastStatement;
    const char* reason;  // "" when the form is supported
  } cases[] = {
      {"wide initial value", withProperties(Block{"m:2", "UnitDelay", "UD", R"("double")", R"("double")"},
                                            R"(, "X0": "[1 2 3]")"),
       0, &BZBlock::buildInit, "rtDW->UD_state = nop\n",
       R"(initial value "X0": a value of 3 elements into a target of 1 elements is not supported)"},
      {"wide input of a scalar state",
       withProperties(Block{"m:2", "UnitDelay", "UD", R"("double")", R"("double")", "3", "1"}, R"(, "X0": "0")"), 0,
       &BZBlock::buildUpdate, "rtDW->UD_state = nop\n",
       "an input of 3 elements into a state of 1 elements is not supported"},
      {"short initial value of a store",
       withProperties(Block{"m:2", "DataStoreMemory", "DSM", "", ""}, R"(, "InitialValue": "[1 2]")"), 0,
       &BZBlock::buildStart, "rtDW->DSM_store = nop\n",
       R"(initial value "InitialValue": a value of 2 elements into a target of 3 elements is not supported)"},
      {"narrow read", Block{"", "", "", "", ""}, 2, &BZBlock::buildOutput, "y0 = nop\n",
       "a data store of 3 elements into an output of 1 elements is not supported"},
      {"narrow write", Block{"", "", "", "", ""}, 3, &BZBlock::buildOutput, "rtDW->DSM_store = nop\n",
       "an input of 1 elements into a data store of 3 elements is not supported"},
  };
  for (const auto& c : cases) {
    if (c.tested == 0) {
      Block given = c.block;
      if (!given.inTypes.empty()) given.extra = kFedByA;
      loadStates(R"("2": )" + given.json(), "2");
    } else {
      loadDataStores("1", "1");
    }
    BZBlock* tested = block(c.tested == 0 ? 1 : c.tested);
    const std::string statements = emitted(tested, c.build);
    EXPECT_EQ(statements.substr(statements.rfind('\n', statements.size() - 2) + 1), c.lastStatement) << c.name;
    ASSERT_EQ(tested->getUnsupportedForms().size(), 1u) << c.name;
    EXPECT_EQ(tested->getUnsupportedForms()[0].reason, c.reason) << c.name;
  }
}

// A states member that the code declares at another type than the model's
// (a unit delay's output type, the type its readers and writers give a
// store) fails the block that owns it, once over every function built.
TEST_F(StateBlocks, AStateDeclaredAtAnotherTypeThanTheModelsFailsItsOwnerOnce) {
  const auto delay = [](const char* type) {
    Block block = withProperties(Block{"m:2", "UnitDelay", "UD", type, type}, R"(, "X0": "0")");
    block.extra = kFedByA;
    return R"("2": )" + block.json();
  };
  const struct {
    const char* name;
    std::string blocks;  // after A: a unit delay, or loadDataStores
    const char* readType;
    const char* reason;  // of the first block after A; "" for none
  } cases[] = {
      {"a double state", delay(R"("double")"), "", ""},
      {"a single state declared double", delay(R"("single")"), "",
       "the states member UD_state is declared double in the generated code, the model's type is single"},
      {"a boolean state declared double", delay(R"("boolean")"), "",
       "the states member UD_state is declared double in the generated code, the model's type is boolean"},
      {"a store read and written at its type", "", "int16", ""},
      {"a store read as double", "", "double",
       "the data store member DSM_store is declared int16[3] in the generated code, the model's type is double[3]"},
  };
  for (const auto& c : cases) {
    if (c.blocks.empty()) {
      loadDataStores("3", "3", c.readType);
    } else {
      loadStates(c.blocks, "2");
    }
    ASSERT_TRUE(model_->buildFunctions());
    // Only the declarations' reasons: the fixture's functions other than
    // output take no states, so there the store's initial value has no type.
    std::vector<BZBlock::UnsupportedForm> forms;
    for (const BZBlock::UnsupportedForm& form : block(1)->getUnsupportedForms()) {
      if (form.reason.find(" is declared ") != std::string::npos) forms.push_back(form);
    }
    if (*c.reason == '\0') {
      EXPECT_TRUE(forms.empty()) << c.name << ": " << forms.front().reason;
      continue;
    }
    ASSERT_EQ(forms.size(), 1u) << c.name;
    EXPECT_EQ(forms[0].reason, c.reason) << c.name;
    EXPECT_EQ(forms[0].function, "output") << c.name;
    for (std::size_t other = 2; other < model_->getBlocks().size(); ++other) {
      EXPECT_TRUE(block(other)->getUnsupportedForms().empty()) << c.name << " " << other;
    }
  }
}

TEST_F(StateBlocks, DataStoresShareTheStoreOfTheirMemoryBlock) {
  loadDataStores();
  BZBlock* dsm = block(1);
  EXPECT_TRUE(dsm->hasStartFunction());
  EXPECT_EQ(dsm->getOutputBody(), nullptr);
  EXPECT_EQ(emitted(dsm, &BZBlock::buildStart), "rtDW->DSM_store = 7:int16\n")
      << "the initial value takes the store's element type";

  auto* reader = static_cast<BZDataStoreRead*>(block(2));
  EXPECT_EQ(emitted(reader, &BZBlock::buildOutput), "y0 = rtDW->DSM_store\n");
  EXPECT_EQ(reader->dataStoreBlock(), dsm);

  BZBlock* writer = block(3);
  StatCompImpl* body = built([&] {
    writer->bindVariables(model_->getOutputInterface());
    writer->buildOutput();
  });
  EXPECT_EQ(renderedir::render(body, portNames(writer)),
            "<RangedVar> = <RangedVar>\nu0 = u0\nrtDW->DSM_store = u0\n");
  auto statement = body->statements().begin();
  auto* copy = static_cast<ExprAssignImpl*>(static_cast<StatExprImpl*>(*++statement)->getExpression());
  auto* store = static_cast<ExprAssignImpl*>(static_cast<StatExprImpl*>(*++statement)->getExpression());
  EXPECT_NE(copy->getOperand(0), copy->getOperand(1)) << "the copy is a node of its own";
  EXPECT_EQ(store->getOperand(1), copy->getOperand(0)) << "the store takes the copy";

  auto* unknown = static_cast<BZDataStoreRead*>(block(4));
  EXPECT_EQ(emitted(unknown, &BZBlock::buildOutput), "y0 = nop\n");
  EXPECT_EQ(unknown->dataStoreBlock(), nullptr);
}

TEST_F(StateBlocks, DataStoreAccessesTagTheStoreWithItsMemoryBlock) {
  loadDataStores();
  ASSERT_TRUE(model_->buildFunctions());

  // Per statement of each output body: the distinct origins under it. The
  // store keeps its memory block's tag; an unknown store tags nothing apart.
  using Origins = std::vector<std::string>;
  const struct {
    BZBlock* block;
    std::vector<Origins> perStatement;
  } cases[] = {
      {block(2), {{"block R", "block DSM"}}},
      {block(3), {{"signal A:0 -> W:0"}, {"block W"}, {"block W", "block DSM"}}},
      {block(4), {{"block Lost"}}},
  };
  for (const auto& c : cases) {
    std::vector<Origins> origins;
    for (StatementImpl* statement : c.block->getOutputBody()->statements()) {
      origins.push_back(modeltags::originsUnder(statement));
    }
    EXPECT_EQ(origins, c.perStatement) << c.block->getName();
  }
}

TEST_F(BlockClasses, SwitchTestsItsControlInputByTheCriteria) {
  const struct {
    const char* criteria;
    const char* statements;
  } cases[] = {
      {"u2 >= Threshold", "y0 = bz_switch((u1 >= 0.5:double), u0, u2)\n"},
      {"u2 > Threshold", "y0 = bz_switch((u1 > 0.5:double), u0, u2)\n"},
      {"u2 ~= 0", "y0 = bz_switch((u1 != 0:double), u0, u2)\n"},
      {"u2 > threshold", "y0 = bz_switch(u1, u0, u2)\n"},
  };
  for (const auto& item : cases) {
    load(R"("1": )" + withProperties(Block{"m:1", "Switch", "S", R"("int8", "double", "int8")", R"("int8")"},
                                     std::string(R"(, "Threshold": "0.5", "Criteria": ")") + item.criteria + "\"")
                          .json(),
         "1");
    EXPECT_TRUE(block(0)->isSwitch());
    EXPECT_EQ(output(block(0)), item.statements) << item.criteria;
  }
}

TEST_F(BlockClasses, MultiPortSwitchNestsItsDataInputsByControlValue) {
  const struct {
    const char* inTypes;
    bool zeroBased;
    const char* statements;
  } cases[] = {
      {R"("int32", "double", "double", "double")", false,
       "y0 = bz_switch((u0 == 1:int32), u1, bz_switch((u0 == 2:int32), u2, u3))\n"},
      {R"("uint8", "double", "double", "double")", true,
       "y0 = bz_switch((u0 == 0:int32), u1, bz_switch((u0 == 1:int32), u2, u3))\n"},
      {R"("double", "double", "double")", false, "y0 = bz_switch((cast<int32>(u0) == 1:int32), u1, u2)\n"},
      {R"("int32", "double")", false, "y0 = u1\n"},
      {R"("int32", "int8", "single")", false, "y0 = bz_switch((u0 == 1:int32), cast<double>(u1), u2)\n"},
  };
  for (const auto& item : cases) {
    load(R"("1": )" + withProperties(Block{"m:1", "MultiPortSwitch", "MPS", item.inTypes, R"("double")"},
                                     std::string(R"(, "zeroidx": )") + (item.zeroBased ? "true" : "false"))
                          .json(),
         "1");
    EXPECT_EQ(output(block(0)), item.statements) << item.inTypes;
  }
}

TEST_F(BlockClasses, ConstantOutputsItsValue) {
  load(R"("1": )" + withProperties(Block{"m:1", "Constant", "C", "", R"("uint16")"}, R"(, "Value": "3")").json() +
           R"(, "2": )" + withProperties(Block{"m:2", "Constant", "K", "", R"("double")"}, R"(, "Value": "k")").json(),
       "1, 2");
  EXPECT_TRUE(block(0)->isConstant());
  EXPECT_EQ(output(block(0)), "y0 = 3:uint16\n");
  EXPECT_EQ(output(block(1)), "y0 = nop\n") << "an unresolved value";
}

}  // namespace
