// The reason an action gives when it rejects a reading: one line on the
// trace channel "cancel", which is written only when that channel is traced.
// Rejecting is not an error; the parser drops the reading.
#ifndef NORBA_FRONTEND_ACTIONS_CANCEL_TRACE_H
#define NORBA_FRONTEND_ACTIONS_CANCEL_TRACE_H

#include "frontend/base/source_location.h"

namespace norba {

// Writes the location text of `loc`, ": " and `reason` as one "cancel" line.
void traceCancel(SourceLocation loc, const char* reason);

}  // namespace norba

#endif  // NORBA_FRONTEND_ACTIONS_CANCEL_TRACE_H
