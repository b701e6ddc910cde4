#include "engine/codereader/boolean_storage.h"

#include <set>
#include <utility>

#include "engine/codereader/translate_unit.h"
#include "engine/ir/inspection_context.h"
#include "frontend/ast/syntax_tree.h"

namespace DVIR {
namespace {

// The name the generated code's types header gives its boolean type.
constexpr char kBooleanTypeName[] = "boolean_T";

struct BooleanStorage : InspectionContext::Part {
  // The typedef names that stand for an unsigned char read as boolean.
  std::set<std::string> typedefNames{kBooleanTypeName};
  std::set<std::pair<const SymbolTable*, std::string>> marked;
  // Whether the declarations being made are made through one of them.
  bool declaringThroughName = false;
};

BooleanStorage& storage() { return inspectionContext().part<BooleanStorage>(); }

}  // namespace

BooleanStorageScope::BooleanStorageScope(const norba::TypeSpecifier* specifier) : outer_(storage().declaringThroughName) {
  BooleanStorage& held = storage();
  held.declaringThroughName = specifier != nullptr && specifier->isTS_name() &&
                              held.typedefNames.count(nameText(specifier->asTS_nameC()->name)) != 0;
}

BooleanStorageScope::~BooleanStorageScope() { storage().declaringThroughName = outer_; }

void noteBooleanStorage(const std::string& name, const SymbolTable* table, bool typedefName) {
  BooleanStorage& held = storage();
  if (!held.declaringThroughName) return;
  if (typedefName) {
    held.typedefNames.insert(name);
  } else {
    held.marked.emplace(table, name);
  }
}

bool storesBooleanAsUnsignedChar(const SymbolTable* table, const std::string& name) {
  return storage().marked.count({table, name}) != 0;
}

void forgetBooleanStorage() { storage() = BooleanStorage(); }

}  // namespace DVIR
