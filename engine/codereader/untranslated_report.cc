/*
 * Turns the records gathered during translation into rows of the failure table, first those of the
 * unit and then those of its functions, and returns the number of rows so that the caller can add
 * them to its failures.
 */
#include "engine/codereader/untranslated_report.h"

#include "engine/inspect/result_tables.h"
#include "engine/ir/cfunction.h"
#include "engine/ir/translation_unit.h"
#include "engine/ir/untranslated_construct.h"

namespace DVIR {
namespace {

constexpr char kFailureTable[] = "INSPECTION_FAILURES";

std::uint32_t reportRecords(const std::string& holder, const UntranslatedConstructs& records) {
  for (const UntranslatedConstruct& record : records) {
    appendResultRow(kFailureTable, kUntranslatedCodeFailure, describeUntranslated(holder, record), "1");
  }
  return static_cast<std::uint32_t>(records.size());
}

}  // namespace

const char* const kUntranslatedCodeFailure = "UNTRANSLATED_CODE";

std::string describeUntranslated(const std::string& holder, const UntranslatedConstruct& record) {
  std::string text = holder + ": no IR form for " + record.construct;
  if (!record.text.empty()) text += " '" + record.text + "'";
  return text + " at " + record.file + ":" + std::to_string(record.line);
}

std::uint32_t reportUntranslatedConstructs(const TranslationUnit& code) {
  declareFailureTable(kFailureTable);
  std::uint32_t count = reportRecords("file scope", code.getUntranslated());
  for (const LObject* node : code.getNodes()) {
    // The kind test is what makes the static_cast below valid, as the unit's nodes need not be
    // functions.
    if (node == nullptr || node->getKind() != Kind::Function) continue;
    const auto* function = static_cast<const CFunction*>(node);
    count += reportRecords(function->getName(), function->getUntranslated());
  }
  return count;
}

}  // namespace DVIR
