// The model file's JSON document, parsed by simdjson with the nesting limit
// of checked_json.h; what simdjson leaves to us (a key given twice) is
// checked on its document, and every refusal is spelled out as the data
// files' checking parser spells it. The model reader (model_file.h) reads
// the fields from it.
#ifndef DORVA_HOST_SRC_MODEL_DOCUMENT_H
#define DORVA_HOST_SRC_MODEL_DOCUMENT_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

// The nesting a block may have when parsed by itself: the document's limit
// less the document's object and the blocks' object around it.
constexpr std::size_t kBlockNesting = kMaxJsonNesting - 2;

// One member of the document's "blocks" object, as it lies in the text.
struct BlockText {
  std::string_view key;    // between its quotes; holds no escape
  std::string_view value;  // an object, from its '{' to its '}'
};

// A document {..., "blocks": {...}, ...} taken apart so that its blocks can
// be parsed one at a time, each right after its text is found: the blocks'
// texts in order, then the rest of the text, with "blocks": {}. The
// structure is the one the parser's first stage finds; the texts are not
// checked beyond what the split needs: the caller parses each block (from
// that structure, see parseBlock) and the rest, which together cover the
// whole text. A text that cannot be
// split so (no JSON, no "blocks" object, a block that is no object or
// whose key holds an escape) fails the split; the caller then parses the
// text whole.
class HOST_API SplitDocument {
 public:
  // The text (a leading byte order mark aside) must outlive this and have
  // at least ModelDocument::kPadding bytes of room behind it.
  explicit SplitDocument(std::string_view text);
  SplitDocument(const SplitDocument&) = delete;
  SplitDocument& operator=(const SplitDocument&) = delete;
  ~SplitDocument();

  // The next block, its texts in the text; none after the last or once the
  // split failed.
  std::optional<BlockText> nextBlock();
  // The block nextBlock answered last, parsed into the document from the
  // structure found for the whole text (its text is not scanned again), as
  // a parser given the block's text alone with kBlockNesting parses it;
  // none when that parser would refuse it.
  std::optional<JsonValue> parseBlock(simdjson::dom::document& into);
  // After the last block: the rest, with at least ModelDocument::kPadding
  // bytes of room behind it; none when the split failed.
  std::optional<std::string> rest();
  bool failed() const { return failed_; }

 private:
  enum class Stage { BeforeBlocks, FirstBlock, NextBlock, AfterBlocks };

  std::string_view body_;
  std::unique_ptr<simdjson::internal::dom_parser_implementation> structure_;
  std::uint32_t next_ = 0;  // the structural character the walk is at
  std::uint32_t blockFirst_ = 0;  // the structural characters of the last block: its '{'
  std::uint32_t blockEnd_ = 0;    // and the one behind its '}'
  std::size_t blocksOpen_ = 0;
  std::size_t blocksClose_ = 0;
  Stage stage_ = Stage::BeforeBlocks;
  bool failed_ = false;
};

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
