// The modeling product's services that the library uses: the allocation guard
// around one call of the library, and raising a message-identified error as a
// host user exception through a diagnostic.
#ifndef DORVA_HOST_INCLUDE_BZSV_H
#define DORVA_HOST_INCLUDE_BZSV_H

#include <string>
#include <vector>

#include "host/include/host_api.h"
#include "host/include/message_ids.h"
#include "host/include/qz_array.h"

// Scope guard of the product's allocation lists for one call. The caller sets
// the leading member to 1 to mark a failed call; the guard reports that status
// to the host when it ends (standin::lastGuardStatus).
class HOST_API CSimpleAllAllocListsGuard {
 public:
  CSimpleAllAllocListsGuard(int status, qzArray** arrays);
  CSimpleAllAllocListsGuard(const CSimpleAllAllocListsGuard&) = delete;
  CSimpleAllAllocListsGuard& operator=(const CSimpleAllAllocListsGuard&) = delete;
  ~CSimpleAllAllocListsGuard();

  int status;
};

// A message made ready for raising: identifier and formatted text.
struct HOST_API BZSVDiagnostic {
  std::string id;
  std::string text;
};

HOST_API BZSVDiagnostic bzsvCreateDiagnosticFromMessageID(const textres::BaseMsgID& message);

// Raises the diagnostic as a host user exception
// (Quillon::TException::TException). A non-null component text becomes the
// exception's cause.
[[noreturn]] HOST_API void bzsvThrowIExceptionFromDiagnostic(const BZSVDiagnostic& diagnostic,
                                                             const char* component);

namespace standin {
// The status the last guard ended with (-1 before any guard ended).
HOST_API int lastGuardStatus();
}  // namespace standin

#endif  // DORVA_HOST_INCLUDE_BZSV_H
