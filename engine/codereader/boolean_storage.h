// Which objects of the IR's boolean type C stores in an unsigned char. Two C
// types reach that type: the generated code's boolean_T, an unsigned char
// that the rewritten types header (preprocessor/types_header.h) declares as
// bool, and bool written in the code, C's _Bool. They store a value other
// than 0 and 1 differently: 0.5 is 0 in an unsigned char and 1 in a _Bool,
// 2 stays 2 in an unsigned char. The declaration translator
// (translate_declarations.h) notes the objects and members declared through
// the name boolean_T, or through a typedef name declared through it, so that
// their initialisers convert as C converts them (initialiser_values.h).
// Forgotten at the start of each translation (translate_unit.h).
#ifndef DORVA_ENGINE_CODEREADER_BOOLEAN_STORAGE_H
#define DORVA_ENGINE_CODEREADER_BOOLEAN_STORAGE_H

#include <string>

namespace norba {
class TypeSpecifier;
}  // namespace norba

namespace DVIR {

class SymbolTable;

// While it lives, the names declared are declared through the specifier: the
// declarations of one declaration statement or member line.
class BooleanStorageScope {
 public:
  explicit BooleanStorageScope(const norba::TypeSpecifier* specifier);
  BooleanStorageScope(const BooleanStorageScope&) = delete;
  BooleanStorageScope& operator=(const BooleanStorageScope&) = delete;
  ~BooleanStorageScope();

 private:
  bool outer_;
};

// Notes a name declared in the table: a typedef name declared through
// boolean_T (or a name that joined it) joins those names; an object or
// member declared through one of them is marked.
void noteBooleanStorage(const std::string& name, const SymbolTable* table, bool typedefName);

// Whether the object or member of that name in the table was marked.
bool storesBooleanAsUnsignedChar(const SymbolTable* table, const std::string& name);

void forgetBooleanStorage();

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_BOOLEAN_STORAGE_H
