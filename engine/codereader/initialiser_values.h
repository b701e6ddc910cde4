// The value of a file-scope initialiser as C stores it: each scalar part is
// converted to the type of the object, member or element it initialises
// (c_constants.h), through typedef names, as the compiler converts it, and
// becomes a constant of that type. So a data file's 0.5 in a boolean_T
// member is 0 and in a _Bool 1, 3.7 in an int8 is 3, -1 in a uint8 is 255,
// 40000 in an int16 is -25536 and 0.1 in a single the single nearest 0.1.
// A part that has no such value (C leaves the conversion undefined, the part
// is no constant expression the reader evaluates, a bit-field's width is not
// known) is recorded as untranslated (untranslated_recorder.h) and the
// object gets no value: a guessed one could let the code pass.
#ifndef DORVA_ENGINE_CODEREADER_INITIALISER_VALUES_H
#define DORVA_ENGINE_CODEREADER_INITIALISER_VALUES_H

#include <string>

namespace DVIR {

class ExpressionImpl;
class SymbolTable;
class TObject;

// An object being initialised: its declared type, the table that declares it
// (whose typedef names its type may name) and its name there.
struct InitialisedObject {
  TObject* type;
  SymbolTable* table;
  std::string name;
};

// Converts the value in place (a scalar part replaced by a constant that
// carries the part's tags); false when a part has no value, which is then
// recorded unless its construct was already. Parts of pointer and other
// non-arithmetic types, and of types the reader cannot resolve, stay as
// they are.
bool convertInitialiser(ExpressionImpl*& value, const InitialisedObject& object);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_INITIALISER_VALUES_H
