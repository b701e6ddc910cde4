// A location in the generated code (line, column, file name): the origin of
// a code-line tag (engine/tags/tag.h) and the subject of a "CODE_DESC" row.
// Locations are made and owned by the factory and live until unload.
#ifndef DORVA_ENGINE_INSPECT_BZ_CODE_H
#define DORVA_ENGINE_INSPECT_BZ_CODE_H

#include <cstdint>
#include <string>

#include "engine/ir/object.h"

namespace DVIR {

class BZCode : public Object {
 public:
  BZCode(std::int32_t line, std::int32_t column, const std::string& fileName);
  BZCode(const BZCode&) = delete;
  BZCode& operator=(const BZCode&) = delete;

  // "LINE NUMBER: " and the line, without a line end.
  void print(std::ostream& out) const override;

  std::int32_t getLine() const { return line_; }
  std::int32_t getColumn() const { return column_; }
  const std::string& getFileName() const { return *fileName_; }

 private:
  std::int32_t line_;
  std::int32_t column_;
  // A code file holds many locations: its name is kept once (sharedText).
  const std::string* fileName_;
};

// A new factory-owned placeholder (-1, -1, "FILE NOT FOUND"); every call makes
// another object.
BZCode* makeMissingCodeLocation();

// The inspection's one placeholder for code-line origins that are unknown:
// made on the first request of an inspection, the same object for every
// later request, so that every row naming it meets its one "CODE_DESC" row.
// Null only when the factory cannot make it.
BZCode* missingCodeLocation();

// Forgets the placeholder of the current context (inspection_context.h).
void resetMissingCodeLocation();

}  // namespace DVIR

#endif  // DORVA_ENGINE_INSPECT_BZ_CODE_H
