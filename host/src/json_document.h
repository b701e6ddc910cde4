// Reading a JSON document from an outside file with the limits every reader
// of such files keeps: nesting no deeper than kMaxJsonNesting, and no key
// twice in one object. The model file (model_file.h) and the data files
// (tvf.h) read through it; array_json.h turns the values into host arrays.
#ifndef DORVA_HOST_SRC_JSON_DOCUMENT_H
#define DORVA_HOST_SRC_JSON_DOCUMENT_H

#include <string>

#include "host/include/host_api.h"
#include "host/src/array_json.h"

namespace standin {

// Arrays and objects may nest this deep; the deepest legitimate model file
// (code information holding host arrays) needs about fifteen levels.
constexpr int kMaxJsonNesting = 128;

// The document the text holds. Raises FormatError for a text that is no
// JSON (without a field; the problem names the line and column), for arrays
// and objects nested deeper than kMaxJsonNesting, and for a key given twice
// in one object (with the place, as "blocks.2.sources[0]").
HOST_API Json parseJsonDocument(const std::string& text);

}  // namespace standin

#endif  // DORVA_HOST_SRC_JSON_DOCUMENT_H
