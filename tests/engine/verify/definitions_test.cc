/*
 * Checks what the verification records write into the report's result tables: slices without a
 * partner, code lines that no slice uses, interface arguments and unused local variables. The
 * tests build small statement trees by hand, tag their nodes with code lines, hand tags or links
 * to a record and read back the exported rows. For unexpected code the order matters: tag the
 * nodes, finish the tree, copy the tags to the slots, compute, then export. The tag handlers,
 * ReportData and the result tables are reached through global accessors, so a test that loops over
 * cases must clear the tables for each one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "engine/blocks/bz_model_interface.h"
#include "engine/inspect/bz_code.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/cfunction.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/link_table.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/ir/statements.h"
#include "engine/ir/translation_unit.h"
#include "engine/ir/tree_walks.h"
#include "engine/tags/tag_key.h"
#include "engine/tags/tag_propagation.h"
#include "engine/verify/base_def.h"
#include "engine/verify/temp_analysis.h"
#include "engine/verify/unexpected_objects.h"
#include "engine/verify/unlinked_def.h"
#include "tests/engine/verify/verify_fixtures.h"

namespace {

using namespace DVIR;
using Strings = std::vector<std::string>;
using verifyfixtures::rowsOf;
using verifyfixtures::sliceRows;
using verifyfixtures::statusRows;
using verifyfixtures::traceRows;

// Adds builders for tagged code to the shared gain inspection. Expected rows name lines by object
// id, so a test keeps the BZCode pointers it made and compares against their ids.
class Definitions : public verifyfixtures::GainInspection {
 protected:
  BZCode* line(int number) { return Factory::instance()->createBZCode(number, 1, "gain.c"); }

  // "<name> = 1" as an expression statement, each node with a code-line
  // tag of its own for the line (null: unknown).
  StatExprImpl* codeStatement(const std::string& name, BZCode* at) {
    ExpressionImpl* assignment = makeAssign(makeVar(name), makeConst(1, builtInTypeFor(BuiltIn::Double)));
    // The casts give the braced list one element type. These three nodes are the whole expression,
    // so no node of the statement is left without a line tag.
    for (LObject* node : {static_cast<LObject*>(assignment), static_cast<LObject*>(assignment->getOperand(0)),
                          static_cast<LObject*>(assignment->getOperand(1))}) {
      tagLine(node, at);
    }
    return makeStatExpr(assignment);
  }
  // The tags of the statement's nodes.
  static void addTags(StatExprImpl* statement, TagSet& tags) {
    // The predicate accepts every node. The nodes must already be tagged, because the set takes
    // the tags they have at the time of this call.
    std::vector<LObject*> nodes;
    collectNodesIf(statement->getExpression(), nodes, [](const LObject*) { return true; });
    for (LObject* node : nodes) tags.insert(codeTagHandler()->getTagFor(node));
  }
  // Every slot under the root takes the tag of the expression it holds.
  static void tagSlots(LObject* root) {
    // Call this once the tree is complete, since a slot added later gets no tag. The slot receives
    // the same Tag object as the node, so a set of used tags gathered from nodes also matches the
    // slots. A tag set on a slot earlier is overwritten.
    std::vector<ExpressionImpl**> slots;
    collectExprSlotsIf(root, slots, [](const LObject*) { return true; });
    for (ExpressionImpl** slot : slots) codeTagHandler()->setTag(keyForSlot(slot), codeTagHandler()->getTagFor(*slot));
  }
  // "<ID> <STATUS> <SLICE_OP> <FUNC>" of each row of the table, ids raw.
  static Strings rawRows(const std::string& table) {
    Strings rows;
    for (const auto& row : rowsOf(table)) {
      std::string text;
      // Each cell becomes "NAME=value", in the order in which the row yields its cells.
      // unexpectedRow has to spell its columns in that same order.
      for (const auto& cell : row) text += (text.empty() ? "" : " ") + cell.first + "=" + cell.second;
      rows.push_back(text);
    }
    return rows;
  }
  // The tags as the report data hands them over.
  static UnexpectedObjects::UsedTags usedTags(const TagSet& tags) {
    UnexpectedObjects::UsedTags used;
    for (Tag* tag : tags) used.add(tag);
    return used;
  }
  // The line must not be null, as its id is read; an unknown line is passed as
  // missingCodeLocation().
  static std::string unexpectedRow(const BZCode* at) {
    return "FUNC=output ID=" + std::to_string(at->id()) + " SLICE_OP=NOT_AN_OUTPUT STATUS=UNEXPECTED";
  }
};

// The side of the slice decides the status: a model slice without partner failed to verify, while
// a code slice without partner is unexpected code.
TEST_F(Definitions, SlicesWithoutPartnerGiveTheirStatusToEveryObjectTheyName) {
  BZCode* line7 = line(7);
  ReportData::instance()->addUnLinkedDef(Factory::instance()->createBlockUnLinkedDef(modelGain(2), 2, "output"));
  ReportData::instance()->addUnLinkedDef(Factory::instance()->createCodeUnLinkedDef(codeGain(2, line7), 3, "output"));
  report();

  // Without "this->" the name would mean the variable being declared here, not the fixture's
  // method.
  const auto names = this->names();
  // In1 is named only by the read of u, an eliminated source; Gain by four
  // sources, which give one row.
  EXPECT_EQ(statusRows("MODEL_VERIFICATION_STATUS", names),
            (Strings{"block In1 FAILED_TO_VERIFY y output", "block Gain FAILED_TO_VERIFY y output"}));
  EXPECT_EQ(sliceRows("MODEL_SLICE", names), Strings{"y block Gain output FAILED_TO_VERIFY"});
  EXPECT_EQ(statusRows("CODE_VERIFICATION_STATUS", names), Strings{"line 7 UNEXPECTED y output"});
  EXPECT_EQ(sliceRows("CODE_SLICE", names), Strings{"y line 7 output UNEXPECTED"});

  std::ostringstream printed;
  // The model definition was made and added first, so it is the one printed here.
  printObject(printed, *ReportData::instance()->unlinkedDefs().begin());
  EXPECT_NE(printed.str().find("***************** MODEL TO CODE VERIFICATION STATUS ***************** \n"),
            std::string::npos);
  EXPECT_NE(printed.str().find("gain/Gain"), std::string::npos) << "blocks print as their paths";
}

TEST_F(Definitions, CodeOutsideEveryUsedSliceIsUnexpected) {
  BZCode* line1 = line(1);
  BZCode* line2 = line(2);
  BZCode* line3 = line(3);
  const struct {
    const char* what;
    std::vector<std::pair<BZCode*, bool>> statements;  // line, used
    std::vector<BZCode*> unexpected;
  } cases[] = {
      {"two lines no slice uses", {{line1, true}, {line2, false}, {line3, false}}, {line2, line3}},
      {"every line used", {{line1, true}, {line2, true}}, {}},
      {"a line also used elsewhere", {{line2, true}, {line2, false}}, {}},
      {"an unknown line is never covered", {{nullptr, true}, {nullptr, false}}, {missingCodeLocation()}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Rows of the case before would otherwise be counted in this one.
    ResultTableStore::instance().clear();
    declareStandardResultTables();
    StatCompImpl* body = makeStatComp();
    TagSet used;
    for (const auto& [at, isUsed] : c.statements) {
      // The statements are all "x = 1", so nothing but their line tags tells them apart.
      StatExprImpl* statement = codeStatement("x", at);
      body->append(statement);
      if (isUsed) addTags(statement, used);
    }
    // Comes after the last append, so that the slots of every statement are covered.
    tagSlots(body);
    UnexpectedObjects* record = Factory::instance()->createUnexpectedObjects("output", body, codeTagHandler());
    // The result has to be computed before exportResults can write it.
    record->computeUnused(usedTags(used));
    record->exportResults();

    Strings expected;
    for (const BZCode* at : c.unexpected) expected.push_back(unexpectedRow(at));
    EXPECT_EQ(rawRows("CODE_VERIFICATION_STATUS"), expected);
    const auto slices = rowsOf("CODE_SLICE");
    const auto descriptions = rowsOf("CODE_DESC");
    // With nothing unexpected there must be no slice row, and the checks on the placeholder below
    // have nothing to look at.
    if (c.unexpected.empty()) {
      EXPECT_TRUE(slices.empty());
      continue;
    }
    // One slice row for all the lines, naming a fresh placeholder that is
    // described.
    ASSERT_EQ(slices.size(), 1u);
    EXPECT_EQ(slices[0].at("SLICE_OP"), "NOT_AN_OUTPUT");
    EXPECT_EQ(slices[0].at("STATUS"), "UNEXPECTED");
    ASSERT_EQ(descriptions.size(), 1u);
    EXPECT_EQ(descriptions[0].at("ID"), slices[0].at("ID"));
    EXPECT_EQ(descriptions[0].at("LINE_NUM"), "-1");
    // The placeholder has line number -1 but is an object of its own, not the shared one for
    // unknown locations.
    EXPECT_NE(slices[0].at("ID"), std::to_string(missingCodeLocation()->id()));
  }
}

// p = <recorded value of p> put in front of the function (the value's
// origin is the data file's line 5, reached through "NormConst"), and
// y = <value derived from line 6 by another stage>; only line 1, which
// reads p, is used by a slice.
TEST_F(Definitions, RecordedValuesOfGlobalsAreNoCodeOfTheFunction) {
  BZCode* readLine = line(1);
  BZCode* dataLine = line(5);
  BZCode* derivedLine = line(6);
  // Makes a constant whose tag is copied, under the given stage name, from another constant tagged
  // with the origin line. The two values built with it are alike except for the stage and the
  // line, so a difference in the result comes from those.
  auto derivedValue = [this](const std::string& stage, BZCode* origin) {
    ExpressionImpl* source = makeConst(2, builtInTypeFor(BuiltIn::Double));
    tagLine(source, origin);
    ExpressionImpl* value = makeConst(2, builtInTypeFor(BuiltIn::Double));
    copyTags(value, codeTagHandler(), stage, source);
    return value;
  };
  ExpressionImpl* p = makeVar("p");
  tagLine(p, readLine);
  StatCompImpl* body = makeStatComp();
  body->append(makeStatExpr(makeAssign(p, derivedValue("NormConst", dataLine))));
  body->append(makeStatExpr(makeAssign(makeVar("y"), derivedValue("PropConst", derivedLine))));
  tagSlots(body);
  UnexpectedObjects* record = Factory::instance()->createUnexpectedObjects("output", body, codeTagHandler());
  record->computeUnused(usedTags(TagSet{codeTagHandler()->getTagFor(p)}));
  record->exportResults();
  EXPECT_EQ(rawRows("CODE_VERIFICATION_STATUS"), Strings{unexpectedRow(derivedLine)});
}

// "a = v; b = v;" with one node v in both slots, each slot under a tag of
// its own: a node's tag is the first one met for it that is no signal tag,
// so a line whose tag only a later slot of the node holds is no code of the
// function. The same with the speed shortcuts and without.
TEST_F(Definitions, ANodeInTwoSlotsHasTheTagOfTheFirst) {
  BZCode* firstLine = line(1);
  BZCode* secondLine = line(2);
  BZCode* usedLine = line(3);
  const struct {
    const char* what;
    bool firstIsSignal;
    BZCode* unexpected;
  } cases[] = {
      {"the first slot's line", false, firstLine},
      {"a signal tag is passed over", true, secondLine},
  };
  // The switch is global; its value is kept here and put back after the loops, so later tests run
  // with the setting they expect.
  const bool shortcuts = speedShortcutsOn;
  for (const auto& c : cases) {
    for (const bool on : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (on ? ", shortcuts" : ", plain"));
      speedShortcutsOn = on;
      ResultTableStore::instance().clear();
      declareStandardResultTables();
      // One node object goes into the right-hand slot of both assignments, so only the slots' tags
      // can tell the two places apart.
      ExprVarImpl* shared = makeVar("v");
      ExpressionImpl* first = makeAssign(makeVar("a"), shared);
      ExpressionImpl* second = makeAssign(makeVar("b"), shared);
      StatCompImpl* body = makeStatComp();
      body->append(makeStatExpr(first));
      body->append(makeStatExpr(second));
      TagSet used;
      for (ExpressionImpl* assignment : {first, second}) {
        for (LObject* node : {static_cast<LObject*>(assignment), static_cast<LObject*>(assignment->getOperand(0))}) {
          tagLine(node, usedLine);
          used.insert(codeTagHandler()->getTagFor(node));
        }
      }
      // Must run before the two setTag calls below: it writes to every slot and would replace the
      // tags chosen for the slots of v.
      tagSlots(body);
      KeyObject* firstSlot = keyForSlot(first->getOperandSlot(1));
      // The cast gives both branches of the conditional the common type Tag*, which they need
      // because the two factory calls return different tag classes.
      codeTagHandler()->setTag(firstSlot, c.firstIsSignal
                                              ? static_cast<Tag*>(Factory::instance()->createSignalTag(nullptr, firstSlot, 0))
                                              : Factory::instance()->createCodeLineTag(firstLine, firstSlot, 0));
      KeyObject* secondSlot = keyForSlot(second->getOperandSlot(1));
      codeTagHandler()->setTag(secondSlot, Factory::instance()->createCodeLineTag(secondLine, secondSlot, 0));
      UnexpectedObjects* record = Factory::instance()->createUnexpectedObjects("output", body, codeTagHandler());
      record->computeUnused(usedTags(used));
      record->exportResults();
      EXPECT_EQ(rawRows("CODE_VERIFICATION_STATUS"), Strings{unexpectedRow(c.unexpected)});
    }
  }
  speedShortcutsOn = shortcuts;
}

TEST_F(Definitions, AnInterfaceTracesMismatchingArgumentsToTheirParameters) {
  BZInterface* interface = model().getOutputInterface();
  BZCode* nameLine = line(10);
  BZCode* parameterLine = line(11);
  LinkTable links;
  // The variable is tagged with the interface in the model's handler, so a link that starts at it
  // leads back to the interface object.
  auto interfaceVariable = [&](const std::string& name) {
    ExprVarImpl* variable = makeVar(name);
    tagWithInterface(modelTagHandler(), interface, variable);
    return variable;
  };
  ExprVarImpl* functionName = makeVar("gain_output");
  ExprVarImpl* parameter = makeVar("wrong_name");
  tagLine(functionName, nameLine);
  tagLine(parameter, parameterLine);
  // One pair that agrees and one that does not: the argument rtu_In1 meets a parameter called
  // wrong_name. Both go into the same table, to show that a mismatch is still traced.
  links.addLinked(interfaceVariable("gain_output"), functionName);
  links.addUnlinked(interfaceVariable("rtu_In1"), parameter);

  ReportData::instance()->addInterfaceDef(links.makeInterfaceDef("output"));
  report();
  const std::string id = std::to_string(interface->id());
  auto rowsAsText = [](const std::string& table) {
    Strings rows;
    for (const auto& row : rowsOf(table)) rows.push_back(row.at("ID1") + " -> " + row.at("ID2"));
    return rows;
  };
  const std::string name = std::to_string(nameLine->id()), parameterId = std::to_string(parameterLine->id());
  // Both model variables stand for the one interface, so it is the first id in both rows; the code
  // table holds the same pairs turned around.
  EXPECT_EQ(rowsAsText("MODEL_TRACEABILITY"), (Strings{id + " -> " + name, id + " -> " + parameterId}));
  EXPECT_EQ(rowsAsText("CODE_TRACEABILITY"), (Strings{name + " -> " + id, parameterId + " -> " + id}));

  std::ostringstream printed;
  printObject(printed, *ReportData::instance()->interfaceDefs().begin());
  // Only the start of the text is compared, and the function line is expected twice in it.
  EXPECT_EQ(printed.str().rfind("********* INTERFACE REPORT *********\nFor Function output\nFor Function output\n", 0),
            0u)
      << printed.str();
}

// A function "f" of a new unit whose body declares the locals as doubles.
CFunction* functionDeclaring(std::initializer_list<const char*> locals) {
  // The function's name is declared in the function's own scope, the locals in the scope of its
  // body, which is where the test looks them up again.
  CFunction* function = makeCFunction(makeTranslationUnit());
  function->getScope().declare("f", makeFunctionType(builtInTypeFor(BuiltIn::Void)));
  for (const char* local : locals) function->getBody().getScope().declare(local, builtInTypeFor(BuiltIn::Double));
  return function;
}

// The write to t inside the block belongs to the block's own t. The outer t is therefore never
// used, although its name appears in an assignment.
TEST_F(Definitions, ANestedDeclarationOfTheSameNameLeavesTheLocalUnused) {
  CFunction* function = functionDeclaring({"t", "u"});
  BZCode* declared = line(2);
  BZCode* written = line(5);
  // Only u gets a line for its declaration; that line is the left end of the trace expected at the
  // end.
  tagLine(function->getBody().getScope().getVariable("u"), declared);
  // { double t; t = 1; }  u = 1;
  StatCompImpl* block = makeStatComp();
  block->getScope().declare("t", builtInTypeFor(BuiltIn::Double));
  block->append(codeStatement("t", line(4)));
  function->getBody().append(block);
  function->getBody().append(codeStatement("u", written));

  TempAnalysis analysis(function, "output");
  // check() returns the number of unused locals: one here, the outer t.
  EXPECT_EQ(analysis.check(), 1u);
  EXPECT_EQ(analysis.getUnusedNames(), std::set<std::string>{"t"});
  Strings rows;
  for (const auto& row : rowsOf("TEMP_VAR")) {
    rows.push_back(row.at("NAME") + " " + row.at("STATUS") + " " + row.at("FUNC") + " " + row.at("REASON"));
  }
  // The FUNC column shows the name given to the analysis, "output", not the "f" under which the
  // function was declared.
  EXPECT_EQ(rows, (Strings{"t FAIL output UNUSED", "u PASSED output USED"}));

  // Only u's write is linked; the temporaries definition traces its
  // declaration to the line that writes it.
  ASSERT_EQ(analysis.getLinkTable().getLinked().size(), 1u);
  // The link's key is the declared variable itself, taken from the scope of the body, not the node
  // in the assignment.
  EXPECT_EQ(analysis.getLinkTable().getLinked().begin()->first, function->getBody().getScope().getVariable("u"));
  ReportData::instance()->addTempDef(analysis.getLinkTable().makeTempDef("output"));
  report();
  EXPECT_EQ(traceRows("TEMPVAR_TRACEABILITY", names()), Strings{"line 2 -> line 5"});
}

}  // namespace
