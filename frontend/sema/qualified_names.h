// Checking possibly qualified names (PQName): the scope each qualifier
// denotes is recorded on the qualifier, template arguments are checked, and
// an ambiguous qualifier is settled; looking up the final name is the
// caller's, through the environment (env.h), which reads what the check
// recorded. The per-kind checks are the syntax tree's PQName operations,
// defined in qualified_names.cc with the check of operator names.
#ifndef NORBA_FRONTEND_SEMA_QUALIFIED_NAMES_H
#define NORBA_FRONTEND_SEMA_QUALIFIED_NAMES_H

#include "frontend/ast/syntax_tree.h"
#include "frontend/sema/lookup_set.h"
#include "frontend/sema/template_info.h"

namespace norba {

class Env;
class Scope;

// Checks the name in `name` as seen from `scope` (null: the scope stack)
// under `flags`; an ambiguous qualifier is replaced in the slot by the
// reading chosen.
void tcheckPQName(Env& env, PQName*& name, Scope* scope, LookupFlagSet flags);

// Checks the written template arguments into `sargs` (emptied first), in
// order; false when some argument's kind stays unknown. An ambiguous
// argument is replaced in the chain by the reading chosen.
bool tcheckTemplateArgumentList(STemplateArgumentList& sargs, TemplateArgument*& args, Env& env);

// Checks one argument into `sarg`, settling its readings first; returns the
// argument that stands in the chain from now on.
TemplateArgument* tcheckTemplateArgument(Env& env, TemplateArgument* arg, STemplateArgument& sarg);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_QUALIFIED_NAMES_H
