// A code function body built statement by statement the way the code reader
// builds it (locals declared in the body's own scope, a new variable node
// per use, loops with an init compound and "i = i + step"), and a driver
// that runs the tail of the code pipelines over it: SSA, NormLoop,
// NormLoopIndex, then SSA and NormLoop again, type propagation over the
// graph and PropSSAExpr.
#ifndef DORVA_TESTS_ENGINE_PASSES_CODE_BODY_FIXTURE_H
#define DORVA_TESTS_ENGINE_PASSES_CODE_BODY_FIXTURE_H

#include <memory>
#include <string>
#include <vector>

#include "engine/ir/block_stack.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/statements.h"
#include "engine/passes/norm_loop.h"
#include "engine/passes/norm_loop_index.h"
#include "engine/passes/prop_ssa_expr.h"
#include "engine/passes/prop_type.h"
#include "engine/tags/tag_handler.h"
#include "engine/transform/ir_graph.h"
#include "engine/transform/pass_adapters.h"
#include "engine/transform/ssa.h"
#include "engine/transform/transform_driver.h"
#include "tests/engine/ir/ir_fixtures.h"
#include "tests/engine/passes/pass_fixtures.h"

namespace passfixtures {

class CodeBody {
 public:
  // Parameters and globals live in a table around the body's scope.
  CodeBody() { guard_.body()->getScope().setParent(outside_); }

  // A local of the function, declared in the body's scope on first use.
  DVIR::ExpressionImpl* local(const std::string& name, DVIR::BuildInKind kind = DVIR::BuiltIn::Int32) {
    DVIR::SymbolTable& scope = guard_.body()->getScope();
    if (!scope.contains(name)) scope.declare(name, DVIR::builtInTypeFor(kind));
    return typed(name, DVIR::builtInTypeFor(kind));
  }
  // A variable the body does not declare (a parameter or a global).
  DVIR::ExpressionImpl* outer(const std::string& name, DVIR::BuildInKind kind = DVIR::BuiltIn::Double) {
    return declaredOutside(name, DVIR::builtInTypeFor(kind));
  }
  // A pointer to double that the body does not declare.
  DVIR::ExpressionImpl* outerPointer(const std::string& name) {
    return declaredOutside(name, DVIR::makePointerType(DVIR::builtInTypeFor(DVIR::BuiltIn::Double)));
  }
  // An element of an array of 16 doubles that the body does not declare.
  DVIR::ExpressionImpl* element(const std::string& array, DVIR::ExpressionImpl* index) {
    return DVIR::makeSubscript(
        declaredOutside(array, DVIR::makeArrayTypeOfSize(DVIR::builtInTypeFor(DVIR::BuiltIn::Double), 16)), index);
  }
  static DVIR::ExpressionImpl* constant(double value, DVIR::BuildInKind kind = DVIR::BuiltIn::Int32) {
    return DVIR::makeConst(value, DVIR::builtInTypeFor(kind));
  }

  // Appends "target = value;" to the innermost open statement.
  DVIR::ExpressionImpl* assign(DVIR::ExpressionImpl* target, DVIR::ExpressionImpl* value) {
    DVIR::ExpressionImpl* assignment = DVIR::makeAssign(target, value);
    DVIR::blockStackTop()->append(DVIR::makeStatExpr(assignment));
    return assignment;
  }
  // for (i = start; i <relation> bound; i = i + step), i a local int32
  // unless declared otherwise before; ">" writes "bound > i".
  void openLoop(const std::string& i, double start, double bound, DVIR::NodeKind relation = DVIR::Kind::Less,
                double step = 1, DVIR::BuildInKind boundType = DVIR::BuiltIn::Int32) {
    DVIR::StatCompImpl* init = DVIR::makeStatComp();
    init->append(DVIR::makeStatExpr(DVIR::makeAssign(induction(i), constant(start))));
    DVIR::ExpressionImpl* limit = constant(bound, boundType);
    DVIR::ExpressionImpl* condition = relation == DVIR::Kind::Greater
                                          ? DVIR::makeGreater(limit, induction(i))
                                          : DVIR::makeBinary(induction(i), limit, relation);
    DVIR::pushForStatementWithInit(init, condition,
                                   DVIR::makeAssign(induction(i), DVIR::makeAdd(induction(i), constant(step))));
  }
  void closeLoop() { DVIR::popForStatement(); }
  // if (condition) { ... } else { ... }
  void openIf(DVIR::ExpressionImpl* condition) { DVIR::pushIfStatement(condition); }
  void orElse() { DVIR::pushElseBranch(); }
  void closeIf() { DVIR::popIfStatement(); }

  DVIR::StatCompImpl* root() const { return guard_.body(); }
  // The statements under the root, rendered.
  std::string text() const {
    const std::string all = Renderer()(root());
    return all.substr(1, all.size() - 2);
  }

 private:
  DVIR::ExpressionImpl* declaredOutside(const std::string& name, DVIR::TObject* type) {
    if (!outside_->contains(name)) outside_->declare(name, type);
    return typed(name, static_cast<DVIR::TObject*>(outside_->lookup(name)));
  }
  DVIR::ExpressionImpl* induction(const std::string& name) {
    DVIR::Object* declared = guard_.body()->getScope().lookup(name);
    return declared != nullptr ? typed(name, declared) : local(name);
  }
  static DVIR::ExpressionImpl* typed(const std::string& name, DVIR::Object* type) {
    DVIR::ExpressionImpl* node = DVIR::makeVar(name);
    node->setType(static_cast<DVIR::TObject*>(type));
    return node;
  }

  DVIR::SymbolTable* outside_ = DVIR::makeSymbolTable();
  dorva_test::BodyGuard guard_;
};

// The statements of the graph's blocks in topological order, phis included,
// one block per "{...}".
inline std::string blocksText(const DVIR::IRGraph& graph) {
  DVIR::StatCompImpl blocks;
  DVIR::visitTopological(blocks, graph);
  std::string text;
  for (DVIR::StatementImpl* block : blocks.statements()) text += Renderer()(block);
  return text;
}

// The driver's passes after the code reader's and the constant passes: the
// loops are indexed, then the function is put into SSA form again and its
// definitions propagated.
class CodeTail {
  // The last pass of the list: notes the blocks' text.
  class BlocksAtTheEnd : public DVIR::Transform {
   public:
    BlocksAtTheEnd(DVIR::IRGraph* graph, std::string* text)
        : DVIR::Transform("BlocksAtTheEnd", nullptr), graph_(graph), text_(text) {}
    void print(std::ostream& out) const override { out << getName(); }
    void run() override { *text_ = blocksText(*graph_); }

   private:
    DVIR::IRGraph* graph_;
    std::string* text_;
  };

 public:
  enum class Until { LoopIndex, Propagation };

  // `code` receives the records of NormLoopIndex (none when null).
  explicit CodeTail(DVIR::StatCompImpl* root, Until until = Until::LoopIndex, DVIR::CFunction* code = nullptr)
      : driver_("c_output", &handler_) {
    driver_.setRoot(root);
    pushSsa(root);
    driver_.push(DVIR::makeNormLoopIndex(root, driver_.getGraph(), &driver_.getLoops(), &handler_, code));
    if (until == Until::LoopIndex) return;
    pushSsa(root);
    driver_.push(DVIR::makeGraphIterator("PropType", driver_.getGraph(), DVIR::makePropType(&root->getScope()),
                                         &handler_));
    driver_.push(DVIR::makePropSSAExpr(driver_.getGraph(), &handler_));
  }

  // Runs the passes; a last pass notes the graph's blocks, which the driver
  // empties once its list has run.
  void run() {
    driver_.push(DVIR::Factory::instance()->create<BlocksAtTheEnd>(driver_.getGraph(), &blocks_));
    driver_.run();
  }
  // The graph's blocks as the last pass of the run saw them (blocksText).
  const std::string& blocks() const { return blocks_; }
  DVIR::TransformDriver& driver() { return driver_; }
  DVIR::CodeTagHandler& handler() { return handler_; }

 private:
  void pushSsa(DVIR::StatCompImpl* root) {
    driver_.push(DVIR::makeSSA(root, driver_.getGraph(), &driver_.getLoops(), &handler_));
    driver_.push(DVIR::makeNormLoop(driver_.getGraph(), &driver_.getLoops(), &handler_));
  }

  DVIR::CodeTagHandler handler_;
  DVIR::TransformDriver driver_;
  std::string blocks_;
};

}  // namespace passfixtures

#endif  // DORVA_TESTS_ENGINE_PASSES_CODE_BODY_FIXTURE_H
