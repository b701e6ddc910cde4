// CfgNextLink, the control-flow successor reference that every statement
// holds in its `next` field, and the growable array that lists successors.
// The computation that fills them is in control_flow.h.
#ifndef NORBA_FRONTEND_SEMA_CFG_NEXT_LINK_H
#define NORBA_FRONTEND_SEMA_CFG_NEXT_LINK_H

#include <cstdint>

#include "frontend/base/fe_string.h"
#include "frontend/base/growable_array.h"

namespace norba {

class Statement;

// A statement reference (null: control leaves the function) plus the
// continue flag. With the flag set the reference means the continue point of
// a loop statement, where its condition is evaluated again, rather than the
// start of the statement. Pointer-wide: the flag is the pointer's low bit.
// The statement is not owned.
class CfgNextLink {
 public:
  CfgNextLink() : bits(0) {}
  CfgNextLink(Statement* stmt, bool isContinue)
      : bits(reinterpret_cast<std::uintptr_t>(stmt) | (isContinue ? kContinueBit : 0)) {}

  Statement* stmt() const { return reinterpret_cast<Statement*>(bits & ~kContinueBit); }
  bool isContinue() const { return (bits & kContinueBit) != 0; }
  bool isNull() const { return stmt() == nullptr; }

  bool operator==(const CfgNextLink& other) const { return bits == other.bits; }
  bool operator!=(const CfgNextLink& other) const { return bits != other.bits; }

  // The statement's kindLocText, then "(c)" when the flag is set; "NULL"
  // for a null reference.
  FeString toString() const;

 private:
  static constexpr std::uintptr_t kContinueBit = 1;
  std::uintptr_t bits;
};

// A list of successors: starts with room for 10 and doubles on demand.
typedef GrowableStack<CfgNextLink> CfgNextLinkArray;

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_CFG_NEXT_LINK_H
