#include "engine/codereader/block_scopes.h"

#include <unordered_map>
#include <vector>

#include "engine/ir/symbol_table.h"

namespace DVIR {
namespace {

using Scope = std::unordered_map<std::string, ScopedName>;

struct Scopes {
  std::vector<Scope> stack{Scope()};  // file scope first
  SymbolTable* body = nullptr;        // the locals' table of the function in translation
  std::size_t blocks = 0;             // open block scopes
};

Scopes scopes;

// A name of the form "<name>@<line>" that no declaration of the function or
// in sight uses yet.
std::string freshName(const std::string& name, int line) {
  const std::string base = name + "@" + std::to_string(line);
  std::string candidate = base;
  for (int suffix = 2; scopes.body->contains(candidate); ++suffix) candidate = base + "_" + std::to_string(suffix);
  return candidate;
}

}  // namespace

void resetBlockScopes() { scopes = Scopes(); }

FunctionNames::FunctionNames(SymbolTable& body, const SymbolTable* parameters) {
  scopes.body = &body;
  scopes.stack.emplace_back();
  if (parameters == nullptr) return;
  for (const SymbolTable::Declaration& parameter : parameters->getDeclarations()) {
    scopes.stack.back()[parameter.first] = ScopedName{parameter.first, false, nullptr};
  }
}

FunctionNames::~FunctionNames() {
  scopes.stack.resize(1);
  scopes.body = nullptr;
  scopes.blocks = 0;
}

BlockNames::BlockNames() {
  scopes.stack.emplace_back();
  ++scopes.blocks;
}

BlockNames::~BlockNames() {
  // A function scope that ended early (an error) has cleared the stack.
  if (scopes.blocks == 0) return;
  scopes.stack.pop_back();
  --scopes.blocks;
}

bool inBlock() { return scopes.blocks > 0 && scopes.body != nullptr; }

std::string bindName(const std::string& name, bool isType, bool hasLinkage, int line) {
  std::string irName = name;
  if (inBlock() && !hasLinkage && !name.empty() &&
      (findName(name) != nullptr || scopes.body->contains(name))) {
    irName = freshName(name, line);
  }
  if (!name.empty()) scopes.stack.back()[name] = ScopedName{irName, isType, nullptr};
  return irName;
}

std::string bindEnumerator(const std::string& name, int line, const std::int64_t* value) {
  if (name.empty()) return name;
  const std::string irName = scopes.body != nullptr ? freshName(name, line) : name + "@" + std::to_string(line);
  ScopedName bound{irName, false, nullptr};
  if (value != nullptr) {
    bound.hasValue = true;
    bound.value = *value;
  }
  scopes.stack.back()[name] = bound;
  return irName;
}

void bindBlockTypedef(const std::string& name, TObject* type) {
  if (!name.empty()) scopes.stack.back()[name] = ScopedName{name, true, type};
}

const ScopedName* findName(const std::string& name) {
  for (auto scope = scopes.stack.rbegin(); scope != scopes.stack.rend(); ++scope) {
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
