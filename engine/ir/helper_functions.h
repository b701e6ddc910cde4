// The table of functions whose meaning the inspection knows: the generated
// code's helpers for saturating and rounding integer arithmetic, remainders
// and moduli, the math library, and the model's own "bz_min", "bz_max",
// "bz_saturate" and "bz_switch". A call of a listed name is a model-function
// call (ExprBZFuncImpl) typed by the table.
#ifndef DORVA_ENGINE_IR_HELPER_FUNCTIONS_H
#define DORVA_ENGINE_IR_HELPER_FUNCTIONS_H

#include <string>

#include "engine/ir/builtin_type.h"

namespace DVIR {

// Whether the table holds the name (exact, case-sensitive); never adds.
bool isKnownModelFunction(std::string name);

// The result kind the table holds for the name. A name not in the table is
// added with kind 0 ("long double"), which it yields from then on, until the
// inspection ends (inspection_context.h).
BuildInKind helperResultKind(const std::string& name);

// The shared built-in type of that kind.
BuildInType* helperResultType(const std::string& name);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_HELPER_FUNCTIONS_H
