// Message-identified errors: a condition that stops an inspection is raised
// as a host user exception built from a message identifier of the resource
// library (host/include/message_ids.h). The entry (entry.h) records the
// messages of the caught exception in the table "ERRORS" (result_tables.h).
#ifndef DORVA_ENGINE_INSPECT_ERRORS_H
#define DORVA_ENGINE_INSPECT_ERRORS_H

#include <string>
#include <vector>

#include "host/include/host_exceptions.h"
#include "host/include/message_ids.h"

namespace DVIR {

// Raises the message as a host user exception. Never returns.
[[noreturn]] void throwMessage(const textres::BaseMsgID& message);

// Appends the envelope's own message, then the message of each cause in order.
void collectExceptionMessages(const Quillon::TException::TExceptionEnvelope& envelope,
                              std::vector<std::string>& messages);

}  // namespace DVIR

#endif  // DORVA_ENGINE_INSPECT_ERRORS_H
