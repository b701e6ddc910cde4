// The block signal members of the model root (bz_model.h) as expressions: a
// block's entries of the signals table, as member accesses on the variable
// of the function's block I/O argument, which the blocks bind as their
// fields.
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/symbol_table.h"
#include "engine/model/bz_interface.h"
#include "engine/model/bz_model.h"

namespace DVIR {

std::vector<std::string> BZModel::getSignalMembers(const std::string& blockPath) {
  return signalsTable_[blockPath];
}

std::vector<ExpressionImpl*> BZModel::signalFieldExpressions(const std::string& blockPath,
                                                             const BZInterface* interface) {
  std::vector<ExpressionImpl*> fields;
  if (interface == nullptr || symbolTable_ == nullptr || blockPath.empty()) return fields;
  const auto& declarations = interface->blockIO().getDeclarations();
  if (declarations.empty()) return fields;
  ExprVarImpl* base = symbolTable_->getVariable(declarations.front().first);
  for (const std::string& member : getSignalMembers(blockPath)) fields.push_back(makeArrow(base, member));
  return fields;
}

}  // namespace DVIR
