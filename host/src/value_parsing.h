// The model host's two small evaluators: the strict number reader behind
// "dorva.internal.getValue" and the helper-call evaluator behind
// "dorva.internal.evalStr". Neither evaluates general expressions.
#ifndef DORVA_HOST_SRC_VALUE_PARSING_H
#define DORVA_HOST_SRC_VALUE_PARSING_H

#include <optional>
#include <string>
#include <vector>

#include "host/include/host_api.h"

namespace standin {

// One number, or numbers in brackets separated by blanks or commas
// ("[1 2, 3]"); none when the text is anything else.
HOST_API std::optional<std::vector<double>> parseNumbers(const std::string& text);

// A call of one listed helper function over numbers ("bz_min(3, 0.1)"); none
// when the name is not listed, the argument count is wrong or the text is
// anything else.
HOST_API std::optional<double> evaluateHelperCall(const std::string& text);

}  // namespace standin

#endif  // DORVA_HOST_SRC_VALUE_PARSING_H
