// The types of the IR expressions the translator builds, as far as the
// declarations in sight at that point say (currentDeclarationScope and its
// parents, translate_unit.h): what a variable, member, element or
// dereference is, typedef and tag names followed to what they name. The
// translator asks them where a construct's meaning depends on a type: a call
// that may be given an address to write through, a member of a union or a
// bit-field, the elements of an aggregate initialiser.
#ifndef DORVA_ENGINE_CODEREADER_ACCESS_TYPES_H
#define DORVA_ENGINE_CODEREADER_ACCESS_TYPES_H

#include <vector>

namespace DVIR {

class AggregateType;
class ExpressionImpl;
class FunctionType;
class TObject;

// The type with typedef and tag names followed to what they name in sight;
// null for null and for a name that names no type.
TObject* resolvedType(TObject* type);

// The resolved type of the expression (a variable, member, element,
// dereference, address or cast of those); null when the declarations do not
// tell.
TObject* accessType(ExpressionImpl* expression);

// The aggregate whose member a member access (kinds 43 and 44) names; null
// when the object's type is not known to be an aggregate.
AggregateType* accessedAggregate(ExpressionImpl* access);

// Whether the value of the expression may be an address, so that a call
// given it may write through it: an address, a pointer or an array (an
// array argument is its first element's address), or an expression whose
// type the declarations do not tell. Constants and the results of
// arithmetic on values are not.
bool mayBeAddress(ExpressionImpl* expression);

// Whether the call (kinds 34 and 35) is given an argument that may be an
// address.
bool receivesAddress(ExpressionImpl* call);

// The arguments the call (kinds 34 and 35) may write through: those that
// may be addresses at positions whose parameter its declaration in sight
// does not make a pointer to const (any position of a function without a
// declaration, or past its parameters).
std::vector<ExpressionImpl*> writableArguments(ExpressionImpl* call);

// The positions of a function type's parameters that point to const, as
// its declaration writes them (the IR's types have no qualifiers). Kept
// for the unit being translated; `forget` starts a new unit.
void noteReadOnlyParameters(const FunctionType* function, std::vector<bool> readOnly);
void forgetReadOnlyParameters();

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_ACCESS_TYPES_H
