// The block signal and state members of the model root (bz_model.h) as
// expressions: a block's entries of the signals or states table, as member
// accesses on the variable of the function's block I/O or work-variable
// argument, which the blocks bind as their fields and work variables.
#include <iostream>

#include "engine/blocks/bz_block.h"
#include "engine/blocks/bz_interface.h"
#include "engine/blocks/bz_model_interface.h"
#include "engine/blocks/bz_port.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/verbose.h"
#include "engine/model/bz_model.h"

namespace DVIR {

std::vector<std::string> BZModel::getSignalMembers(const std::string& blockPath) {
  return signalsTable_[blockPath];
}

std::vector<std::string> BZModel::getStateMembers(const std::string& blockPath) {
  return statesTable_[blockPath];
}

std::vector<ExpressionImpl*> BZModel::memberExpressions(const std::string& blockPath, const SymbolTable& arguments,
                                                        HeaderTable& table) {
  std::vector<ExpressionImpl*> members;
  if (symbolTable_ == nullptr || blockPath.empty()) return members;
  const auto& declarations = arguments.getDeclarations();
  if (declarations.empty()) return members;
  // The block's accesses share a variable node of their own: the block
  // tags it, and a node shared by every block's accesses would carry the
  // first block's origin into the slices of all the others.
  ExprVarImpl* base = makeVar(declarations.front().first.text());
  for (const std::string& member : table[blockPath]) members.push_back(makeArrow(base, member));
  return members;
}

std::vector<ExpressionImpl*> BZModel::signalFieldExpressions(const std::string& blockPath,
                                                             const BZInterface* interface) {
  if (interface == nullptr) return {};
  return memberExpressions(blockPath, interface->blockIO(), signalsTable_);
}

std::vector<ExpressionImpl*> BZModel::stateFieldExpressions(const std::string& blockPath,
                                                            const BZInterface* interface) {
  if (interface == nullptr) return {};
  return memberExpressions(blockPath, interface->dworks(), statesTable_);
}

ExpressionImpl* BZModel::dworkExpression(const std::string& blockPath, const BZInterface* interface) {
  const std::vector<ExpressionImpl*> states = stateFieldExpressions(blockPath, interface);
  if (states.size() == 1) return states.front();
  if (states.size() >= 2 && verboseFlag) std::cout << "TO DO: to support multi dwork for " << blockPath << "\n";
  return makeNop();
}

ExpressionImpl* BZModel::sourceSignal(const BZPort* outport) {
  if (functionBeingBuilt_ == "update") {
    const BZBlock* block = outport->getBlock();
    const std::vector<ExpressionImpl*> members = signalFieldExpressions(block->getKtxName(), updateInterface_);
    if (!members.empty() && members.size() == block->getOutports().size()) return members[outport->getIndex()];
  }
  return makeVar(outport->getVariableNameRef());
}

}  // namespace DVIR
