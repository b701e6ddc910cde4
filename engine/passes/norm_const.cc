#include "engine/passes/norm_const.h"

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/type.h"
#include "engine/tags/tag_propagation.h"

namespace DVIR {

namespace {

// A copy of the whole tree, every copied node tagged from its original under
// the stage; the root's copy is left to the caller.
ExpressionImpl* copyTree(ExpressionImpl* node, TagHandler* handler, const std::string& stage, bool tagCopy) {
  ExpressionImpl* copy = node->clone();
  copyMathMode(node, copy);
  for (std::size_t i = 0; i < node->getOperandCount(); ++i) {
    if (ExpressionImpl* operand = node->getOperand(i)) {
      copy->setOperand(i, copyTree(operand, handler, stage, true));
    }
  }
  if (tagCopy) copyTags(copy, handler, stage, node);
  return copy;
}

// The names the function declares itself: the locals of the root's
// statements (`statements`, the root among them) and the scopes that enclose
// the root below the outermost one (its parameters). Such a name hides any
// global of that name, so a global's value is not theirs.
std::set<std::string> ownNames(StatementImpl* root, const std::vector<StatementImpl*>& statements) {
  std::set<std::string> names;
  for (const StatementImpl* statement : statements) {
    for (const SymbolTable::Declaration& declaration : statement->ownDeclarations()) {
      names.insert(declaration.first.text());
    }
  }
  for (const SymbolTable* scope = root->findScope() ? root->findScope()->getParent() : nullptr; scope != nullptr && scope->getParent() != nullptr;
       scope = scope->getParent()) {
    for (const SymbolTable::Declaration& declaration : scope->getDeclarations()) names.insert(declaration.first.text());
  }
  return names;
}

}  // namespace

NormConst::NormConst(StatementImpl* root, SymbolTable* globals, ModelConfiguration* configuration,
                     TagHandler* handler)
    : Transform("NormConst", handler), root_(root), globals_(globals), configuration_(configuration) {}

void NormConst::print(std::ostream& out) const {
  printObject(out, root_);
  printObject(out, globals_);
}

void NormConst::run() {
  if (root_ == nullptr || globals_ == nullptr) return;
  // One walk finds the variables and the statements, whose declarations
  // hide globals: each walk over a large body reads its nodes from memory.
  std::vector<LObject*> nodes;
  collectNodesIf(root_, nodes,
                 [](const LObject* node) { return node->getKind() == Kind::Var || node->isStatement(); });
  std::vector<ExprVarImpl*> variables;
  std::vector<StatementImpl*> statements;
  for (LObject* node : nodes) {
    if (node->getKind() == Kind::Var) {
      variables.push_back(static_cast<ExprVarImpl*>(node));
    } else {
      statements.push_back(static_cast<StatementImpl*>(node));
    }
  }
  std::vector<LObject*>().swap(nodes);
  statements.push_back(root_);
  // One assignment per name and run: the value assigned for the first node
  // is the one every use sees, and a copy per further use of a large
  // structure would only add statements that are overwritten unread.
  std::set<std::string> assigned;
  // The own names are gathered for the first name with a recorded value,
  // before anything is prepended to the root.
  std::set<std::string> own;
  bool ownGathered = false;
  for (ExprVarImpl* variable : variables) {
    if (!handled_.insert(variable).second) continue;
    const std::string name = variable->getName();
    if (!globals_->hasValue(name)) continue;
    if (!ownGathered) {
      own = ownNames(root_, statements);
      ownGathered = true;
    }
    if (own.count(name) != 0) continue;
    if (!assigned.insert(name).second) continue;

    ExpressionImpl* recorded = globals_->getValue(name);
    ExpressionImpl* value = copyTree(recorded, getTagHandler(), getName(), false);
    if (auto* declared = dynamic_cast<TObject*>(globals_->lookup(name))) value->setType(declared);
    ExprAssignImpl* assignment = makeAssign(variable, value);
    root_->prepend(makeStatExpr(assignment));
    copyTagsFromMany(value, getTagHandler(), getName(), variable, recorded);
    copyTags(assignment, getTagHandler(), getName(), variable);
  }
}

NormConst* makeNormConst(StatementImpl* root, SymbolTable* globals, ModelConfiguration* configuration,
                         TagHandler* handler) {
  return Factory::instance()->create<NormConst>(root, globals, configuration, handler);
}

}  // namespace DVIR
