// The JSON encoding of host arrays, shared by the data files (tvf.h) and the
// model file (model_file.h). docs/host-data-files.md states the rules.
#ifndef DORVA_HOST_SRC_ARRAY_JSON_H
#define DORVA_HOST_SRC_ARRAY_JSON_H

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "host/include/host_api.h"
#include "host/include/qz_array.h"
#include "host/include/tvf.h"

namespace standin {

// Keys keep their order, so struct fields and properties keep theirs.
using Json = nlohmann::ordered_json;

// A value that does not encode an array, or a document refused as a whole
// (checked_json.h, model_document.h); names the field that is wrong, when there is one.
class HOST_API FormatError : public std::runtime_error {
 public:
  FormatError(const std::string& field, const std::string& problem);
  const std::string& field() const { return field_; }
  const std::string& problem() const { return problem_; }

 private:
  std::string field_;
  std::string problem_;
};

// The lossless encoding of the array.
HOST_API Json arrayToJson(const qzArray& array);

// Appends to text what arrayToJson(array).dump(1) gives for the array as a
// value nested `indent` levels deep, without building the JSON value. Gives
// false, with text as it was, for an array this cannot write the same way (a
// text with bytes outside ASCII, a structure whose field names repeat): the
// caller then encodes it with arrayToJson.
HOST_API bool appendArrayText(const qzArray& array, unsigned indent, std::string& text);

// Writes to out what arrayToJson(cell).dump(1) gives for a 1 x count cell
// array nested `indent` levels deep whose element i is the array cell(i)
// answers (null for an empty element), one element at a time: each element
// is made, written and destroyed before the next, so that neither the array
// nor its text is ever held whole. An element that has no text of its own is
// written again over its first attempt: the text ends at out's position when
// this returns, and anything beyond it is to be cut off. Gives false when an
// element cannot be written as JSON (a text that is no UTF-8); out then
// holds a part.
HOST_API bool writeCellArrayText(std::size_t count, const std::function<std::unique_ptr<qzArray>(std::size_t)>& cell,
                                 unsigned indent, std::ostream& out);

// Writes to out what writeCellArrayText writes for elements that are the
// tables table(i, ...) describes, as tvfPutTextTablesVariable states them,
// each read a row at a time; their columns' names are distinct. Gives false
// when a table cannot be described (table gives false) or written (a text
// that is no UTF-8); out then holds a part.
HOST_API bool writeTextTablesText(std::size_t count, const std::function<bool(std::size_t, tvfTextTable&)>& table,
                                  unsigned indent, std::ostream& out);

// What a plain JSON object (one without a "class" key) becomes when read: a
// 1 x 1 struct, or a 1 x 1 object of the given class.
struct PlainObjects {
  qzClassID classID = qzSTRUCT_CLASS;
  std::string className;
};

// The array the value encodes. field is the value's place, for errors.
HOST_API std::unique_ptr<qzArray> arrayFromJson(const Json& value, const PlainObjects& plain = {},
                                                const std::string& field = "value");

}  // namespace standin

#endif  // DORVA_HOST_SRC_ARRAY_JSON_H
