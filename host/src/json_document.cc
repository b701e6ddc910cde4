#include "host/src/json_document.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <set>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace standin {

static_assert(std::is_trivially_copyable_v<JsonNode> && std::is_trivially_destructible_v<JsonNode>,
              "the tree copies its values as bytes and never destroys them");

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

// Reads a document directly into a JsonTree for the common case: a
// well-formed text within the nesting limit and without repeated keys. It
// gives up (false) at the first thing it does not accept, and the tree then
// reads the text with the checking parser above, which refuses it with its
// own message or accepts what this one leaves to it (a byte order mark, a
// NUL after the document). What it accepts it reads as that parser does:
// the same texts, and numbers of the same kind and value.
class DirectReader {
 public:
  // The text must outlive the reader. Its terminating NUL stops the scans of
  // blanks and plain characters at its end.
  DirectReader(const std::string& text, JsonTree& tree)
      : at_(text.data()), end_(text.data() + text.size()), tree_(tree), pending_(kMaxJsonNesting + 1) {}

  bool read(JsonNode& document) {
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

  // Passes the blanks: one by one for the single blank between tokens,
  // sixteen at a time for the indentation of a line while as many remain.
  void skipBlanks() {
    if (!isBlank(*at_)) return;
    ++at_;
    if (!isBlank(*at_)) return;
#if defined(__SSE2__)
    while (end_ - at_ >= 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at_));
      const __m128i blanks = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(' ')),
                                                       _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\n'))),
                                          _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('\r')),
                                                       _mm_cmpeq_epi8(chunk, _mm_set1_epi8('\t'))));
      const unsigned int others = ~static_cast<unsigned int>(_mm_movemask_epi8(blanks)) & 0xFFFFu;
      if (others != 0) {
        at_ += __builtin_ctz(others);
        return;
      }
      at_ += 16;
    }
#endif
    while (isBlank(*at_)) ++at_;
  }

  // Passes the plain characters, sixteen at a time while as many remain.
  void skipPlain() {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i blank = _mm_set1_epi8(0x20);
    while (end_ - at_ >= 16) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at_));
      // Compared as signed, the bytes of 0x80 and more lie below the blank too.
      const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, quote), _mm_cmpeq_epi8(chunk, backslash)),
                                        _mm_cmplt_epi8(chunk, blank));
      const int found = _mm_movemask_epi8(stop);
      if (found != 0) {
        at_ += __builtin_ctz(static_cast<unsigned int>(found));
        return;
      }
      at_ += 16;
    }
#endif
    while (isPlain(*at_)) ++at_;
  }

  bool take(char c) {
    skipBlanks();
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
  }

  bool value(JsonNode& out, int depth) {
    if (at_ == end_) return false;
    switch (*at_) {
      case '{': return object(out, depth + 1);
      case '[': return array(out, depth + 1);
      case '"':
        out.kind = JsonNode::Kind::text;
        return string(out.text);
      case 't': return literal("true", JsonNode::Kind::boolean, true, out);
      case 'f': return literal("false", JsonNode::Kind::boolean, false, out);
      case 'n': return literal("null", JsonNode::Kind::null, false, out);
      default: return number(out);
    }
  }

  bool literal(const char* word, JsonNode::Kind kind, bool boolean, JsonNode& out) {
    const std::size_t length = std::char_traits<char>::length(word);
    if (static_cast<std::size_t>(end_ - at_) < length || std::char_traits<char>::compare(at_, word, length) != 0) {
      return false;
    }
    at_ += length;
    out.kind = kind;
    out.boolean = boolean;
    return true;
  }

  // The values of an open array or object, gathered before they move into
  // the tree at once. The list grows seldom, so adding a value stays short.
  struct Level {
    std::vector<JsonNode> nodes;
    std::size_t size = 0;

    JsonNode& add() {
      if (size == nodes.size()) nodes.resize(2 * size + 16);
      JsonNode& node = nodes[size++];
      node = JsonNode();
      return node;
    }
    const JsonNode* begin() const { return nodes.data(); }
    const JsonNode* end() const { return nodes.data() + size; }
  };

  // Each nesting level gathers its values in a list of its own, kept for the
  // next array or object at that level; only the nested levels' lists grow
  // while one value is read.
  bool settle(JsonNode& out, JsonNode::Kind kind, Level& items) {
    out.kind = kind;
    out.count = static_cast<std::uint32_t>(items.size);
    JsonNode* placed = tree_.allocate(items.size);
    std::uninitialized_copy(items.begin(), items.end(), placed);
    out.items = placed;
    items.size = 0;
    return true;
  }

  bool object(JsonNode& out, int depth) {
    if (depth > kMaxJsonNesting) return false;
    ++at_;
    Level& members = pending_[static_cast<std::size_t>(depth)];
    members.size = 0;
    skipBlanks();
    if (at_ != end_ && *at_ == '}') {
      ++at_;
    } else {
      while (true) {
        skipBlanks();
        JsonNode& member = members.add();
        if (*at_ != '"' || !string(member.key)) return false;
        if (!take(':')) return false;
        skipBlanks();
        if (!value(member, depth)) return false;
        if (!take(',')) break;
      }
      if (!take('}') || repeatsKey(members)) return false;
    }
    return settle(out, JsonNode::Kind::object, members);
  }

  static bool repeatsKey(const Level& members) {
    const JsonNode* first = members.begin();
    if (members.size <= kLinearKeys) {
      for (std::size_t i = 1; i < members.size; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
          if (first[i].key == first[j].key) return true;
        }
      }
      return false;
    }
    std::unordered_set<std::string_view> keys(members.size);
    for (const JsonNode& member : members) {
      if (!keys.insert(member.key).second) return true;
    }
    return false;
  }

  bool array(JsonNode& out, int depth) {
    if (depth > kMaxJsonNesting) return false;
    ++at_;
    Level& elements = pending_[static_cast<std::size_t>(depth)];
    elements.size = 0;
    skipBlanks();
    if (at_ != end_ && *at_ == ']') {
      ++at_;
    } else {
      while (true) {
        skipBlanks();
        if (!value(elements.add(), depth)) return false;
        if (!take(',')) break;
      }
      if (!take(']')) return false;
    }
    return settle(out, JsonNode::Kind::array, elements);
  }

  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?: a whole number without
  // fraction and exponent is unsigned, or signed when negative, while it
  // fits; any other is a double from the number's text.
  bool number(JsonNode& out) {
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
        out.kind = JsonNode::Kind::unsignedNumber;
        out.unsignedNumber = magnitude;
        return true;
      }
      const auto lowest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
      if (fits && negative && magnitude <= lowest) {
        out.kind = JsonNode::Kind::signedNumber;
        out.signedNumber =
            magnitude == lowest ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
        return true;
      }
    }
    if (exactDouble(start, out)) return true;
    // Copied out, so that strtod reads no further than the number.
    const auto length = static_cast<std::size_t>(at_ - start);
    std::array<char, 64> shortCopy;
    std::string longCopy;
    const char* copy = shortCopy.data();
    if (length < shortCopy.size()) {
      std::copy(start, at_, shortCopy.begin());
      shortCopy[length] = '\0';
    } else {
      longCopy.assign(start, at_);
      copy = longCopy.c_str();
    }
    const double number = std::strtod(copy, nullptr);
    // The checking parser refuses a number beyond the range of double.
    if (!std::isfinite(number)) return false;
    out.kind = JsonNode::Kind::floatNumber;
    out.floatNumber = number;
    return true;
  }

  // A number of at most fifteen digits, scaled by at most 22 powers of ten,
  // is the quotient or product of two doubles that hold their values
  // exactly, and so correctly rounded as strtod gives it. The number lies
  // between start and at_ and is known well-formed.
  bool exactDouble(const char* start, JsonNode& out) const {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* c = start;
    const bool negative = *c == '-';
    if (negative) ++c;
    std::uint64_t digits = 0;
    int count = 0;
    int scale = 0;
    for (; c != at_ && isDigit(*c); ++c, ++count) digits = digits * 10 + static_cast<std::uint64_t>(*c - '0');
    if (c != at_ && *c == '.') {
      for (++c; c != at_ && isDigit(*c); ++c, ++count, --scale) {
        digits = digits * 10 + static_cast<std::uint64_t>(*c - '0');
      }
    }
    if (c != at_) return false;  // an exponent: left to strtod
    if (count > 15 || -scale > 22) return false;
    double number = static_cast<double>(digits) / kPowers[-scale];
    out.kind = JsonNode::Kind::floatNumber;
    out.floatNumber = negative ? -number : number;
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

  // Passes the well-formed UTF-8 sequence that starts at a byte of 0x80 or
  // more; false when it is not one.
  bool utf8() {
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
    at_ += following + 1;
    return true;
  }

  // A text without escapes is its part of the read text; one with escapes
  // is decoded into a text the tree keeps.
  bool string(std::string_view& out) {
    ++at_;
    const char* start = at_;
    skipPlain();
    if (at_ != end_ && *at_ == '"') {
      out = std::string_view(start, static_cast<std::size_t>(at_ - start));
      ++at_;
      return true;
    }
    return unusualString(start, out);
  }

  // The rest of a text that holds more than plain characters from start on.
  bool unusualString(const char* start, std::string_view& out) {
    while (true) {
      skipPlain();
      if (at_ == end_) return false;
      if (*at_ == '"') {
        out = std::string_view(start, static_cast<std::size_t>(at_ - start));
        ++at_;
        return true;
      }
      if (*at_ == '\\') break;
      if (static_cast<unsigned char>(*at_) < 0x20 || !utf8()) return false;
    }
    std::string decoded(start, at_);
    while (true) {
      const char* run = at_;
      skipPlain();
      decoded.append(run, static_cast<std::size_t>(at_ - run));
      if (at_ == end_) return false;
      if (*at_ == '"') {
        ++at_;
        out = tree_.keep(std::move(decoded));
        return true;
      }
      if (*at_ == '\\') {
        ++at_;
        if (!escape(decoded)) return false;
      } else {
        run = at_;
        if (static_cast<unsigned char>(*at_) < 0x20 || !utf8()) return false;
        decoded.append(run, static_cast<std::size_t>(at_ - run));
      }
    }
  }

  const char* at_;
  const char* end_;
  JsonTree& tree_;
  std::vector<Level> pending_;  // per nesting level
};

// The document as the checking parser reads it.
Json checkedDocument(const std::string& text) {
  Json document;
  try {
    CheckedDocument builder(document);
    Json::sax_parse(text, &builder);
    return document;
  } catch (const Json::parse_error& e) {
    throw FormatError("", std::string("not a JSON document (") + e.what() + ")");
  }
}

}  // namespace

double JsonNode::number() const {
  switch (kind) {
    case Kind::unsignedNumber: return static_cast<double>(unsignedNumber);
    case Kind::signedNumber: return static_cast<double>(signedNumber);
    case Kind::floatNumber: return floatNumber;
    default: return 0;
  }
}

std::int64_t JsonNode::integer() const {
  switch (kind) {
    case Kind::unsignedNumber: return static_cast<std::int64_t>(unsignedNumber);
    case Kind::signedNumber: return signedNumber;
    case Kind::floatNumber: return static_cast<std::int64_t>(floatNumber);
    default: return 0;
  }
}

JsonTree::JsonTree(const std::string& text) {
  JsonNode* root = new (allocate(1)) JsonNode();
  root_ = root;
  if (DirectReader(text, *this).read(*root)) return;
  read_ = std::make_unique<Json>(checkedDocument(text));
  *root = JsonNode();
  adopt(*read_, *root);
}

JsonTree::~JsonTree() = default;

JsonNode* JsonTree::allocateBlock(std::size_t count) {
  static constexpr std::size_t kBlock = 4096;
  if (count == 0) return nullptr;
  const std::size_t size = std::max(kBlock, count);
  blocks_.emplace_back(new Room[size]);
  used_ = count;
  capacity_ = size;
  return reinterpret_cast<JsonNode*>(blocks_.back().get());
}

std::string_view JsonTree::keep(std::string text) { return texts_.emplace_back(std::move(text)); }

// Makes node an array or object of count empty values and answers them.
JsonNode* JsonTree::adoptItems(JsonNode& node, JsonNode::Kind kind, std::size_t count) {
  node.kind = kind;
  node.count = static_cast<std::uint32_t>(count);
  JsonNode* items = allocate(count);
  std::uninitialized_default_construct_n(items, count);
  node.items = items;
  return items;
}

// The nodes of a document the checking parser read, whose texts refer to it.
void JsonTree::adopt(const Json& value, JsonNode& node) {
  switch (value.type()) {
    case Json::value_t::boolean:
      node.kind = JsonNode::Kind::boolean;
      node.boolean = value.get<bool>();
      break;
    case Json::value_t::number_unsigned:
      node.kind = JsonNode::Kind::unsignedNumber;
      node.unsignedNumber = value.get<std::uint64_t>();
      break;
    case Json::value_t::number_integer:
      node.kind = JsonNode::Kind::signedNumber;
      node.signedNumber = value.get<std::int64_t>();
      break;
    case Json::value_t::number_float:
      node.kind = JsonNode::Kind::floatNumber;
      node.floatNumber = value.get<double>();
      break;
    case Json::value_t::string:
      node.kind = JsonNode::Kind::text;
      node.text = value.get_ref<const Json::string_t&>();
      break;
    case Json::value_t::array: {
      const Json::array_t& elements = value.get_ref<const Json::array_t&>();
      JsonNode* items = adoptItems(node, JsonNode::Kind::array, elements.size());
      for (std::size_t i = 0; i < elements.size(); ++i) adopt(elements[i], items[i]);
      break;
    }
    case Json::value_t::object: {
      const Json::object_t& members = value.get_ref<const Json::object_t&>();
      JsonNode* item = adoptItems(node, JsonNode::Kind::object, members.size());
      for (const auto& member : members) {
        item->key = member.first;
        adopt(member.second, *item++);
      }
      break;
    }
    default:
      node.kind = JsonNode::Kind::null;
      break;
  }
}

Json toJson(const JsonNode& node) {
  switch (node.kind) {
    case JsonNode::Kind::null: return Json();
    case JsonNode::Kind::boolean: return Json(node.boolean);
    case JsonNode::Kind::unsignedNumber: return Json(static_cast<Json::number_unsigned_t>(node.unsignedNumber));
    case JsonNode::Kind::signedNumber: return Json(static_cast<Json::number_integer_t>(node.signedNumber));
    case JsonNode::Kind::floatNumber: return Json(static_cast<Json::number_float_t>(node.floatNumber));
    case JsonNode::Kind::text: return Json(std::string(node.text));
    case JsonNode::Kind::array: {
      Json out = Json::array();
      Json::array_t& elements = *out.get_ptr<Json::array_t*>();
      elements.reserve(node.size());
      for (const JsonNode& element : node) elements.push_back(toJson(element));
      return out;
    }
    case JsonNode::Kind::object: {
      Json out = Json::object();
      Json::object_t& members = *out.get_ptr<Json::object_t*>();
      members.reserve(node.size());
      for (const JsonNode& member : node) members.emplace_back(std::string(member.key), toJson(member));
      return out;
    }
  }
  return Json();
}

Json parseJsonDocument(const std::string& text) {
  const JsonTree tree(text);
  return toJson(tree.root());
}

}  // namespace standin
