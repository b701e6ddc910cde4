/*
 * Builds an array declarator, testing only the immediate base and doing so before allocating, so a
 * refusal leaves no node behind.
 */
#include "frontend/actions/array_declarator.h"

#include <ostream>

#include "frontend/base/trace.h"

namespace norba {

IDeclarator* makeArrayDeclarator(SourceLocation loc, IDeclarator* base, Expression* size) {
  if (base->isD_func()) {
    traceStream("cancel") << locationText(loc) << ": function returning an array" << std::endl;
    return nullptr;
  }
  return new D_array(loc, base, size);
}

}  // namespace norba
