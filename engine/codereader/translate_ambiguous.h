// Statements that the grammar reads two ways ("T *p;", "f(x);"). Quick rules
// settle the common pairing of an expression statement that does something
// with a declaration; any other statement is type-checked in the context of
// the declarations before it (checked_readings.h) and the reading kept is
// translated.
// Called by translateStatement (translate_statements.h).
#ifndef DORVA_ENGINE_CODEREADER_TRANSLATE_AMBIGUOUS_H
#define DORVA_ENGINE_CODEREADER_TRANSLATE_AMBIGUOUS_H

namespace norba {
class Expression;
class Statement;
}  // namespace norba

namespace DVIR {

// Translates the statement (which has an ambiguity link) by one reading. An
// expression reading paired with a declaration is translated without a check
// when it is a call, an assignment or an increment, or a call read also as a
// construction, unless the callee is a typedef name in sight: "T(x);"
// declares x. Otherwise the type checker chooses. When the check reports an
// error (no reading checks clean, several do, or the one kept has an error),
// the statement is recorded as untranslated with the checker's message.
void translateAmbiguousStatement(norba::Statement* statement);

// The reading of an expression with alternatives that C gives: the call of a
// call-or-construction pair, else the reading the type checker keeps; null
// when the check reports an error.
norba::Expression* settledExpression(norba::Expression* expression);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_TRANSLATE_AMBIGUOUS_H
