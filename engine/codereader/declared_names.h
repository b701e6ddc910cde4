// The names a translation has declared so far, as types (typedef names) or as
// objects (variables, functions, parameters, enumerators), per IR scope. The
// translator settles with them the statements and expressions that the
// grammar reads two ways ("T *p;" a declaration or a product, "(T)-x" a cast
// or a difference) as the C rules do, without type checking.
#ifndef DORVA_ENGINE_CODEREADER_DECLARED_NAMES_H
#define DORVA_ENGINE_CODEREADER_DECLARED_NAMES_H

#include <string>

namespace DVIR {

class SymbolTable;

enum class DeclaredAs {
  Nothing,  // no scope of the chain declares the name
  Type,     // a typedef name
  Object,   // a variable, function, parameter or enumerator
};

// Notes a declaration of `name` in `scope` (not owned); a later note of the
// same name in the same scope replaces the earlier one.
void noteDeclaredName(const SymbolTable* scope, const std::string& name, DeclaredAs kind);

// What the nearest scope declaring `name` declares it as, searching from
// currentDeclarationScope (translate_unit.h) outward through the parents.
DeclaredAs declaredAs(const std::string& name);

// Forgets every note (start of a translation).
void forgetDeclaredNames();

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_DECLARED_NAMES_H
