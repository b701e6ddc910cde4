// Template instantiation as far as argument binding and deduction
// (template_deduction.h) need it: substituting arguments for parameters in a
// type, and the declaration of a function template instantiation. Only the
// parts below exist so far; each says what it does not do yet.
#ifndef NORBA_FRONTEND_SEMA_TEMPLATE_INSTANTIATION_H
#define NORBA_FRONTEND_SEMA_TEMPLATE_INSTANTIATION_H

#include "frontend/ast/cc_flags.h"
#include "frontend/base/pointer_map.h"
#include "frontend/base/source_location.h"
#include "frontend/sema/template_info.h"

namespace norba {

class AtomicType;
class Env;
class Type;
class Variable;

// From an interned parameter name to its argument (STemplateArgument*), which
// the map does not own.
typedef PointerMap ArgumentMap;

// `type` with every template parameter replaced by its argument in `map`;
// parts that need no replacement are shared, not copied. A parameter that
// cannot take the cv flags written on it is reported and becomes the error
// type. Class templates named with dependent arguments (C<T>) need class
// instantiation, which is not built yet: they throw XUnimp.
Type* applyArgumentMap(Env& env, ArgumentMap& map, Type* type);
// The replacement of one atomic type with `cv`, or null when it needs none.
Type* applyArgumentMapToAtomicType(Env& env, ArgumentMap& map, AtomicType* atomic,
                                   CvQualifiers cv);

// The variable of the instantiation of the function template `primary` for
// `args` (which the callee copies). Not built yet: throws XUnimp.
Variable* instantiateFunctionDecl(Env& env, SourceLocation loc, Variable* primary,
                                  const STemplateArgumentList& args);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_TEMPLATE_INSTANTIATION_H
