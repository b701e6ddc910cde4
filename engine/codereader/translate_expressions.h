// Expressions of the syntax tree as new IR expressions, built through the
// factory's creators. A form or operator that the IR has no form for becomes
// the placeholder node and is recorded where the translation is
// (untranslated_recorder.h). Literal texts are read by c_literals.h, cast
// types by translate_types.h; expressions read two ways are settled by
// translate_ambiguous.h.
#ifndef DORVA_ENGINE_CODEREADER_TRANSLATE_EXPRESSIONS_H
#define DORVA_ENGINE_CODEREADER_TRANSLATE_EXPRESSIONS_H

namespace norba {
class Expression;
}  // namespace norba

namespace DVIR {

class ExpressionImpl;

// A new factory-owned IR expression; null gives the placeholder (an absent
// part, not recorded). Grouping parentheses leave no trace; a name becomes
// the variable its declaration in sight is known by (block_scopes.h). A
// compound assignment shares its target node between the assignment and the
// operator node. An assignment, an increment or decrement, and a call given
// an address, whose value the expression uses, go to the collector of the
// full expression (nested_effects.h); without one, an assignment stays
// nested and an increment is recorded. A write to a location whose object
// the IR cannot name, a bit-field member and a second member of a union are
// recorded (member_accesses.h).
ExpressionImpl* translateExpression(norba::Expression* expression);

// The same for an expression whose value is not used (a statement, a loop's
// update): its top assignment or call stays where it is (its operands'
// effects go to the collector), and an increment or decrement becomes
// "x = x + 1" or "x = x - 1" over one node of x.
ExpressionImpl* translateEffectExpression(norba::Expression* expression);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_TRANSLATE_EXPRESSIONS_H
