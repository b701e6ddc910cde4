/*
 * Ties a function's scopes together and replaces typedef names in them by the declared types. The
 * name, type and parameters are all derived from the first declaration of the function's own
 * scope, so that declaration must come first. resolveTypes runs mergeDeclarations on one scope
 * after another, and each merge calls resolveType for its declarations, sharing the set of visited
 * types.
 */
#include "engine/ir/cfunction.h"

#include <iostream>

#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/factory.h"
#include "engine/ir/translation_unit.h"
#include "engine/ir/verbose.h"

namespace DVIR {

CFunction::CFunction(TranslationUnit* unit) : LObject(Kind::Function), unit_(unit) {
  body_.getScope().setParent(&scope_);
}

std::string CFunction::getName() const {
  return scope_.getDeclarations().empty() ? std::string() : scope_.getDeclarations().front().first.text();
}

// With no declaration this looks up the empty name.
ExprVarImpl* CFunction::getNameVariable() { return scope_.getVariable(getName()); }

FunctionType* CFunction::getFunctionType() {
  if (scope_.getDeclarations().empty()) return nullptr;
  // The first declaration may be something other than a function type; the cast then gives null,
  // and getParameters passes that null on.
  return dynamic_cast<FunctionType*>(scope_.getDeclarations().front().second);
}

SymbolTable* CFunction::getParameters() {
  FunctionType* type = getFunctionType();
  return type == nullptr ? nullptr : &type->getParameters();
}

void CFunction::resolveTypes() {
  if (unit_ != nullptr) mergeDeclarations(&unit_->getGlobalScope());
  mergeDeclarations(body_.getSymbolTable());
  if (SymbolTable* parameters = getParameters()) mergeDeclarations(parameters);
}

void CFunction::mergeDeclarations(SymbolTable* scope) {
  SymbolTable merged;
  // Visited marks hold for one merge only. If they were kept, a named type object already seen in
  // an earlier scope would be returned unresolved in the next.
  resolvedTypes_.clear();
  for (const SymbolTable::Declaration& declaration : scope->getDeclarations()) {
    const std::string& name = declaration.first.text();
    // Runs before the duplicate test, so the members, pointee or elements of a dropped declaration
    // are rewritten too.
    TObject* resolved = resolveType(static_cast<TObject*>(declaration.second), scope);
    if (merged.contains(name)) {
      if (verboseFlag) std::cout << "warning: duplicate declaration detected " << name << std::endl;
      continue;
    }
    merged.declare(name, resolved);
    merged.setVariable(name, scope->getVariable(name));
    if (scope->hasValue(name)) merged.setValue(name, scope->getValue(name));
  }
  // The scope is replaced only after the loop, because resolveType looks names up in its old
  // declarations until then.
  scope->assign(merged);
}

TObject* CFunction::resolveType(TObject* type, SymbolTable* scope) {
  // Follows typedef chains: with A declared as B and B as int32, the loop visits A, then B, and
  // leaves with int32. The visited test also ends a chain that leads back to itself.
  while (true) {
    if (resolvedTypes_.count(type) != 0) return type;
    resolvedTypes_.insert(type);
    if (type == nullptr || !type->isNamed()) break;
    Object* declared = scope->lookup(static_cast<NamedType*>(type)->getName());
    type = declared != nullptr ? static_cast<TObject*>(declared) : builtInTypeFor(BuiltIn::Unknown);
  }
  if (type == nullptr) return type;
  if (type->isAggregate()) {
    // For a struct Node with a member of type pointer to Node, the struct is marked before its
    // members. The pointee's name then leads back to the marked struct, which is returned at once
    // and stored as the pointee.
    SymbolTable& members = static_cast<AggregateType*>(type)->getMembers();
    for (std::size_t i = 0; i < members.getDeclarations().size(); ++i) {
      TObject* member = resolveType(static_cast<TObject*>(members.getDeclarations()[i].second), scope);
      members.setDeclaredObject(i, member != nullptr ? member : builtInTypeFor(BuiltIn::Unknown));
    }
  } else if (type->isPointer()) {
    auto* pointer = static_cast<PointerType*>(type);
    pointer->setPointeeType(resolveType(pointer->getPointeeType(), scope));
  } else if (type->isArray()) {
    auto* array = static_cast<ArrayType*>(type);
    array->setElementType(resolveType(array->getElementType(), scope));
  }
  return type;
}

void CFunction::print(std::ostream& out) const {
  out << "CFunction : " << std::endl;
  scope_.print(out);
  out << "BODY : " << std::endl;
  body_.print(out);
  out << std::endl << "End of BODY" << std::endl;
  out << "=== Symbol Table ===" << std::endl;
  // The constructor made the body's scope.
  body_.findScope()->print(out);
  out << std::endl << "=== End of Symbol Table ===" << std::endl;
}

CFunction* Factory::createCFunction(TranslationUnit* unit) { return create<CFunction>(unit); }

CFunction* makeCFunction(TranslationUnit* unit) { return Factory::instance()->createCFunction(unit); }

}  // namespace DVIR
