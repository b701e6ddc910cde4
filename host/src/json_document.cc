#include "host/src/json_document.h"

#include <set>
#include <vector>

namespace standin {

namespace {

// Follows the parser's events and refuses a document as soon as it nests too
// deep or repeats a key, so a hostile file is never built in full.
class ShapeCheck {
 public:
  bool onEvent(Json::parse_event_t event, const Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        if (open_.size() >= static_cast<std::size_t>(kMaxJsonNesting)) {
          throw FormatError(place(), "nested deeper than " + std::to_string(kMaxJsonNesting) + " levels");
        }
        open_.push_back(Level{event == Json::parse_event_t::object_start, 0, {}, {}});
        break;
      case Json::parse_event_t::key: {
        Level& object = open_.back();
        object.key = parsed.get<std::string>();
        if (!object.keys.insert(object.key).second) throw FormatError(place(), "the key is given twice");
        break;
      }
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        open_.pop_back();
        valueDone();
        break;
      case Json::parse_event_t::value:
        valueDone();
        break;
    }
    return true;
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

  void valueDone() {
    if (!open_.empty() && !open_.back().isObject) ++open_.back().index;
  }

  std::vector<Level> open_;
};

}  // namespace

Json parseJsonDocument(const std::string& text) {
  ShapeCheck check;
  try {
    return Json::parse(text, [&check](int, Json::parse_event_t event, Json& parsed) { return check.onEvent(event, parsed); });
  } catch (const Json::parse_error& e) {
    throw FormatError("", std::string("not a JSON document (") + e.what() + ")");
  }
}

}  // namespace standin
