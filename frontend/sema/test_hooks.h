// The type checker's test hooks: calls of six predeclared functions
// ("__checkType", "__getStandardConversion", "__getImplicitConversion",
// "__testOverload", "__computeLUB", "__checkCalleeDefnLine") let a source
// compare what the checker decided with what it expects; a difference is
// reported as a diagnostic of the environment.
#ifndef NORBA_FRONTEND_SEMA_TEST_HOOKS_H
#define NORBA_FRONTEND_SEMA_TEST_HOOKS_H

#include "frontend/ast/cc_flags.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/sema/implicit_conversions.h"
#include "frontend/sema/standard_conversions.h"

namespace norba {

class ArgExpression;
class Env;
class Type;

// The checked call of the hook named `calleeName` with `args`: a type that
// ends the call's check, or null to let it go on (also when the name is no
// hook).
Type* checkTestHook(Env& env, StringRef calleeName, ArgExpression* args);

// Reports when getStandardConversion of the source to the destination is
// not `expected` (its failure reason as a warning).
void checkStandardConversion(Env& env, SpecialExpr special, Type* src, Type* dest,
                             StandardConversion expected);
// Reports when getImplicitConversion differs from the expectation; the
// diagnostics made while computing it become warnings.
void checkImplicitConversion(Env& env, SpecialExpr special, Type* src, Type* dest,
                             ImplicitConversion::Kind kind, StandardConversion scs, int line,
                             StandardConversion scs2);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_TEST_HOOKS_H
