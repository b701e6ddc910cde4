// Test helper: runs a callable that is expected to fail an internal check and
// returns the check's condition text.
#ifndef DORVA_TESTS_SUPPORT_ASSERTION_CAPTURE_H
#define DORVA_TESTS_SUPPORT_ASSERTION_CAPTURE_H

#include <string>

#include "frontend/base/exceptions.h"

namespace norba {

// The condition of the x_assert that `action` throws, or "<no assertion>".
template <class Action>
std::string failedCondition(Action action) {
  try {
    action();
  } catch (const x_assert& failure) {
    return failure.condition.c_str();
  }
  return "<no assertion>";
}

}  // namespace norba

#endif  // DORVA_TESTS_SUPPORT_ASSERTION_CAPTURE_H
