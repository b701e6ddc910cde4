// Reading a JSON document from an outside file with the limits every reader
// of such files keeps: nesting no deeper than kMaxJsonNesting, and no key
// twice in one object. The model file (model_file.h) and the data files
// (tvf.h) read through it; array_json.h turns the values into host arrays.
#ifndef DORVA_HOST_SRC_JSON_DOCUMENT_H
#define DORVA_HOST_SRC_JSON_DOCUMENT_H

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// One value of a JsonTree. The elements of an array and the members of an
// object lie side by side; a member is its value with its key.
struct JsonNode {
  enum class Kind : unsigned char { null, boolean, unsignedNumber, signedNumber, floatNumber, text, array, object };

  Kind kind = Kind::null;
  bool boolean = false;
  std::uint32_t count = 0;          // elements or members
  const JsonNode* items = nullptr;  // the first element or member
  union {
    std::uint64_t unsignedNumber;
    std::int64_t signedNumber;
    double floatNumber = 0;
  };
  std::string_view text;  // a text's value
  std::string_view key;   // a member's key

  bool isObject() const { return kind == Kind::object; }
  bool isArray() const { return kind == Kind::array; }
  bool isText() const { return kind == Kind::text; }
  bool isBoolean() const { return kind == Kind::boolean; }
  bool isNull() const { return kind == Kind::null; }
  bool isFloat() const { return kind == Kind::floatNumber; }
  bool isInteger() const { return kind == Kind::unsignedNumber || kind == Kind::signedNumber; }
  bool isNumber() const { return isInteger() || isFloat(); }
  // The number as a double, or as a signed integer (an unsigned one beyond
  // the signed range wraps around, a double is cut to its whole part).
  double number() const;
  std::int64_t integer() const;

  std::size_t size() const { return count; }
  const JsonNode& operator[](std::size_t i) const { return items[i]; }
  const JsonNode* begin() const { return items; }
  const JsonNode* end() const { return items + count; }
  // The object's member with the key; null when there is none or this is no object.
  const JsonNode* find(std::string_view name) const {
    if (kind != Kind::object) return nullptr;
    for (const JsonNode& member : *this) {
      if (member.key == name) return &member;
    }
    return nullptr;
  }
};

// A document read like parseJsonDocument, with the same problems raised,
// into values of its own instead of the library's: texts without escapes
// refer to the read text, which must outlive the tree.
class HOST_API JsonTree {
 public:
  explicit JsonTree(const std::string& text);
  JsonTree(const JsonTree&) = delete;
  JsonTree& operator=(const JsonTree&) = delete;
  ~JsonTree();

  const JsonNode& root() const { return *root_; }

  // Room for count values side by side, kept as long as the tree; the
  // values are yet to be made in it.
  JsonNode* allocate(std::size_t count) {
    if (count == 0 || capacity_ - used_ < count) return allocateBlock(count);
    JsonNode* room = reinterpret_cast<JsonNode*>(blocks_.back().get() + used_);
    used_ += count;
    return room;
  }
  // A text kept as long as the tree.
  std::string_view keep(std::string text);

 private:
  struct Room {
    alignas(JsonNode) unsigned char bytes[sizeof(JsonNode)];
  };

  JsonNode* allocateBlock(std::size_t count);
  void adopt(const Json& value, JsonNode& node);
  JsonNode* adoptItems(JsonNode& node, JsonNode::Kind kind, std::size_t count);

  std::vector<std::unique_ptr<Room[]>> blocks_;
  std::size_t used_ = 0;       // of the last block
  std::size_t capacity_ = 0;   // of the last block
  std::deque<std::string> texts_;
  std::unique_ptr<Json> read_;  // the document, when the checking parser read it
  const JsonNode* root_ = nullptr;
};

// The library's value for the node, as parseJsonDocument gives it.
HOST_API Json toJson(const JsonNode& node);

}  // namespace standin

#endif  // DORVA_HOST_SRC_JSON_DOCUMENT_H
