// The verdict on a verified function that holds constructs the code reader
// has no IR form for (engine/ir/untranslated_construct.h): what the function
// computes is not known, so nothing it computes passes. Every block that its
// model slices name fails to verify, and each construct's line is a failing
// code line; the constructs' rows of "INSPECTION_FAILURES" count them as
// failures (engine/codereader/untranslated_report.h). The definitions are
// recorded for the report data (definition_recorder.h) like those of slices
// without a partner (unlinked_def.h).
#ifndef DORVA_ENGINE_VERIFY_UNTRANSLATED_VERDICT_H
#define DORVA_ENGINE_VERIFY_UNTRANSLATED_VERDICT_H

#include <string>
#include <vector>

namespace DVIR {

class CFunction;
class Slicer;

// For a code function with untranslated constructs: the model slices of the
// named output and work variables (the start-up zeros left out of them
// included), and the model's call slices, fail to verify; each construct's line is unexpected in the function kind `kind`.
// Nothing happens for a function without such constructs. Neither argument
// is owned.
void failUntranslatedFunction(const CFunction& code, const Slicer& modelSlicer, const std::vector<std::string>& names,
                              const std::string& kind);

}  // namespace DVIR

#endif  // DORVA_ENGINE_VERIFY_UNTRANSLATED_VERDICT_H
