// Helpers for the pass tests: typed leaves, expressions written as short
// infix text with constants as "value:type", a functor run through the
// adapter its pipelines use, and the composite tags a rewrite leaves.
#ifndef DORVA_TESTS_ENGINE_PASSES_FUNCTOR_FIXTURES_H
#define DORVA_TESTS_ENGINE_PASSES_FUNCTOR_FIXTURES_H

#include <sstream>
#include <string>
#include <vector>

#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_ssa.h"
#include "engine/ir/statements.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_key.h"
#include "engine/tags/tag_stages.h"
#include "engine/transform/ir_graph.h"
#include "engine/transform/pass_adapters.h"

namespace functorfixtures {

using DVIR::ExpressionImpl;

inline DVIR::BuildInType* type(DVIR::BuildInKind kind) { return DVIR::builtInTypeFor(kind); }

inline ExpressionImpl* typedVar(const std::string& name, DVIR::TObject* varType) {
  ExpressionImpl* node = DVIR::makeVar(name);
  node->setType(varType);
  return node;
}

inline ExpressionImpl* var(const std::string& name, DVIR::BuildInKind kind = DVIR::BuiltIn::Int32) {
  return typedVar(name, type(kind));
}

inline ExpressionImpl* constant(double value, DVIR::BuildInKind kind = DVIR::BuiltIn::Int32) {
  return DVIR::makeConst(value, type(kind));
}

inline std::string typeText(const DVIR::TObject* t) {
  std::ostringstream out;
  DVIR::printObject(out, t);
  return out.str();
}

// The node's whole type list, "int8,int32".
inline std::string typesText(const ExpressionImpl* node) {
  std::string text;
  for (const DVIR::TObject* t : node->getTypes()) text += (text.empty() ? "" : ",") + typeText(t);
  return text;
}

inline std::string render(const ExpressionImpl* node) {
  using namespace DVIR;
  if (node == nullptr) return "null";
  auto operand = [node](std::size_t i) { return render(node->getOperand(i)); };
  const NodeKind kind = node->getKind();
  if (node->isBinary()) return "(" + operand(0) + " " + nodeKindName(kind) + " " + operand(1) + ")";
  if (node->isUnary()) return nodeKindName(kind) + "(" + operand(0) + ")";
  switch (kind) {
    case Kind::Var:
      return static_cast<const ExprVarImpl*>(node)->getName();
    case Kind::Const: {
      std::ostringstream out;
      out.precision(17);
      out << static_cast<const ExprConstImpl*>(node)->getValue() << ":" << typeText(node->getType());
      return out.str();
    }
    case Kind::Cast:
      return "(" + typeText(node->getType()) + ")(" + operand(0) + ")";
    case Kind::Assign:
      return operand(0) + " = " + operand(1);
    case Kind::Subscript:
      return operand(0) + "[" + operand(1) + "]";
    case Kind::Index: {
      const auto* index = static_cast<const ExprIndexImpl*>(node);
      return "(" + std::to_string(index->getStart()) + ":" + std::to_string(index->getCount()) + ":" +
             std::to_string(index->getStride()) + ")";
    }
    case Kind::Deref:
      return "*(" + operand(0) + ")";
    case Kind::Arrow:
    case Kind::Dot:
      return operand(0) + nodeKindName(kind) + static_cast<const ExprMemberAccessImpl*>(node)->getFieldName();
    case Kind::Cond:
      return "(" + operand(0) + " ? " + operand(1) + " : " + operand(2) + ")";
    case Kind::Ctrl:
      return std::string(static_cast<const ExprCtrlImpl*>(node)->getBranchCode() == Branch::True ? "T_" : "F_") +
             "(" + operand(0) + ")";
    case Kind::PhiOpnd:
      return operand(0) + " if " + operand(1);
    case Kind::Phi:
    case Kind::Func:
    case Kind::BZFunc: {
      std::string text = kind == Kind::Phi    ? "phi"
                         : kind == Kind::Func ? static_cast<const ExprFuncImpl*>(node)->getCalleeName()
                                              : static_cast<const ExprBZFuncImpl*>(node)->getName();
      text += "(";
      for (std::size_t i = 0; i < node->getOperandCount(); ++i) text += (i ? ", " : "") + operand(i);
      return text + ")";
    }
    default:
      return "<" + nodeKindName(kind) + ">";
  }
}

// Which adapter hands the functor its slots.
enum class Through { Tree, Graph };

// Runs the functor once over the expression statement of `expression`,
// through a NormDriver over the statement or a GraphIterator over a graph
// whose one block holds it, and returns the statement's expression.
template <class F>
ExpressionImpl* runFunctor(F* functor, ExpressionImpl* expression, DVIR::TagHandler* handler,
                           Through through = Through::Graph) {
  DVIR::StatExprImpl* statement = DVIR::makeStatExpr(expression);
  DVIR::StatCompImpl* block = DVIR::makeStatComp();
  block->append(statement);
  if (through == Through::Tree) {
    DVIR::makeNormDriver<F>("Test", block, functor, handler)->run();
  } else {
    DVIR::IRGraph* graph = DVIR::makeIRGraph();
    graph->addNode(block);
    DVIR::makeGraphIterator<F>("Test", graph, functor, handler)->run();
  }
  return statement->getExpression();
}

// Gives the node a tag of its own in the handler and returns it.
inline DVIR::Tag* tagged(DVIR::TagHandler& handler, DVIR::LObject* node) {
  static int line = 0;
  DVIR::Tag* tag = DVIR::Factory::instance()->createCodeLineTag(
      DVIR::Factory::instance()->createBZCode(++line, 1, "gen.c"), DVIR::keyForObject(node), 0);
  handler.setTag(DVIR::keyForObject(node), tag);
  return tag;
}

// "Stage: id id ..." of the node's composite tag (its stage name and its
// parents' identifiers), "untagged" or "plain" for no or another tag.
inline std::string compositeText(const DVIR::TagHandler& handler, DVIR::LObject* node) {
  DVIR::Tag* tag = handler.getTagFor(node);
  if (tag == nullptr) return "untagged";
  auto* composite = DVIR::tagAs<DVIR::CompositeTag>(tag);
  if (composite == nullptr) return "plain";
  std::string text = tag->stageName() + ":";
  for (DVIR::Tag* parent : composite->getParents()) text += " " + std::to_string(parent->id());
  return text;
}

// The same text for the expected stage and parent tags.
inline std::string compositeOf(const std::string& stage, const std::vector<DVIR::Tag*>& parents) {
  std::string text = stage + ":";
  for (DVIR::Tag* parent : parents) text += " " + std::to_string(parent->id());
  return text;
}

}  // namespace functorfixtures

#endif  // DORVA_TESTS_ENGINE_PASSES_FUNCTOR_FIXTURES_H
