// JSON documents from outside files, with the limits every reader of such
// files keeps: no NUL byte, nesting no deeper than kMaxJsonNesting, no key
// twice in one object and whole numbers within 64 bits. The data files
// (tvf.h) are read here with the library's parser; the model file
// (model_document.h) is parsed by simdjson, which keeps the nesting limit
// itself, and its refusals are spelled out here.
#ifndef DORVA_HOST_SRC_CHECKED_JSON_H
#define DORVA_HOST_SRC_CHECKED_JSON_H

#include <string>
#include <string_view>

#include "host/include/host_api.h"
#include "host/src/array_json.h"

namespace standin {

// Arrays and objects may nest this deep; the deepest legitimate model file
// (code information holding host arrays) needs about fifteen levels.
constexpr int kMaxJsonNesting = 128;

// The document the text holds. Raises FormatError for a text that is no
// JSON or holds a NUL byte (without a field; the problem names the line and
// column), and, with the place as "blocks.2.sources[0]", for arrays and
// objects nested deeper than kMaxJsonNesting, a key given twice in one
// object and a whole number beyond the 64-bit range.
HOST_API Json parseJsonDocument(std::string_view text);

// Raises the FormatError that parseJsonDocument raises for the text, without
// building its document; when it finds no problem, a FormatError that the
// text is not a JSON document, for the reason given.
[[noreturn]] HOST_API void refuseJsonDocument(std::string_view text, const std::string& reason);

}  // namespace standin

#endif  // DORVA_HOST_SRC_CHECKED_JSON_H
