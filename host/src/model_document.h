// The model file's JSON document, parsed by simdjson with the nesting limit
// of checked_json.h; what simdjson leaves to us (a key given twice) is
// checked on its document, and every refusal is spelled out as the data
// files' checking parser spells it. The model reader (model_file.h) reads
// the fields from it.
#ifndef DORVA_HOST_SRC_MODEL_DOCUMENT_H
#define DORVA_HOST_SRC_MODEL_DOCUMENT_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <simdjson.h>

#include "host/include/host_api.h"
#include "host/src/array_json.h"
#include "host/src/checked_json.h"

namespace standin {

using JsonValue = simdjson::dom::element;

class HOST_API ModelDocument {
 public:
  // Parses the text (a leading byte order mark aside). The text need not
  // outlive the document; it is copied only when its capacity leaves no
  // room for simdjson's padding behind it. Raises FormatError for the first
  // problem, naming the field where there is one.
  explicit ModelDocument(const std::string& text);
  // The same for a text with at least kPadding bytes of room behind it when
  // roomBehind, whose keys are left unchecked when checkKeys is false (see
  // repeatedKeyIn).
  ModelDocument(std::string_view text, bool roomBehind, bool checkKeys);
  ModelDocument(const ModelDocument&) = delete;
  ModelDocument& operator=(const ModelDocument&) = delete;

  // Valid, with every value and text in it, as long as the document.
  JsonValue root() const { return root_; }

  // The room to reserve behind a text read for this document, so that it
  // is parsed where it lies.
  static constexpr std::size_t kPadding = simdjson::SIMDJSON_PADDING;

 private:
  void parse(std::string_view text, bool roomBehind, bool checkKeys);

  simdjson::dom::parser parser_;
  JsonValue root_;
};

// One member of the document's "blocks" object, as it lies in the text.
struct BlockText {
  std::string_view key;    // between its quotes; holds no escape
  std::string_view value;  // an object, from its '{' to its '}'
};

// A document {..., "blocks": {...}, ...} taken apart so that its blocks can
// be parsed one at a time: the rest of the text, with "blocks": {}, and
// each block's text in order.
struct SplitDocument {
  std::string rest;  // with at least ModelDocument::kPadding bytes of room behind it
  std::vector<BlockText> blocks;
};

// Splits the text (a leading byte order mark aside) by its structure as the
// parser's first stage finds it; the blocks' texts point into the text,
// which has at least ModelDocument::kPadding bytes of room behind it. The
// texts are not checked beyond what the split needs: the caller parses the
// rest and each block, and together they cover the whole text. None when
// the text cannot be split so (no JSON, no such "blocks" object, a block
// that is no object or whose key holds an escape);
// the caller then parses the text whole.
HOST_API std::optional<SplitDocument> splitBlocks(std::string_view text);

// The nesting a block may have when parsed by itself: the document's limit
// less the document's object and the blocks' object around it.
constexpr std::size_t kBlockNesting = kMaxJsonNesting - 2;

// The elements of an array or the members of an object (simdjson's own
// count stops at 2^24 - 1).
HOST_API std::size_t countOf(simdjson::dom::array array);
HOST_API std::size_t countOf(simdjson::dom::object object);

// The place of the first key given twice in one object within the value,
// in the order of the text ("" for the value itself); none when no key is.
// The document's own check raises FormatError(place, "the key is given
// twice") for it.
HOST_API std::optional<std::string> repeatedKeyIn(JsonValue value);

// The library's value for the document's value, with numbers of the kinds
// its parser gives: whole numbers from 0 up unsigned, negative ones signed.
HOST_API Json toJson(JsonValue value);

}  // namespace standin

#endif  // DORVA_HOST_SRC_MODEL_DOCUMENT_H
