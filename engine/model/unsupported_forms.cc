/*
 * Turns the unsupported forms that blocks have recorded into result rows and a failure count. The
 * count follows the forms, while status rows are limited to one per block and function.
 */
#include "engine/model/unsupported_forms.h"

#include <set>

#include "engine/inspect/result_tables.h"
#include "engine/inspect/verification_status.h"
#include "engine/model/bz_model.h"

namespace DVIR {

const char* const kUnsupportedModelFormFailure = "UNSUPPORTED_MODEL_FORM";

std::string describeUnsupportedForm(const BZBlock& block, const BZBlock::UnsupportedForm& form) {
  return block.getParent() + "/" + block.getName() + " (" + block.getBlockType() + "): " + form.reason;
}

std::uint32_t reportUnsupportedForms(const BZModel& model) {
  // Declared ahead of the loop, so this happens even when no form was recorded.
  declareFailureTable("INSPECTION_FAILURES");
  std::uint32_t count = 0;
  for (const BZBlock* block : model.getBlocks()) {
    // One status row per function, however many forms fail the block there.
    std::set<std::string> failedFunctions;
    for (const BZBlock::UnsupportedForm& form : block->getUnsupportedForms()) {
      appendResultRow("INSPECTION_FAILURES", kUnsupportedModelFormFailure, describeUnsupportedForm(*block, form), "1");
      // Two forms in one function and a third in another give three failure rows, two status rows
      // and a count of 3.
      if (failedFunctions.insert(form.function).second) {
        appendResultRow("MODEL_VERIFICATION_STATUS", std::to_string(block->id()), verificationStatusName(StatusFail),
                        "", form.function);
      }
      ++count;
    }
  }
  return count;
}

}  // namespace DVIR
