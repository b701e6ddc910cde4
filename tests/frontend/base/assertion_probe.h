// Test helper: runs a callable and reports the condition text of the x_assert
// it throws, so that tests can name the check that must fail.
#ifndef NORBA_TESTS_FRONTEND_BASE_ASSERTION_PROBE_H
#define NORBA_TESTS_FRONTEND_BASE_ASSERTION_PROBE_H

#include <string>

#include "frontend/base/exceptions.h"

namespace norba {

template <class F>
std::string failedCondition(F&& f) {
  try {
    f();
  } catch (const x_assert& x) {
    return x.condition.c_str();
  }
  return "<no assertion>";
}

}  // namespace norba

#endif  // NORBA_TESTS_FRONTEND_BASE_ASSERTION_PROBE_H
