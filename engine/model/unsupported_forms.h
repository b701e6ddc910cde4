// The blocks whose parameters or forms the model side cannot represent
// (BZBlock::recordUnsupportedForm) as failures of the inspection. Such a
// block builds no statements that could pass for its semantics; each
// recorded form is one failure of the count that the entry returns, with a
// "FAIL" row for the block in "MODEL_VERIFICATION_STATUS" and a row in
// "INSPECTION_FAILURES" that says why. The records of code without IR form
// are reported beside these (engine/codereader/untranslated_report.h).
#ifndef DORVA_ENGINE_MODEL_UNSUPPORTED_FORMS_H
#define DORVA_ENGINE_MODEL_UNSUPPORTED_FORMS_H

#include <cstdint>
#include <string>

#include "engine/blocks/bz_block.h"

namespace DVIR {

class BZModel;

// The failure code of the rows.
extern const char* const kUnsupportedModelFormFailure;

// "<parent>/<name> (<block type>): <reason>".
std::string describeUnsupportedForm(const BZBlock& block, const BZBlock::UnsupportedForm& form);

// Declares "INSPECTION_FAILURES" and, for every recorded form of every block
// in model order, adds its failure row (code, description, "1") and, once
// per block and function, the block's status row (id, "FAIL", no slice, the
// function's word). Gives the number of forms.
std::uint32_t reportUnsupportedForms(const BZModel& model);

}  // namespace DVIR

#endif  // DORVA_ENGINE_MODEL_UNSUPPORTED_FORMS_H
