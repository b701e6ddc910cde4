// The types that the generated code declares for the storage a block's
// statements name (a states member, a data store, a bus member) against the
// model's type of what is stored there (the block's compiled port types).
// The model side reads and writes the code's own members, so it takes their
// types from the code's declarations: a member declared at another type
// than the model's would make both sides convert alike where the model
// converts nothing (a double state kept in a float loses precision on both
// sides). Such a block fails instead, with a row that names the member, the
// declared type and the model's type (BZBlock::recordUnsupportedForm).
#ifndef DORVA_ENGINE_BLOCKS_DECLARED_TYPES_H
#define DORVA_ENGINE_BLOCKS_DECLARED_TYPES_H

#include <string>

namespace DVIR {

class BZBlock;
class SymbolTable;
class TObject;

// Whether storage declared with the type `declared` holds values of the
// model's type `model` as the model holds them: as many elements, each of
// the same built-in type (a model boolean may be held in an unsigned char,
// the code's boolean_T; a char of either signedness holds an int8 or a
// uint8 by its sign), or of the same structure, enumeration or typedef once
// typedef names are resolved in the scope. A type that cannot be told (null,
// "unknown", a name the scope does not resolve on one side only) agrees with
// any: what the code does with it is compared elsewhere.
bool holdsModelType(TObject* declared, TObject* model, const SymbolTable* scope);

// The type as the failure row names it: "double", "single[16]", a structure
// or typedef by its name.
std::string declaredTypeText(const TObject* type);

// Checks the member that the generated code declares with the type
// `declared` (`what` says which: "states member", "bus member", ...) against
// the model's type; where it does not hold it, the owner records the reason
// (once, however many functions or blocks find it) and the answer is false.
bool checkDeclaredType(BZBlock& owner, const std::string& what, const std::string& member, TObject* declared,
                       TObject* model, const SymbolTable* scope);

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_DECLARED_TYPES_H
