#include "host/src/array_json.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>

namespace standin {

namespace {

const char* const kClassKey = "class";

struct ClassName {
  qzClassID id;
  const char* name;
};

const ClassName kClassNames[] = {
    {qzCHAR_CLASS, "char"},     {qzDOUBLE_CLASS, "double"}, {qzLOGICAL_CLASS, "logical"},
    {qzINT32_CLASS, "int32"},   {qzCELL_CLASS, "cell"},     {qzSTRUCT_CLASS, "struct"},
    {qzOBJECT_CLASS, "object"},
};

const char* classWord(qzClassID id) {
  for (const ClassName& entry : kClassNames) {
    if (entry.id == id) return entry.name;
  }
  return "unknown";
}

qzClassID classFromWord(const std::string& word) {
  for (const ClassName& entry : kClassNames) {
    if (word == entry.name) return entry.id;
  }
  return qzUNKNOWN_CLASS;
}

std::size_t product(const qzDims& dims) {
  return std::accumulate(dims.begin(), dims.end(), std::size_t{1}, std::multiplies<std::size_t>());
}

Json doubleToJson(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
  return value;
}

Json emptyDouble() { return Json{{kClassKey, "double"}, {"dims", {0, 0}}, {"data", Json::array()}}; }

Json memberToJson(const std::unique_ptr<qzArray_tag>& member) {
  return member ? arrayToJson(*member) : emptyDouble();
}

bool isScalarShape(const qzDims& dims) { return dims.size() == 2 && dims[0] == 1 && dims[1] == 1; }

bool isPlainStruct(const qzArray& array) {
  return array.classID == qzSTRUCT_CLASS && isScalarShape(array.dims) &&
         std::find(array.fieldNames().begin(), array.fieldNames().end(), kClassKey) == array.fieldNames().end();
}

Json fieldElements(const qzArray& array) {
  Json data = Json::array();
  const std::size_t fields = array.fieldNames().size();
  for (std::size_t e = 0; e < product(array.dims); ++e) {
    Json element = Json::object();
    for (std::size_t f = 0; f < fields; ++f) {
      element[array.fieldNames()[f]] = memberToJson(array.members()[e * fields + f]);
    }
    data.push_back(std::move(element));
  }
  return data;
}

// Writing as text ------------------------------------------------------------

// The bytes a JSON text holds as they are: printable ASCII but the quote and
// the backslash.
constexpr std::array<bool, 256> plainBytes() {
  std::array<bool, 256> plain{};
  for (unsigned byte = 0x20; byte < 0x80; ++byte) plain[byte] = byte != '"' && byte != '\\';
  return plain;
}
constexpr std::array<bool, 256> kPlainByte = plainBytes();

// Whether all eight bytes from `at` are plain, tested on the word at once.
bool plainWord(const char* at) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHigh = 0x8080808080808080u;
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  // Nonzero when some byte of v is zero, or below n (n at most 0x80).
  const auto hasBelow = [](std::uint64_t v, std::uint64_t n) { return (v - kOnes * n) & ~v & kHigh; };
  const std::uint64_t special = hasBelow(word, 0x20) | (word & kHigh) | hasBelow(word ^ (kOnes * '"'), 1) |
                                hasBelow(word ^ (kOnes * '\\'), 1);
  return special == 0;
}
// Mirrors arrayToJson followed by the pretty printing of dump(1): members of
// an object or array one per line, one more space of indent per level, "{}"
// and "[]" when empty.

// Collects small pieces in a buffer and appends them to the text, or writes
// them to the stream, in blocks (at the latest when it goes), so that a piece
// costs no call into the string or the stream. A file stream passes a block
// of a kilobyte or more straight to the system, so the stream's blocks are
// large: each costs one write, and the system fills its pages in large
// pieces.
class TextSink {
 public:
  explicit TextSink(std::string& text) : text_(&text), buffer_(inline_), capacity_(kInlineBytes) {}
  explicit TextSink(std::ostream& stream)
      : stream_(&stream), block_(new char[kStreamBytes]), buffer_(block_.get()), capacity_(kStreamBytes) {}
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;
  ~TextSink() { flush(); }

  TextSink& operator+=(char c) {
    if (used_ == capacity_) flush();
    buffer_[used_++] = c;
    return *this;
  }
  TextSink& operator+=(const char* piece) { return append(piece, std::strlen(piece)); }
  TextSink& operator+=(const std::string& piece) { return append(piece.data(), piece.size()); }
  TextSink& append(const char* piece, std::size_t length) {
    if (length > capacity_ - used_) {
      flush();
      if (length > capacity_) {
        put(piece, length);
        return *this;
      }
    }
    std::memcpy(buffer_ + used_, piece, length);
    used_ += length;
    return *this;
  }
  // The piece between double quotes.
  void appendQuoted(const char* piece, std::size_t length) {
    if (length + 2 > capacity_ - used_) {
      *this += '"';
      append(piece, length);
      *this += '"';
      return;
    }
    buffer_[used_] = '"';
    std::memcpy(buffer_ + used_ + 1, piece, length);
    buffer_[used_ + length + 1] = '"';
    used_ += length + 2;
  }
  TextSink& append(std::size_t count, char c) {
    for (std::size_t i = 0; i < count; ++i) *this += c;
    return *this;
  }

 private:
  static constexpr std::size_t kInlineBytes = 4096;
  static constexpr std::size_t kStreamBytes = std::size_t{1} << 16;

  void flush() {
    put(buffer_, used_);
    used_ = 0;
  }
  void put(const char* bytes, std::size_t length) {
    if (text_ != nullptr) {
      text_->append(bytes, length);
    } else {
      stream_->write(bytes, static_cast<std::streamsize>(length));
    }
  }

  std::string* text_ = nullptr;
  std::ostream* stream_ = nullptr;
  std::unique_ptr<char[]> block_;  // the stream's buffer
  char inline_[kInlineBytes];      // the text's buffer
  char* buffer_;
  std::size_t capacity_;
  std::size_t used_ = 0;
};

class ArrayText {
 public:
  explicit ArrayText(std::string& out) : out_(out) {}
  explicit ArrayText(std::ostream& out) : out_(out) {}

  bool value(const qzArray& array, unsigned indent) {
    const bool scalar = isScalarShape(array.dims);
    const bool row = array.dims.size() == 2 && array.dims[0] == 1;
    if (array.classID == qzCHAR_CLASS && row) return string(array.chars);
    if (array.classID == qzDOUBLE_CLASS && scalar && !array.complex && std::isfinite(array.real()[0])) {
      number(array.real()[0]);
      return true;
    }
    if (array.classID == qzLOGICAL_CLASS && scalar) {
      out_ += array.logicals()[0] != 0 ? "true" : "false";
      return true;
    }
    if (isPlainStruct(array)) return elements(array, indent, indent);

    const unsigned inner = indent + 1;
    out_ += '{';
    key("class", inner, true);
    out_ += '"';
    out_ += classWord(array.classID);
    out_ += '"';
    if (array.classID == qzOBJECT_CLASS) {
      key("className", inner, false);
      if (!string(array.className())) return false;
    }
    key("dims", inner, false);
    list(array.dims.size(), inner, [&](std::size_t i) {
      out_ += std::to_string(array.dims[i]);
      return true;
    });
    bool written = true;
    switch (array.classID) {
      case qzCHAR_CLASS:
        key("data", inner, false);
        written = string(array.chars);
        break;
      case qzDOUBLE_CLASS:
        key("data", inner, false);
        doubles(array.real(), inner);
        if (array.complex) {
          key("imag", inner, false);
          doubles(array.imag(), inner);
        }
        break;
      case qzLOGICAL_CLASS:
        key("data", inner, false);
        list(array.logicals().size(), inner, [&](std::size_t i) {
          out_ += array.logicals()[i] != 0 ? "true" : "false";
          return true;
        });
        break;
      case qzINT32_CLASS:
        key("data", inner, false);
        list(array.ints().size(), inner, [&](std::size_t i) {
          out_ += std::to_string(array.ints()[i]);
          return true;
        });
        break;
      case qzCELL_CLASS:
        key("data", inner, false);
        written = list(array.members().size(), inner + 1, [&](std::size_t i) { return member(array.members()[i], inner + 1); },
                       inner);
        break;
      case qzSTRUCT_CLASS:
      case qzOBJECT_CLASS:
        key("fields", inner, false);
        written = list(array.fieldNames().size(), inner, [&](std::size_t i) { return string(array.fieldNames()[i]); });
        key("data", inner, false);
        written = written && elements(array, inner + 1, inner);
        break;
      case qzUNKNOWN_CLASS:
        break;
    }
    close('}', indent);
    return written;
  }

  // The table as a 1 x 1 struct {"name": its name, "data": its rows as a
  // 1 x rowCount struct array of texts}, written as value() writes such an
  // array, one row at a time. The columns' names are distinct. False for a
  // text that is no UTF-8.
  bool textTable(const tvfTextTable& table, unsigned indent) {
    const unsigned inner = indent + 1;
    out_ += '{';
    key("name", inner, true);
    if (!anyText(table.name)) return false;
    key("data", inner, false);
    const char* const* names = table.columnNames;
    const std::size_t columns = table.columnCount;
    const bool plain = table.rowCount == 1 && std::none_of(names, names + columns, [](const char* name) {
                         return std::strcmp(name, kClassKey) == 0;
                       });
    if (plain) {
      if (!textRows(table, true, inner, inner)) return false;
    } else {
      const unsigned dataInner = inner + 1;
      out_ += '{';
      key("class", dataInner, true);
      out_ += "\"struct\"";
      key("dims", dataInner, false);
      list(2, dataInner, [&](std::size_t i) {
        out_ += i == 0 ? std::string("1") : std::to_string(table.rowCount);
        return true;
      });
      key("fields", dataInner, false);
      if (!list(columns, dataInner, [&](std::size_t i) { return anyText(names[i]); })) return false;
      key("data", dataInner, false);
      if (!textRows(table, false, dataInner + 1, dataInner)) return false;
      close('}', inner);
    }
    close('}', indent);
    return true;
  }


 private:
  void newline(unsigned indent) {
    // A line end and the indent in one append while the indent fits.
    static const std::string kBreak = '\n' + std::string(64, ' ');
    if (indent < kBreak.size()) {
      out_.append(kBreak.data(), indent + 1);
    } else {
      out_ += '\n';
      out_.append(indent, ' ');
    }
  }

  void close(char bracket, unsigned indent) {
    newline(indent);
    out_ += bracket;
  }

  void key(const char* name, unsigned indent, bool first) {
    if (!first) out_ += ',';
    newline(indent);
    out_ += '"';
    out_ += name;
    out_ += "\": ";
  }

  // A JSON text as dump writes it; false for bytes outside ASCII, whose
  // checking as UTF-8 is left to the library.
  bool string(std::string_view text) {
    if (!isPlain(text)) return escapedString(text);
    out_.appendQuoted(text.data(), text.size());
    return true;
  }

  // Whether every byte of the text stands for itself: a long text is tested
  // eight bytes at a time, its last few through its last eight bytes.
  static bool isPlain(std::string_view text) {
    const char* at = text.data();
    const char* const end = at + text.size();
    if (text.size() < 8) {
      for (; at != end; ++at) {
        if (!kPlainByte[static_cast<unsigned char>(*at)]) return false;
      }
      return true;
    }
    for (; end - at >= 8; at += 8) {
      if (!plainWord(at)) return false;
    }
    return at == end || plainWord(end - 8);
  }

  bool escapedString(std::string_view text) {
    out_ += '"';
    // Runs of bytes that stand for themselves are copied whole.
    const char* run = text.data();
    const char* const end = run + text.size();
    for (const char* at = run; at != end; ++at) {
      const auto byte = static_cast<unsigned char>(*at);
      if (kPlainByte[byte]) continue;
      out_.append(run, static_cast<std::size_t>(at - run));
      run = at + 1;
      switch (byte) {
        case '\b': out_ += "\\b"; break;
        case '\t': out_ += "\\t"; break;
        case '\n': out_ += "\\n"; break;
        case '\f': out_ += "\\f"; break;
        case '\r': out_ += "\\r"; break;
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        default:
          if (byte >= 0x80) return false;
          if (byte < 0x20) {
            static const char kHex[] = "0123456789abcdef";
            out_ += "\\u00";
            out_ += kHex[byte >> 4];
            out_ += kHex[byte & 0xF];
          }
      }
    }
    out_.append(run, static_cast<std::size_t>(end - run));
    out_ += '"';
    return true;
  }

  // A text of any bytes: those outside ASCII through the JSON library,
  // which checks them as UTF-8 and writes them as dump does; false when they
  // are no UTF-8.
  bool anyText(std::string_view text) {
    // A plain text (the most) is looked at once.
    if (isPlain(text)) {
      out_.appendQuoted(text.data(), text.size());
      return true;
    }
    if (std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
      return escapedString(text);
    }
    std::string written;
    try {
      nlohmann::detail::serializer<Json> serializer(nlohmann::detail::output_adapter<char, std::string>(written), ' ',
                                                    nlohmann::detail::error_handler_t::strict);
      serializer.dump(Json(std::string(text)), true, false, 1, 0);
    } catch (const Json::exception&) {
      return false;
    }
    out_ += written;
    return true;
  }

  // The rows of the table as elements() writes those of a struct array of
  // texts: the one element of a plain struct as a value at `indent`, else a
  // list at `indent` with its items at itemIndent.
  bool textRows(const tvfTextTable& table, bool plain, unsigned itemIndent, unsigned indent) {
    std::vector<std::string> prefixes;
    prefixes.reserve(table.columnCount);
    for (std::size_t c = 0; c < table.columnCount; ++c) {
      std::string prefix;
      {
        ArrayText key(prefix);
        if (c != 0) key.out_ += ',';
        key.newline(itemIndent + 1);
        if (!key.anyText(table.columnNames[c])) return false;
        key.out_ += ": ";
      }
      prefixes.push_back(std::move(prefix));
    }
    std::vector<const char*> texts(table.columnCount);
    const auto row = [&](std::size_t) {
      table.nextRow(table.context, texts.data());
      if (texts.empty()) {
        out_ += "{}";
        return true;
      }
      out_ += '{';
      for (std::size_t c = 0; c < texts.size(); ++c) {
        out_ += prefixes[c];
        if (!(texts[c] != nullptr ? anyText(texts[c]) : member(nullptr, itemIndent + 1))) return false;
      }
      close('}', itemIndent);
      return true;
    };
    if (plain) return row(0);
    return list(table.rowCount, itemIndent, row, indent);
  }

  void number(double value) { out_ += Json(value).dump(); }

  void doubles(const std::vector<double>& values, unsigned indent) {
    list(values.size(), indent, [&](std::size_t i) {
      if (std::isnan(values[i])) {
        out_ += "\"NaN\"";
      } else if (std::isinf(values[i])) {
        out_ += values[i] > 0 ? "\"Inf\"" : "\"-Inf\"";
      } else {
        number(values[i]);
      }
      return true;
    });
  }

  // The count items of an array at `indent`, each written by item at
  // itemIndent (one more level) on its own line.
  template <class Item>
  bool list(std::size_t count, unsigned itemIndent, Item item, unsigned indent) {
    if (count == 0) {
      out_ += "[]";
      return true;
    }
    out_ += '[';
    for (std::size_t i = 0; i < count; ++i) {
      if (i != 0) out_ += ',';
      newline(itemIndent);
      if (!item(i)) return false;
    }
    close(']', indent);
    return true;
  }

  template <class Item>
  bool list(std::size_t count, unsigned indent, Item item) {
    return list(count, indent + 1, item, indent);
  }

  bool member(const std::unique_ptr<qzArray_tag>& array, unsigned indent) {
    if (array) return value(*array, indent);
    out_ += '{';
    key("class", indent + 1, true);
    out_ += "\"double\"";
    key("dims", indent + 1, false);
    list(2, indent + 1, [&](std::size_t) {
      out_ += '0';
      return true;
    });
    key("data", indent + 1, false);
    out_ += "[]";
    close('}', indent);
    return true;
  }

  // The elements of a struct or object array, each an object of its fields:
  // the element of a plain struct as a value at `indent`, the elements of
  // any other as a list at `indent` with its items at itemIndent. Field
  // names that repeat would collapse into one key, so they are refused.
  bool elements(const qzArray& array, unsigned itemIndent, unsigned indent) {
    const std::vector<std::string>& names = array.fieldNames();
    // Per field: the separator, the line break, the indent and the key,
    // written once for all elements.
    std::vector<std::string> prefixes;
    prefixes.reserve(names.size());
    for (std::size_t f = 0; f < names.size(); ++f) {
      if (std::find(names.begin(), names.begin() + f, names[f]) != names.begin() + f) return false;
      std::string prefix;
      {
        ArrayText key(prefix);
        if (f != 0) key.out_ += ',';
        key.newline(itemIndent + 1);
        if (!key.string(names[f])) return false;
        key.out_ += ": ";
      }
      prefixes.push_back(std::move(prefix));
    }
    const auto element = [&](std::size_t e) {
      if (names.empty()) {
        out_ += "{}";
        return true;
      }
      out_ += '{';
      for (std::size_t f = 0; f < names.size(); ++f) {
        out_ += prefixes[f];
        const std::unique_ptr<qzArray_tag>& cell = array.members()[e * names.size() + f];
        // A text, the most common field value, is written straight away.
        const bool text = cell && cell->classID == qzCHAR_CLASS && cell->dims.size() == 2 && cell->dims[0] == 1;
        if (!(text ? string(cell->chars) : member(cell, itemIndent + 1))) return false;
      }
      close('}', itemIndent);
      return true;
    };
    if (isPlainStruct(array)) return element(0);
    return list(product(array.dims), itemIndent, element, indent);
  }

  TextSink out_;
};

// Reading -----------------------------------------------------------------

[[noreturn]] void fail(const std::string& field, const std::string& problem) { throw FormatError(field, problem); }

double readDouble(const Json& value, const std::string& field) {
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) {
    const std::string word = value.get<std::string>();
    if (word == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (word == "Inf") return std::numeric_limits<double>::infinity();
    if (word == "-Inf") return -std::numeric_limits<double>::infinity();
  }
  fail(field, "expected a number, \"NaN\", \"Inf\" or \"-Inf\"");
}

// The dimensions; their product, the element count, must fit the 32 bits in
// which a host counts elements, so that no count wraps around.
std::vector<std::size_t> readDims(const Json& value, const std::string& field) {
  constexpr std::uint64_t kMaxElements = std::numeric_limits<std::int32_t>::max();
  if (!value.is_array() || value.size() < 2) fail(field, "expected an array of at least two dimensions");
  std::vector<std::size_t> dims;
  std::uint64_t count = 1;  // stops growing once above the limit, so it never wraps
  for (std::size_t i = 0; i < value.size(); ++i) {
    const std::string at = field + "[" + std::to_string(i) + "]";
    if (!value[i].is_number_unsigned()) fail(at, "expected a non-negative integer");
    const std::uint64_t dimension = value[i].get<std::uint64_t>();
    if (dimension > kMaxElements) fail(at, "more than " + std::to_string(kMaxElements) + " elements");
    dims.push_back(static_cast<std::size_t>(dimension));
    if (dimension == 0 || count <= kMaxElements) count *= dimension;
  }
  if (count > kMaxElements) fail(field, "the dimensions give more than " + std::to_string(kMaxElements) + " elements");
  return dims;
}

const Json& member(const Json& object, const char* key, const std::string& field) {
  const auto found = object.find(key);
  if (found == object.end()) fail(field + "." + key, "missing");
  return *found;
}

const Json& dataArray(const Json& object, std::size_t count, const std::string& field) {
  const Json& data = member(object, "data", field);
  if (!data.is_array()) fail(field + ".data", "expected an array");
  if (data.size() != count) {
    fail(field + ".data", "expected " + std::to_string(count) + " elements, found " + std::to_string(data.size()));
  }
  return data;
}

std::vector<std::string> readFieldNames(const Json& object, const std::string& field) {
  const Json& names = member(object, "fields", field);
  if (!names.is_array()) fail(field + ".fields", "expected an array of names");
  std::vector<std::string> result;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!names[i].is_string()) fail(field + ".fields[" + std::to_string(i) + "]", "expected a name");
    result.push_back(names[i].get<std::string>());
  }
  return result;
}

// indexed: the elements' places are named field[e], else field itself (one element).
void readFieldElements(qzArray& array, const std::vector<const Json*>& data, const PlainObjects& plain,
                       const std::string& field, bool indexed) {
  const std::size_t fields = array.fieldNames().size();
  array.members().resize(data.size() * fields);
  for (std::size_t e = 0; e < data.size(); ++e) {
    const std::string elementField = indexed ? field + "[" + std::to_string(e) + "]" : field;
    const Json& element = *data[e];
    if (!element.is_object()) fail(elementField, "expected an object of field values");
    for (auto item = element.begin(); item != element.end(); ++item) {
      const auto at = std::find(array.fieldNames().begin(), array.fieldNames().end(), item.key());
      if (at == array.fieldNames().end()) fail(elementField + "." + item.key(), "not among the declared fields");
      array.members()[e * fields + static_cast<std::size_t>(at - array.fieldNames().begin())] =
          arrayFromJson(item.value(), plain, elementField + "." + item.key());
    }
  }
}

std::unique_ptr<qzArray> readGeneralForm(const Json& value, const PlainObjects& plain, const std::string& field) {
  const Json& word = member(value, kClassKey, field);
  const qzClassID classID = word.is_string() ? classFromWord(word.get<std::string>()) : qzUNKNOWN_CLASS;
  if (classID == qzUNKNOWN_CLASS) fail(field + ".class", "expected one of char, double, logical, int32, cell, struct, object");
  auto array = std::make_unique<qzArray>();
  array->classID = classID;
  array->dims = readDims(member(value, "dims", field), field + ".dims");
  const std::size_t count = product(array->dims);
  switch (classID) {
    case qzCHAR_CLASS: {
      const Json& data = member(value, "data", field);
      if (!data.is_string() || data.get<std::string>().size() != count) {
        fail(field + ".data", "expected a text of " + std::to_string(count) + " characters");
      }
      array->chars = data.get<std::string>();
      break;
    }
    case qzDOUBLE_CLASS: {
      const Json& data = dataArray(value, count, field);
      for (std::size_t i = 0; i < count; ++i) array->real().push_back(readDouble(data[i], field + ".data[" + std::to_string(i) + "]"));
      if (value.contains("imag")) {
        const Json& imag = value["imag"];
        if (!imag.is_array() || imag.size() != count) fail(field + ".imag()", "expected " + std::to_string(count) + " numbers");
        array->complex = true;
        for (std::size_t i = 0; i < count; ++i) array->imag().push_back(readDouble(imag[i], field + ".imag()[" + std::to_string(i) + "]"));
      }
      break;
    }
    case qzLOGICAL_CLASS: {
      const Json& data = dataArray(value, count, field);
      for (std::size_t i = 0; i < count; ++i) {
        if (!data[i].is_boolean()) fail(field + ".data[" + std::to_string(i) + "]", "expected true or false");
        array->logicals().push_back(data[i].get<bool>() ? 1 : 0);
      }
      break;
    }
    case qzINT32_CLASS: {
      const Json& data = dataArray(value, count, field);
      for (std::size_t i = 0; i < count; ++i) {
        // An unsigned number is read as unsigned, so that one beyond the
        // signed range is not taken for the negative number of its bits.
        const Json& element = data[i];
        const bool fits =
            element.is_number_unsigned()
                ? element.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())
                : element.is_number_integer() && element.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                      element.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
        if (!fits) fail(field + ".data[" + std::to_string(i) + "]", "expected a 32-bit integer");
        array->ints().push_back(static_cast<std::int32_t>(data[i].get<std::int64_t>()));
      }
      break;
    }
    case qzCELL_CLASS: {
      const Json& data = dataArray(value, count, field);
      for (std::size_t i = 0; i < count; ++i) {
        array->members().push_back(arrayFromJson(data[i], plain, field + ".data[" + std::to_string(i) + "]"));
      }
      break;
    }
    case qzOBJECT_CLASS: {
      const Json& name = member(value, "className", field);
      if (!name.is_string()) fail(field + ".className()", "expected a text");
      array->className() = name.get<std::string>();
      [[fallthrough]];
    }
    case qzSTRUCT_CLASS: {
      array->fieldNames() = readFieldNames(value, field);
      std::vector<const Json*> elements;
      for (const Json& element : dataArray(value, count, field)) elements.push_back(&element);
      readFieldElements(*array, elements, plain, field + ".data", true);
      break;
    }
    case qzUNKNOWN_CLASS:
      break;
  }
  return array;
}

std::unique_ptr<qzArray> readPlainObjects(const std::vector<const Json*>& objects, const PlainObjects& plain,
                                          const std::string& field, bool indexed) {
  auto array = std::make_unique<qzArray>();
  array->classID = plain.classID;
  array->className() = plain.className;
  array->dims = {1, objects.size()};
  for (const Json* object : objects) {
    for (auto item = object->begin(); item != object->end(); ++item) {
      if (std::find(array->fieldNames().begin(), array->fieldNames().end(), item.key()) == array->fieldNames().end()) {
        array->fieldNames().push_back(item.key());
      }
    }
  }
  readFieldElements(*array, objects, plain, field, indexed);
  return array;
}

std::unique_ptr<qzArray> readJsonArray(const Json& value, const PlainObjects& plain, const std::string& field) {
  if (value.empty()) return std::unique_ptr<qzArray>(qzCreateDoubleMatrix_730(0, 0, qzREAL));
  const auto all = [&value](auto test) { return std::all_of(value.begin(), value.end(), test); };
  if (all([](const Json& v) { return v.is_number(); })) {
    std::unique_ptr<qzArray> array(qzCreateDoubleMatrix_730(1, value.size(), qzREAL));
    for (std::size_t i = 0; i < value.size(); ++i) array->real()[i] = value[i].get<double>();
    return array;
  }
  if (all([](const Json& v) { return v.is_boolean(); })) {
    std::unique_ptr<qzArray> array(qzCreateLogicalMatrix(1, value.size()));
    for (std::size_t i = 0; i < value.size(); ++i) array->logicals()[i] = value[i].get<bool>() ? 1 : 0;
    return array;
  }
  if (all([](const Json& v) { return v.is_object() && !v.contains(kClassKey); })) {
    std::vector<const Json*> objects;
    for (const Json& v : value) objects.push_back(&v);
    return readPlainObjects(objects, plain, field, true);
  }
  std::unique_ptr<qzArray> cell(qzCreateCellMatrix(1, value.size()));
  for (std::size_t i = 0; i < value.size(); ++i) {
    cell->members()[i] = arrayFromJson(value[i], plain, field + "[" + std::to_string(i) + "]");
  }
  return cell;
}

}  // namespace

FormatError::FormatError(const std::string& field, const std::string& problem)
    : std::runtime_error(field.empty() ? problem : "field '" + field + "': " + problem), field_(field), problem_(problem) {}

Json arrayToJson(const qzArray& array) {
  const bool scalar = isScalarShape(array.dims);
  const bool row = array.dims.size() == 2 && array.dims[0] == 1;
  if (array.classID == qzCHAR_CLASS && row) return array.chars;
  if (array.classID == qzDOUBLE_CLASS && scalar && !array.complex && std::isfinite(array.real()[0])) return array.real()[0];
  if (array.classID == qzLOGICAL_CLASS && scalar) return array.logicals()[0] != 0;
  if (isPlainStruct(array)) return fieldElements(array)[0];

  Json general = Json::object();
  general[kClassKey] = classWord(array.classID);
  if (array.classID == qzOBJECT_CLASS) general["className"] = array.className();
  general["dims"] = std::vector<std::size_t>(array.dims.begin(), array.dims.end());
  switch (array.classID) {
    case qzCHAR_CLASS: general["data"] = array.chars; break;
    case qzDOUBLE_CLASS: {
      Json data = Json::array();
      for (double value : array.real()) data.push_back(doubleToJson(value));
      general["data"] = std::move(data);
      if (array.complex) {
        Json imag = Json::array();
        for (double value : array.imag()) imag.push_back(doubleToJson(value));
        general["imag"] = std::move(imag);
      }
      break;
    }
    case qzLOGICAL_CLASS: {
      Json data = Json::array();
      for (qzLogical value : array.logicals()) data.push_back(value != 0);
      general["data"] = std::move(data);
      break;
    }
    case qzINT32_CLASS: general["data"] = array.ints(); break;
    case qzCELL_CLASS: {
      Json data = Json::array();
      for (const auto& member : array.members()) data.push_back(memberToJson(member));
      general["data"] = std::move(data);
      break;
    }
    case qzSTRUCT_CLASS:
    case qzOBJECT_CLASS:
      general["fields"] = array.fieldNames();
      general["data"] = fieldElements(array);
      break;
    case qzUNKNOWN_CLASS: break;
  }
  return general;
}

bool appendArrayText(const qzArray& array, unsigned indent, std::string& text) {
  const std::size_t before = text.size();
  if (ArrayText(text).value(array, indent)) return true;
  text.resize(before);
  return false;
}

namespace {

// Writes the text of an element of a cell array, `indent` levels deep, as
// ArrayText::member writes it, straight to the stream. An element that has no
// text of its own is written again from where it began through its JSON
// value; false when that fails too (a text that is no UTF-8).
bool writeElementText(const qzArray* element, unsigned indent, std::ostream& out) {
  std::unique_ptr<qzArray> empty;
  if (element == nullptr) {
    empty.reset(qzCreateDoubleMatrix_730(0, 0, qzREAL));
    element = empty.get();
  }
  const std::streampos start = out.tellp();
  if (ArrayText(out).value(*element, indent)) return true;
  out.seekp(start);
  std::string text;
  try {
    nlohmann::detail::serializer<Json> serializer(nlohmann::detail::output_adapter<char, std::string>(text), ' ',
                                                  nlohmann::detail::error_handler_t::strict);
    serializer.dump(arrayToJson(*element), true, false, 1, indent);
  } catch (const Json::exception&) {
    return false;
  }
  out << text;
  return true;
}

}  // namespace

namespace {

// Writes a 1 x count cell array nested `indent` levels deep, each element
// written by element(i, elementIndent) straight to the stream.
template <class Element>
bool writeCells(std::size_t count, unsigned indent, std::ostream& out, Element element) {
  const std::string member = '\n' + std::string(indent + 1, ' ');
  const std::string item = '\n' + std::string(indent + 2, ' ');
  std::string text = '{' + member + "\"class\": \"cell\"," + member + "\"dims\": [" + item + "1," + item +
                     std::to_string(count) + member + "]," + member + "\"data\": ";
  if (count == 0) {
    text += "[]";
  } else {
    text += '[';
    for (std::size_t i = 0; i < count; ++i) {
      if (i != 0) text += ',';
      text += item;
      out << text;
      text.clear();
      if (!element(i, indent + 2)) return false;
    }
    text += member + ']';
  }
  text += '\n' + std::string(indent, ' ') + '}';
  out << text;
  return true;
}

}  // namespace

bool writeCellArrayText(std::size_t count, const std::function<std::unique_ptr<qzArray>(std::size_t)>& cell,
                        unsigned indent, std::ostream& out) {
  return writeCells(count, indent, out,
                    [&](std::size_t i, unsigned inner) { return writeElementText(cell(i).get(), inner, out); });
}

bool writeTextTablesText(std::size_t count, const std::function<bool(std::size_t, tvfTextTable&)>& table,
                         unsigned indent, std::ostream& out) {
  return writeCells(count, indent, out, [&](std::size_t i, unsigned inner) {
    tvfTextTable described{};
    return table(i, described) && ArrayText(out).textTable(described, inner);
  });
}

std::unique_ptr<qzArray> arrayFromJson(const Json& value, const PlainObjects& plain, const std::string& field) {
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    std::unique_ptr<qzArray> array(qzCreateCharMatrix(1, text.size()));
    array->chars = text;
    return array;
  }
  if (value.is_boolean()) return std::unique_ptr<qzArray>(qzCreateLogicalScalar(value.get<bool>()));
  if (value.is_number()) return std::unique_ptr<qzArray>(qzCreateDoubleScalar(value.get<double>()));
  if (value.is_null()) return std::unique_ptr<qzArray>(qzCreateDoubleMatrix_730(0, 0, qzREAL));
  if (value.is_array()) return readJsonArray(value, plain, field);
  if (value.contains(kClassKey)) return readGeneralForm(value, plain, field);
  return readPlainObjects({&value}, plain, field, false);
}

}  // namespace standin
