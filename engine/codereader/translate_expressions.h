// Expressions of the syntax tree as new IR expressions, built through the
// factory's creators. Unsupported forms and operators become the placeholder
// node; only unreadable literals print a warning (when verbose). Literal
// texts are read by float_literal.h; cast types by translate_types.h.
#ifndef DORVA_ENGINE_CODEREADER_TRANSLATE_EXPRESSIONS_H
#define DORVA_ENGINE_CODEREADER_TRANSLATE_EXPRESSIONS_H

namespace norba {
class Expression;
}  // namespace norba

namespace DVIR {

class ExpressionImpl;

// A new factory-owned IR expression; null gives the placeholder. Grouping
// parentheses leave no trace. A compound assignment shares its target node
// between the assignment and the operator node.
ExpressionImpl* translateExpression(norba::Expression* expression);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_TRANSLATE_EXPRESSIONS_H
