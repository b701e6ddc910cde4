// The system-error exception xSysError: a failed system call reported by a
// reason code, the C runtime's error text, the call's name and a context
// (usually a file name). Part of the xBase family (exceptions.h).
#ifndef NORBA_FRONTEND_BASE_SYS_ERROR_H
#define NORBA_FRONTEND_BASE_SYS_ERROR_H

#include "frontend/base/exceptions.h"

namespace norba {

class xSysError : public xBase {
 public:
  enum Reason {
    R_NO_ERROR,           // no error occurred
    R_FILE_NOT_FOUND,     // ENOENT
    R_PATH_NOT_FOUND,     // never produced from errno
    R_ACCESS_DENIED,      // EACCES
    R_OUT_OF_MEMORY,      // ENOMEM
    R_SEGFAULT,           // EFAULT
    R_FORMAT,             // never produced from errno
    R_INVALID_ARGUMENT,   // EINVAL
    R_READ_ONLY,          // EROFS
    R_ALREADY_EXISTS,     // EEXIST
    R_AGAIN,              // EAGAIN
    R_BUSY,               // EBUSY
    R_INVALID_FILENAME,   // ENAMETOOLONG
    R_UNKNOWN,            // anything else
    NUM_REASONS
  };

  xSysError(Reason reason, int sysErrorCode, const FeString& sysReasonString,
            const FeString& syscallName, const FeString& context);

  // The reason for an errno value.
  static Reason portablize(int errnoValue);
  // The static text of a reason; "(bug -- invalid reason code)" when invalid.
  static const char* getReasonString(int reason);
  // "<syscall>: <reason text>[, <context>]".
  static FeString constructWhyString(Reason reason, const char* sysReason, const char* syscall,
                                     const char* context);

  Reason reason;
  const char* reasonString;
  int sysErrorCode;
  FeString sysReasonString;
  FeString syscallName;
  FeString context;
};

// Throws xSysError for the current errno.
[[noreturn]] void throwSysError(const char* syscallName, const char* context = "");

// The why-text of an xSysError without throwing.
FeString sysErrorCodeString(int errnoValue, const char* syscallName, const char* context);
FeString sysErrorString(const char* syscallName, const char* context = "");

}  // namespace norba

#endif  // NORBA_FRONTEND_BASE_SYS_ERROR_H
