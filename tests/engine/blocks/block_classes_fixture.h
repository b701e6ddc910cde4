// Test fixture for the block classes: a model file of given blocks installed,
// its sorted blocks created on a model root with an empty symbol table, and
// a block's output statements rendered with its ports written u<i> and y<i>.
#ifndef DORVA_TESTS_ENGINE_BLOCKS_BLOCK_CLASSES_FIXTURE_H
#define DORVA_TESTS_ENGINE_BLOCKS_BLOCK_CLASSES_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/blocks/bz_block.h"
#include "engine/blocks/bz_port.h"
#include "engine/blocks/interface_registry.h"
#include "engine/ir/block_stack.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/verbose.h"
#include "engine/model/bz_model.h"
#include "tests/engine/blocks/block_fixtures.h"
#include "tests/engine/blocks/rendered_ir.h"
#include "tests/support/installed_model.h"

inline blockfixtures::Block withProperties(blockfixtures::Block block, const std::string& properties) {
  block.properties = properties;
  return block;
}

class BlockClasses : public testing::Test {
 protected:
  // declare runs on the empty symbol table before the blocks are created
  // (to declare bus types); outputArguments are further arguments of the
  // output function and more further top-level members of the model file
  // (see blockfixtures::model); roots lists the root inports.
  void load(const std::string& blocks, const std::string& sorted, const std::string& outputArguments = "",
            const std::function<void(DVIR::SymbolTable*)>& declare = {}, const std::string& more = "",
            const std::string& roots = "") {
    model_.reset();
    installed_.reset();
    DVIR::resetInterfaceRegistry();
    installed_ = std::make_unique<testsupport::InstalledModel>(
        blockfixtures::model(roots, sorted, blocks, more, false, outputArguments));
    model_ = std::make_unique<DVIR::BZModel>("m", installed_->folder(), installed_->folder(), "generic", false);
    DVIR::SymbolTable* scope = DVIR::makeSymbolTable();
    if (declare) declare(scope);
    model_->attachSymbolTable(scope);
    ASSERT_TRUE(model_->readBlockList("dorva.internal.getBlockList"));
  }
  ~BlockClasses() override { DVIR::verboseFlag = 0; }

  DVIR::BZBlock* block(std::size_t i) const { return model_->getBlocks().at(i); }

  // The statements a builder appends to a fresh body.
  template <class Build>
  DVIR::StatCompImpl* built(Build build) {
    DVIR::StatCompImpl* body = DVIR::makeStatComp();
    DVIR::blockStackPush(body);
    build();
    DVIR::blockStackPop();
    return body;
  }

  static renderedir::Names portNames(const DVIR::BZBlock* block) {
    renderedir::Names names;
    for (std::size_t i = 0; i < block->getInports().size(); ++i) {
      names[block->getInports()[i]->getVariableName()] = "u" + std::to_string(i);
    }
    for (std::size_t i = 0; i < block->getOutports().size(); ++i) {
      names[block->getOutports()[i]->getVariableName()] = "y" + std::to_string(i);
    }
    return names;
  }

  // The block's output statements, rendered.
  std::string output(DVIR::BZBlock* block) {
    return renderedir::render(built([block] { block->buildOutput(); }), portNames(block));
  }

  std::unique_ptr<testsupport::InstalledModel> installed_;
  std::unique_ptr<DVIR::BZModel> model_;
};

// One block of the given type, port types and properties, and the output
// statements it must emit.
struct OutputCase {
  const char* name;
  const char* type;
  const char* inTypes;
  const char* outTypes;
  const char* properties;
  const char* statements;  // rendered, one per line; u<i>, y<i> the block's ports
};

class BlockOutput : public BlockClasses, public testing::WithParamInterface<OutputCase> {};

#endif  // DORVA_TESTS_ENGINE_BLOCKS_BLOCK_CLASSES_FIXTURE_H
