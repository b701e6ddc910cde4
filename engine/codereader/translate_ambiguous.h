// Statements that the grammar reads both as a declaration and as an
// expression ("T *p;", "f(x);"), settled without type checking by what the
// unit has declared the leading name as (declared_names.h). Called by
// translateStatement (translate_statements.h).
#ifndef DORVA_ENGINE_CODEREADER_TRANSLATE_AMBIGUOUS_H
#define DORVA_ENGINE_CODEREADER_TRANSLATE_AMBIGUOUS_H

namespace norba {
class Statement;
}  // namespace norba

namespace DVIR {

// Translates the statement (which has an ambiguity link) by one reading: the
// declaration when its type name is declared as a type, the expression when
// that name is declared as an object; for a name the unit has not declared,
// the expression when it is a call, an assignment or an increment (a call of
// an undeclared function), else the declaration. A pairing other than one
// declaration with one expression is recorded as untranslated.
void translateAmbiguousStatement(norba::Statement* statement);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_TRANSLATE_AMBIGUOUS_H
