// Helpers for the verification tests: the gain example's model read into a
// model root (blocks In1, Gain and Out1), hand-built slices whose nodes carry
// block or code-line tags on their objects and slots, and the result rows of
// a table read back with their ids resolved into block names and code lines.
#ifndef DORVA_TESTS_ENGINE_VERIFY_VERIFY_FIXTURES_H
#define DORVA_TESTS_ENGINE_VERIFY_VERIFY_FIXTURES_H

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/blocks/bz_block.h"
#include "engine/blocks/interface_registry.h"
#include "engine/inspect/bz_code.h"
#include "engine/inspect/result_tables.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/verbose.h"
#include "engine/model/bz_model.h"
#include "engine/report/report_data.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_key.h"
#include "engine/transform/slicer.h"
#include "engine/transform/tag_all_container.h"
#include "host/src/model_host.h"
#include "tests/support/temp_files.h"

namespace verifyfixtures {

using Row = std::map<std::string, std::string>;

// The rows of a table, column name -> text.
inline std::vector<Row> rowsOf(const std::string& table) {
  std::vector<Row> rows;
  const auto& store = DVIR::ResultTableStore::instance();
  for (const auto& values : store.rows(table)) {
    Row row;
    for (std::size_t i = 0; i < values.size(); ++i) row[store.declared().at(table)->columns()[i]] = values[i];
    rows.push_back(row);
  }
  return rows;
}

// "block <name>", "line <n>" or "unknown <id>".
class Names {
 public:
  explicit Names(const std::vector<DVIR::BZBlock*>& blocks) {
    for (const DVIR::BZBlock* block : blocks) names_[std::to_string(block->id())] = "block " + block->getName();
    for (const Row& row : rowsOf("CODE_DESC")) names_[row.at("ID")] = "line " + row.at("LINE_NUM");
  }
  std::string operator()(const std::string& id) const {
    const auto found = names_.find(id);
    return found != names_.end() ? found->second : "unknown " + id;
  }

 private:
  std::map<std::string, std::string> names_;
};

// The rows of a status table as "<object> <STATUS> <SLICE_OP> <FUNC>".
inline std::vector<std::string> statusRows(const std::string& table, const Names& names) {
  std::vector<std::string> rows;
  for (const Row& row : rowsOf(table)) {
    rows.push_back(names(row.at("ID")) + " " + row.at("STATUS") + " " + row.at("SLICE_OP") + " " + row.at("FUNC"));
  }
  return rows;
}

// The rows of a traceability table as "<object> -> <object>".
inline std::vector<std::string> traceRows(const std::string& table, const Names& names) {
  std::vector<std::string> rows;
  for (const Row& row : rowsOf(table)) rows.push_back(names(row.at("ID1")) + " -> " + names(row.at("ID2")));
  return rows;
}

// The rows of a slice table as "<SLICE_OP> <object> <FUNC> <STATUS>".
inline std::vector<std::string> sliceRows(const std::string& table, const Names& names) {
  std::vector<std::string> rows;
  for (const Row& row : rowsOf(table)) {
    rows.push_back(row.at("SLICE_OP") + " " + names(row.at("ID")) + " " + row.at("FUNC") + " " + row.at("STATUS"));
  }
  return rows;
}

// A new slice of the assignment; the slots under it take the tags of the
// expressions they hold, as the tag-completion pass of a pipeline gives them.
inline DVIR::Slice* sliceOf(DVIR::ExpressionImpl* assignment, const std::string& name, DVIR::TagHandler* handler) {
  DVIR::Slice* slice = DVIR::createSlice(assignment, name);
  slice->makeTagAllContainer(handler)->run();
  return slice;
}

// Fresh inspection state and the gain example's model, built.
class GainInspection : public testing::Test {
 protected:
  GainInspection() {
    DVIR::ResultTableStore::instance().clear();
    DVIR::declareStandardResultTables();
    DVIR::ReportData::instance()->reset();
    DVIR::resetTagHandlers();
    DVIR::resetInterfaceRegistry();
    DVIR::resetMissingCodeLocation();
    standin::loadModel(DORVA_SOURCE_DIR "/examples/gain/gain.json");
    model_ = std::make_unique<DVIR::BZModel>("gain", folder(), folder(), "generic", false);
    model_->buildModel();
    for (DVIR::BZBlock* block : model_->getBlocks()) blocks_[block->getName()] = block;
  }
  ~GainInspection() override {
    standin::uninstallModel();
    DVIR::verboseFlag = 0;
  }

  std::string folder() const { return folder_.path().string() + "/"; }
  DVIR::BZBlock* block(const std::string& name) const { return blocks_.at(name); }
  DVIR::BZModel& model() { return *model_; }
  Names names() const { return Names(model_->getBlocks()); }

  // The node's object key gets a block tag of the named block.
  void tagBlock(DVIR::LObject* node, const std::string& name) {
    DVIR::modelTagHandler()->setTag(DVIR::keyForObject(node),
                                    DVIR::Factory::instance()->createBlockTag(block(name), DVIR::keyForObject(node), 0));
  }
  // The node's object key gets a code-line tag of the location (null: none).
  void tagLine(DVIR::LObject* node, DVIR::BZCode* line) {
    DVIR::codeTagHandler()->setTag(DVIR::keyForObject(node),
                                   DVIR::Factory::instance()->createCodeLineTag(line, DVIR::keyForObject(node), 0));
  }

  // "y = u * <gain>", every node tagged with the Gain block except u, which
  // In1 gives.
  DVIR::Slice* modelGain(double gain) {
    DVIR::ExpressionImpl* u = DVIR::makeVar("u");
    DVIR::ExpressionImpl* factor = DVIR::makeConst(gain, DVIR::builtInTypeFor(DVIR::BuiltIn::Double));
    DVIR::ExpressionImpl* product = DVIR::makeMul(u, factor);
    DVIR::ExpressionImpl* y = DVIR::makeVar("y");
    DVIR::ExpressionImpl* assignment = DVIR::makeAssign(y, product);
    tagBlock(u, "In1");
    for (DVIR::LObject* node : {factor, product, y, assignment}) tagBlock(node, "Gain");
    return sliceOf(assignment, "y", DVIR::modelTagHandler());
  }
  // The same statement of the code, every node tagged with the line.
  DVIR::Slice* codeGain(double gain, DVIR::BZCode* line) {
    DVIR::ExpressionImpl* u = DVIR::makeVar("u");
    DVIR::ExpressionImpl* factor = DVIR::makeConst(gain, DVIR::builtInTypeFor(DVIR::BuiltIn::Double));
    DVIR::ExpressionImpl* product = DVIR::makeMul(u, factor);
    DVIR::ExpressionImpl* y = DVIR::makeVar("y");
    DVIR::ExpressionImpl* assignment = DVIR::makeAssign(y, product);
    for (DVIR::LObject* node : {u, factor, product, y, assignment}) tagLine(node, line);
    return sliceOf(assignment, "y", DVIR::codeTagHandler());
  }

  // The report's statuses and rows, as the entry makes them.
  void report() {
    DVIR::ReportData::instance()->computeStatuses();
    DVIR::ReportData::instance()->prepare(*model_);
  }

  testsupport::TempFolder folder_;
  std::unique_ptr<DVIR::BZModel> model_;
  std::map<std::string, DVIR::BZBlock*> blocks_;
};

}  // namespace verifyfixtures

#endif  // DORVA_TESTS_ENGINE_VERIFY_VERIFY_FIXTURES_H
