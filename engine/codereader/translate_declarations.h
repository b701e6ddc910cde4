// Declarations, declarators and initialisers of the syntax tree as entries of
// IR symbol tables. Types come from translate_types.h, values from
// translate_expressions.h; the unit walk is in translate_unit.h.
#ifndef DORVA_ENGINE_CODEREADER_TRANSLATE_DECLARATIONS_H
#define DORVA_ENGINE_CODEREADER_TRANSLATE_DECLARATIONS_H

namespace norba {
class Declaration;
class IDeclarator;
class Initializer;
}  // namespace norba

namespace DVIR {

class ExpressionImpl;
class SymbolTable;
class TObject;

// Declares each declarator of the declaration into the table (not owned),
// then the tag of a named struct or union not yet known to the table. A
// static local that is not const is recorded as untranslated: it keeps its
// value from one call to the next.
void translateDeclaration(norba::Declaration* declaration, SymbolTable* table);

// Walks the declarator from the outside in, building on the type at each
// pointer, array and function level (through grouping parentheses), and
// declares its name into the table: a bit-field member under its name, a
// declaration of the statements' table (currentDeclarationScope) under the
// name its scope binds it to (block_scopes.h). A local's initialiser becomes
// assignments at the declaration's place (local_initialisers.h); any other
// initialiser's value, as C stores it in the name's type
// (initialiser_values.h), is recorded as the name's value. Other declarator
// forms (references, pointers to members) declare nothing; inside a
// function they are recorded as untranslated (untranslated_recorder.h).
// `flags` are the front end's declaration flags.
void translateDeclarator(norba::IDeclarator* declarator, norba::Initializer* init, TObject* type,
                         SymbolTable* table, unsigned flags);

// Whether the declarator declares the object itself, or an array of such
// objects: no pointer (whose target may change), no function and no
// bit-field.
bool declaresObjectItself(norba::IDeclarator* declarator);

// The value of an expression or brace initialiser; null for the other forms
// (constructor-style, and designated, which is recorded as untranslated).
// Factory-owned.
ExpressionImpl* translateInitializer(norba::Initializer* init);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_TRANSLATE_DECLARATIONS_H
