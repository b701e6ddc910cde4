// Type specifiers: their checks are the syntax tree's TypeSpecifier
// operations (type_specifiers.cc); this header holds what the class
// references of elaborated specifiers and class definitions share.
#ifndef NORBA_FRONTEND_SEMA_TYPE_SPECIFIERS_H
#define NORBA_FRONTEND_SEMA_TYPE_SPECIFIERS_H

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/source_location.h"
#include "frontend/sema/sema_flags.h"

namespace norba {

class CompoundType;
class Env;

// The class that "<keyword> <name>" refers to or defines (DF_DEFINITION)
// or declares (DF_FORWARD), made when it is new; null after an error (a
// name that is no class, a union where a struct was, ...). A null name makes
// an anonymous class. Class templates raise XUnimp.
CompoundType* findOrDeclareClass(Env& env, SourceLocation loc, DeclFlagSet dflags,
                                 TypeIntr keyword, PQName* name);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_TYPE_SPECIFIERS_H
