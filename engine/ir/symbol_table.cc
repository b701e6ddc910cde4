#include "engine/ir/symbol_table.h"

#include <iostream>

#include "engine/ir/expr_leaf.h"
#include "engine/ir/factory.h"
#include "engine/ir/type.h"
#include "engine/ir/verbose.h"

namespace DVIR {

SymbolTable::SymbolTable() = default;

void SymbolTable::declare(const std::string& name, Object* object) {
  firstDeclaration_.emplace(name, declarations_.size());
  declarations_.emplace_back(name, object);
}

const SymbolTable::Declaration* SymbolTable::findOwnDeclaration(const std::string& name) const {
  const auto found = firstDeclaration_.find(name);
  return found != firstDeclaration_.end() ? &declarations_[found->second] : nullptr;
}

Object* SymbolTable::lookup(const std::string& name) const {
  for (const SymbolTable* table = this; table != nullptr; table = table->parent_) {
    if (const Declaration* found = table->findOwnDeclaration(name)) return found->second;
  }
  return nullptr;
}

bool SymbolTable::contains(const std::string& name) const {
  for (const SymbolTable* table = this; table != nullptr; table = table->parent_) {
    if (table->findOwnDeclaration(name) != nullptr) return true;
  }
  return false;
}

void SymbolTable::redeclare(const std::string& name, Object* object) {
  for (SymbolTable* table = this; table != nullptr; table = table->parent_) {
    if (const Declaration* found = table->findOwnDeclaration(name)) {
      const_cast<Declaration*>(found)->second = object;
      return;
    }
  }
}

void SymbolTable::setDeclaredObject(std::size_t index, Object* object) {
  declarations_.at(index).second = object;
}

void SymbolTable::setValue(const std::string& name, ExpressionImpl* value) {
  if (!values_.emplace(name, value).second && verboseFlag) {
    std::cout << "warning : redeclaration define found " << name << std::endl;
  }
}

bool SymbolTable::hasValue(const std::string& name) const {
  for (const SymbolTable* table = this; table != nullptr; table = table->parent_) {
    if (table->values_.count(name) != 0) return true;
  }
  return false;
}

ExpressionImpl* SymbolTable::getValue(const std::string& name) const {
  for (const SymbolTable* table = this; table != nullptr; table = table->parent_) {
    auto found = table->values_.find(name);
    if (found != table->values_.end()) return found->second;
  }
  return nullptr;
}

ExprVarImpl* SymbolTable::getVariable(const std::string& name) {
  const auto entry = variables_.try_emplace(name, nullptr);
  if (entry.second) entry.first->second = makeVar(name);
  return entry.first->second;
}

void SymbolTable::setVariable(const std::string& name, ExprVarImpl* variable) {
  variables_[name] = variable;
}

ExprVarImpl* SymbolTable::newTemporary() {
  ExprVarImpl* temporary = Factory::instance()->createTemporaryVar();
  if (temporary != nullptr) variables_[temporary->getName()] = temporary;
  return temporary;
}

void SymbolTable::assign(const SymbolTable& other) {
  if (&other == this) return;
  declarations_ = other.declarations_;
  firstDeclaration_ = other.firstDeclaration_;
  values_ = other.values_;
  variables_ = other.variables_;
}

bool SymbolTable::sameDeclarations(const SymbolTable& other) const {
  if (declarations_.size() != other.declarations_.size()) return false;
  for (const Declaration& declaration : declarations_) {
    if (!other.contains(declaration.first)) return false;
    const auto* mine = dynamic_cast<const TObject*>(declaration.second);
    const auto* theirs = dynamic_cast<const TObject*>(other.lookup(declaration.first));
    if (mine == nullptr || !mine->equals(theirs)) return false;
  }
  return true;
}

void SymbolTable::print(std::ostream& out) const {
  out << "ENV(" << id() << ")" << std::endl;
  for (const Declaration& declaration : declarations_) {
    out << declaration.first << " : ";
    printObject(out, declaration.second) << std::endl;
  }
  for (const auto& value : values_) {
    out << value.first << " : ";
    printObject(out, value.second) << std::endl;
  }
}

SymbolTable* Factory::createSymbolTable() { return create<SymbolTable>(); }

SymbolTable* makeSymbolTable() { return Factory::instance()->createSymbolTable(); }

}  // namespace DVIR
