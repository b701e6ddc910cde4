// Helpers shared by the graph and pass tests: named nodes, node lists and the
// texts of blocks, so that expectations read as node names; statements
// emitted into the body under construction; and a fixture for verbose runs
// that write dump files.
#ifndef DORVA_TESTS_ENGINE_TRANSFORM_TRANSFORM_FIXTURES_H
#define DORVA_TESTS_ENGINE_TRANSFORM_TRANSFORM_FIXTURES_H

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/inspect/dump_files.h"
#include "engine/inspect/result_tables.h"
#include "engine/ir/block_stack.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/statements.h"
#include "engine/ir/verbose.h"
#include "engine/transform/ir_graph.h"
#include "tests/support/temp_files.h"

namespace dorva_test {

// Distinct graph nodes a, b, c, ... (variables named by the letter).
class Nodes {
 public:
  DVIR::LObject* operator[](const std::string& name) {
    auto found = nodes_.find(name);
    if (found != nodes_.end()) return found->second;
    DVIR::LObject* node = DVIR::makeVar(name);
    nodes_[name] = node;
    names_[node] = name;
    return node;
  }
  // The names of the listed nodes joined by blanks ("?" for a stranger).
  std::string names(const std::vector<DVIR::LObject*>& list) const {
    std::string text;
    for (DVIR::LObject* node : list) {
      auto found = names_.find(node);
      text += (text.empty() ? "" : " ") + (found == names_.end() ? "?" : found->second);
    }
    return text;
  }

 private:
  std::map<std::string, DVIR::LObject*> nodes_;
  std::map<DVIR::LObject*, std::string> names_;
};

inline std::vector<DVIR::LObject*> successorsOf(const DVIR::IRGraph& graph, DVIR::LObject* node) {
  std::vector<DVIR::LObject*> list;
  graph.successors(node, list);
  return list;
}

inline std::vector<DVIR::LObject*> predecessorsOf(const DVIR::IRGraph& graph,
                                                  DVIR::LObject* node) {
  std::vector<DVIR::LObject*> list;
  graph.predecessors(node, list);
  return list;
}

inline std::vector<DVIR::LObject*> nodesOf(const DVIR::IRGraph& graph) {
  std::vector<DVIR::LObject*> list;
  graph.nodes(list);
  return list;
}

// "source->target:kind" for every edge, in edge-list order.
inline std::string edgeText(const DVIR::IRGraph& graph) {
  std::string text;
  for (const auto& edge : graph.edgeList()) {
    text += (text.empty() ? "" : " ") + std::to_string(edge.source) + "->" +
            std::to_string(edge.target) + ":" + std::to_string(static_cast<int>(edge.kind));
  }
  return text;
}

// An int32 constant.
inline DVIR::ExprConstImpl* constant(double value) {
  return DVIR::makeConst(value, DVIR::builtInTypeFor(DVIR::BuiltIn::Int32));
}

// Appends the expression as a statement to the block-stack top; returns it.
inline DVIR::ExpressionImpl* emit(DVIR::ExpressionImpl* expression) {
  DVIR::blockStackTop()->append(DVIR::makeStatExpr(expression));
  return expression;
}

// A test whose dumps go to a fresh current folder, with empty result tables
// (the standard ones declared) and no dump names given yet; verbose mode is
// off again afterwards.
class DumpingTest : public testing::Test {
 protected:
  void SetUp() override {
    DVIR::ResultTableStore::instance().clear();
    DVIR::declareStandardResultTables();
    DVIR::resetDumpStems();
  }
  void TearDown() override {
    DVIR::verboseFlag = 0;
    DVIR::ResultTableStore::instance().clear();
  }

  // The names of the "PROFILER" rows, in order.
  static std::vector<std::string> profilerRows() {
    std::vector<std::string> names;
    for (const auto& values : DVIR::ResultTableStore::instance().rows("PROFILER")) names.push_back(values[0]);
    return names;
  }

  testsupport::CurrentTempFolder folder;
};

}  // namespace dorva_test

#endif  // DORVA_TESTS_ENGINE_TRANSFORM_TRANSFORM_FIXTURES_H
