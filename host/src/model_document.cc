#include "host/src/model_document.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <functional>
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
        if (first_[i] == key) return false;
      }
      first_[count_++] = key;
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
      for (const std::string_view key : first_) place(key);
    }
  }

  std::array<std::string_view, kLinear> first_{};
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

}  // namespace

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
