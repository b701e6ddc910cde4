#include "host/src/checked_json.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace standin {

namespace {

// Follows the parser's events and refuses a document as soon as it nests too
// deep, repeats a key or holds a whole number beyond 64 bits, so a hostile
// file is never built in full.
class ShapeCheck {
 public:
  void onStart(bool isObject) {
    if (open_.size() >= static_cast<std::size_t>(kMaxJsonNesting)) {
      throw FormatError(place(), "nested deeper than " + std::to_string(kMaxJsonNesting) + " levels");
    }
    open_.push_back(Level{isObject, 0, {}, {}});
  }

  void onKey(const std::string& key) {
    Level& object = open_.back();
    object.key = key;
    if (!object.keys.insert(object.key).second) throw FormatError(place(), "the key is given twice");
  }

  void onEnd() {
    open_.pop_back();
    onValue();
  }

  void onValue() {
    if (!open_.empty() && !open_.back().isObject) ++open_.back().index;
  }

  // A number the parser could not hold as an integer: one written without
  // fraction and exponent lies beyond the 64-bit range, which the model
  // file's parser refuses as well.
  void onFloat(const std::string& text) {
    if (text.find_first_of(".eE") == std::string::npos) throw FormatError(place(), "a whole number beyond 64 bits");
  }

 private:
  struct Level {
    bool isObject;
    std::size_t index;            // array: the element being read
    std::string key;              // object: the member being read
    std::set<std::string> keys;   // object: the keys read so far
  };

  // The place of the value being read, as "blocks.2.sources[0]".
  std::string place() const {
    std::string field;
    for (const Level& level : open_) {
      if (level.isObject) {
        field += (field.empty() ? "" : ".") + level.key;
      } else {
        field += "[" + std::to_string(level.index) + "]";
      }
    }
    return field;
  }

  std::vector<Level> open_;
};

// Checks the parser's events with the shape check and, when given a
// document, builds it from them.
class CheckedEvents {
 public:
  explicit CheckedEvents(Json* document) {
    if (document != nullptr) builder_.emplace(*document, true);
  }

  bool null() { return value(!builder_ || builder_->null()); }
  bool boolean(bool v) { return value(!builder_ || builder_->boolean(v)); }
  bool number_integer(Json::number_integer_t v) { return value(!builder_ || builder_->number_integer(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return value(!builder_ || builder_->number_unsigned(v)); }
  bool number_float(Json::number_float_t v, const Json::string_t& text) {
    check_.onFloat(text);
    return value(!builder_ || builder_->number_float(v, text));
  }
  bool string(Json::string_t& v) { return value(!builder_ || builder_->string(v)); }
  bool binary(Json::binary_t& v) { return value(!builder_ || builder_->binary(v)); }
  bool start_object(std::size_t size) {
    check_.onStart(true);
    return !builder_ || builder_->start_object(size);
  }
  bool key(Json::string_t& name) {
    check_.onKey(name);
    return !builder_ || builder_->key(name);
  }
  bool end_object() {
    const bool done = !builder_ || builder_->end_object();
    check_.onEnd();
    return done;
  }
  bool start_array(std::size_t size) {
    check_.onStart(false);
    return !builder_ || builder_->start_array(size);
  }
  bool end_array() {
    const bool done = !builder_ || builder_->end_array();
    check_.onEnd();
    return done;
  }
  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& error) {
    throw error;
  }

 private:
  bool value(bool done) {
    check_.onValue();
    return done;
  }

  std::optional<nlohmann::detail::json_sax_dom_parser<Json>> builder_;
  ShapeCheck check_;
};

// The library's parser stops at a NUL byte as if the text ended there, so
// one is refused before parsing: it belongs to no JSON text.
void refuseNulBytes(std::string_view text) {
  const std::size_t at = text.find('\0');
  if (at == std::string_view::npos) return;
  const std::size_t lineStart = text.rfind('\n', at);
  const std::size_t line = static_cast<std::size_t>(std::count(text.begin(), text.begin() + at, '\n')) + 1;
  const std::size_t column = lineStart == std::string_view::npos ? at + 1 : at - lineStart;
  throw FormatError("", "not a JSON document (a NUL byte at line " + std::to_string(line) + ", column " +
                            std::to_string(column) + ")");
}

void parseChecked(std::string_view text, Json* document) {
  refuseNulBytes(text);
  try {
    CheckedEvents events(document);
    Json::sax_parse(text.begin(), text.end(), &events);
  } catch (const Json::exception& e) {
    // A syntax error, or a number beyond the range of double.
    throw FormatError("", std::string("not a JSON document (") + e.what() + ")");
  }
}

}  // namespace

Json parseJsonDocument(std::string_view text) {
  Json document;
  parseChecked(text, &document);
  return document;
}

void refuseJsonDocument(std::string_view text, const std::string& reason) {
  parseChecked(text, nullptr);
  throw FormatError("", "not a JSON document (" + reason + ")");
}

}  // namespace standin
