/*
 * Raises host exceptions from message identifiers and reads the texts back from an exception's
 * envelope.
 */
#include "engine/inspect/errors.h"

#include "host/include/bzsv.h"

namespace DVIR {

void throwMessage(const textres::BaseMsgID& message) {
  const BZSVDiagnostic diagnostic = bzsvCreateDiagnosticFromMessageID(message);
  bzsvThrowIExceptionFromDiagnostic(diagnostic, nullptr);
}

void collectExceptionMessages(const Quillon::TException::TExceptionEnvelope& envelope,
                              std::vector<std::string>& messages) {
  messages.push_back(envelope.GetMessageTxt());
  // Only direct causes are read; causes nested below them are not followed.
  for (const auto& cause : envelope.GetCauses()) messages.push_back(cause->GetMessageTxt());
}

}  // namespace DVIR
