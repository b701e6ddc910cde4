// Accesses through pointers in a translated function of the generated code.
// The code often reaches an output, a state or a block signal through a
// local pointer (`real_T *p; p = rty_Out1; *p = y;`, `p = &localDW->X;`),
// a pointer to a pointer, a pointer held in a struct or in a file-scope
// variable. The model names the storage itself, so each such access is
// rewritten to the storage the pointer holds, where that target is known on
// every path to the access; any other access through a pointer is recorded
// as untranslated (untranslated_recorder.h), so that its function never
// passes.
//
// Known targets: the function's pointer and array parameters hold
// themselves until assigned; an assignment of a parameter, an array, the
// address of a named location, another pointer of known target, or a cast
// of one of these that reaches a whole object (below) sets the target; an
// assignment of anything else (arithmetic, a call's result, a null pointer)
// leaves it unknown. A target is forgotten when what it was computed from is
// assigned (`p = &a[i]` when i changes), and at a join where the paths
// disagree. A call forgets the targets that it could change: those held in,
// or computed from, file-scope variables, the parameters' pointees and
// locals whose address the function takes.
// Rewritten accesses take the one form of locations
// (engine/ir/location_forms.h): `*&x` is `x`, `p[0]` of a pointer is `*p`.
//
// Casts: an access through a pointer cast to another pointed-to type (any
// chain of casts, through `void *` too) reads or writes the object the
// uncast pointer points to only where the cast's pointed-to type is that
// object's own type (dropping const: a write through `(real_T *)rtu_In1`
// writes the input), or the type of its part at offset 0, its first element
// or member as deep as it takes (`*(real_T *)&s` is `s.a` for a struct
// whose first member a is a real_T). Elsewhere the bytes of the object are
// read as another type or written as one, which the IR cannot say: the
// access is recorded. So is an element past the one object an address
// gives (`(&x)[1]`, `((real_T *)&s)[1]`) and an element at a constant
// index outside its array's dimension (`a[16]` of `real_T a[16]`, `a[-1]`);
// loops are checked where their index ranges are known
// (engine/passes/norm_loop_index.h).
#ifndef DORVA_ENGINE_CODEREADER_POINTER_TARGETS_H
#define DORVA_ENGINE_CODEREADER_POINTER_TARGETS_H

namespace DVIR {

class CFunction;

// Rewrites the function's body in place (new nodes are factory-owned and
// tagged from the nodes they replace; a substituted target also names the
// line that set it) and records each access through a pointer of unknown
// target, or such a pointer passed to a call, with its line into the
// function. Runs after the body's types are resolved, while the function's
// records are being taken (translate_unit.h).
void resolvePointerTargets(CFunction& function);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_POINTER_TARGETS_H
