#include "host/src/json_document.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>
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

// Blanks between tokens, and the characters a text holds as they are.
enum CharacterClass : unsigned char { kBlank = 1, kPlain = 2 };

constexpr std::array<unsigned char, 256> characterClasses() {
  std::array<unsigned char, 256> classes{};
  for (int c = 0x20; c < 0x80; ++c) classes[c] = kPlain;
  classes['"'] = classes['\\'] = 0;
  classes[' '] = kBlank | kPlain;
  classes['\n'] = classes['\r'] = classes['\t'] = kBlank;
  return classes;
}

constexpr std::array<unsigned char, 256> kCharacterClasses = characterClasses();

// Reads a document directly into a Json value for the common case: a
// well-formed text within the nesting limit and without repeated keys. It
// gives up (false) at the first thing it does not accept, and the caller
// then reads the text with the checking parser above, which refuses it with
// its own message or accepts what this one leaves to it (a byte order mark,
// a NUL after the document). What it accepts it reads as that parser does:
// the same texts, and numbers of the same kind and value.
class DirectReader {
 public:
  // The text must outlive the reader. Its terminating NUL stops the scans of
  // blanks and plain characters at its end.
  explicit DirectReader(const std::string& text)
      : at_(text.data()), end_(text.data() + text.size()), members_(kMaxJsonNesting + 1) {}

  bool read(Json& document) {
    skipBlanks();
    if (!value(document, 0)) return false;
    skipBlanks();
    return at_ == end_;
  }

 private:
  // A small object's keys are compared one by one; a larger one's go into a set.
  static constexpr std::size_t kLinearKeys = 16;

  static bool isBlank(char c) { return (kCharacterClasses[static_cast<unsigned char>(c)] & kBlank) != 0; }
  static bool isPlain(char c) { return (kCharacterClasses[static_cast<unsigned char>(c)] & kPlain) != 0; }

  void skipBlanks() {
    while (isBlank(*at_)) ++at_;
  }

  bool take(char c) {
    skipBlanks();
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
  }

  bool value(Json& out, int depth) {
    if (at_ == end_) return false;
    switch (*at_) {
      case '{': return object(out, depth + 1);
      case '[': return array(out, depth + 1);
      case '"':
        out = Json::value_t::string;
        return string(*out.get_ptr<Json::string_t*>());
      case 't': return literal("true", Json(true), out);
      case 'f': return literal("false", Json(false), out);
      case 'n': return literal("null", Json(nullptr), out);
      default: return number(out);
    }
  }

  bool literal(const char* word, Json given, Json& out) {
    const std::size_t length = std::char_traits<char>::length(word);
    if (static_cast<std::size_t>(end_ - at_) < length || std::char_traits<char>::compare(at_, word, length) != 0) {
      return false;
    }
    at_ += length;
    out = std::move(given);
    return true;
  }

  bool object(Json& out, int depth) {
    if (depth > kMaxJsonNesting) return false;
    ++at_;
    // Each level gathers its members in a list of its own, kept for the next
    // object at that level.
    std::vector<std::pair<std::string, Json>>& members = members_[static_cast<std::size_t>(depth)];
    members.clear();
    skipBlanks();
    if (at_ != end_ && *at_ == '}') {
      ++at_;
    } else {
      while (true) {
        skipBlanks();
        // Only the nested objects' lists grow while the member is read.
        auto& member = members.emplace_back();
        if (*at_ != '"' || !string(member.first)) return false;
        if (!take(':')) return false;
        skipBlanks();
        if (!value(member.second, depth)) return false;
        if (!take(',')) break;
      }
      if (!take('}') || repeatsKey(members)) return false;
    }
    out = Json::object();
    Json::object_t& target = *out.get_ptr<Json::object_t*>();
    // The members are moved in at once: the object's own list holds its keys
    // const, so growing it would copy every member.
    target.reserve(members.size());
    for (auto& member : members) target.emplace_back(std::move(member.first), std::move(member.second));
    members.clear();
    return true;
  }

  static bool repeatsKey(const std::vector<std::pair<std::string, Json>>& members) {
    if (members.size() <= kLinearKeys) {
      for (std::size_t i = 1; i < members.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
          if (members[i].first == members[j].first) return true;
        }
      }
      return false;
    }
    std::unordered_set<std::string_view> keys(members.size());
    for (const auto& member : members) {
      if (!keys.insert(member.first).second) return true;
    }
    return false;
  }

  bool array(Json& out, int depth) {
    if (depth > kMaxJsonNesting) return false;
    ++at_;
    out = Json::array();
    Json::array_t& elements = *out.get_ptr<Json::array_t*>();
    skipBlanks();
    if (at_ != end_ && *at_ == ']') {
      ++at_;
      return true;
    }
    while (true) {
      skipBlanks();
      elements.emplace_back();
      if (!value(elements.back(), depth)) return false;
      if (!take(',')) break;
    }
    return take(']');
  }

  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?: a whole number without
  // fraction and exponent is unsigned, or signed when negative, while it
  // fits; any other is a double from the number's text.
  bool number(Json& out) {
    const char* start = at_;
    const bool negative = at_ != end_ && *at_ == '-';
    if (negative) ++at_;
    if (at_ == end_ || !isDigit(*at_)) return false;
    if (*at_ == '0') {
      ++at_;
    } else {
      while (at_ != end_ && isDigit(*at_)) ++at_;
    }
    bool whole = true;
    if (at_ != end_ && *at_ == '.') {
      whole = false;
      ++at_;
      if (at_ == end_ || !isDigit(*at_)) return false;
      while (at_ != end_ && isDigit(*at_)) ++at_;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      whole = false;
      ++at_;
      if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (at_ == end_ || !isDigit(*at_)) return false;
      while (at_ != end_ && isDigit(*at_)) ++at_;
    }
    if (whole) {
      std::uint64_t magnitude = 0;
      bool fits = true;
      for (const char* digit = start + (negative ? 1 : 0); digit != at_ && fits; ++digit) {
        const auto d = static_cast<std::uint64_t>(*digit - '0');
        fits = magnitude <= (std::numeric_limits<std::uint64_t>::max() - d) / 10;
        magnitude = magnitude * 10 + d;
      }
      if (fits && !negative) {
        out = static_cast<Json::number_unsigned_t>(magnitude);
        return true;
      }
      const auto lowest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
      if (fits && negative && magnitude <= lowest) {
        out = magnitude == lowest ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
        return true;
      }
    }
    // Copied out, so that strtod reads no further than the number.
    const std::string text(start, at_);
    const double number = std::strtod(text.c_str(), nullptr);
    // The checking parser refuses a number beyond the range of double.
    if (!std::isfinite(number)) return false;
    out = number;
    return true;
  }

  static int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // The four hex digits after "\u"; -1 when they are not.
  int codeUnit() {
    if (end_ - at_ < 4) return -1;
    int unit = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = hexDigit(*at_++);
      if (digit < 0) return -1;
      unit = unit * 16 + digit;
    }
    return unit;
  }

  static void appendUtf8(std::string& out, unsigned int code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code <= 0x7FF) {
      out += static_cast<char>(0xC0u | (code >> 6u));
      out += static_cast<char>(0x80u | (code & 0x3Fu));
    } else if (code <= 0xFFFF) {
      out += static_cast<char>(0xE0u | (code >> 12u));
      out += static_cast<char>(0x80u | ((code >> 6u) & 0x3Fu));
      out += static_cast<char>(0x80u | (code & 0x3Fu));
    } else {
      out += static_cast<char>(0xF0u | (code >> 18u));
      out += static_cast<char>(0x80u | ((code >> 12u) & 0x3Fu));
      out += static_cast<char>(0x80u | ((code >> 6u) & 0x3Fu));
      out += static_cast<char>(0x80u | (code & 0x3Fu));
    }
  }

  // One escape after the backslash.
  bool escape(std::string& out) {
    if (at_ == end_) return false;
    const char c = *at_++;
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    const int first = codeUnit();
    if (first < 0 || (first >= 0xDC00 && first <= 0xDFFF)) return false;
    unsigned int code = static_cast<unsigned int>(first);
    if (first >= 0xD800 && first <= 0xDBFF) {
      if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
      at_ += 2;
      const int second = codeUnit();
      if (second < 0xDC00 || second > 0xDFFF) return false;
      code = (code << 10u) + static_cast<unsigned int>(second) - 0x35FDC00u;
    }
    appendUtf8(out, code);
    return true;
  }

  // The well-formed UTF-8 sequence that starts at a byte of 0x80 or more.
  bool utf8(std::string& out) {
    const auto lead = static_cast<unsigned char>(*at_);
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    int following = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      following = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      following = 2;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      following = 3;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (end_ - at_ <= following) return false;
    for (int i = 1; i <= following; ++i) {
      const auto byte = static_cast<unsigned char>(at_[i]);
      if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF)) return false;
    }
    out.append(at_, static_cast<std::size_t>(following + 1));
    at_ += following + 1;
    return true;
  }

  bool string(std::string& out) {
    ++at_;
    while (true) {
      const char* run = at_;
      while (isPlain(*at_)) ++at_;
      out.append(run, static_cast<std::size_t>(at_ - run));
      if (at_ == end_) return false;
      if (*at_ == '"') {
        ++at_;
        return true;
      }
      if (*at_ == '\\') {
        ++at_;
        if (!escape(out)) return false;
      } else if (static_cast<unsigned char>(*at_) < 0x20 || !utf8(out)) {
        return false;
      }
    }
  }

  const char* at_;
  const char* end_;
  std::vector<std::vector<std::pair<std::string, Json>>> members_;  // per nesting level
};

}  // namespace

Json parseJsonDocument(const std::string& text) {
  Json document;
  if (DirectReader(text).read(document)) return document;
  document = Json();
  try {
    CheckedDocument builder(document);
    Json::sax_parse(text, &builder);
    return document;
  } catch (const Json::parse_error& e) {
    throw FormatError("", std::string("not a JSON document (") + e.what() + ")");
  }
}

}  // namespace standin
