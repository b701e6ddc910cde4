// Evaluation of helper-function call texts by the host
// ("dorva.internal.evalStr"); the IR folds constant helper calls through it
// once the entry has installed it (engine/ir/expr_call.h).
#ifndef DORVA_ENGINE_INSPECT_HOST_EVALUATOR_H
#define DORVA_ENGINE_INSPECT_HOST_EVALUATOR_H

#include <string>
#include <vector>

namespace DVIR {

// The elements of the host's value of the call text, such as
// "bz_min(3, 0.10000000000000001)"; empty when the host yields nothing or
// the evaluation fails, so the call stays unfolded.
std::vector<double> evaluateOnHost(const std::string& callText);

// Makes the IR's helper-call folding ask the host.
void installHostEvaluator();

}  // namespace DVIR

#endif  // DORVA_ENGINE_INSPECT_HOST_EVALUATOR_H
