/*
 * Hands call texts to the host for evaluation and copies the numeric result back, with an empty
 * vector meaning that there is no value.
 */
#include "engine/inspect/host_evaluator.h"

#include "engine/ir/expr_call.h"
#include "host/include/host_exceptions.h"
#include "host/include/kyt.h"
#include "host/include/qz_array.h"

namespace DVIR {

std::vector<double> evaluateOnHost(const std::string& callText) {
  qzArray* argument = qzCreateString(callText.c_str());
  qzArray* result = nullptr;
  std::vector<double> values;
  try {
    kytCallTORVEX(1, &result, 1, &argument, "dorva.internal.evalStr");
  } catch (const zb::except::IUserException&) {
    // A failed evaluation is no error: the caller keeps the call unfolded.
  }
  // Results of another type than double leave the vector empty.
  if (result != nullptr && qzIsDouble(result)) {
    const double* data = qzGetPr(result);
    values.assign(data, data + qzGetNumberOfElements(result));
  }
  // The elements are copied by now, and a caught user exception also arrives here, so both arrays
  // are released on either path.
  qzDestroyArray(result);
  qzDestroyArray(argument);
  return values;
}

void installHostEvaluator() { setHelperCallEvaluator(evaluateOnHost); }

}  // namespace DVIR
