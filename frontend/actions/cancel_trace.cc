#include "frontend/actions/cancel_trace.h"

#include <ostream>

#include "frontend/base/trace.h"

namespace norba {

void traceCancel(SourceLocation loc, const char* reason) {
  // The location text may read the source file; skip it when nobody listens.
  if (!isTracing("cancel")) return;
  traceStream("cancel") << locationText(loc) << ": " << reason << std::endl;
}

}  // namespace norba
