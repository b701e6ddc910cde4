// The answers to the type and class questions of the semantic data layer
// (frontend/sema/front_end_links.h). Kept alone in this file: the tests of
// that layer link stand-ins for exactly these functions instead.
#include "frontend/sema/front_end_links.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/type.h"
#include "frontend/types/type_printing.h"

namespace norba {

// A namespace's variable has no type: the predicates answer false for it.
bool isFunctionType(const Type* type) { return type && type->isFunctionType(); }
bool isEnumType(const Type* type) { return type && type->isEnumType(); }
CompoundType* asCompoundTypeOrNull(const Type* type) {
  return type ? type->ifCompoundType() : nullptr;
}
bool isTypeVariable(const Type* type) { return type && type->isTypeVariable(); }
const char* typeVariableName(const Type* type) {
  return type->asCVAtomicTypeC()->atomic->asNamedAtomicTypeC()->name;
}
bool typeContainsErrors(const Type* type) { return type && type->containsErrors(); }
bool typeContainsDependentArgs(const Type* type) {
  return type && type->containsDependentArgs();
}

FeString typeToCStringWithName(const Type* type, const char* name) {
  return type->toCStringWithName(name);
}
FeString typeToMLString(const Type* type) { return type->toMLString(); }
FeString typeToString(const Type* type) { return type->toString(); }
bool printingTypesAsML() { return TypePrintSwitches::printTypesAsML; }
bool typePrintingEnabled() { return TypePrintSwitches::typePrintingEnabled; }

Variable* compoundTypedefVar(const CompoundType* ct) { return ct->typedefVar; }
const char* compoundName(const CompoundType* ct) { return ct->name; }
Scope*& compoundParameterizingScope(CompoundType* ct) { return ct->parameterizingScope; }
Scope* compoundScope(CompoundType* ct) { return ct; }
bool compoundIsUnion(const CompoundType* ct) { return ct->keyword == CompoundType::K_UNION; }
FeString compoundText(const CompoundType* ct) { return ct->toCString(); }

}  // namespace norba
