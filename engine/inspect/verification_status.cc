/*
 * Looks the status word up by code in a fixed list: 0 gives "PASSED", 4 gives "FAIL", and -1 or 5
 * gives "INVALID".
 */
#include "engine/inspect/verification_status.h"

#include <ostream>

namespace DVIR {

std::string verificationStatusName(int code) {
  static const char* const words[] = {"PASSED", "UPSTREAM", "FAILED_TO_VERIFY", "UNEXPECTED", "FAIL"};
  if (code < 0 || code >= static_cast<int>(sizeof(words) / sizeof(words[0]))) return "INVALID";
  return words[code];
}

void printVerificationStatus(int code, std::ostream& out) { out << verificationStatusName(code); }

}  // namespace DVIR
