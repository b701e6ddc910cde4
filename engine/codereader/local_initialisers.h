// The initialiser of a local variable as what C makes of it each time the
// declaration is reached: assignments at the declaration's place, appended
// to the block-stack top (engine/ir/block_stack.h). A scalar or a whole
// struct gets one assignment; a brace-enclosed list one per element or
// member it sets, in order, and zero for the elements and members it leaves
// out (a union: its first member). Each element's expression is a full
// expression of its own (nested_effects.h). Forms the IR has no assignment
// for are recorded (untranslated_recorder.h): designators, constructor
// style, braces left out around a nested aggregate unless every value of
// the list is zero, and objects of more than 65536 elements.
#ifndef DORVA_ENGINE_CODEREADER_LOCAL_INITIALISERS_H
#define DORVA_ENGINE_CODEREADER_LOCAL_INITIALISERS_H

#include <string>

#include "frontend/base/source_location.h"

namespace norba {
class Initializer;
}  // namespace norba

namespace DVIR {

class TObject;

// Assigns the initialiser to the local known to the IR as `name`, of the
// declared `type`; `location` is the declarator's, the place of the
// assignments that no element's own location covers.
void assignLocalInitialiser(const std::string& name, TObject* type, norba::Initializer* init,
                            norba::SourceLocation location);

// Whether a file-scope initialiser's braces follow the declared `type`: a
// nested aggregate or array set from braces of its own, no list longer than
// the object it sets, or every value zero. A list that leaves its braces out would have C fill
// the nested parts from the values that follow, which the value read from
// it does not do, so the form is recorded (untranslated_recorder.h) and the
// answer is false.
bool bracesFollowType(norba::Initializer* init, TObject* type);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_LOCAL_INITIALISERS_H
