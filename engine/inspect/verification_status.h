// Verification statuses: the small codes that the verification's definitions
// give to slices, model blocks and code lines, and the words the result rows
// carry for them. The definitions themselves live in engine/verify; the
// report data that turns them into rows is engine/report/report_data.h.
#ifndef DORVA_ENGINE_INSPECT_VERIFICATION_STATUS_H
#define DORVA_ENGINE_INSPECT_VERIFICATION_STATUS_H

#include <iosfwd>
#include <string>

namespace DVIR {

enum VerificationStatus : int {
  StatusPassed = 0,          // "PASSED"
  StatusUpstream = 1,        // "UPSTREAM": only reached through other nodes
  StatusFailedToVerify = 2,  // "FAILED_TO_VERIFY"
  StatusUnexpected = 3,      // "UNEXPECTED"
  StatusFail = 4,            // "FAIL"
  StatusInvalid = 5,         // "INVALID": a node without a verdict
};

// The word of the code; "INVALID" for every code without a word of its own.
std::string verificationStatusName(int code);

// Writes the word of the code.
void printVerificationStatus(int code, std::ostream& out);

}  // namespace DVIR

#endif  // DORVA_ENGINE_INSPECT_VERIFICATION_STATUS_H
