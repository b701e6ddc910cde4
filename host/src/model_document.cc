#include "host/src/model_document.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "host/src/checked_json.h"

namespace standin {

namespace {

using simdjson::dom::element_type;

// simdjson's counts of elements and members stop here.
constexpr std::size_t kSaturatedCount = 0xFFFFFF;

// The place of a value inside the value it lies in, put before the place
// found within it: "k" before "[0].x" gives "k[0].x", before "x" "k.x".
std::string joinedPlace(std::string outer, const std::string& inner) {
  if (!inner.empty() && inner.front() != '[') outer += '.';
  return outer + inner;
}

// The keys of one object seen so far: a small object's are compared one by
// one, a larger one's go into a table of open addressing, which needs no
// allocation per key.
class SeenKeys {
 public:
  // false when the key was seen already.
  bool add(std::string_view key) {
    if (count_ < kLinear) {
      for (std::size_t i = 0; i < count_; ++i) {
        if (firstSizes_[i] == key.size() && std::memcmp(firstTexts_[i], key.data(), key.size()) == 0) return false;
      }
      firstTexts_[count_] = key.data();
      firstSizes_[count_++] = key.size();
      return true;
    }
    if (2 * (count_ + 1) > table_.size()) grow();
    if (!place(key)) return false;
    ++count_;
    return true;
  }

 private:
  static constexpr std::size_t kLinear = 16;

  // Puts the key into the table; false when it is there already.
  bool place(std::string_view key) {
    const std::size_t mask = table_.size() - 1;
    for (std::size_t slot = std::hash<std::string_view>()(key) & mask;; slot = (slot + 1) & mask) {
      if (table_[slot].data() == nullptr) {
        table_[slot] = key;
        return true;
      }
      if (table_[slot] == key) return false;
    }
  }

  // Doubles the table (at first taking the keys compared one by one); it
  // stays at most half full, so that a search ends soon.
  void grow() {
    std::vector<std::string_view> old(std::max<std::size_t>(4 * kLinear, 2 * table_.size()));
    old.swap(table_);
    for (const std::string_view key : old) {
      if (key.data() != nullptr) place(key);
    }
    if (count_ == kLinear && old.empty()) {
      for (std::size_t i = 0; i < kLinear; ++i) place(std::string_view(firstTexts_[i], firstSizes_[i]));
    }
  }

  // The keys compared one by one, left unset beyond count_ (an object has
  // few keys, and one is made for each object looked at).
  const char* firstTexts_[kLinear];
  std::size_t firstSizes_[kLinear];
  std::size_t count_ = 0;
  std::vector<std::string_view> table_;  // empty while the keys are compared one by one
};

bool isStructured(JsonValue value) {
  const element_type type = value.type();
  return type == element_type::ARRAY || type == element_type::OBJECT;
}

// Finds the first key given twice in one object, in the order of the text,
// and answers its place in field. The value nests no deeper than the parser
// allows, so the recursion is bounded.
bool findRepeatedKey(JsonValue value, std::string& field) {
  if (value.type() == element_type::ARRAY) {
    const simdjson::dom::array elements = value.get_array().value_unsafe();
    std::size_t index = 0;
    for (const JsonValue element : elements) {
      if (isStructured(element) && findRepeatedKey(element, field)) {
        field = joinedPlace("[" + std::to_string(index) + "]", field);
        return true;
      }
      ++index;
    }
    return false;
  }
  if (value.type() != element_type::OBJECT) return false;
  const simdjson::dom::object members = value.get_object().value_unsafe();
  SeenKeys keys;
  for (const simdjson::dom::key_value_pair member : members) {
    if (!keys.add(member.key)) {
      field = std::string(member.key);
      return true;
    }
    if (isStructured(member.value) && findRepeatedKey(member.value, field)) {
      field = joinedPlace(std::string(member.key), field);
      return true;
    }
  }
  return false;
}

// The change of nesting at each character: up at an opening bracket, down
// at a closing one.
constexpr std::array<signed char, 256> nestingSteps() {
  std::array<signed char, 256> steps{};
  steps['{'] = steps['['] = 1;
  steps['}'] = steps[']'] = -1;
  return steps;
}
constexpr std::array<signed char, 256> kNestingStep = nestingSteps();

// Walks the structural characters of a text (brackets, colons, commas, the
// opening quote of each string and the first character of each other
// value), as the parser's first stage lists them.
class StructuralWalk {
 public:
  // next is the walk's position, kept by the caller.
  StructuralWalk(std::string_view text, const std::uint32_t* indexes, std::uint32_t count, std::uint32_t& next)
      : text_(text), indexes_(indexes), count_(count), next_(next) {}

  // The structural character at the walk's position; '\0' past the end.
  char current() const { return next_ < count_ ? text_[indexes_[next_]] : '\0'; }
  std::size_t offset() const { return indexes_[next_]; }
  // The offset of the structural character last moved past.
  std::size_t lastOffset() const { return indexes_[next_ - 1]; }
  bool atEnd() const { return next_ == count_; }
  void advance() { ++next_; }
  bool take(char c) {
    if (current() != c) return false;
    ++next_;
    return true;
  }

  // The text of the string starting here, between its quotes, and moves
  // past it; none when no string starts here.
  std::optional<std::string_view> takeString() {
    if (current() != '"' || next_ + 1 >= count_) return std::nullopt;
    const std::size_t open = indexes_[next_];
    // The string's closing quote is the last one before the next structural character.
    const std::size_t close = text_.rfind('"', indexes_[next_ + 1] - 1);
    ++next_;
    if (close == std::string_view::npos || close <= open) return std::nullopt;
    return text_.substr(open + 1, close - open - 1);
  }

  // Moves past the value starting here; false when none does. An object or
  // array ends at the bracket that brings the nesting back (the brackets'
  // kinds and the nesting's limit are left to the parser).
  bool skipValue() {
    const char first = current();
    if (first == '\0' || first == ',' || first == ':' || first == '}' || first == ']') return false;
    ++next_;
    if (first != '{' && first != '[') return true;
    std::ptrdiff_t depth = 1;
    const char* const text = text_.data();
    for (const std::uint32_t *at = indexes_ + next_, *end = indexes_ + count_; at != end;) {
      depth += kNestingStep[static_cast<unsigned char>(text[*at++])];
      if (depth == 0) {
        next_ = static_cast<std::uint32_t>(at - indexes_);
        return true;
      }
    }
    return false;
  }

 private:
  std::string_view text_;
  const std::uint32_t* indexes_;
  std::uint32_t count_;
  std::uint32_t& next_;
};

}  // namespace

SplitDocument::SplitDocument(std::string_view text) : body_(text) {
  const std::string_view byteOrderMark("\xEF\xBB\xBF");
  if (body_.substr(0, byteOrderMark.size()) == byteOrderMark) body_.remove_prefix(byteOrderMark.size());
  failed_ = body_.empty() ||
            simdjson::get_active_implementation()->create_dom_parser_implementation(body_.size(), kBlockNesting,
                                                                                    structure_) != simdjson::SUCCESS ||
            structure_->stage1(reinterpret_cast<const std::uint8_t*>(body_.data()), body_.size(),
                               simdjson::stage1_mode::regular) != simdjson::SUCCESS;
  if (failed_) return;
  // The document's members up to the blocks' '{'.
  StructuralWalk walk(body_, structure_->structural_indexes.get(), structure_->n_structural_indexes, next_);
  if (!walk.take('{')) {
    failed_ = true;
    return;
  }
  for (;;) {
    const std::optional<std::string_view> key = walk.takeString();
    if (!key || !walk.take(':')) break;
    if (*key == "blocks" && walk.current() == '{') {
      blocksOpen_ = walk.offset();
      walk.advance();
      stage_ = Stage::FirstBlock;
      return;
    }
    if (!walk.skipValue() || !walk.take(',')) break;
  }
  failed_ = true;
}

SplitDocument::~SplitDocument() = default;

std::optional<BlockText> SplitDocument::nextBlock() {
  if (failed_ || (stage_ != Stage::FirstBlock && stage_ != Stage::NextBlock)) return std::nullopt;
  StructuralWalk walk(body_, structure_->structural_indexes.get(), structure_->n_structural_indexes, next_);
  if (walk.take('}')) {
    blocksClose_ = walk.lastOffset();
    stage_ = Stage::AfterBlocks;
    return std::nullopt;
  }
  if (stage_ == Stage::NextBlock && !walk.take(',')) {
    failed_ = true;
    return std::nullopt;
  }
  stage_ = Stage::NextBlock;
  const std::optional<std::string_view> key = walk.takeString();
  if (!key || key->find('\\') != std::string_view::npos || !walk.take(':') || walk.current() != '{') {
    failed_ = true;
    return std::nullopt;
  }
  const std::size_t open = walk.offset();
  blockFirst_ = next_;
  if (!walk.skipValue()) {
    failed_ = true;
    return std::nullopt;
  }
  blockEnd_ = next_;
  return BlockText{*key, body_.substr(open, walk.lastOffset() + 1 - open)};
}

std::optional<JsonValue> SplitDocument::parseBlock(simdjson::dom::document& into) {
  if (failed_ || stage_ != Stage::NextBlock) return std::nullopt;
  const std::uint32_t* const indexes = structure_->structural_indexes.get();
  // The document needs room for the block's text as for a parse of it alone.
  const std::size_t size = indexes[blockEnd_ - 1] + 1 - indexes[blockFirst_];
  if (into.capacity() < size && into.allocate(size) != simdjson::SUCCESS) return std::nullopt;
  // The second stage parses one value from the block's '{' on; the
  // brackets' kinds were not checked by the split, so the value must end
  // right at the block's '}'.
  structure_->next_structural_index = blockFirst_;
  if (structure_->stage2_next(into) != simdjson::SUCCESS || structure_->next_structural_index != blockEnd_) {
    return std::nullopt;
  }
  return into.root();
}

std::optional<std::string> SplitDocument::rest() {
  if (failed_ || stage_ != Stage::AfterBlocks) return std::nullopt;
  // The document's members after the blocks (none of them blocks again),
  // and nothing behind the document.
  StructuralWalk walk(body_, structure_->structural_indexes.get(), structure_->n_structural_indexes, next_);
  while (walk.take(',')) {
    const std::optional<std::string_view> key = walk.takeString();
    if (!key || *key == "blocks" || !walk.take(':') || !walk.skipValue()) {
      failed_ = true;
      return std::nullopt;
    }
  }
  if (!walk.take('}') || !walk.atEnd()) {
    failed_ = true;
    return std::nullopt;
  }
  structure_.reset();
  std::string rest;
  rest.reserve(body_.size() - (blocksClose_ - blocksOpen_) + 1 + ModelDocument::kPadding);
  rest.append(body_.substr(0, blocksOpen_ + 1));
  rest.append(body_.substr(blocksClose_));
  return rest;
}

ModelDocument::ModelDocument(const std::string& text) { parse(text, text.capacity() - text.size() >= kPadding, true); }

ModelDocument::ModelDocument(std::string_view text, bool roomBehind, bool checkKeys) {
  parse(text, roomBehind, checkKeys);
}

void ModelDocument::parse(std::string_view text, bool roomBehind, bool checkKeys) {
  std::string_view body(text);
  const std::string_view byteOrderMark("\xEF\xBB\xBF");
  if (body.substr(0, byteOrderMark.size()) == byteOrderMark) body.remove_prefix(byteOrderMark.size());
  simdjson::error_code error = parser_.allocate(body.size(), kMaxJsonNesting);
  if (error == simdjson::SUCCESS) error = parser_.parse(body.data(), body.size(), !roomBehind).get(root_);
  if (error == simdjson::CAPACITY || error == simdjson::MEMALLOC) {
    throw FormatError("", std::string("too large to read (") + simdjson::error_message(error) + ")");
  }
  // The checking parser names the line, column or field of the problem.
  if (error != simdjson::SUCCESS) refuseJsonDocument(text, simdjson::error_message(error));
  if (!checkKeys) return;
  if (const std::optional<std::string> field = repeatedKeyIn(root_)) throw FormatError(*field, "the key is given twice");
}

std::optional<std::string> repeatedKeyIn(JsonValue value) {
  std::string field;
  if (findRepeatedKey(value, field)) return field;
  return std::nullopt;
}

std::size_t countOf(simdjson::dom::array array) {
  const std::size_t count = array.size();
  if (count < kSaturatedCount) return count;
  std::size_t counted = 0;
  for (auto it = array.begin(); it != array.end(); ++it) ++counted;
  return counted;
}

std::size_t countOf(simdjson::dom::object object) {
  const std::size_t count = object.size();
  if (count < kSaturatedCount) return count;
  std::size_t counted = 0;
  for (auto it = object.begin(); it != object.end(); ++it) ++counted;
  return counted;
}

Json toJson(JsonValue value) {
  switch (value.type()) {
    case element_type::NULL_VALUE: return Json();
    case element_type::BOOL: return Json(value.get_bool().value_unsafe());
    case element_type::INT64: {
      const std::int64_t number = value.get_int64().value_unsafe();
      if (number >= 0) return Json(static_cast<Json::number_unsigned_t>(number));
      return Json(static_cast<Json::number_integer_t>(number));
    }
    case element_type::UINT64: return Json(static_cast<Json::number_unsigned_t>(value.get_uint64().value_unsafe()));
    case element_type::DOUBLE: return Json(static_cast<Json::number_float_t>(value.get_double().value_unsafe()));
    case element_type::STRING: return Json(std::string(value.get_string().value_unsafe()));
    case element_type::ARRAY: {
      const simdjson::dom::array elements = value.get_array().value_unsafe();
      Json out = Json::array();
      Json::array_t& items = *out.get_ptr<Json::array_t*>();
      items.reserve(countOf(elements));
      for (const JsonValue element : elements) items.push_back(toJson(element));
      return out;
    }
    case element_type::OBJECT: {
      const simdjson::dom::object members = value.get_object().value_unsafe();
      Json out = Json::object();
      Json::object_t& items = *out.get_ptr<Json::object_t*>();
      items.reserve(countOf(members));
      for (const simdjson::dom::key_value_pair member : members) {
        items.emplace_back(std::string(member.key), toJson(member.value));
      }
      return out;
    }
  }
  return Json();
}

}  // namespace standin
