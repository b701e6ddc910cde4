// XMatchDepth, the exception the type matcher throws when its recursion
// grows past its depth limit. It is one of the front end's exceptions
// (frontend/base/exceptions.h) and carries only the base's message.
#ifndef NORBA_FRONTEND_SEMA_MATCH_DEPTH_H
#define NORBA_FRONTEND_SEMA_MATCH_DEPTH_H

#include "frontend/base/exceptions.h"

namespace norba {

class XMatchDepth : public xBase {
 public:
  explicit XMatchDepth(const FeString& message) : xBase(message) {}
};

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_MATCH_DEPTH_H
