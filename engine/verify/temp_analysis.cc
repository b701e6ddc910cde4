/*
 * Decides which variables declared in the outermost scope of a function body are ever mentioned,
 * and writes a passed or failed row for each. The check first files every such name as unused,
 * then records which variable occurrences are written, and last walks the statements, moving a
 * name to the used ones at its first visible occurrence. The written occurrences must be known
 * before that walk, because it also links each of them to its declared variable. The definition at
 * the end traces the links of a table into the temp variable traceability rows, with the code tag
 * handler on both sides.
 */
#include "engine/verify/temp_analysis.h"

#include <iostream>
#include <utility>
#include <vector>

#include "engine/inspect/result_tables.h"
#include "engine/inspect/verification_status.h"
#include "engine/ir/cfunction.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"
#include "engine/ir/statements.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/type.h"
#include "engine/ir/verbose.h"
#include "engine/tags/tag_handler.h"
#include "engine/verify/report_rows.h"

namespace DVIR {

namespace {

bool isVariable(const LObject* node) { return node->getKind() == Kind::Var; }

bool isPointerOrArray(const TObject* type) { return type != nullptr && (type->isPointer() || type->isArray()); }

// The set is taken by value, so names added for one statement don't leak into its siblings.
std::set<std::string> withDeclarationsOf(std::set<std::string> names, const StatementImpl& statement) {
  for (const SymbolTable::Declaration& declaration : statement.ownDeclarations()) names.insert(declaration.first.text());
  return names;
}

}  // namespace

TempAnalysis::TempAnalysis(CFunction* function, std::string kind) : function_(function), kind_(std::move(kind)) {}

// Returns the number of unused names. Without a function the sets gain nothing here.
unsigned TempAnalysis::check() {
  if (verboseFlag) std::cout << "=== Check Unused Temp Variables ===" << std::endl;
  if (function_ != nullptr) {
    StatCompImpl& body = function_->getBody();
    for (const SymbolTable::Declaration& declaration : body.getScope().getDeclarations()) {
      unused_.insert(declaration.first.text());
    }
    collectWritten();
    collectUses(&body, {});
  }
  if (verboseFlag) {
    if (unused_.empty()) {
      std::cout << "passed" << std::endl;
    } else {
      print(std::cout);
    }
  }
  writeRows();
  return static_cast<unsigned>(unused_.size());
}

void TempAnalysis::collectWritten() {
  std::vector<LObject*> writes;
  // Calls are gathered beside assignments because a callee can write through a pointer or array it
  // is given.
  collectNodesIf(&function_->getBody(), writes, [](const LObject* node) {
    return node->getKind() == Kind::Assign || node->getKind() == Kind::Func;
  });
  std::vector<std::uint64_t> written;
  for (LObject* write : writes) addWrittenFrom(static_cast<ExpressionImpl*>(write), written);
  written_ = IdSet(std::move(written));
}

// Follows the first operand down to the variable at the base of a target: for a[i] = b it goes
// from the assignment to the subscript to a, and records neither i nor b. Another kind of node,
// such as a cast, ends the descent with nothing recorded.
void TempAnalysis::addWrittenFrom(ExpressionImpl* expression, std::vector<std::uint64_t>& written) {
  while (expression != nullptr) {
    switch (expression->getKind()) {
      case Kind::Subscript:
      case Kind::Assign:
      case Kind::AddressOf:
      case Kind::Arrow:
      case Kind::Dot:
        expression = expression->getOperandCount() > 0 ? expression->getOperand(0) : nullptr;
        break;
      case Kind::Var:
        written.push_back(expression->id());
        return;
      case Kind::Func:
        // The argument types are read just below, so inference has to run first.
        expression->inferType(function_->getBody().getSymbolTable());
        for (std::size_t i = 0; i < expression->getOperandCount(); ++i) {
          ExpressionImpl* argument = expression->getOperand(i);
          // An argument passed by value can't change the caller's variable. In f(&x, n) with an
          // integer n, only x is recorded.
          if (argument != nullptr && isPointerOrArray(argument->getType())) addWrittenFrom(argument, written);
        }
        return;
      default:
        return;
    }
  }
}

// Names declared by nested statements hide the body's variables of the same name. With t declared
// in both the body and an inner block, a mention of t in that block leaves the outer t unused.
void TempAnalysis::collectUses(StatementImpl* statement, const std::set<std::string>& hidden) {
  if (statement == nullptr) return;
  const std::set<std::string> inner =
      statement == &function_->getBody() ? hidden : withDeclarationsOf(hidden, *statement);
  std::vector<StatementImpl*> parts;
  if (auto* compound = dynamic_cast<StatCompImpl*>(statement)) {
    parts.assign(compound->statements().begin(), compound->statements().end());
  } else if (auto* branch = dynamic_cast<StatIfImpl*>(statement)) {
    parts = {branch->getCondition(), branch->getThen(), branch->getElse()};
  } else if (auto* loop = dynamic_cast<StatForImpl*>(statement)) {
    // The loop's own declarations hide names in all four parts; a part that is absent is null and
    // is skipped on entry.
    parts = {loop->getInit(), loop->getCondition(), loop->getBody(), loop->getStep()};
  } else {
    std::vector<LObject*> occurrences;
    collectNodesIf(statement, occurrences, isVariable);
    for (LObject* occurrence : occurrences) {
      auto* variable = static_cast<ExprVarImpl*>(occurrence);
      if (inner.count(variable->getName()) == 0) useOccurrence(variable);
    }
    return;
  }
  for (StatementImpl* part : parts) collectUses(part, inner);
}

// Any mention counts as a use, even a plain write: t = 1 alone makes t used.
void TempAnalysis::useOccurrence(ExpressionImpl* occurrence) {
  const std::string name = static_cast<ExprVarImpl*>(occurrence)->getName();
  const auto unused = unused_.find(name);
  if (unused != unused_.end()) {
    unused_.erase(unused);
    used_.insert(name);
  }
  // A name that was never among the body's declarations is in neither set and gets no link. Later
  // occurrences of a used name still come through here, so each written one is linked.
  if (used_.count(name) != 0 && written_.contains(occurrence->id())) {
    links_.addLinked(function_->getBody().getScope().getVariable(name), occurrence);
  }
}

void TempAnalysis::writeRows() const {
  for (const std::string& name : unused_) {
    appendResultRow("TEMP_VAR", name, verificationStatusName(StatusFail), kind_, "UNUSED");
  }
  for (const std::string& name : used_) {
    appendResultRow("TEMP_VAR", name, verificationStatusName(StatusPassed), kind_, "USED");
  }
}

void TempAnalysis::print(std::ostream& out) const {
  for (const std::string& name : unused_) out << name << " : unused" << std::endl;
}

// -- The definition

TempDef::TempDef(const LinkTable& table, std::string functionName, NodeSet modelNodes, NodeSet codeNodes)
    : BaseDef(table, std::move(functionName), std::move(modelNodes), std::move(codeNodes), codeTagHandler(),
              codeTagHandler()) {}

TempDef* Factory::createTempDef(const LinkTable& table, const std::string& functionName, NodeSet modelNodes,
                                NodeSet codeNodes) {
  return create<TempDef>(table, functionName, std::move(modelNodes), std::move(codeNodes));
}

void TempDef::compute() { traceThrough({&getTable().getLinked()}); }

void TempDef::exportRows(ReportRows& rows) const { rows.addTrace("TEMPVAR_TRACEABILITY", getModelToCode()); }

void TempDef::print(std::ostream& out) const {
  out << "********* TEMPVAR USAGE REPORT *********" << std::endl;
  BaseDef::print(out);
}

}  // namespace DVIR
