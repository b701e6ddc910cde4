#include "host/src/json_document.h"

#include <set>
#include <vector>

namespace standin {

namespace {

// Follows the parser's events and refuses a document as soon as it nests too
// deep or repeats a key, so a hostile file is never built in full.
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

// Builds the document from the parser's events after the shape check has
// seen each of them.
class CheckedDocument {
 public:
  explicit CheckedDocument(Json& document) : builder_(document, true) {}

  bool null() { return value(builder_.null()); }
  bool boolean(bool v) { return value(builder_.boolean(v)); }
  bool number_integer(Json::number_integer_t v) { return value(builder_.number_integer(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return value(builder_.number_unsigned(v)); }
  bool number_float(Json::number_float_t v, const Json::string_t& text) { return value(builder_.number_float(v, text)); }
  bool string(Json::string_t& v) { return value(builder_.string(v)); }
  bool binary(Json::binary_t& v) { return value(builder_.binary(v)); }
  bool start_object(std::size_t size) {
    check_.onStart(true);
    return builder_.start_object(size);
  }
  bool key(Json::string_t& name) {
    check_.onKey(name);
    return builder_.key(name);
  }
  bool end_object() {
    const bool done = builder_.end_object();
    check_.onEnd();
    return done;
  }
  bool start_array(std::size_t size) {
    check_.onStart(false);
    return builder_.start_array(size);
  }
  bool end_array() {
    const bool done = builder_.end_array();
    check_.onEnd();
    return done;
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
    return builder_.parse_error(position, token, error);
  }

 private:
  bool value(bool done) {
    check_.onValue();
    return done;
  }

  nlohmann::detail::json_sax_dom_parser<Json> builder_;
  ShapeCheck check_;
};

}  // namespace

Json parseJsonDocument(const std::string& text) {
  Json document;
  try {
    CheckedDocument builder(document);
    Json::sax_parse(text, &builder);
    return document;
  } catch (const Json::parse_error& e) {
    throw FormatError("", std::string("not a JSON document (") + e.what() + ")");
  }
}

}  // namespace standin
