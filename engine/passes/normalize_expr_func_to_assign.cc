#include "engine/passes/normalize_expr_func_to_assign.h"

#include <deque>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/inspect/errors.h"
#include "engine/ir/constants.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expr_ssa.h"
#include "engine/ir/factory.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/type.h"
#include "engine/ir/verbose.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_propagation.h"
#include "engine/transform/kept_for_next_step.h"
// The interface registry belongs to the model reader, which names the
// interfaces of the functions the calls reach.
#include "engine/blocks/bz_interface.h"
#include "engine/blocks/interface_registry.h"

namespace DVIR {

namespace {

const char* const kStage = "NormalizeExprFuncToAssign";

// Whether the expression reaches a call through assignments (their value),
// unary operators and casts (their operand) and binary operators (either
// operand).
bool reachesCall(const ExpressionImpl* expression) {
  if (expression == nullptr) return false;
  if (expression->getKind() == Kind::Func) return true;
  if (expression->getKind() == Kind::Assign) return reachesCall(expression->getOperand(1));
  if (expression->isUnary() || expression->getKind() == Kind::Cast) return reachesCall(expression->getOperand(0));
  if (expression->isBinary()) return reachesCall(expression->getOperand(0)) || reachesCall(expression->getOperand(1));
  return false;
}

// Whether a pointer given for an argument of the type is the one element
// the callee writes: a pointer parameter, or an array of one element
// (double y1[1]), which receives a pointer all the same.
bool passesOneElement(const TObject* parameter) {
  if (parameter == nullptr) return false;
  if (parameter->isPointer()) return true;
  if (!parameter->isArray()) return false;
  const ExpressionImpl* dimension = static_cast<const ArrayType*>(parameter)->getDimension();
  return isConstantExpr(dimension) && constantValue(dimension) == 1;
}

// The interface whose writes a call makes explicit: the one registered
// under the callee's name, when it takes as many arguments as the call.
const BZInterface* expandedInterface(const ExpressionImpl* call) {
  const BZInterface* interface = getRegisteredInterface(static_cast<const ExprFuncImpl*>(call)->getCalleeName());
  return interface != nullptr && interface->getArgumentCount() == call->getOperandCount() ? interface : nullptr;
}

// Whether a call of a function the registry does not describe stands
// anywhere under the expression: such a function may do anything, so its
// call is compared as a call wherever it stands.
bool holdsUndescribedCall(const ExpressionImpl* expression) {
  std::vector<const ExpressionImpl*> pending{expression};
  while (!pending.empty()) {
    const ExpressionImpl* node = pending.back();
    pending.pop_back();
    if (node == nullptr) continue;
    if (node->getKind() == Kind::Func && expandedInterface(node) == nullptr) return true;
    for (const ExpressionImpl* operand : node->getOperands()) pending.push_back(operand);
  }
  return false;
}

// A statement whose calls the pass expands: its expression reaches a call,
// or holds an undescribed call anywhere.
bool holdsCall(const LObject* node) {
  if (node->getKind() != Kind::StatExpr) return false;
  const ExpressionImpl* expression = static_cast<const StatExprImpl*>(node)->getExpression();
  return reachesCall(expression) || holdsUndescribedCall(expression);
}

// The cells that hold the conditions of the ifs under the root.
std::set<StatementImpl**> ifConditionCells(StatementImpl* root) {
  std::set<StatementImpl**> cells;
  for (StatIfImpl* branch : collectStatementsOfKind<StatIfImpl>(root, Kind::StatIf)) {
    cells.insert(branch->getConditionSlot());
  }
  return cells;
}

// The non-blank lines of the text, without their leading blanks, joined by
// the separator.
std::string joinedLines(const std::string& text, const char* separator) {
  std::string joined;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos) joined += (joined.empty() ? "" : separator) + line.substr(first);
  }
  return joined;
}

std::string printedOnOneLine(const ExpressionImpl* expression) {
  std::ostringstream out;
  printObject(out, expression);
  return joinedLines(out.str(), " ");
}

// Where the node comes from, as its tag tells it: the code line or the
// model block, several joined by "; ".
std::string originOf(LObject* node, TagHandler* handler) {
  Tag* tag = handler == nullptr ? nullptr : handler->getTagFor(node);
  std::ostringstream out;
  if (tag != nullptr) tag->printOrigin(out, 0);
  const std::string origin = joinedLines(out.str(), "; ");
  return origin.empty() ? "unknown origin" : origin;
}

TObject* declaredType(const SymbolTable* scope, const std::string& name) {
  return dynamic_cast<TObject*>(scope->lookup(name));
}

ExpressionImpl* expressionOf(StatementImpl* statement) { return static_cast<StatExprImpl*>(statement)->getExpression(); }

// Whether `copy` stands for the value of `call`: a copy over the very same
// argument nodes (a call written once in the source has nodes of its own).
bool standsFor(const LObject* copy, const ExpressionImpl* call) {
  if (copy == call || copy->getKind() != Kind::Func) return false;
  const auto* other = static_cast<const ExprFuncImpl*>(copy);
  return other->getCalleeName() == static_cast<const ExprFuncImpl*>(call)->getCalleeName() &&
         other->getOperands() == call->getOperands();
}

// The code reader places a call that may write through an argument, and
// whose value its statement uses, before that statement, and leaves a copy
// of the call where the value is used (engine/codereader/nested_effects.h).
// Run as two calls, the second would read what the first wrote; C runs it
// once. So the copy stays, its writes made explicit before the statement's
// own assignment, and the placed call statement goes. `cells` are the cells
// that hold calls, in pre-order: the placed calls come right before the
// assignment that holds their copies.
void dropPlacedCalls(std::vector<StatementImpl**>& cells) {
  std::vector<StatementImpl**> kept;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    ExpressionImpl* call = expressionOf(*cells[i]);
    std::size_t next = i + 1;
    while (next < cells.size() && expressionOf(*cells[next])->getKind() == Kind::Func) ++next;
    std::vector<LObject*> copies;
    if (call->getKind() == Kind::Func && call->getOperandCount() != 0 && next < cells.size() &&
        expressionOf(*cells[next])->getKind() == Kind::Assign) {
      collectNodesIf(expressionOf(*cells[next])->getOperand(1), copies,
                     [call](const LObject* node) { return standsFor(node, call); });
    }
    if (copies.empty()) {
      kept.push_back(cells[i]);
    } else {
      *cells[i] = makeStatComp();
    }
  }
  cells.swap(kept);
}

}  // namespace

NormalizeExprFuncToAssign::NormalizeExprFuncToAssign(StatementImpl* root, SymbolTable* scope, TagHandler* handler)
    : Transform(kStage, handler), root_(root), scope_(scope) {}

void NormalizeExprFuncToAssign::print(std::ostream& out) const { printObject(out, root_); }

void NormalizeExprFuncToAssign::run() {
  std::vector<StatementImpl**> cells;
  if (speedShortcutsOn) {
    const NodeKindSet kinds = collectCallCellsNotingKinds(cells);
    if (!kinds.mayHold(Kind::Func)) {
      // No call to expand or mark: the walk below only makes controls for
      // the calls of if and loop bodies, none of which it can attach, and
      // the tree stays as it is, its kinds for the next step.
      std::vector<ExpressionImpl*> enclosing;
      markControlledCalls(root_, enclosing);
      keepKindsFor(root_, kinds);
      return;
    }
  } else {
    collectStatSlotsIf(root_, cells, holdsCall);
  }
  dropPlacedCalls(cells);
  const std::set<StatementImpl**> conditions = ifConditionCells(root_);
  for (StatementImpl** cell : cells) {
    ExpressionImpl* expression = expressionOf(*cell);
    StatCompImpl* writes = makeStatComp();
    if (expression->getKind() == Kind::Assign) {
      std::vector<LObject*> calls;
      collectNodesIf(expression->getOperand(1), calls,
                     [](const LObject* node) { return node->getKind() == Kind::Func; });
      for (LObject* call : calls) expandCall(static_cast<ExpressionImpl*>(call), writes);
      writes->append(makeStatExpr(expression));
    } else if (expression->getKind() == Kind::Func) {
      expandCall(expression, writes);
      // A call that writes nothing stays the statement it is.
      if (writes->statements().size() == 1) continue;
    } else if (conditions.count(cell) != 0 && holdsUndescribedCall(expression)) {
      // An if tests a value that an undescribed call gives: the call runs
      // before the test, whatever the branches do with it; the test stays
      // last, where the if's condition is read.
      std::vector<LObject*> calls;
      collectNodesIf(expression, calls, [](const LObject* node) {
        return node->getKind() == Kind::Func && expandedInterface(static_cast<const ExpressionImpl*>(node)) == nullptr;
      });
      for (LObject* call : calls) writes->append(makeStatExpr(static_cast<ExpressionImpl*>(call)));
      writes->append(*cell);
    }
    if (!writes->statements().empty()) *cell = writes;
  }
  std::vector<ExpressionImpl*> enclosing;
  markControlledCalls(root_, enclosing);
}

NodeKindSet NormalizeExprFuncToAssign::collectCallCellsNotingKinds(std::vector<StatementImpl**>& cells) const {
  NodeKindSet kinds;
  if (root_ == nullptr) return kinds;
  std::vector<ExpressionImpl*> pending;
  const auto note = [&kinds, &pending](const LObject* node) {
    kinds.add(node->getKind());
    if (node->getKind() != Kind::StatExpr) return;
    // The statement's expression and everything below it: statements hold
    // expressions only in this field.
    visitExprPreOrder(static_cast<const StatExprImpl*>(node)->getExpression(), pending,
                      [&kinds](const ExpressionImpl* expression) { kinds.add(expression->getKind()); });
  };
  note(root_);
  collectStatSlotsIf(root_, cells, [&note](const LObject* node) {
    note(node);
    return holdsCall(node);
  });
  return kinds;
}

void NormalizeExprFuncToAssign::markControlledCalls(StatementImpl* statement,
                                                    std::vector<ExpressionImpl*>& enclosing) {
  if (statement == nullptr) return;
  switch (statement->getKind()) {
    case Kind::StatComp:
      for (StatementImpl* inner : static_cast<StatCompImpl*>(statement)->statements()) {
        markControlledCalls(inner, enclosing);
      }
      return;
    case Kind::StatIf: {
      auto* branch = static_cast<StatIfImpl*>(statement);
      StatExprImpl* tested = branch->getConditionStatement();
      ExpressionImpl* condition = tested == nullptr ? nullptr : tested->getExpression();
      markUnder(condition, Branch::True, {branch->getThen()}, enclosing);
      markUnder(condition, Branch::False, {branch->getElse()}, enclosing);
      return;
    }
    case Kind::StatFor: {
      // Body and step run once per pass, while the condition holds.
      auto* loop = static_cast<StatForImpl*>(statement);
      markUnder(loop->getConditionExpression(), Branch::True, {loop->getBody(), loop->getStep()}, enclosing);
      return;
    }
    case Kind::StatExpr: {
      ExpressionImpl* expression = static_cast<StatExprImpl*>(statement)->getExpression();
      if (enclosing.empty() || expression == nullptr || expression->getKind() != Kind::Func) return;
      static_cast<ExprFuncImpl*>(expression)->setControls({enclosing.rbegin(), enclosing.rend()});
      return;
    }
    default:
      return;
  }
}

void NormalizeExprFuncToAssign::markUnder(ExpressionImpl* condition, std::int32_t branch,
                                          std::initializer_list<StatementImpl*> statements,
                                          std::vector<ExpressionImpl*>& enclosing) {
  ExpressionImpl* control = makeCtrl(condition, branch);
  if (condition != nullptr) tagFrom(control, condition);
  enclosing.push_back(control);
  for (StatementImpl* statement : statements) markControlledCalls(statement, enclosing);
  enclosing.pop_back();
}

void NormalizeExprFuncToAssign::expandCall(ExpressionImpl* call, StatCompImpl* writes) {
  // The evaluation itself comes first, as a statement of its own: each call
  // is compared as a call, also where nothing reads its value or what it
  // writes (a call of an undescribed function, whose value lands in a local
  // that nothing reads, still runs).
  writes->append(makeStatExpr(call));
  if (expandedInterface(call) == nullptr) return;
  const std::string name = static_cast<ExprFuncImpl*>(call)->getCalleeName();
  const std::size_t count = call->getOperandCount();
  for (std::size_t i = 0; i < count; ++i) {
    if (isRegisteredArgumentReadOnly(name, i)) continue;
    ExpressionImpl* receiver = receiverOf(call, i);
    ExpressionImpl* written = makeFuncVar(receiver, i, call);
    tagFrom(written, call);
    ExpressionImpl* result = makeAssign(written, call);
    tagFrom(result, call);
    writes->append(makeStatExpr(result));
    ExpressionImpl* store = makeAssign(receiver, written);
    tagFrom(store, written);
    writes->append(makeStatExpr(store));
  }
}

ExpressionImpl* NormalizeExprFuncToAssign::receiverOf(ExpressionImpl* call, std::size_t position) {
  const std::string callee = static_cast<ExprFuncImpl*>(call)->getCalleeName();
  ExpressionImpl* argument = call->getOperand(position);
  if (!hasStatementIdentifier(argument)) {
    throwMessage(Dorva::dorva::ERROR_UNSUPPORTED_STAT_EXPR(
        "output argument " + std::to_string(position) + " of " + callee + " (" +
        originOf(call, getTagHandler()) + ") names no variable to write: " + printedOnOneLine(argument)));
  }
  std::deque<ExpressionImpl*> steps;
  const std::string identifier = statementIdentifier(argument, steps);
  if (!scope_->contains(identifier)) {
    ExpressionImpl* nop = makeNop();
    tagFrom(nop, argument);
    return nop;
  }
  const TObject* type = declaredType(scope_, identifier);
  const bool isAddress = argument->getKind() == Kind::AddressOf;
  if (type != nullptr && type->isArray()) {
    ExpressionImpl* whole = scope_->getVariable(identifier);
    tagFrom(whole, argument);
    ExpressionImpl* element = isAddress ? argument->getOperand(0) : nullptr;
    if (element == nullptr || element->getKind() != Kind::Subscript) return whole;
    // &x[0] passes the whole array; any other element, or an index that is
    // not constant, passes that element.
    const IndexRange index = constantIndexRange(element->getOperand(1));
    return index.valid && index.start == 0 && index.count == 1 ? whole : element;
  }
  if (isAddress) return argument->getOperand(0);
  const BZInterface* interface = getRegisteredInterface(callee);
  const TObject* parameter = interface->getArgumentType(position);
  // The argument itself must be the pointer: what is reached through one
  // (localDW->x, a work variable passed by value) is written as it is.
  const TObject* argumentType = argument->getKind() == Kind::Var ? type : argument->typeAfterInference(scope_);
  if (argumentType != nullptr && argumentType->isPointer() && passesOneElement(parameter)) {
    ExpressionImpl* pointee = makeDeref(argument);
    tagFrom(pointee, argument);
    return pointee;
  }
  if (verboseFlag) {
    std::cout << "warning: non-writable var at pos " << position << " of " << callee << " detected" << std::endl;
  }
  return argument;
}

void NormalizeExprFuncToAssign::tagFrom(ExpressionImpl* node, ExpressionImpl* source) {
  copyTags(node, getTagHandler(), getName(), source);
}

NormalizeExprFuncToAssign* makeNormalizeExprFuncToAssign(StatementImpl* root, SymbolTable* scope,
                                                         TagHandler* handler) {
  return Factory::instance()->create<NormalizeExprFuncToAssign>(root, scope, handler);
}

}  // namespace DVIR
