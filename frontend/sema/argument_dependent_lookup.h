// Argument-dependent lookup: the functions of a called name found in the
// namespaces and classes that the argument types bring along, added to the
// candidates that ordinary lookup (lookup_set.h) found.
#ifndef NORBA_FRONTEND_SEMA_ARGUMENT_DEPENDENT_LOOKUP_H
#define NORBA_FRONTEND_SEMA_ARGUMENT_DEPENDENT_LOOKUP_H

#include <vector>

#include "frontend/base/ptr_list.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/sema/lookup_set.h"

namespace norba {

class Env;
class Type;

// Adds to `set` the functions named `name` in the scopes associated with
// the argument types; a non-function of that name is reported and skipped.
void argumentDependentLookup(Env& env, FoundVariableSet& set, StringRef name,
                             const std::vector<Type*>& argumentTypes, LookupFlagSet flags);
// Prepends (once each) the scopes associated with `type` to `scopes`
// (Scope*, not owned); the body of a class template instance is made on
// the way when its template is defined.
void collectAssociatedScopes(Env& env, PtrList& scopes, Type* type);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_ARGUMENT_DEPENDENT_LOOKUP_H
