/*
 * Traces cancelled reductions and builds function and array declarators after testing the base,
 * which must not be null. For `f()[2]` the base is already a D_func, so makeArrayDeclarator()
 * writes the trace line and returns null before it allocates.
 */
#include "frontend/actions/declarator_rules.h"

#include "frontend/actions/kandr.h"
#include "frontend/base/trace.h"

namespace norba {

void traceCancel(SourceLocation loc, const char* reason) {
  traceStream("cancel") << locationText(loc) << ": " << reason << "\n";
}

D_func* makeFunctionDeclarator(ParseEnv& env, SourceLocation loc, IDeclarator* base,
                               ASTTypeId* params, CvQualifiers cv, ExceptionSpec* exnSpec) {
  if (base->isD_func()) {
    traceCancel(loc, "function returning a function");
    return nullptr;
  }
  return newFunctionDeclarator(env, loc, base, params, cv, exnSpec, nullptr);
}

D_array* makeArrayDeclarator(SourceLocation loc, IDeclarator* base, Expression* size) {
  if (base->isD_func()) {
    traceCancel(loc, "function returning an array");
    return nullptr;
  }
  return new D_array(loc, base, size);
}

}  // namespace norba
