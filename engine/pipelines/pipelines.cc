/*
 * Defines the four pass pipelines as ordered lists of step tags and fills a transform driver from
 * them. Each driver constructor picks one list, and pushCodeSteps or pushModelSteps gathers what
 * the passes work on. A PipelineBuilder then turns every tag into a pass through make and pushes
 * it. Passes communicate through the shared statement tree and through the graph, loop set and
 * slicer that the driver holds, so the order within a list matters: steps before the first SSA are
 * given the tree, while later ones mostly work on the graph. A new tag needs a case in make as
 * well as a place in a list.
 */
#include "engine/pipelines/pipelines.h"

#include <cstdint>
#include <initializer_list>

#include "engine/inspect/model_configuration.h"
#include "engine/ir/cfunction.h"
#include "engine/ir/statements.h"
#include "engine/ir/translation_unit.h"
#include "engine/passes/expand_seg_expr.h"
#include "engine/passes/expression_lower.h"
#include "engine/passes/math_mode_lower.h"
#include "engine/passes/norm_bz_switch.h"
#include "engine/passes/norm_const.h"
#include "engine/passes/norm_loop.h"
#include "engine/passes/norm_loop_index.h"
#include "engine/passes/norm_seg_expr.h"
#include "engine/passes/norm_type.h"
#include "engine/passes/norm_zero_assign.h"
#include "engine/passes/normalize_expr_func_to_assign.h"
#include "engine/passes/prop_const.h"
#include "engine/passes/prop_ssa_expr.h"
#include "engine/passes/prop_type.h"
#include "engine/passes/rewrite_functors.h"
#include "engine/passes/scalarize.h"
#include "engine/passes/scalarize_const.h"
#include "engine/passes/scalarize_expr_func.h"
#include "engine/tags/tag_handler.h"
#include "engine/transform/pass_adapters.h"
#include "engine/transform/slicer.h"
#include "engine/transform/ssa.h"
#include "engine/transform/tag_all_container.h"

namespace DVIR {

namespace {

// One entry per kind of step the pipelines push. Where one pass or functor
// runs under two adapters or two modes, each has an entry of its own.
enum class Step {
  ScalarizeConst,
  NormConst,
  NormalizeExprFuncToAssign,
  ScalarizeExprFunc,
  ArrowToDot,
  PropTypeOverStatements,
  NormArrayIndex,
  // The two modes differ only in the last argument given to makePropConst. Mode 0 appears in
  // kModelSteps alone; the other uses are mode 1.
  PropConstMode0,
  PropConstMode1,
  Scalarize,
  ExpressionLower,
  NormBZSwitch,
  MathModeLower,
  NormConstIndex,
  SSA,
  NormLoop,
  NormLoopIndex,
  PropTypeOverGraph,
  PropSSAExpr,
  ExpandSegExpr,
  NormSegExpr,
  NormCondToPhi,
  NormCtrl,
  ZeroMinus,
  ZeroPlus,
  LShift,
  NormNegative,
  // The same functor as NormConstIndex, but applied under the graph adapter, so it can run after
  // SSA.
  NormConstIndexOverGraph,
  NormType,
  NormGraph,
  TagAllContainer,
  Slicer,
  ZeroAssign,
};

using StepList = std::initializer_list<Step>;

// Constants are propagated on both sides of Scalarize, and SSA with NormLoop runs again after
// NormLoopIndex, which receives the statement tree as well as the graph. The array behind a braced
// list lives as long as the list object it initialises, here the whole program, so StepList copies
// passed by value stay valid.
const StepList kCodeSteps = {
    Step::ScalarizeConst, Step::NormalizeExprFuncToAssign, Step::ScalarizeExprFunc, Step::ArrowToDot,
    Step::PropTypeOverStatements, Step::NormArrayIndex, Step::PropConstMode1, Step::Scalarize,
    Step::PropConstMode1, Step::NormConstIndex, Step::SSA, Step::NormLoop, Step::NormLoopIndex, Step::SSA,
    Step::NormLoop, Step::PropTypeOverGraph, Step::PropSSAExpr, Step::ExpandSegExpr, Step::NormSegExpr,
    Step::NormCondToPhi, Step::NormCtrl, Step::ZeroMinus, Step::ZeroPlus, Step::LShift, Step::NormNegative,
    Step::NormType, Step::PropTypeOverGraph, Step::NormGraph, Step::TagAllContainer, Step::Slicer};

// Differs from kCodeSteps by adding NormConst right after ScalarizeConst and by leaving out
// PropTypeOverStatements, NormArrayIndex, NormCondToPhi, NormCtrl, ZeroPlus, NormType and the
// second PropTypeOverGraph.
const StepList kCodeInitSteps = {
    Step::ScalarizeConst, Step::NormConst, Step::NormalizeExprFuncToAssign, Step::ScalarizeExprFunc,
    Step::ArrowToDot, Step::PropConstMode1, Step::Scalarize, Step::PropConstMode1, Step::NormConstIndex,
    Step::SSA, Step::NormLoop, Step::NormLoopIndex, Step::SSA, Step::NormLoop, Step::PropTypeOverGraph,
    Step::PropSSAExpr, Step::ExpandSegExpr, Step::NormSegExpr, Step::ZeroMinus, Step::LShift,
    Step::NormNegative, Step::NormGraph, Step::TagAllContainer, Step::Slicer};

// The lowering steps ExpressionLower, NormBZSwitch and MathModeLower occur only in the two model
// lists. Types are propagated over the statements once before Scalarize and again after
// MathModeLower, and constants on either side of MathModeLower. There is a single SSA round, as no
// NormLoopIndex step follows it.
const StepList kModelSteps = {
    Step::NormalizeExprFuncToAssign, Step::ScalarizeExprFunc, Step::ArrowToDot, Step::PropTypeOverStatements,
    Step::Scalarize, Step::ExpressionLower, Step::NormBZSwitch, Step::PropConstMode0, Step::MathModeLower,
    Step::PropTypeOverStatements, Step::PropConstMode1, Step::NormConstIndex, Step::SSA, Step::NormLoop,
    Step::PropTypeOverGraph, Step::PropSSAExpr, Step::ExpandSegExpr, Step::NormSegExpr, Step::NormCtrl,
    Step::ZeroMinus, Step::ZeroPlus, Step::LShift, Step::NormNegative, Step::NormConstIndexOverGraph,
    Step::NormType, Step::PropTypeOverGraph, Step::NormGraph, Step::TagAllContainer, Step::Slicer};

// ZeroAssign stands last because it is built on the driver's slicer, whose step comes just before
// it. The step is present whether or not zero assignments are to be dropped; the inputs decide its
// mode.
const StepList kModelInitSteps = {
    Step::NormalizeExprFuncToAssign, Step::ScalarizeExprFunc, Step::ArrowToDot, Step::Scalarize,
    Step::ExpressionLower, Step::NormBZSwitch, Step::MathModeLower, Step::PropConstMode1, Step::SSA,
    Step::NormLoop, Step::PropTypeOverGraph, Step::PropSSAExpr, Step::ExpandSegExpr, Step::NormSegExpr,
    Step::ZeroMinus, Step::LShift, Step::NormNegative, Step::NormGraph, Step::TagAllContainer, Step::Slicer,
    Step::ZeroAssign};

// What the passes of one pipeline work on. Nothing here is owned.
struct PipelineInputs {
  StatCompImpl* root;
  // The scope in which passes look up names and types; on the code side it is the scope of the
  // function body.
  SymbolTable* table;
  // The global scope of the code function's translation unit, and the
  // constants its file defines; null on the model side, whose lists hold no
  // step that reads them.
  SymbolTable* globals;
  SymbolTable* fileConstants;
  // Must not be null: each of the four lists holds Scalarize, and making that step reads an option
  // from it without a test.
  ModelConfiguration* configuration;
  // Whether the model's zero assignments are dropped after slicing.
  bool dropZeroAssignments;
  // The code compares as C does, the model compares values.
  ComparisonRule comparisons;
  // The code function whose body the root is, which receives the records
  // of the passes; null on the model side.
  CFunction* code;
};

// Creates the pass of each step and pushes it into the driver at once, so
// that options are read, and objects made, in the order of the list.
class PipelineBuilder {
 public:
  // The tag handler is taken from the driver once, so passes and adapters made here tag with the
  // same handler as their driver.
  PipelineBuilder(TransformDriver& driver, const PipelineInputs& inputs)
      : driver_(driver), inputs_(inputs), handler_(driver.getTagHandler()) {}
  PipelineBuilder(const PipelineBuilder&) = delete;
  PipelineBuilder& operator=(const PipelineBuilder&) = delete;

  void pushAll(StepList steps) {
    driver_.setRoot(inputs_.root);
    // A tag listed twice goes through make twice, so for instance each SSA entry is a separate
    // request for a pass.
    for (Step step : steps) driver_.push(make(step));
  }

 private:
  Transform* make(Step step);

  // The adapters over a functor made for them alone. A functor the factory
  // could not make gives no adapter: the driver then stops at that step with
  // an internal error instead of running an adapter over nothing.
  template <class P>
  Transform* overTree(const char* name, P* functor) {
    // The name passed along labels the adapter, so one functor can appear under the same name over
    // the tree and over the graph.
    return functor == nullptr ? nullptr : makeNormDriver(name, inputs_.root, functor, handler_);
  }
  template <class P>
  Transform* overStatements(const char* name, P* functor) {
    return functor == nullptr ? nullptr : makeRootExprDriver(name, inputs_.root, functor, handler_);
  }
  template <class P>
  Transform* overGraph(const char* name, P* functor) {
    return functor == nullptr ? nullptr : makeGraphIterator(name, driver_.getGraph(), functor, handler_);
  }

  // "RollThreshold" as a 32-bit signed value widened with its sign; a value
  // of another type reads as -1, that is as the largest threshold.
  std::uint64_t rollThreshold() const {
    // With the value 5, an array of 5 elements stays one rolled statement and one of 4 is
    // unrolled.
    const std::int64_t value = inputs_.configuration->requireOption("RollThreshold")->getIntValue();
    return static_cast<std::uint64_t>(value);
  }
  bool blockReduction() const {
    return inputs_.configuration->requireOption("BlockReduction")->getBoolValue();
  }

  TransformDriver& driver_;
  // Held by value, so the builder does not depend on the caller's struct, which may be a
  // temporary; the objects it points to must still outlive the passes.
  PipelineInputs inputs_;
  TagHandler* handler_;
};

Transform* PipelineBuilder::make(Step step) {
  StatCompImpl* root = inputs_.root;
  SymbolTable* table = inputs_.table;
  // The graph and the loop set belong to the driver and are handed to each step that needs them,
  // which is how NormLoop and later passes see what SSA left there.
  IRGraph* graph = driver_.getGraph();
  LoopSet* loops = &driver_.getLoops();
  switch (step) {
    case Step::ScalarizeConst:
      return makeScalarizeConst(root, table, inputs_.configuration, handler_, inputs_.fileConstants);
    case Step::NormConst:
      // Takes the whole global scope of the translation unit, whereas ScalarizeConst above is
      // given only the constants its file defines.
      return makeNormConst(root, inputs_.globals, inputs_.configuration, handler_);
    case Step::NormalizeExprFuncToAssign:
      return makeNormalizeExprFuncToAssign(root, table, handler_);
    case Step::ScalarizeExprFunc:
      return makeScalarizeExprFunc(root, table, inputs_.configuration, handler_);
    case Step::ArrowToDot:
      return overTree("ArrowToDot", makeNormArrowToDot());
    case Step::PropTypeOverStatements:
      return overStatements("PropType", makePropType(table));
    case Step::NormArrayIndex:
      return overTree("NormArrayIndex", makeNormArrayIndex());
    case Step::PropConstMode0:
      return makePropConst(root, table, handler_, 0);
    case Step::PropConstMode1:
      return makePropConst(root, table, handler_, 1);
    case Step::Scalarize:
      return makeScalarize(root, table, rollThreshold(), handler_);
    case Step::ExpressionLower:
      return makeExpressionLower(root, table, handler_);
    case Step::NormBZSwitch:
      return makeNormBZSwitch(root, table, handler_);
    case Step::MathModeLower:
      // The BlockReduction option is read while the step is made, so only the pipelines that hold
      // this step need it.
      return makeMathModeLower(root, table, blockReduction(), handler_);
    case Step::NormConstIndex:
      return overTree("NormConstIndex", makeNormConstIndex());
    case Step::SSA:
      return makeSSA(root, graph, loops, handler_);
    case Step::NormLoop:
      return makeNormLoop(graph, loops, handler_);
    case Step::NormLoopIndex:
      // The only step handed the code function itself.
      return makeNormLoopIndex(root, graph, loops, handler_, inputs_.code);
    case Step::PropTypeOverGraph:
      return overGraph("PropType", makePropType(table));
    case Step::PropSSAExpr:
      return makePropSSAExpr(graph, handler_);
    case Step::ExpandSegExpr:
      return makeExpandSegExpr(graph, handler_);
    case Step::NormSegExpr:
      return overGraph("NormSegExpr", makeNormSegExpr());
    case Step::NormCondToPhi:
      return overGraph("NormCondToPhi", makeNormCondToPhi());
    case Step::NormCtrl:
      return overGraph("NormCtrl", makeNormCtrl());
    case Step::ZeroMinus:
      return overGraph("ZeroMinus", makeNormZeroMinus());
    case Step::ZeroPlus:
      return overGraph("ZeroPlus", makeNormZeroPlus());
    case Step::LShift:
      return overGraph("LShift", makeNormLShift());
    case Step::NormNegative:
      return overGraph("NormNegative", makeNormNegative());
    case Step::NormConstIndexOverGraph:
      return overGraph("NormConstIndex", makeNormConstIndex());
    case Step::NormType:
      // The comparison rule is the one input that makes this step differ between the code and the
      // model side.
      return overGraph("NormType", makeNormType(table, inputs_.comparisons));
    case Step::NormGraph:
      return overGraph("NormGraph", makeNormGraph());
    case Step::TagAllContainer:
      return createTagAllContainer(graph, handler_);
    case Step::Slicer:
      // The slicer is not created here but fetched from the driver, so ZeroAssign below gets the
      // same object.
      return driver_.getSlicer();
    case Step::ZeroAssign:
      return makeNormZeroAssign(inputs_.dropZeroAssignments ? 1 : 0, driver_.getSlicer(), handler_);
  }
  // Reached only by a tag without a case. The switch has no default, so a compiler that checks
  // enum switches can point out a tag left unhandled.
  return nullptr;
}

// The code side's inputs; none without a function.
void pushCodeSteps(TransformDriver& driver, CFunction* code, ModelConfiguration* configuration,
                   StepList steps) {
  // Without a function the driver is left with neither root nor steps from here.
  if (code == nullptr) return;
  StatCompImpl& body = code->getBody();
  TranslationUnit* unit = code->getUnit();
  // The unit is dereferenced at once, so a function passed in must belong to a translation unit.
  // The initialisers follow the field order of PipelineInputs; the false is dropZeroAssignments,
  // which no step of the code lists reads.
  const PipelineInputs inputs{&body, &body.getScope(), &unit->getGlobalScope(), &unit->getConstantScope(),
                              configuration, false, ComparisonRule::AsC, code};
  PipelineBuilder(driver, inputs).pushAll(steps);
}

void pushModelSteps(TransformDriver& driver, StatCompImpl* root, SymbolTable* table,
                    ModelConfiguration* configuration, StepList steps, bool dropZeroAssignments) {
  // The null pointers are acceptable because neither model list holds ScalarizeConst, NormConst or
  // NormLoopIndex, the steps that would receive them.
  PipelineBuilder(driver, PipelineInputs{root, table, nullptr, nullptr, configuration, dropZeroAssignments,
                                         ComparisonRule::ByValue, nullptr})
      .pushAll(steps);
}

}  // namespace

// The base class is complete, with its tag handler chosen, before the body passes *this on, so the
// builder can already query the driver. The other three constructors rely on the same order.
CodeTransformDriver::CodeTransformDriver(std::string name, CFunction* code, ModelConfiguration* configuration)
    : TransformDriver(std::move(name), codeTagHandler()) {
  pushCodeSteps(*this, code, configuration, kCodeSteps);
}

CodeInitTransformDriver::CodeInitTransformDriver(std::string name, CFunction* code,
                                                 ModelConfiguration* configuration)
    : TransformDriver(std::move(name), codeTagHandler()) {
  pushCodeSteps(*this, code, configuration, kCodeInitSteps);
}

ModelTransformDriver::ModelTransformDriver(std::string name, StatCompImpl* root, SymbolTable* table,
                                           ModelConfiguration* configuration)
    : TransformDriver(std::move(name), modelTagHandler()) {
  // The flag has no effect in this pipeline, whose list has no ZeroAssign step.
  pushModelSteps(*this, root, table, configuration, kModelSteps, false);
}

InitializeTransformDriver::InitializeTransformDriver(std::string name, StatCompImpl* root, SymbolTable* table,
                                                     ModelConfiguration* configuration, bool onZeroedMemory)
    : TransformDriver(std::move(name), modelTagHandler()) {
  // On memory that is already zero, storing zero changes nothing. onZeroedMemory therefore becomes
  // the drop flag, which make turns into mode 1 of the ZeroAssign step.
  pushModelSteps(*this, root, table, configuration, kModelInitSteps, onZeroedMemory);
}

}  // namespace DVIR
