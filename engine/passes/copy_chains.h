// Definitions of a function in SSA form, as loop-index normalisation reads
// them: each SSA name (the target node of an assignment, or the variable a
// call writes through an argument) mapped to the value assigned to it.
// Collapsing the copy chains lets a lookup skip whole chains of copies.
#ifndef DORVA_ENGINE_PASSES_COPY_CHAINS_H
#define DORVA_ENGINE_PASSES_COPY_CHAINS_H

#include <map>

#include "engine/ir/language_object.h"

namespace DVIR {

class ExpressionImpl;

using DefinitionMap = std::map<LObject*, ExpressionImpl*, ObjectIdLess>;

// The SSA name an assignment defines: its target, or, for a target that is
// a call's written argument (FuncVar), the expression the call writes.
ExpressionImpl* definedNode(const ExpressionImpl* assignment);

// For every entry in key order, follows the value while it is itself a key
// and stores the last value reached. SSA form gives no cycle of copies; if
// there is one anyway, the walk stops at the first node it meets again, so
// it always ends.
void collapseCopyChains(DefinitionMap& definitions);

// The node's value when it is a key, else the node itself.
ExpressionImpl* resolveDefinition(const DefinitionMap& definitions, ExpressionImpl* node);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_COPY_CHAINS_H
