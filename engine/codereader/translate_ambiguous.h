// Statements that the grammar reads both as a declaration and as an
// expression: the quick rules that settle them without type checking.
// Called by translateStatement (translate_statements.h).
#ifndef DORVA_ENGINE_CODEREADER_TRANSLATE_AMBIGUOUS_H
#define DORVA_ENGINE_CODEREADER_TRANSLATE_AMBIGUOUS_H

namespace norba {
class Statement;
}  // namespace norba

namespace DVIR {

// True when the statement (which has an ambiguity link) has been translated
// through its expression reading; false when the caller translates it by its
// own form.
bool translateAmbiguousStatement(norba::Statement* statement);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_TRANSLATE_AMBIGUOUS_H
