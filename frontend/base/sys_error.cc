/*
 * Turns an errno value into a portable reason, a readable message and an exception. portablize
 * picks the reason and constructWhyString builds the text from it; the throwing and the
 * non-throwing functions both go through these two, so they word an error alike. The functions
 * that take no error code read errno themselves and must be called before anything else can change
 * it.
 */
#include "frontend/base/sys_error.h"

#include <cerrno>
#include <cstring>

namespace norba {

namespace {

// Indexed by Reason, so the order must follow the enum. An enumerator added without a text would
// leave a null pointer at the end.
const char* const kReasonTexts[xSysError::NUM_REASONS] = {
    "No error occurred",
    "File not found",
    "Path not found",
    "Access denied",
    "Out of memory (maybe)",
    "Invalid pointer address",
    "Invalid data format",
    "Invalid argument",
    "Attempt to modify read-only data",
    "The object already exists",
    "Resource is temporarily unavailable",
    "Resource is busy",
    "File name is invalid (too long, or bad chars, or ...)",
    "Unknown or unrecognized error",
};

}  // namespace

// The base is built before the members, so its text comes from a static function that uses the
// parameters alone.
xSysError::xSysError(Reason r, int code, const FeString& sysReason, const FeString& syscall,
                     const FeString& ctx)
    : xBase(constructWhyString(r, sysReason.c_str(), syscall.c_str(), ctx.c_str())),
      reason(r),
      reasonString(getReasonString(r)),
      sysErrorCode(code),
      sysReasonString(sysReason),
      syscallName(syscall),
      context(ctx) {}

xSysError::Reason xSysError::portablize(int e) {
  if (e == 0) return R_NO_ERROR;
  if (e == ENOENT) return R_FILE_NOT_FOUND;
  if (e == EACCES) return R_ACCESS_DENIED;
  if (e == ENOMEM) return R_OUT_OF_MEMORY;
  if (e == EFAULT) return R_SEGFAULT;
  if (e == EINVAL) return R_INVALID_ARGUMENT;
  if (e == EROFS) return R_READ_ONLY;
  if (e == EEXIST) return R_ALREADY_EXISTS;
  if (e == EAGAIN) return R_AGAIN;
  if (e == EBUSY) return R_BUSY;
  if (e == ENAMETOOLONG) return R_INVALID_FILENAME;
  return R_UNKNOWN;
}

const char* xSysError::getReasonString(int r) {
  if (r < 0 || r >= NUM_REASONS) return "(bug -- invalid reason code)";
  return kReasonTexts[r];
}

FeString xSysError::constructWhyString(Reason r, const char* sysReason, const char* syscall,
                                       const char* ctx) {
  FeStringBuilder sb(syscall);
  sb << ": ";
  // ENOENT from open on a.h gives "open: File not found, a.h". A code with no reason of its own
  // shows the system's text, if there is one, instead of the generic wording.
  if (r == R_UNKNOWN && sysReason[0] != '\0') {
    sb << sysReason;
  } else {
    sb << getReasonString(r);
  }
  if (ctx[0] != '\0') sb << ", " << ctx;
  return sb.str();
}

FeString sysErrorCodeString(int errnoValue, const char* syscallName, const char* context) {
  return xSysError::constructWhyString(xSysError::portablize(errnoValue),
                                       std::strerror(errnoValue), syscallName, context);
}

FeString sysErrorString(const char* syscallName, const char* context) {
  return sysErrorCodeString(errno, syscallName, context);
}

void throwSysError(const char* syscallName, const char* context) {
  // Saved first, because building the strings below may itself change errno.
  const int code = errno;
  xSysError x(xSysError::portablize(code), code, std::strerror(code), syscallName, context);
  breakpointHook();
  throw x;
}

}  // namespace norba
