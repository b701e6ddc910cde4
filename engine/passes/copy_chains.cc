/*
 * Finds the node an assignment defines and shortens definition chains, so that one map lookup
 * gives the last value; resolveDefinition does so only after collapseCopyChains has run.
 */
#include "engine/passes/copy_chains.h"

#include <set>

#include "engine/ir/expression_impl.h"

namespace DVIR {

ExpressionImpl* definedNode(const ExpressionImpl* assignment) {
  ExpressionImpl* target = assignment->getOperand(0);
  return target != nullptr && target->getKind() == Kind::FuncVar ? target->getOperand(0) : target;
}

void collapseCopyChains(DefinitionMap& definitions) {
  for (auto& entry : definitions) {
    // The key counts as met: in a cycle a, b, a the walk for a stops at a.
    std::set<const LObject*, ObjectIdLess> met{entry.first};
    ExpressionImpl* value = entry.second;
    for (auto next = definitions.find(value); next != definitions.end() && met.insert(value).second;
         next = definitions.find(value)) {
      value = next->second;
    }
    entry.second = value;
  }
}

ExpressionImpl* resolveDefinition(const DefinitionMap& definitions, ExpressionImpl* node) {
  const auto found = definitions.find(node);
  return found == definitions.end() ? node : found->second;
}

}  // namespace DVIR
