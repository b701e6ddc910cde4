#include "engine/blocks/declared_types.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/blocks/bz_block.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/symbol_table.h"

namespace DVIR {

namespace {

// The type a typedef name stands for, followed through the names the scope
// declares; the last name when the scope does not resolve it.
TObject* resolvedType(TObject* type, const SymbolTable* scope) {
  // A chain of typedefs is short; the bound keeps a name that names itself
  // from looping.
  for (int step = 0; step < 64 && type != nullptr && type->isNamed(); ++step) {
    const auto* named = static_cast<const NamedType*>(type);
    TObject* next = named->getUnderlyingType();
    if (next == nullptr && scope != nullptr) next = dynamic_cast<TObject*>(scope->lookup(named->getName()));
    if (next == nullptr || next == type) break;
    type = next;
  }
  return type;
}

// The built-in kind as C stores it: a char of either signedness holds the
// int8 or uint8 of its sign.
BuildInKind storedKind(const TObject* type) {
  const BuildInKind kind = static_cast<const BuildInType*>(type)->getKind();
  if (kind == BuiltIn::Char || kind == BuiltIn::SChar) return BuiltIn::Int8;
  if (kind == BuiltIn::UChar) return BuiltIn::UInt8;
  return kind;
}

bool isUntold(const TObject* type) { return type == nullptr || type->isUnknown(); }

bool sameElementType(TObject* declared, TObject* model, const SymbolTable* scope) {
  declared = resolvedType(declared, scope);
  model = resolvedType(model, scope);
  if (isUntold(declared) || isUntold(model) || declared == model) return true;
  if (declared->isNamed() || model->isNamed()) {
    // A name left unresolved on one side cannot be told apart from what the
    // other side names.
    return !(declared->isNamed() && model->isNamed()) || declared->equals(model);
  }
  if (declared->isBuildIn() && model->isBuildIn()) {
    // The code keeps a model boolean in its boolean_T, an unsigned char.
    if (model->isBoolean()) return declared->isBoolean() || storedKind(declared) == BuiltIn::UInt8;
    return storedKind(declared) == storedKind(model);
  }
  return declared->equals(model);
}

}  // namespace

bool holdsModelType(TObject* declared, TObject* model, const SymbolTable* scope) {
  declared = resolvedType(declared, scope);
  model = resolvedType(model, scope);
  if (isUntold(declared) || isUntold(model)) return true;
  if (elementCount(declared) != elementCount(model)) return false;
  return sameElementType(innermostElementType(declared), innermostElementType(model), scope);
}

std::string declaredTypeText(const TObject* type) {
  if (type == nullptr) return "unknown";
  if (type->isArray()) {
    const TObject* element = type;
    while (element->isArray()) element = static_cast<const ArrayType*>(element)->getElementType();
    return declaredTypeText(element) + "[" + std::to_string(elementCount(type)) + "]";
  }
  if (type->isBuildIn()) return builtInTypeName(static_cast<const BuildInType*>(type)->getKind());
  if (type->isNamed()) return static_cast<const NamedType*>(type)->getName();
  if (type->isAggregate()) {
    const std::string name = static_cast<const AggregateType*>(type)->getName();
    return name.empty() ? "an unnamed structure" : name;
  }
  if (type->isEnum()) {
    const std::string name = static_cast<const EnumType*>(type)->getName();
    return name.empty() ? "an unnamed enumeration" : name;
  }
  if (type->isPointer()) {
    return "pointer to " + declaredTypeText(static_cast<const PointerType*>(type)->getPointeeType());
  }
  return "a function type";
}

bool checkDeclaredType(BZBlock& owner, const std::string& what, const std::string& member, TObject* declared,
                       TObject* model, const SymbolTable* scope) {
  if (holdsModelType(declared, model, scope)) return true;
  const std::string reason = "the " + what + " " + member + " is declared " + declaredTypeText(declared) +
                             " in the generated code, the model's type is " + declaredTypeText(model);
  const std::vector<BZBlock::UnsupportedForm>& forms = owner.getUnsupportedForms();
  if (std::none_of(forms.begin(), forms.end(),
                   [&reason](const BZBlock::UnsupportedForm& form) { return form.reason == reason; })) {
    owner.recordUnsupportedForm(reason);
  }
  return false;
}

}  // namespace DVIR
