// Helpers for the pass tests: a compact C-like rendering of statements and
// expressions without object identifiers, so expectations read as code
// ("t1 = (i16)((i32)a + (i32)b);", loops as "for <condition> {<body>}"),
// typed variables in a scope, and a function body to lower.
#ifndef DORVA_TESTS_ENGINE_PASSES_PASS_FIXTURES_H
#define DORVA_TESTS_ENGINE_PASSES_PASS_FIXTURES_H

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expr_segment.h"
#include "engine/ir/expr_ssa.h"
#include "engine/ir/init_comp.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"

namespace passfixtures {

// Short type names: i32 i16 i8 c u32 u16 u8 uc f64 f32 b; others by kind name.
inline std::string shortType(const DVIR::TObject* type) {
  // The table is built on the first call and shared by later ones. A kind that is not listed falls
  // through to builtInTypeName, so adding an entry here changes the text that expectations must
  // contain.
  static const std::map<DVIR::BuildInKind, std::string> names = {
      {DVIR::BuiltIn::Int32, "i32"},  {DVIR::BuiltIn::Int16, "i16"},  {DVIR::BuiltIn::Int8, "i8"},
      {DVIR::BuiltIn::Char, "c"},     {DVIR::BuiltIn::UInt32, "u32"}, {DVIR::BuiltIn::UInt16, "u16"},
      {DVIR::BuiltIn::UInt8, "u8"},   {DVIR::BuiltIn::UChar, "uc"},   {DVIR::BuiltIn::Double, "f64"},
      {DVIR::BuiltIn::Single, "f32"}, {DVIR::BuiltIn::Boolean, "b"}};
  // A null type and a type that is not built in, such as an array, both render as "?". The test
  // has to come before the static_cast below, which is valid only for a BuildInType.
  if (type == nullptr || !type->isBuildIn()) return "?";
  const DVIR::BuildInKind kind = static_cast<const DVIR::BuildInType*>(type)->getKind();
  auto found = names.find(kind);
  return found != names.end() ? found->second : DVIR::builtInTypeName(kind);
}

// Renders IR as compact text. Temporaries of the scope are named t1, t2, ...
// in the order they were declared; constants carry their type ("0:i32").
class Renderer {
 public:
  // Collects the temporaries once, at construction. A temporary declared in the scope afterwards
  // is unknown to this renderer and would print under its full name, so build a new one after
  // running a pass.
  explicit Renderer(const DVIR::SymbolTable* scope = nullptr) {
    if (scope == nullptr) return;
    for (const auto& [declared, type] : scope->getDeclarations()) {
      const std::string& name = declared.text();
      // The length test keeps size() - 5 from wrapping round for short names, and it also leaves
      // out a variable named exactly "_temp". Declarations that do not match take no number, so
      // ordinary variables never shift t1, t2.
      if (name.size() > 5 && name.compare(name.size() - 5, 5, "_temp") == 0) {
        temporaries_.push_back({name, static_cast<DVIR::TObject*>(type)});
        // The entry is pushed first, so size() is already its number counted from 1: the first
        // temporary becomes t1.
        shortNames_[name] = "t" + std::to_string(temporaries_.size());
      }
    }
  }

  // "t1:i32 t2:u32": the temporaries with their declared types.
  std::string temporaries() const {
    std::string text;
    for (const auto& [name, type] : temporaries_) {
      text += (text.empty() ? "" : " ") + shortNames_.at(name) + ":" + shortType(type);
    }
    return text;
  }

  // Handles the statement kinds itself and hands the rest to expression(), which calls back here
  // for its operands. The two recurse into each other, so a null child at any depth prints as
  // "null".
  std::string operator()(const DVIR::LObject* node) const {
    using namespace DVIR;
    if (node == nullptr) return "null";
    switch (node->getKind()) {
      case Kind::StatComp: {
        std::string text;
        // Statements are joined by single spaces inside braces, and an empty list gives "{}".
        // Body::text() relies on there being exactly one brace at either end.
        for (const StatementImpl* statement : static_cast<const StatCompImpl*>(node)->statements()) {
          text += (text.empty() ? "" : " ") + (*this)(statement);
        }
        return "{" + text + "}";
      }
      case Kind::StatExpr:
        return (*this)(static_cast<const StatExprImpl*>(node)->getExpression()) + ";";
      case Kind::StatIf: {
        const auto* branch = static_cast<const StatIfImpl*>(node);
        // The condition is stored as an expression statement. Its expression is taken out and
        // rendered directly, because rendering the statement would put a ";" inside the condition.
        std::string condition = (*this)(static_cast<const StatExprImpl*>(branch->getCondition())->getExpression());
        // A comparison already brings its own parentheses, so "(a < b)" stays as it is while a
        // plain "c" becomes "(c)".
        if (condition.front() != '(') condition = "(" + condition + ")";
        std::string text = "if " + condition + " " + (*this)(branch->getThen());
        if (branch->hasElse()) text += " else " + (*this)(branch->getElse());
        return text;
      }
      case Kind::StatFor: {
        const auto* loop = static_cast<const StatForImpl*>(node);
        // A loop without a condition reads "for ever {...}". The init and step expressions are not
        // printed, so an expectation cannot notice a change in them.
        const std::string condition = loop->getCondition() != nullptr ? expression(loop->getConditionExpression()) : "ever";
        return "for " + condition + " " + (*this)(loop->getBody());
      }
      // Whatever has no case above is cast to an expression without a check. A further statement
      // kind therefore needs its own case before this one.
      default:
        return expression(static_cast<const ExpressionImpl*>(node));
    }
  }

 private:
  std::string expression(const DVIR::ExpressionImpl* node) const {
    using namespace DVIR;
    // Binary operators that render as "(left op right)". They are looked up in the default case
    // below; a kind with neither a case nor an entry here prints its kind name.
    static const std::map<NodeKind, std::string> operators = {
        {Kind::Equal, "=="}, {Kind::NotEqual, "!="}, {Kind::GreaterEqual, ">="}, {Kind::Greater, ">"},
        {Kind::LessEqual, "<="}, {Kind::Less, "<"}, {Kind::Add, "+"}, {Kind::Sub, "-"},
        {Kind::Mul, "*"}, {Kind::Div, "/"}, {Kind::LogicalAnd, "&&"}, {Kind::LogicalOr, "||"}};
    // An operand the node does not have prints as "missing" instead of being read past the end, so
    // a malformed node shows up as a text mismatch.
    auto operand = [&](std::size_t i) {
      return i < node->getOperandCount() ? (*this)(node->getOperand(i)) : std::string("missing");
    };
    switch (node->getKind()) {
      case Kind::Var: {
        const std::string name = static_cast<const ExprVarImpl*>(node)->getName();
        auto found = shortNames_.find(name);
        return found != shortNames_.end() ? found->second : name;
      }
      case Kind::Const: {
        std::ostringstream text;
        // With the stream's default of six digits, 1234567 would print as 1.23457e+06; twelve
        // digits keep it as 1234567.
        text.precision(12);
        text << static_cast<const ExprConstImpl*>(node)->getValue() << ":" << shortType(node->getType());
        return text.str();
      }
      case Kind::Assign:
        // No parentheses and no ";" here: the statement adds the ";", and nested assignments read
        // as a chain, "x = y = w = 1:i32".
        return operand(0) + " = " + operand(1);
      case Kind::Negate:
        return "(-" + operand(0) + ")";
      case Kind::Abs:
        return "abs(" + operand(0) + ")";
      case Kind::Cast:
        // The node's own type is the type cast to, so a cast of a to int16 reads "(i16)a".
        return "(" + shortType(node->getType()) + ")" + operand(0);
      case Kind::Subscript:
        return operand(0) + "[" + operand(1) + "]";
      case Kind::Index: {
        const auto* index = static_cast<const ExprIndexImpl*>(node);
        // Start, count and stride, in that order: "2:1:1" is the single element 2 and "0:3:1" the
        // first three elements.
        return std::to_string(index->getStart()) + ":" + std::to_string(index->getCount()) + ":" +
               std::to_string(index->getStride());
      }
      case Kind::Seg: {
        std::string text;
        for (std::size_t i = 0; i < node->getOperandCount(); ++i) text += (i ? ", " : "") + operand(i);
        return "seg[" + text + "]";
      }
      case Kind::SegOpnd: {
        const auto* piece = static_cast<const ExprSegOpndImpl*>(node);
        // Start after "@" and count after "+": two elements of a from 4 on read "a@4+2".
        return operand(0) + "@" + std::to_string(piece->getStart()) + "+" + std::to_string(piece->getCount());
      }
      case Kind::Dot:
        return operand(0) + "." + static_cast<const ExprDotImpl*>(node)->getFieldName();
      case Kind::Deref:
        return "*" + operand(0);
      case Kind::AddressOf:
        return "&" + operand(0);
      case Kind::Nop:
        return "_nop_";
      case Kind::Cond:
        return "(" + operand(0) + " ? " + operand(1) + " : " + operand(2) + ")";
      case Kind::FuncVar: {
        const auto* written = static_cast<const ExprFuncVarImpl*>(node);
        // The element is added only when it has a name: "FV(x,1)" without one, "FV(x,1,f)" with
        // element f.
        const std::string element = written->getElement().empty() ? "" : "," + written->getElement();
        return "FV(" + operand(0) + "," + std::to_string(written->getPosition()) + element + ")";
      }
      case Kind::RangedVar: {
        const auto* ranged = static_cast<const ExprRangedVarImpl*>(node);
        return operand(0) + "[" + std::to_string(ranged->getStart()) + "+" + std::to_string(ranged->getCount()) + "]";
      }
      case Kind::ConstVector: {
        std::ostringstream text;
        // Every value brings a leading space, which gives "[ 1 2 3 ]". Unlike scalar constants,
        // the values carry no type and use the stream's default precision.
        text << "[";
        for (double value : static_cast<const ExprConstVectorImpl*>(node)->getValues()) text << " " << value;
        text << " ]";
        return text.str();
      }
      case Kind::InitComp: {
        std::string text;
        for (std::size_t i = 0; i < node->getOperandCount(); ++i) text += (i ? ", " : "") + operand(i);
        return "init{" + text + "}";
      }
      case Kind::Ctrl: {
        const std::int32_t branch = static_cast<const ExprCtrlImpl*>(node)->getBranchCode();
        // "X_" marks a branch code that is neither True nor False.
        return (branch == Branch::True ? "T_" : branch == Branch::False ? "F_" : "X_") + operand(0);
      }
      case Kind::PhiOpnd:
        // The value comes first and its controlling condition second, as in "x if T_c".
        return operand(0) + " if " + operand(1);
      case Kind::Phi: {
        std::string text;
        for (std::size_t i = 0; i < node->getOperandCount(); ++i) text += (i ? ", " : "") + operand(i);
        return "phi(" + text + ")";
      }
      case Kind::Func:
      case Kind::BZFunc: {
        // The callee's name sits in a different class for each of the two kinds, so the cast has
        // to follow the kind.
        std::string name = node->getKind() == Kind::Func
                               ? static_cast<const ExprFuncImpl*>(node)->getCalleeName()
                               : static_cast<const ExprBZFuncImpl*>(node)->getName();
        std::string text;
        for (std::size_t i = 0; i < node->getOperandCount(); ++i) text += (i ? ", " : "") + operand(i);
        return name + "(" + text + ")";
      }
      default: {
        auto found = operators.find(node->getKind());
        if (found != operators.end()) return "(" + operand(0) + " " + found->second + " " + operand(1) + ")";
        return nodeKindName(node->getKind());
      }
    }
  }

  // Kept in declaration order, which the map below would lose: it sorts by name, and "b_temp" may
  // well be t1.
  std::vector<std::pair<std::string, DVIR::TObject*>> temporaries_;
  std::map<std::string, std::string> shortNames_;
};

// A scope with typed variables, and a body of assignment statements to
// lower in it.
class Body {
 public:
  Body() : scope_(DVIR::makeSymbolTable()), root_(DVIR::makeStatComp()) {}

  // A variable declared with the built-in kind.
  DVIR::ExprVarImpl* var(const std::string& name, DVIR::BuildInKind kind) {
    // The kind goes to the scope alone; the returned node is made from the name. A test that needs
    // a typed read sets the type on the node itself. Each call returns a new node, so one variable
    // can be used in several places.
    scope_->declare(name, DVIR::builtInTypeFor(kind));
    return DVIR::makeVar(name);
  }
  // Appends "target = value;" and returns the assignment.
  DVIR::ExprAssignImpl* assign(DVIR::ExpressionImpl* target, DVIR::ExpressionImpl* value) {
    DVIR::ExprAssignImpl* assignment = DVIR::makeAssign(target, value);
    // Always appends to the outermost statement list, whatever blocks are open on the block stack.
    root_->append(DVIR::makeStatExpr(assignment));
    return assignment;
  }

  DVIR::SymbolTable* scope() const { return scope_; }
  DVIR::StatCompImpl* root() const { return root_; }
  // The rendering of the body's statements, temporaries named by
  // declaration order.
  std::string text() const {
    // Drops the braces of the outer list: "{x = 1:i32;}" becomes "x = 1:i32;" and "{}" becomes the
    // empty string.
    const std::string all = Renderer(scope_)(root_);
    return all.substr(1, all.size() - 2);
  }
  // A new Renderer for each call, so temporaries that a pass has declared in the meantime are
  // included.
  std::string temporaries() const { return Renderer(scope_).temporaries(); }

 private:
  DVIR::SymbolTable* scope_;
  DVIR::StatCompImpl* root_;
};

}  // namespace passfixtures

#endif  // DORVA_TESTS_ENGINE_PASSES_PASS_FIXTURES_H
