/*
 * Makes code locations through the factory and keeps one placeholder for unknown origins in a part
 * of the inspection context, so the placeholder is shared within an inspection but not between
 * contexts.
 */
#include "engine/inspect/bz_code.h"

#include <ostream>

#include "engine/inspect/compact_text.h"
#include "engine/ir/factory.h"
#include "engine/ir/inspection_context.h"

namespace DVIR {

BZCode::BZCode(std::int32_t line, std::int32_t column, const std::string& fileName)
    : line_(line), column_(column), fileName_(sharedText(fileName)) {}

void BZCode::print(std::ostream& out) const { out << "LINE NUMBER: " << line_; }

BZCode* Factory::createBZCode(std::int32_t line, std::int32_t column, const std::string& fileName) {
  return create<BZCode>(line, column, fileName);
}

BZCode* makeMissingCodeLocation() { return Factory::instance()->createBZCode(-1, -1, "FILE NOT FOUND"); }

namespace {

struct MissingCodeLocation : InspectionContext::Part {
  BZCode* placeholder = nullptr;
};

BZCode*& inspectionPlaceholder() { return inspectionContext().part<MissingCodeLocation>().placeholder; }

}  // namespace

BZCode* missingCodeLocation() {
  BZCode*& placeholder = inspectionPlaceholder();
  // A null from the factory stays null here, so the next request tries again.
  if (placeholder == nullptr) placeholder = makeMissingCodeLocation();
  return placeholder;
}

// Drops the pointer only, since the factory owns the object; the next request makes a new one.
void resetMissingCodeLocation() { inspectionPlaceholder() = nullptr; }

}  // namespace DVIR
