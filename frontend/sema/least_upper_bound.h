// The least upper bound of two types: the one type both operands of a
// conditional or of a built-in binary operator candidate can meet in. For
// pointers to classes it is a pointer to the common base, for similar types
// the type with the combined cv flags.
#ifndef NORBA_FRONTEND_SEMA_LEAST_UPPER_BOUND_H
#define NORBA_FRONTEND_SEMA_LEAST_UPPER_BOUND_H

namespace norba {

class Env;
class Type;

// The bound, or null; `wasAmbiguous` is true only when the null comes from
// classes without a unique common base. New types come from the
// environment's factory.
Type* computeLUB(Env& env, Type* t1, Type* t2, bool& wasAmbiguous);

// Expectation codes of checkComputeLUB.
enum LubExpectation { LUB_NONE = 0, LUB_TYPE = 1, LUB_AMBIGUOUS = 2 };
// Reports an error unless computeLUB of the two types meets the expectation
// (`expected` is compared for LUB_TYPE).
void checkComputeLUB(Env& env, Type* t1, Type* t2, Type* expected, int code);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_LEAST_UPPER_BOUND_H
