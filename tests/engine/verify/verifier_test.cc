#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/inspect/dump_files.h"
#include "engine/inspect/result_tables.h"
#include "engine/inspect/verification_status.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expr_ssa.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/verbose.h"
#include "engine/report/report_data.h"
#include "engine/transform/ir_graph.h"
#include "engine/verify/definition_recorder.h"
#include "engine/verify/linked_def.h"
#include "engine/verify/unlinked_def.h"
#include "engine/verify/verifier.h"
#include "host/include/host_exceptions.h"
#include "tests/engine/verify/verify_fixtures.h"

namespace {

using namespace DVIR;
using Strings = std::vector<std::string>;
using verifyfixtures::sliceRows;
using verifyfixtures::statusRows;
using verifyfixtures::traceRows;

class Verification : public verifyfixtures::GainInspection {
 protected:
  BZCode* line7 = Factory::instance()->createBZCode(7, 3, "gain.c");

  // The model and code status rows of a pair that must fail, verified on
  // fresh result tables (so that a table of cases can verify pair after pair).
  std::pair<Strings, Strings> failedRows(Slice* model, Slice* code) {
    ResultTableStore::instance().clear();
    declareStandardResultTables();
    ReportData::instance()->reset();
    Verifier verifier(model, code, true, "output");
    EXPECT_FALSE(verifier.verify());
    report();
    const auto names = this->names();
    return {statusRows("MODEL_VERIFICATION_STATUS", names), statusRows("CODE_VERIFICATION_STATUS", names)};
  }

  // The slice of y's assignment with each node tagged by its block on the
  // model side, or by line 7 on the code side.
  Slice* taggedSlice(ExpressionImpl* assignment, const std::vector<std::pair<LObject*, const char*>>& origins,
                     bool model) {
    for (const auto& [node, block] : origins) {
      if (model) {
        tagBlock(node, block);
      } else {
        tagLine(node, line7);
      }
    }
    TagHandler* handler = model ? static_cast<TagHandler*>(modelTagHandler()) : codeTagHandler();
    return verifyfixtures::sliceOf(assignment, "y", handler);
  }
};

TEST_F(Verification, AGainOfThreeForTwoFailsTheGainBlockAndTheCodeLine) {
  Verifier verifier(modelGain(2), codeGain(3, line7), true, "output");
  EXPECT_FALSE(verifier.verify());
  EXPECT_NE(verifier.getLog().find("=== STRUCTRUAL UNLINKED ==="), std::string::npos);
  ASSERT_EQ(ReportData::instance()->linkedDefs().size(), 1u);
  report();

  const auto names = this->names();
  const Strings modelRows = statusRows("MODEL_VERIFICATION_STATUS", names);
  EXPECT_NE(std::find(modelRows.begin(), modelRows.end(), "block Gain FAILED_TO_VERIFY y output"), modelRows.end())
      << testing::PrintToString(modelRows);
  EXPECT_NE(std::find(modelRows.begin(), modelRows.end(), "block In1 PASSED y output"), modelRows.end())
      << "u is linked: " << testing::PrintToString(modelRows);
  EXPECT_EQ(statusRows("CODE_VERIFICATION_STATUS", names), Strings{"line 7 FAILED_TO_VERIFY y output"});
  EXPECT_EQ(sliceRows("MODEL_SLICE", names), Strings{"y block Gain output FAILED_TO_VERIFY"});
  EXPECT_EQ(sliceRows("CODE_SLICE", names), Strings{"y line 7 output FAILED_TO_VERIFY"});
}

TEST_F(Verification, APairThatMatchedFailsOnceItsSliceIsRecordedAsNotVerified) {
  // The code wrote the output again after the write that compared equal:
  // the model slice is recorded as not verified, and its pair's rows fail.
  Slice* model = modelGain(2);
  Verifier verifier(model, codeGain(2, line7), true, "output");
  EXPECT_TRUE(verifier.verify());
  definitionRecorder().addUnLinkedDef(
      Factory::instance()->createBlockUnLinkedDef(model, StatusFailedToVerify, "output"));
  report();
  const auto names = this->names();
  EXPECT_EQ(sliceRows("MODEL_SLICE", names), Strings{"y block Gain output FAILED_TO_VERIFY"});
  EXPECT_EQ(sliceRows("CODE_SLICE", names), Strings{"y line 7 output FAILED_TO_VERIFY"});
  for (const std::string& row : statusRows("MODEL_VERIFICATION_STATUS", names)) {
    EXPECT_EQ(row.find("block Gain PASSED"), std::string::npos) << row;
  }
  EXPECT_EQ(statusRows("CODE_VERIFICATION_STATUS", names), Strings{"line 7 FAILED_TO_VERIFY y output"});
}

TEST_F(Verification, RowsAreTheSameWhetherTheVerboseReportKeepsTheLinkDataOrNot) {
  // Without the verbose switch a linked definition gives its link and node
  // data back once its statuses are computed; the rows must not change.
  std::vector<std::vector<Strings>> rows;
  std::string verboseReport;
  for (unsigned char verbose : {0, 1}) {
    ResultTableStore::instance().clear();
    declareStandardResultTables();
    ReportData::instance()->reset();
    verboseFlag = verbose;
    testing::internal::CaptureStdout();
    Verifier verifier(modelGain(2), codeGain(3, line7), true, "output");
    EXPECT_FALSE(verifier.verify());
    report();
    std::ostringstream printed;
    if (verbose != 0) ReportData::instance()->print(printed);
    testing::internal::GetCapturedStdout();
    verboseFlag = 0;
    verboseReport = printed.str();
    const auto names = this->names();
    rows.push_back({statusRows("MODEL_VERIFICATION_STATUS", names), statusRows("CODE_VERIFICATION_STATUS", names),
                    traceRows("MODEL_TRACEABILITY", names), traceRows("CODE_TRACEABILITY", names),
                    traceRows("MODEL_ELIM_TRACEABILITY", names), traceRows("CODE_ELIM_TRACEABILITY", names),
                    sliceRows("MODEL_SLICE", names), sliceRows("CODE_SLICE", names)});
  }
  EXPECT_EQ(rows[0], rows[1]);
  EXPECT_FALSE(rows[0][0].empty());
  // The verbose report still lists the linked pairs (a code partner is
  // printed as its kind, two blanks and its id).
  EXPECT_NE(verboseReport.find("var  "), std::string::npos) << verboseReport;
  // and the statuses, which a run without it gives back once their rows are
  // written.
  const std::size_t statuses = verboseReport.find("MODEL TO CODE VERIFICATION STATUS");
  ASSERT_NE(statuses, std::string::npos);
  EXPECT_NE(verboseReport.find("FAILED_TO_VERIFY", statuses), std::string::npos) << verboseReport;
}

TEST_F(Verification, EqualSlicesPassAndTraceTheBlocksToTheLine) {
  Verifier verifier(modelGain(2), codeGain(2, line7), true, "output");
  EXPECT_TRUE(verifier.verify());
  EXPECT_EQ(verifier.getLog(), "");
  report();

  const auto names = this->names();
  EXPECT_EQ(statusRows("MODEL_VERIFICATION_STATUS", names),
            (Strings{"block In1 PASSED y output", "block Gain PASSED y output"}));
  EXPECT_EQ(statusRows("CODE_VERIFICATION_STATUS", names), Strings{"line 7 PASSED y output"});
  EXPECT_EQ(traceRows("MODEL_TRACEABILITY", names), Strings{"block Gain -> line 7"});
  EXPECT_EQ(traceRows("CODE_TRACEABILITY", names), Strings{"line 7 -> block Gain"});
  EXPECT_EQ(traceRows("MODEL_ELIM_TRACEABILITY", names), (Strings{"block In1 -> line 7", "block Gain -> line 7"}))
      << "the reads of u and y trace through their eliminated sources";
  EXPECT_EQ(sliceRows("MODEL_SLICE", names), Strings{"y block Gain output PASSED"});
  EXPECT_EQ(sliceRows("CODE_SLICE", names), Strings{"y line 7 output PASSED"});
  EXPECT_EQ(verifyfixtures::rowsOf("BLOCK_DESC").size(), 3u);
  EXPECT_EQ(verifyfixtures::rowsOf("CODE_DESC").size(), 1u);
}

// y = u * 2 on both sides, the product's tag a composite of the origins
// that computed it and of those that carried the value on. A block and a
// line are traced through the product only by the same part: what made it,
// what stored it, or where it came from first.
TEST_F(Verification, LinkedNodesTraceTheirBlocksAndLinesPartByPart) {
  BZCode* line9 = Factory::instance()->createBZCode(9, 3, "gain.c");
  // An assignment the value went through, as the origin of a tag: into a
  // plain variable (a copy) or into a member (a store).
  const auto carrier = [](bool store) {
    ExpressionImpl* target = store ? static_cast<ExpressionImpl*>(makeDot(makeVar("s"), "m")) : makeVar("w");
    return makeAssign(target, makeVar("v"));
  };
  // y = u * 2, or *y = u * 2 when the root stores through a pointer.
  const auto product = [](ExpressionImpl*& node, bool store) {
    node = makeMul(makeVar("u"), makeConst(2, builtInTypeFor(BuiltIn::Double)));
    ExpressionImpl* target = makeVar("y");
    return makeAssign(store ? makeDeref(target) : target, node);
  };
  const struct {
    const char* label;
    bool modelStore;  // Out1's carrier of the model's product stores
    bool codeRoot9;   // both roots store through a pointer, the code's on line 9
    Strings modelTrace;
  } cases[] = {
      // Out1 and line 9 only carried the value: neither is traced to the
      // computation of the other side.
      {"copies", false, false, {"block Gain -> line 7"}},
      // Out1 stores the value; the code computes and stores it in one
      // statement, line 9, which is also the code's root.
      {"stores", true, true, {"block Gain -> line 7", "block Gain -> line 9", "block Out1 -> line 9"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ResultTableStore::instance().clear();
    declareStandardResultTables();
    ReportData::instance()->reset();
    ExpressionImpl* modelProduct = nullptr;
    ExpressionImpl* modelRoot = product(modelProduct, c.codeRoot9);
    std::vector<LObject*> modelTarget = {modelRoot, modelProduct->getOperand(1)};
    collectNodesIf(modelRoot->getOperand(0), modelTarget, [](const LObject*) { return true; });
    for (LObject* node : modelTarget) tagBlock(node, "Gain");
    tagBlock(modelProduct->getOperand(0), "In1");
    ExpressionImpl* modelCarrier = carrier(c.modelStore);
    tagBlock(modelProduct, "Gain");
    tagBlock(modelCarrier, "Out1");
    modelTagHandler()->setCompositeTag(
        keyForObject(modelProduct), 0,
        {modelTagHandler()->getTagFor(modelProduct), modelTagHandler()->getTagFor(modelCarrier)});

    ExpressionImpl* codeProduct = nullptr;
    ExpressionImpl* codeRoot = product(codeProduct, c.codeRoot9);
    std::vector<LObject*> codeTarget = {codeRoot};
    collectNodesIf(codeRoot->getOperand(0), codeTarget, [](const LObject*) { return true; });
    for (LObject* node : codeTarget) tagLine(node, c.codeRoot9 ? line9 : line7);
    for (LObject* node : {codeProduct, codeProduct->getOperand(0), codeProduct->getOperand(1)}) tagLine(node, line7);
    if (!c.codeRoot9) {
      ExpressionImpl* codeCarrier = carrier(false);
      tagLine(codeCarrier, line9);
      codeTagHandler()->setCompositeTag(
          keyForObject(codeProduct), 0,
          {codeTagHandler()->getTagFor(codeProduct), codeTagHandler()->getTagFor(codeCarrier)});
    }
    Verifier verifier(verifyfixtures::sliceOf(modelRoot, "y", modelTagHandler()),
                      verifyfixtures::sliceOf(codeRoot, "y", codeTagHandler()), true, "output");
    EXPECT_TRUE(verifier.verify());
    report();
    const auto names = this->names();
    Strings modelTrace = traceRows("MODEL_TRACEABILITY", names);
    std::sort(modelTrace.begin(), modelTrace.end());
    EXPECT_EQ(modelTrace, c.modelTrace);
    Strings codeTrace = traceRows("CODE_TRACEABILITY", names);
    EXPECT_EQ(codeTrace.size(), c.modelTrace.size()) << "both directions pair alike";
  }
}

TEST_F(Verification, ALinkedPairOfIncompatibleTypesFailsButStillTraces) {
  Slice* model = modelGain(2);
  Slice* code = codeGain(2, line7);
  // The code narrows the model's double product to a single.
  model->getRoot()->getOperand(1)->setType(builtInTypeFor(BuiltIn::Double));
  code->getRoot()->getOperand(1)->setType(builtInTypeFor(BuiltIn::Single));
  Verifier verifier(model, code, true, "output");
  EXPECT_FALSE(verifier.verify());
  EXPECT_NE(verifier.getLog().find("=== TYPE UNLINKED ==="), std::string::npos);
  report();
  const auto names = this->names();
  EXPECT_EQ(statusRows("CODE_VERIFICATION_STATUS", names), Strings{"line 7 FAILED_TO_VERIFY y output"});
  EXPECT_EQ(traceRows("MODEL_TRACEABILITY", names), Strings{"block Gain -> line 7"});

  Verifier untyped(modelGain(2), codeGain(2, line7), false, "output");
  EXPECT_TRUE(untyped.verify()) << "without the type check types are not compared";
}

TEST_F(Verification, RootsOfDifferentKindsFailThemAndLeaveTheRestUpstream) {
  // Model y = u * 2 against code y = -u: the values differ in kind.
  Slice* model = modelGain(2);
  ExpressionImpl* u = makeVar("u");
  ExpressionImpl* negation = makeNegate(u);
  ExpressionImpl* assignment = makeAssign(makeVar("y"), negation);
  tagLine(u, Factory::instance()->createBZCode(8, 1, "gain.c"));
  for (ExpressionImpl* node : {negation, assignment->getOperand(0), assignment}) tagLine(node, line7);
  Verifier verifier(model, verifyfixtures::sliceOf(assignment, "y", codeTagHandler()), true, "output");
  EXPECT_FALSE(verifier.verify());
  report();
  const auto names = this->names();
  EXPECT_EQ(statusRows("MODEL_VERIFICATION_STATUS", names),
            (Strings{"block In1 UPSTREAM y output", "block Gain FAILED_TO_VERIFY y output"}));
  EXPECT_EQ(statusRows("CODE_VERIFICATION_STATUS", names),
            (Strings{"line 7 FAILED_TO_VERIFY y output", "line 8 UPSTREAM y output"}));
  EXPECT_EQ(traceRows("MODEL_TRACEABILITY", names), Strings{"block Gain -> line 7"})
      << "only the linked assignments trace";
}

// Definitions that name one slice of one function (a function failed for an
// untranslated construct beside its slices' own comparisons, two code
// slices of one path) give one row per object with its worst status, one
// slice row per object, and each traceability pair once.
TEST_F(Verification, DefinitionsOfOneSliceGiveEachRowOnce) {
  const auto negatedCode = [this] {
    ExpressionImpl* u = makeVar("u");
    ExpressionImpl* negation = makeNegate(u);
    ExpressionImpl* assignment = makeAssign(makeVar("y"), negation);
    for (ExpressionImpl* node : {u, negation, assignment->getOperand(0), assignment}) tagLine(node, line7);
    return verifyfixtures::sliceOf(assignment, "y", codeTagHandler());
  };
  const struct {
    const char* what;
    std::function<void()> record;
    Strings modelStatus, codeStatus, modelSlice, modelTrace;
  } cases[] = {
      {"two passing comparisons of the slice",
       [&] {
         for (int i = 0; i < 2; ++i) EXPECT_TRUE(Verifier(modelGain(2), codeGain(2, line7), true, "output").verify());
       },
       {"block In1 PASSED y output", "block Gain PASSED y output"},
       {"line 7 PASSED y output"},
       {"y block Gain output PASSED"},
       {"block Gain -> line 7"}},
      {"a failed slice beside its comparison, which leaves In1 upstream",
       [&] {
         EXPECT_FALSE(Verifier(modelGain(2), negatedCode(), true, "output").verify());
         definitionRecorder().addUnLinkedDef(Factory::instance()->createBlockUnLinkedDef(modelGain(2), 2, "output"));
       },
       {"block In1 FAILED_TO_VERIFY y output", "block Gain FAILED_TO_VERIFY y output"},
       {"line 7 FAILED_TO_VERIFY y output"},
       {"y block Gain output FAILED_TO_VERIFY"},
       {"block Gain -> line 7"}},
      {"two code slices of one path without partner",
       [&] {
         for (int i = 0; i < 2; ++i) {
           definitionRecorder().addUnLinkedDef(
               Factory::instance()->createCodeUnLinkedDef(codeGain(2, line7), 3, "output"));
         }
       },
       {},
       {"line 7 UNEXPECTED y output"},
       {},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResultTableStore::instance().clear();
    declareStandardResultTables();
    ReportData::instance()->reset();
    c.record();
    report();
    const auto names = this->names();
    EXPECT_EQ(statusRows("MODEL_VERIFICATION_STATUS", names), c.modelStatus);
    EXPECT_EQ(statusRows("CODE_VERIFICATION_STATUS", names), c.codeStatus);
    EXPECT_EQ(sliceRows("MODEL_SLICE", names), c.modelSlice);
    EXPECT_EQ(sliceRows("CODE_SLICE", names).size(), c.codeStatus.size());
    EXPECT_EQ(traceRows("MODEL_TRACEABILITY", names), c.modelTrace);
    Strings elimTrace = traceRows("MODEL_ELIM_TRACEABILITY", names);
    EXPECT_EQ(std::unique(elimTrace.begin(), elimTrace.end()), elimTrace.end()) << testing::PrintToString(elimTrace);
  }
}

TEST_F(Verification, SwappedOperandsFailTheBlockThatReadsThemAndTheSlicesOwnBlock) {
  // y = (u - v) * 2 against y = (v - u) * 2: In1 gives u and v, Gain the
  // subtraction, Out1 the product and the assignment. The subtraction
  // matches by kind only; its operands differ, so its block fails. The
  // product above it matches, but Out1 is the block of the slice that
  // failed, which no row may show passed.
  const auto statement = [this](const char* left, const char* right, bool model) {
    ExpressionImpl* first = makeVar(left);
    ExpressionImpl* second = makeVar(right);
    ExpressionImpl* difference = makeSub(first, second);
    ExpressionImpl* factor = makeConst(2, builtInTypeFor(BuiltIn::Double));
    ExpressionImpl* product = makeMul(difference, factor);
    ExpressionImpl* assignment = makeAssign(makeVar("y"), product);
    const std::vector<std::pair<LObject*, const char*>> origins = {
        {first, "In1"},  {second, "In1"}, {difference, "Gain"}, {factor, "Out1"},
        {product, "Out1"}, {assignment->getOperand(0), "Out1"}, {assignment, "Out1"}};
    return taggedSlice(assignment, origins, model);
  };
  const auto [modelRows, codeRows] = failedRows(statement("u", "v", true), statement("v", "u", false));
  EXPECT_EQ(modelRows, (Strings{"block In1 FAILED_TO_VERIFY y output", "block Gain FAILED_TO_VERIFY y output",
                                "block Out1 FAILED_TO_VERIFY y output"}));
  EXPECT_EQ(codeRows, Strings{"line 7 FAILED_TO_VERIFY y output"});
}

TEST_F(Verification, ANopWithATagFailsItsBlockAndOneWithoutNamesNothing) {
  // Model y = nop * u, the nop standing for Gain's output the model side
  // cannot represent, against y = 2 * u. Out1, whose slice failed, fails
  // too. An untagged nop (a missing port) is no node of either side.
  const auto slice = [this](ExpressionImpl* value, bool model, bool tagged) {
    ExpressionImpl* u = makeVar("u");
    ExpressionImpl* product = makeMul(value, u);
    ExpressionImpl* assignment = makeAssign(makeVar("y"), product);
    std::vector<std::pair<LObject*, const char*>> origins = {
        {u, "In1"}, {product, "Out1"}, {assignment->getOperand(0), "Out1"}, {assignment, "Out1"}};
    if (tagged) origins.push_back({value, "Gain"});
    return taggedSlice(assignment, origins, model);
  };
  const auto two = [] { return makeConst(2, builtInTypeFor(BuiltIn::Double)); };
  // The product's other pairing (u with 2) fails In1 as well.
  EXPECT_EQ(failedRows(slice(makeNop(), true, true), slice(two(), false, true)).first,
            (Strings{"block In1 FAILED_TO_VERIFY y output", "block Gain FAILED_TO_VERIFY y output",
                     "block Out1 FAILED_TO_VERIFY y output"}));
  EXPECT_EQ(failedRows(slice(makeNop(), true, false), slice(two(), false, true)).first,
            (Strings{"block In1 FAILED_TO_VERIFY y output", "block Out1 FAILED_TO_VERIFY y output"}));
}

TEST_F(Verification, AReadOfOtherDataFailsTheBlockThatRoutedIt) {
  // y = *u[(2:1:1)] against y = *v[(2:1:1)] and against y = *u[(1:1:1)]:
  // In1 gives the variable and the index, Gain (a copying block) the
  // dereference or the subscript that propagation left in place of its
  // output, Out1 the assignment. The read matches by kind only, so the
  // routing block fails with it, as does the assignment that stores it.
  struct Case {
    const char* label;
    std::function<ExpressionImpl*(const char* name, std::uint64_t element)> read;
  };
  const std::vector<Case> cases = {
      {"dereference", [](const char* name, std::uint64_t) { return makeDeref(makeVar(name)); }},
      {"subscript",
       [](const char* name, std::uint64_t element) { return makeSubscript(makeVar(name), makeIndex(element, 1, 1)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto statement = [this, &c](const char* name, std::uint64_t element, bool model) {
      ExpressionImpl* read = c.read(name, element);
      ExpressionImpl* assignment = makeAssign(makeVar("y"), read);
      std::vector<std::pair<LObject*, const char*>> origins = {
          {read->getOperand(0), "In1"}, {read, "Gain"}, {assignment->getOperand(0), "Out1"}, {assignment, "Out1"}};
      if (read->getOperandCount() > 1) origins.push_back({read->getOperand(1), "In1"});
      return taggedSlice(assignment, origins, model);
    };
    const bool subscript = std::string(c.label) == "subscript";
    const auto [modelRows, codeRows] =
        failedRows(statement("u", 2, true), statement(subscript ? "u" : "v", subscript ? 1 : 2, false));
    EXPECT_EQ(modelRows, (Strings{"block In1 FAILED_TO_VERIFY y output", "block Gain FAILED_TO_VERIFY y output",
                                  "block Out1 FAILED_TO_VERIFY y output"}));
    EXPECT_EQ(codeRows, Strings{"line 7 FAILED_TO_VERIFY y output"});
  }
}

TEST_F(Verification, AFailedSelectionFailsTheBlockWhoseConditionSelects) {
  // Model y = phi(u if u >= 1, v otherwise): In1 gives u and v, Gain the
  // condition and its controls, Out1 y and the assignment. The phi and its
  // operands have no tag, as SSA construction makes them, so only the
  // controls can name the block that selects. Out1, the block of the slice
  // that failed, fails with it.
  using Tagger = std::function<void(LObject*, const char*)>;
  const auto selection = [](const char* whenTrue, const char* whenFalse, const Tagger& tag) {
    ExpressionImpl* condition = makeGreaterEqual(makeVar("u"), makeConst(1, builtInTypeFor(BuiltIn::Double)));
    ExpressionImpl* onTrue = makeVar(whenTrue);
    ExpressionImpl* onFalse = makeVar(whenFalse);
    ExpressionImpl* trueControl = makeCtrl(condition, Branch::True);
    ExpressionImpl* falseControl = makeCtrl(condition, Branch::False);
    ExprPhiImpl* phi = makePhi();
    phi->appendOperand(makePhiOpnd(onTrue, trueControl));
    phi->appendOperand(makePhiOpnd(onFalse, falseControl));
    ExpressionImpl* assignment = makeAssign(makeVar("y"), phi);
    const std::vector<std::pair<LObject*, const char*>> origins = {
        {onTrue, "In1"},
        {onFalse, "In1"},
        {condition->getOperand(0), "In1"},
        {condition, "Gain"},
        {condition->getOperand(1), "Gain"},
        {trueControl, "Gain"},
        {falseControl, "Gain"},
        {assignment->getOperand(0), "Out1"},
        {assignment, "Out1"}};
    for (const auto& [node, block] : origins) tag(node, block);
    return assignment;
  };
  const auto tagModel = [this](LObject* node, const char* block) { tagBlock(node, block); };
  const auto tagCode = [this](LObject* node, const char*) { tagLine(node, line7); };
  const auto modelSlice = [&] {
    return verifyfixtures::sliceOf(selection("u", "v", tagModel), "y", modelTagHandler());
  };
  struct Case {
    const char* fault;
    std::function<Slice*()> code;
    Strings modelRows;
  };
  const std::vector<Case> cases = {
      {"a branch missing: y = u",
       [&] {
         ExpressionImpl* u = makeVar("u");
         ExpressionImpl* assignment = makeAssign(makeVar("y"), u);
         for (ExpressionImpl* node : {u, assignment->getOperand(0), assignment}) tagCode(node, "");
         return verifyfixtures::sliceOf(assignment, "y", codeTagHandler());
       },
       {"block In1 UPSTREAM y output", "block Gain FAILED_TO_VERIFY y output", "block Out1 FAILED_TO_VERIFY y output"}},
      {"the values selected swapped",
       [&] { return verifyfixtures::sliceOf(selection("v", "u", tagCode), "y", codeTagHandler()); },
       {"block In1 FAILED_TO_VERIFY y output", "block Gain FAILED_TO_VERIFY y output",
        "block Out1 FAILED_TO_VERIFY y output"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const auto [modelRows, codeRows] = failedRows(modelSlice(), c.code());
    EXPECT_EQ(modelRows, c.modelRows);
    EXPECT_EQ(codeRows, Strings{"line 7 FAILED_TO_VERIFY y output"});
  }
}

TEST_F(Verification, ComparesAbsentAndNonExpressionRootsWithoutRecording) {
  Verifier verifier(nullptr, nullptr, true, "output");
  EXPECT_TRUE(verifier.compare(nullptr, nullptr));
  ExpressionImpl* x = makeVar("x");
  EXPECT_FALSE(verifier.compare(x, nullptr));
  StatCompImpl* statement = makeStatComp();
  EXPECT_FALSE(verifier.compare(x, statement));
  EXPECT_TRUE(verifier.getTable().getLinked().empty());
  EXPECT_TRUE(verifier.getTable().getUnlinked().empty());
  EXPECT_EQ(verifier.getLog(), "");

  Slice* model = modelGain(2);
  Verifier oneSided(model, nullptr, true, "output");
  EXPECT_FALSE(oneSided.verify());
  EXPECT_EQ(oneSided.getTable().getUntouched().size(), 5u) << "every model expression is untouched";
}

TEST_F(Verification, VerboseRunsWriteTheGraphsOfBothSlicesAndTheirLinks) {
  const testsupport::CurrentTempFolder dumps;
  resetDumpStems();
  Verifier verifier(modelGain(2), codeGain(3, line7), true, "output");
  verifier.verify();
  verifier.writeDotFiles("output");
  for (const char* name : {"m_outputy.dot", "c_outputy.dot", "l_outputy.dot"}) {
    EXPECT_TRUE(std::filesystem::exists(dumps.path() / name)) << name;
  }
  const std::string links = testsupport::readText((dumps.path() / "l_outputy.dot").string());
  EXPECT_NE(links.find("linked"), std::string::npos) << links;
  EXPECT_NE(links.find("failed"), std::string::npos) << links;

  // A variable against a constant: empty data-flow graphs, one failed edge.
  ExpressionImpl* variable = makeVar("v");
  ExpressionImpl* constant = makeConst(1, builtInTypeFor(BuiltIn::Double));
  Verifier leaves(createSlice(variable, "v"), createSlice(constant, "v"), true, "output");
  leaves.verify();
  IRGraph modelGraph, codeGraph, linkGraph;
  leaves.buildDataFlowGraph(variable, modelGraph);
  leaves.buildDataFlowGraph(constant, codeGraph);
  leaves.buildLinkGraph(modelGraph, codeGraph, linkGraph);
  EXPECT_EQ(modelGraph.vertexCount(), 0u);
  EXPECT_EQ(codeGraph.vertexCount(), 0u);
  ASSERT_EQ(linkGraph.edgeList().size(), 1u);
  EXPECT_EQ(linkGraph.edgeKind(variable, constant), DepType::Failed);
}

// The data-flow graph lists its edges in the order of a walk that takes each
// operand's edge and then what lies below it; a phi operand's value flows
// into it under its control's branch code, and the control is walked after
// the value. An operand shared by several users adds its edges once; a chain
// nested a few hundred thousand deep is walked without recursion.
TEST_F(Verification, TheDataFlowGraphWalksEachOperandOnce) {
  ExpressionImpl* condition = makeVar("c");
  ExpressionImpl* control = makeCtrl(condition, Branch::False);
  ExpressionImpl* u = makeVar("u");
  ExpressionImpl* negated = makeNegate(u);
  ExpressionImpl* option = makePhiOpnd(negated, control);
  ExpressionImpl* phi = makePhi();
  phi->appendOperand(option);
  ExpressionImpl* k = makeVar("k");
  ExpressionImpl* root = makeAdd(phi, k);
  Verifier verifier(nullptr, nullptr, true, "output");
  IRGraph graph;
  verifier.buildDataFlowGraph(root, graph);
  using Edge = std::tuple<LObject*, LObject*, DepType>;
  std::vector<Edge> edges;
  for (const IRGraph::EdgeRecord& edge : graph.edgeList()) {
    edges.emplace_back(graph.nodeAt(edge.source), graph.nodeAt(edge.target), edge.kind);
  }
  const std::vector<Edge> expected = {
      {phi, root, DepType::Data},           {option, phi, DepType::Data},         {negated, option, DepType::Data},
      {control, negated, DepType::CtrlFalse}, {u, negated, DepType::Data},          {condition, control, DepType::Data},
      {k, root, DepType::Data}};
  EXPECT_EQ(edges, expected);

  ExpressionImpl* x = makeVar("x");
  ExpressionImpl* stage = makeVar("y");
  for (int i = 0; i < 20; ++i) stage = makeAdd(stage, makeMul(stage, x));
  IRGraph shared;
  verifier.buildDataFlowGraph(stage, shared);
  EXPECT_EQ(shared.vertexCount(), 2u + 2 * 20);
  EXPECT_EQ(shared.edgeList().size(), 4u * 20);

  ExpressionImpl* deep = x;
  for (int i = 0; i < 300000; ++i) deep = makeNegate(deep);
  IRGraph chain;
  verifier.buildDataFlowGraph(deep, chain);
  EXPECT_EQ(chain.edgeList().size(), 300000u);
}

// A definition whose creation failed stops the inspection instead of
// leaving a hole in the report.
TEST_F(Verification, AMissingDefinitionIsAnInternalError) {
  ReportData* data = ReportData::instance();
  const std::vector<std::function<void()>> additions = {
      [data] { data->addLinkedDef(nullptr); },       [data] { data->addUnLinkedDef(nullptr); },
      [data] { data->addUnexpectedObjects(nullptr); }, [data] { data->addInterfaceDef(nullptr); },
      [data] { data->addTempDef(nullptr); },
  };
  for (const auto& add : additions) {
    try {
      add();
      ADD_FAILURE() << "no exception";
    } catch (const zb::except::IUserException& e) {
      EXPECT_EQ(e.GetMessageID(), "Dorva:dorva:ERROR_INTERNAL");
      EXPECT_NE(e.GetMessageTxt().find("could not be made"), std::string::npos) << e.GetMessageTxt();
    }
  }
  EXPECT_TRUE(data->linkedDefs().empty());
  EXPECT_TRUE(data->unlinkedDefs().empty());
}

// The verifier records through the recorder the report data registers;
// with none registered its verdict would go nowhere, so it stops instead.
TEST_F(Verification, AVerdictWithoutARecorderIsAnInternalError) {
  ReportData* data = ReportData::instance();
  EXPECT_EQ(&definitionRecorder(), data);
  struct Unregistered {
    explicit Unregistered(ReportData* registered) : registered(registered) { registerDefinitionRecorder(nullptr); }
    ~Unregistered() { registerDefinitionRecorder(registered); }
    ReportData* registered;
  };
  {
    const Unregistered unregistered(data);
    try {
      Verifier(modelGain(2), codeGain(3, line7), true, "output").verify();
      ADD_FAILURE() << "no exception";
    } catch (const zb::except::IUserException& e) {
      EXPECT_EQ(e.GetMessageID(), "Dorva:dorva:ERROR_INTERNAL");
    }
  }
  EXPECT_TRUE(data->linkedDefs().empty());
  EXPECT_EQ(&definitionRecorder(), data);
}

}  // namespace
