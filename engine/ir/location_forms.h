// The one form of the accesses that C writes in several ways for one
// location: &*e is e, *&e and (&e)[0] are e, (&e[0])[i] is e[i], e[0] of a
// pointer e is *e and *a of an array a is a[0]. Both sides use it: the code reader on the
// accesses it resolves (engine/codereader/pointer_targets.h), and the SSA
// expression propagation (engine/passes/prop_ssa_expr.h), whose
// substitution puts a model's dereferenced argument under an address-of.
// The arrow form p->f is brought to (*p).f by its own rewrite on both
// sides (engine/passes/rewrite_functors.h, NormArrowToDot).
#ifndef DORVA_ENGINE_IR_LOCATION_FORMS_H
#define DORVA_ENGINE_IR_LOCATION_FORMS_H

namespace DVIR {

class ExpressionImpl;

class TObject;

// The node in the normal form for the access that `node` is, looking at the
// node and its first operand only: an existing operand (&*e, *&e), a new
// factory-owned node (e[0], *a), or `node` itself when it is in the normal
// form already. The rules on e[0] and *a take `operandType` as the type of
// the first operand; one that is neither pointer nor array (or null) leaves
// those forms as they are. The caller tags what it installs. Never changes
// `node`.
ExpressionImpl* locationNormalForm(ExpressionImpl* node, const TObject* operandType);
// The same with the first operand's type as last inferred.
ExpressionImpl* locationNormalForm(ExpressionImpl* node);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_LOCATION_FORMS_H
