/*
 * Keeps one process-wide map from scope to name to kind, which noting fills, lookup walks from the
 * current scope outward, and forgetting empties.
 */
#include "engine/codereader/declared_names.h"

#include <map>

#include "engine/codereader/translate_unit.h"
#include "engine/ir/symbol_table.h"

namespace DVIR {
namespace {

std::map<const SymbolTable*, std::map<std::string, DeclaredAs>>& notes() {
  static std::map<const SymbolTable*, std::map<std::string, DeclaredAs>> byScope;
  return byScope;
}

}  // namespace

void noteDeclaredName(const SymbolTable* scope, const std::string& name, DeclaredAs kind) {
  if (scope != nullptr && !name.empty()) notes()[scope][name] = kind;
}

DeclaredAs declaredAs(const std::string& name) {
  for (const SymbolTable* scope = currentDeclarationScope; scope != nullptr; scope = scope->getParent()) {
    const auto names = notes().find(scope);
    if (names == notes().end()) continue;
    const auto found = names->second.find(name);
    // The innermost note wins, so a parameter T noted as Object hides a typedef T of an outer
    // scope.
    if (found != names->second.end()) return found->second;
  }
  return DeclaredAs::Nothing;
}

// Notes are keyed by scope address, so stale ones could answer for a later scope at the same
// address.
void forgetDeclaredNames() { notes().clear(); }

}  // namespace DVIR
