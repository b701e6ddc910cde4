/*
 * Keeps the inspection's stack of scopes, each a map from a name as written to its binding. File
 * scope stays at the bottom; FunctionNames pushes the parameters' scope and sets the locals'
 * table, and each BlockNameScope nests one more. The binders write into the top map, while
 * findName searches from the top down, so an inner binding hides an outer one. The guards must end
 * in reverse order of their start, since a block's end pops whatever is on top.
 */
#include "engine/codereader/block_scopes.h"

#include <unordered_map>
#include <vector>

#include "engine/ir/inspection_context.h"
#include "engine/ir/symbol_table.h"

namespace DVIR {
namespace {

using Scope = std::unordered_map<std::string, ScopedName>;

struct Scopes : InspectionContext::Part {
  std::vector<Scope> stack{Scope()};  // file scope first
  SymbolTable* body = nullptr;        // the locals' table of the function in translation
  std::size_t blocks = 0;             // open block scopes
};

Scopes& scopes() { return inspectionContext().part<Scopes>(); }

// A name of the form "<name>@<line>" that no declaration of the function or
// in sight uses yet.
std::string freshName(const std::string& name, int line) {
  const std::string base = name + "@" + std::to_string(line);
  std::string candidate = base;
  const SymbolTable& body = *scopes().body;
  for (int suffix = 2; body.contains(candidate); ++suffix) candidate = base + "_" + std::to_string(suffix);
  return candidate;
}

}  // namespace

void resetBlockScopes() {
  Scopes& held = scopes();
  held.stack.assign(1, Scope());
  held.body = nullptr;
  held.blocks = 0;
}

FunctionNames::FunctionNames(SymbolTable& body, const SymbolTable* parameters) {
  Scopes& held = scopes();
  held.body = &body;
  held.stack.emplace_back();
  if (parameters == nullptr) return;
  for (const SymbolTable::Declaration& parameter : parameters->getDeclarations()) {
    held.stack.back()[parameter.first.text()] = ScopedName{parameter.first.text(), false, nullptr};
  }
}

FunctionNames::~FunctionNames() {
  Scopes& held = scopes();
  // Drops the parameters and the blocks still open in one step; the names bound at file scope
  // stay.
  held.stack.resize(1);
  held.body = nullptr;
  held.blocks = 0;
}

BlockNameScope::BlockNameScope() {
  Scopes& held = scopes();
  held.stack.emplace_back();
  ++held.blocks;
}

BlockNameScope::~BlockNameScope() {
  Scopes& held = scopes();
  // A function scope that ended early (an error) has cleared the stack.
  if (held.blocks == 0) return;
  held.stack.pop_back();
  --held.blocks;
}

bool inBlock() {
  const Scopes& held = scopes();
  return held.blocks > 0 && held.body != nullptr;
}

std::string bindName(const std::string& name, bool isType, bool hasLinkage, int line) {
  std::string irName = name;
  // Must run before the binding below, or the name would find itself. findName sees the enclosing
  // scopes; the table also knows locals of blocks already closed, such as the first i of two
  // sibling blocks.
  if (inBlock() && !hasLinkage && !name.empty() &&
      (findName(name) != nullptr || scopes().body->contains(name))) {
    irName = freshName(name, line);
  }
  if (!name.empty()) scopes().stack.back()[name] = ScopedName{irName, isType, nullptr};
  return irName;
}

std::string bindEnumerator(const std::string& name, int line, const std::int64_t* value) {
  if (name.empty()) return name;
  Scopes& held = scopes();
  // At file scope there is no table to ask, so the name gets no suffix.
  const std::string irName = held.body != nullptr ? freshName(name, line) : name + "@" + std::to_string(line);
  ScopedName bound{irName, false, nullptr};
  if (value != nullptr) {
    bound.hasValue = true;
    bound.value = *value;
  }
  held.stack.back()[name] = bound;
  return irName;
}

void bindBlockTypedef(const std::string& name, TObject* type) {
  if (!name.empty()) scopes().stack.back()[name] = ScopedName{name, true, type};
}

// The pointer leads into a scope's map, so it must not be kept beyond the end of that scope.
const ScopedName* findName(const std::string& name) {
  const std::vector<Scope>& stack = scopes().stack;
  for (auto scope = stack.rbegin(); scope != stack.rend(); ++scope) {
    const auto found = scope->find(name);
    if (found != scope->end()) return &found->second;
  }
  return nullptr;
}

std::string irNameOf(const std::string& name) {
  const ScopedName* bound = findName(name);
  return bound == nullptr ? name : bound->irName;
}

}  // namespace DVIR
