#include "engine/verify/read_only_writes.h"

#include <iostream>
#include <utility>

#include "engine/inspect/verification_status.h"
#include "engine/ir/cfunction.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/verbose.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_propagation.h"
#include "engine/transform/slicer.h"
#include "engine/transform/tag_all_container.h"
#include "engine/verify/definition_recorder.h"
#include "engine/verify/unlinked_def.h"

namespace DVIR {

namespace {

// A copy of the tree whose nodes carry the tags of the nodes they copy, so
// that the write keeps its origins whatever the pipeline later does to the
// function's own nodes.
ExpressionImpl* taggedCopy(ExpressionImpl* node, TagHandler* handler) {
  ExpressionImpl* copy = node->clone();
  for (std::size_t i = 0; i < node->getOperandCount(); ++i) {
    if (ExpressionImpl* operand = node->getOperand(i)) copy->setOperand(i, taggedCopy(operand, handler));
  }
  copyTags(copy, handler, "IRConstruction", node);
  return copy;
}

// A slice of the write over a copy of it, its operand slots tagged as the
// pipelines' tag completion tags them.
Slice* sliceOfWrite(ExpressionImpl* assignment, TagHandler* handler) {
  Slice* slice = createSlice(taggedCopy(assignment, handler), identifierPathOf(assignment->getOperand(0)));
  if (slice == nullptr) return nullptr;
  if (TagAllContainer* completion = slice->makeTagAllContainer(handler)) completion->run();
  return slice;
}

std::set<std::string> declaredNames(const SymbolTable* table) {
  std::set<std::string> names;
  if (table == nullptr) return names;
  for (const SymbolTable::Declaration& declaration : table->getDeclarations()) names.insert(declaration.first.text());
  return names;
}

}  // namespace

ReadOnlyWrites::ReadOnlyWrites(CFunction* function, const std::set<std::string>& readOnlyArguments,
                               std::string kind)
    : kind_(std::move(kind)) {
  if (function == nullptr) return;
  // A name that the body (or a block in it) declares is the function's own.
  std::set<std::string> locals = declaredNames(&function->getBody().getScope());
  const std::set<std::string> parameters = declaredNames(function->getParameters());
  std::vector<LObject*> nodes;
  collectNodesIf(&function->getBody(), nodes, [](const LObject* node) {
    return node->isStatement() || node->getKind() == Kind::Assign;
  });
  for (LObject* node : nodes) {
    if (!node->isStatement()) continue;
    const std::set<std::string> inner = declaredNames(static_cast<StatementImpl*>(node)->findScope());
    locals.insert(inner.begin(), inner.end());
  }
  for (LObject* node : nodes) {
    if (node->isStatement()) continue;
    auto* assignment = static_cast<ExpressionImpl*>(node);
    const std::string root = rootVariableName(assignment->getOperand(0));
    if (root.empty() || locals.count(root) != 0) continue;
    const bool argument = parameters.count(root) != 0;
    if (argument && readOnlyArguments.count(root) == 0) continue;
    Slice* slice = sliceOfWrite(assignment, codeTagHandler());
    if (slice == nullptr) continue;
    writes_.push_back({root, argument, Factory::instance()->createCodeUnLinkedDef(slice, StatusFail, kind_)});
  }
}

unsigned ReadOnlyWrites::report(const SymbolTable* modelData) const {
  unsigned count = 0;
  for (const Write& write : writes_) {
    if (write.definition == nullptr) continue;
    if (!write.argument && (modelData == nullptr || modelData->findDeclaration(write.root) == nullptr)) continue;
    if (verboseFlag) {
      std::cout << "error: write to read-only data " << write.definition->getSlice()->getName() << " in "
                << kind_ << std::endl;
    }
    definitionRecorder().addUnLinkedDef(write.definition);
    ++count;
  }
  return count;
}

}  // namespace DVIR
