// Source tags of the code reader: the generated-code location (file, line,
// column) that every translated declaration and expression is tagged with
// through the code tag handler (engine/tags/tag_handler.h). Locations are
// engine/inspect/bz_code.h records; the translate_*.h files attach them.
#ifndef DORVA_ENGINE_CODEREADER_SOURCE_TAG_H
#define DORVA_ENGINE_CODEREADER_SOURCE_TAG_H

#include <string>

#include "frontend/base/source_location.h"

namespace DVIR {

class BZCode;
class LObject;

// A new factory-owned location for a "file:line:column" text. File names
// holding colons (a drive letter) are kept whole. A text of fewer than three
// non-empty pieces gives (-1, -1, "NOT FOUND"); a line or column that is not
// a decimal integer throws boost::bad_lexical_cast.
BZCode* sourceTagFromText(const std::string& text);

// sourceTagFromText of the location decoded by the front end's source
// location manager.
BZCode* makeSourceTag(norba::SourceLocation location);

// Tags every untagged expression under root (factory-owned) with a new
// source tag of the location.
void tagExpressionsAt(LObject* root, norba::SourceLocation location);

// Adds a new source tag of the location to the object's origins
// (CodeTagHandler::addLineTo).
void addLocationTo(LObject* object, norba::SourceLocation location);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_SOURCE_TAG_H
