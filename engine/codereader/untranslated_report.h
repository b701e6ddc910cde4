// The records of generated code without IR form (engine/ir/untranslated_construct.h)
// as failures of the inspection: each record is one row of the table
// "INSPECTION_FAILURES" and one failure of the count that the entry returns,
// so that code the reader could not translate never passes. The verdict on
// a verified function that holds records is engine/verify/untranslated_verdict.h.
#ifndef DORVA_ENGINE_CODEREADER_UNTRANSLATED_REPORT_H
#define DORVA_ENGINE_CODEREADER_UNTRANSLATED_REPORT_H

#include <cstdint>
#include <string>

namespace DVIR {

class TranslationUnit;
struct UntranslatedConstruct;

// The failure code of the rows.
extern const char* const kUntranslatedCodeFailure;

// "<holder>: no IR form for <construct> '<text>' at <file>:<line>", the text
// part left out when the record has none.
std::string describeUntranslated(const std::string& holder, const UntranslatedConstruct& record);

// Declares "INSPECTION_FAILURES" and adds a row (code, description, "1") per
// record: those of file-scope declarations (holder "file scope"), then those
// of each function in source order (holder its name). Gives the number of
// rows.
std::uint32_t reportUntranslatedConstructs(const TranslationUnit& code);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_UNTRANSLATED_REPORT_H
