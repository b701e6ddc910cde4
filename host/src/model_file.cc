#include "host/src/model_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string_view>

#include "host/src/handle_hash.h"
#include "host/src/model_document.h"

namespace standin {

namespace {

namespace fs = std::filesystem;
using JsonArray = simdjson::dom::array;
using JsonObject = simdjson::dom::object;
using JsonType = simdjson::dom::element_type;

// The most ports one side of a block may have, and the most elements one
// signal or one argument may have: the host keeps element counts in 32 bits.
constexpr std::int64_t kMaxPortCount = 65535;
constexpr std::int64_t kMaxElementCount = std::numeric_limits<std::int32_t>::max();

// A problem at a field; turned into a ModelFileError with the file's path.
struct FieldProblem {
  std::string field;
  std::string problem;
};

// The place of a value in the document, spelled "blocks.2.sources[0]" only
// when a problem is reported there. A place refers to its parent place and
// to the key naming it, so it must not outlive either.
class Place {
 public:
  // The document itself, spelled "".
  Place() = default;

  Place member(std::string_view key) const { return Place(this, key, true, 0); }
  Place member(const char* key) const { return Place(this, key, true, 0); }
  Place member(std::string&& key) const = delete;
  Place element(std::size_t i) const { return Place(this, std::string_view(), false, i); }

  std::string text() const {
    if (parent_ == nullptr) return std::string();
    std::string field = parent_->text();
    if (!isMember_) return field + "[" + std::to_string(index_) + "]";
    if (!field.empty()) field += '.';
    return field.append(key_);
  }

 private:
  Place(const Place* parent, std::string_view key, bool isMember, std::size_t index)
      : parent_(parent), key_(key), isMember_(isMember), index_(index) {}

  const Place* parent_ = nullptr;
  std::string_view key_;   // a member's key: a word or a key of the document
  bool isMember_ = false;
  std::size_t index_ = 0;  // an element's index
};

[[noreturn]] void fail(const Place& place, const std::string& problem) { throw FieldProblem{place.text(), problem}; }

bool isObject(JsonValue value) { return value.type() == JsonType::OBJECT; }
bool isArray(JsonValue value) { return value.type() == JsonType::ARRAY; }
bool isText(JsonValue value) { return value.type() == JsonType::STRING; }
bool isBoolean(JsonValue value) { return value.type() == JsonType::BOOL; }
bool isNull(JsonValue value) { return value.type() == JsonType::NULL_VALUE; }
bool isFloat(JsonValue value) { return value.type() == JsonType::DOUBLE; }
bool isNumber(JsonValue value) {
  const JsonType type = value.type();
  return type == JsonType::INT64 || type == JsonType::UINT64 || type == JsonType::DOUBLE;
}

// The value, known to be of the kind asked for.
JsonObject asObject(JsonValue value) { return value.get_object().value_unsafe(); }
JsonArray asArray(JsonValue value) { return value.get_array().value_unsafe(); }
std::string_view asText(JsonValue value) { return value.get_string().value_unsafe(); }
bool asBoolean(JsonValue value) { return value.get_bool().value_unsafe(); }

// The number as a double; 0 for a value that is none.
double asNumber(JsonValue value) {
  switch (value.type()) {
    case JsonType::INT64: return static_cast<double>(value.get_int64().value_unsafe());
    case JsonType::UINT64: return static_cast<double>(value.get_uint64().value_unsafe());
    case JsonType::DOUBLE: return value.get_double().value_unsafe();
    default: return 0;
  }
}

// The member with the key; none when there is none or the value is no object.
std::optional<JsonValue> memberOf(JsonValue value, std::string_view key) {
  if (!isObject(value)) return std::nullopt;
  for (const simdjson::dom::key_value_pair member : asObject(value)) {
    if (member.key == key) return member.value;
  }
  return std::nullopt;
}

JsonObject objectAt(JsonValue value, const Place& place) {
  if (!isObject(value)) fail(place, "expected an object");
  return asObject(value);
}

JsonArray arrayAt(JsonValue value, const Place& place) {
  if (!isArray(value)) fail(place, "expected an array");
  return asArray(value);
}

std::string textAt(JsonValue value, const Place& place) {
  if (!isText(value)) fail(place, "expected a text");
  return std::string(asText(value));
}

double numberAt(JsonValue value, const Place& place) {
  if (!isNumber(value)) fail(place, "expected a number");
  return asNumber(value);
}

// A whole number from lowest to highest (2 and 2.0 alike).
double wholeNumberAt(JsonValue value, const Place& place, std::int64_t lowest, std::int64_t highest) {
  const double number = isNumber(value) ? asNumber(value) : std::nan("");
  if (!(std::floor(number) == number && number >= static_cast<double>(lowest) && number <= static_cast<double>(highest))) {
    fail(place, "expected a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest));
  }
  return number;
}

// An integer (no fraction, no exponent) within 32 bits. One beyond the
// signed 64-bit range is none, however its low bits read.
bool isInt32(JsonValue value) {
  if (value.type() != JsonType::INT64) return false;
  const std::int64_t number = value.get_int64().value_unsafe();
  return number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max();
}

// The value, known to satisfy isInt32.
std::int32_t asInt32(JsonValue value) { return static_cast<std::int32_t>(value.get_int64().value_unsafe()); }

std::int32_t int32At(JsonValue value, const Place& place) {
  if (!isInt32(value)) fail(place, "expected a 32-bit integer");
  return asInt32(value);
}

// The members of an object that may have only the listed keys, found in one
// pass; a key not listed is refused as an unknown field.
class Members {
 public:
  // The document and the place must outlive this.
  Members(JsonObject object, const Place& place, std::initializer_list<std::string_view> keys) : place_(place) {
    for (const std::string_view key : keys) keys_[count_++] = key;
    for (const simdjson::dom::key_value_pair member : object) {
      const std::size_t k = find(member.key);
      if (k == count_) fail(place.member(member.key), "unknown field");
      values_[k] = member.value;
    }
  }

  // key must be listed.
  std::optional<JsonValue> optional(const char* key) const { return values_[find(key)]; }

  JsonValue required(const char* key) const {
    const std::optional<JsonValue> value = optional(key);
    if (!value) fail(place_.member(key), "missing");
    return *value;
  }

 private:
  static constexpr std::size_t kMaxKeys = 13;  // as many as the document itself may have

  std::size_t find(std::string_view key) const {
    std::size_t k = 0;
    // Told apart by length and first letter before comparing in full.
    while (k < count_ &&
           !(keys_[k].size() == key.size() && keys_[k].front() == key.front() && keys_[k] == key)) {
      ++k;
    }
    return k;
  }

  const Place& place_;
  std::array<std::string_view, kMaxKeys> keys_{};
  std::array<std::optional<JsonValue>, kMaxKeys> values_{};
  std::size_t count_ = 0;
};

// The value read as a host array. The place is spelled out only when the
// value is refused, by reading it again for the problem's field.
std::shared_ptr<const qzArray> hostArrayAt(JsonValue node, const Place& place, const PlainObjects& plain = {}) {
  const Json value = toJson(node);
  try {
    return std::shared_ptr<const qzArray>(arrayFromJson(value, plain, std::string()).release());
  } catch (const FormatError&) {
  }
  try {
    return std::shared_ptr<const qzArray>(arrayFromJson(value, plain, place.text()).release());
  } catch (const FormatError& e) {
    throw FieldProblem{e.field(), e.problem()};
  }
}

// The same value given twice: of the same kinds (an unsigned, a signed and a
// floating number differ, and so do 0.0 and -0.0) and the same keys in the
// same order, so that it reads the same.
bool sameValue(JsonValue a, JsonValue b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case JsonType::OBJECT: {
      const JsonObject x = asObject(a);
      const JsonObject y = asObject(b);
      if (x.size() != y.size()) return false;
      auto m = x.begin();
      auto n = y.begin();
      for (; m != x.end() && n != y.end(); ++m, ++n) {
        if (m.key() != n.key() || !sameValue(m.value(), n.value())) return false;
      }
      return m == x.end() && n == y.end();
    }
    case JsonType::ARRAY: {
      const JsonArray x = asArray(a);
      const JsonArray y = asArray(b);
      if (x.size() != y.size()) return false;
      auto m = x.begin();
      auto n = y.begin();
      for (; m != x.end() && n != y.end(); ++m, ++n) {
        if (!sameValue(*m, *n)) return false;
      }
      return m == x.end() && n == y.end();
    }
    case JsonType::DOUBLE: {
      const double x = a.get_double().value_unsafe();
      const double y = b.get_double().value_unsafe();
      return x == y && std::signbit(x) == std::signbit(y);
    }
    case JsonType::INT64: return a.get_int64().value_unsafe() == b.get_int64().value_unsafe();
    case JsonType::UINT64: return a.get_uint64().value_unsafe() == b.get_uint64().value_unsafe();
    case JsonType::BOOL: return asBoolean(a) == asBoolean(b);
    case JsonType::STRING: return asText(a) == asText(b);
    case JsonType::NULL_VALUE: return true;
  }
  return false;
}

// The host arrays of the properties read so far, so that a value given
// again (the port types of every block of a kind) is read once and its
// array shared; the properties only hand their arrays on as copies.
class PropertyArrays {
 public:
  // The document of the values read must outlive this, or be kept alive by
  // the holder given to keepWith while they are read.
  std::shared_ptr<const qzArray> read(JsonValue value, const Place& place) {
    // The most recent first: alike values tend to follow each other.
    for (auto known = known_.rbegin(); known != known_.rend(); ++known) {
      if (sameValue(known->value, value)) return known->array;
    }
    std::shared_ptr<const qzArray> array = hostArrayAt(value, place);
    if (known_.size() == kKept) known_.erase(known_.begin());
    known_.push_back(Known{value, array, holder_});
    return array;
  }

  // The values read from now on are kept with the holder (none: their
  // document outlives this).
  void keepWith(std::shared_ptr<const void> holder) { holder_ = std::move(holder); }

 private:
  static constexpr std::size_t kKept = 16;  // the most recent distinct values

  struct Known {
    JsonValue value;
    std::shared_ptr<const qzArray> array;
    std::shared_ptr<const void> holder;  // of the value's document
  };

  std::vector<Known> known_;
  std::shared_ptr<const void> holder_;
};

std::vector<ComponentDescription> readComponents(JsonValue value, const Place& place, PropertyArrays& arrays);

bool allInt32(JsonValue value) {
  if (!isArray(value) || countOf(asArray(value)) == 0) return false;
  for (const JsonValue element : asArray(value)) {
    if (!isInt32(element)) return false;
  }
  return true;
}

// Fills the property, named already.
void readTypedProperty(JsonValue value, const Place& place, PropertyArrays& arrays, PropertyDescription& property) {
  const Members members(asObject(value), place, {"type", "value", "values"});
  const std::string type = textAt(members.required("type"), place.member("type"));
  const JsonValue held = members.required("value");
  const Place heldPlace = place.member("value");
  if (type == "enum") {
    const Place valuesPlace = place.member("values");
    std::size_t i = 0;
    for (const JsonValue name : arrayAt(members.required("values"), valuesPlace)) {
      property.enumerators.push_back(textAt(name, valuesPlace.element(i++)));
    }
    const std::string chosen = textAt(held, heldPlace);
    const auto at = std::find(property.enumerators.begin(), property.enumerators.end(), chosen);
    if (at == property.enumerators.end()) fail(heldPlace, "not among the listed values");
    property.kind = PN_KIND_ENUMERATION;
    property.ints = {static_cast<std::int32_t>(at - property.enumerators.begin())};
  } else if (type == "double") {
    property.kind = PN_KIND_DOUBLE;
    property.number = numberAt(held, heldPlace);
  } else if (type == "int32") {
    property.kind = PN_KIND_INT32;
    property.ints = {int32At(held, heldPlace)};
  } else if (type == "array") {
    property.kind = PN_KIND_ARRAY;
    property.array = arrays.read(held, heldPlace);
  } else {
    fail(place.member("type"), "expected \"enum\", \"double\", \"int32\" or \"array\"");
  }
}

// Fills the property, made empty.
void readProperty(std::string_view name, JsonValue value, const Place& place, PropertyArrays& arrays,
                  PropertyDescription& property) {
  property.name.assign(name.data(), name.size());
  if (name == "Ports") {
    if (!(allInt32(value) && countOf(asArray(value)) >= 2)) {
      fail(place, "expected the input and output port counts, e.g. [1, 1]");
    }
    std::size_t side = 0;
    for (auto count = asArray(value).begin(); side < 2; ++count, ++side) {
      wholeNumberAt(*count, place.element(side), 0, kMaxPortCount);
    }
  }
  if (name == "Components") {
    property.kind = PN_KIND_OBJECT_LIST;
    property.components = readComponents(value, place, arrays);
  } else if (isBoolean(value)) {
    property.kind = PN_KIND_BOOLEAN;
    property.boolean = asBoolean(value);
  } else if (isNumber(value)) {
    if (isFloat(value)) {
      property.kind = PN_KIND_DOUBLE;
      property.number = asNumber(value);
    } else {
      property.kind = PN_KIND_INT32;
      property.ints = {int32At(value, place)};
    }
  } else if (isText(value)) {
    property.kind = PN_KIND_STRING;
    property.text.emplace(asText(value));
  } else if (isNull(value)) {
    property.kind = PN_KIND_STRING;
  } else if (allInt32(value)) {
    property.kind = PN_KIND_INT32_VECTOR;
    property.ints.reserve(countOf(asArray(value)));
    for (const JsonValue element : asArray(value)) property.ints.push_back(asInt32(element));
  } else if (memberOf(value, "type")) {
    readTypedProperty(value, place, arrays, property);
  } else {
    property.kind = PN_KIND_ARRAY;
    property.array = arrays.read(value, place);
  }
}

std::vector<PropertyDescription> readProperties(JsonValue value, const Place& place, PropertyArrays& arrays) {
  const JsonObject object = objectAt(value, place);
  std::vector<PropertyDescription> properties;
  properties.reserve(countOf(object));
  for (const simdjson::dom::key_value_pair item : object) {
    readProperty(item.key, item.value, place.member(item.key), arrays, properties.emplace_back());
  }
  return properties;
}

std::vector<ComponentDescription> readComponents(JsonValue value, const Place& place, PropertyArrays& arrays) {
  std::vector<ComponentDescription> components;
  std::size_t i = 0;
  for (const JsonValue component : arrayAt(value, place)) {
    const Place at = place.element(i++);
    const Members members(objectAt(component, at), at, {"component", "properties"});
    ComponentDescription described;
    described.name = textAt(members.required("component"), at.member("component"));
    if (const auto properties = members.optional("properties")) {
      described.properties = readProperties(*properties, at.member("properties"), arrays);
    }
    components.push_back(std::move(described));
  }
  return components;
}

std::vector<std::vector<SourceSegment>> readSources(JsonValue value, const Place& place) {
  const JsonArray ports = arrayAt(value, place);
  std::vector<std::vector<SourceSegment>> sources;
  sources.reserve(countOf(ports));
  std::size_t port = 0;
  for (const JsonValue portValue : ports) {
    const Place portPlace = place.element(port++);
    const JsonArray portSegments = arrayAt(portValue, portPlace);
    std::vector<SourceSegment> segments;
    segments.reserve(countOf(portSegments));
    std::size_t s = 0;
    for (const JsonValue segment : portSegments) {
      const Place at = portPlace.element(s++);
      const Members members(objectAt(segment, at), at, {"block", "port", "start", "width"});
      segments.push_back(
          SourceSegment{textAt(members.required("block"), at.member("block")),
                        wholeNumberAt(members.required("port"), at.member("port"), 0, kMaxPortCount - 1),
                        wholeNumberAt(members.required("start"), at.member("start"), 0, kMaxElementCount - 1),
                        wholeNumberAt(members.required("width"), at.member("width"), 0, kMaxElementCount)});
    }
    sources.push_back(std::move(segments));
  }
  return sources;
}

std::vector<std::vector<std::string>> readDestinations(JsonValue value, const Place& place) {
  const JsonArray ports = arrayAt(value, place);
  std::vector<std::vector<std::string>> destinations;
  destinations.reserve(countOf(ports));
  std::size_t port = 0;
  for (const JsonValue portValue : ports) {
    const Place portPlace = place.element(port++);
    const JsonArray portNames = arrayAt(portValue, portPlace);
    std::vector<std::string> names;
    names.reserve(countOf(portNames));
    std::size_t d = 0;
    for (const JsonValue name : portNames) names.push_back(textAt(name, portPlace.element(d++)));
    destinations.push_back(std::move(names));
  }
  return destinations;
}

std::vector<double> numbersAt(JsonValue value, const Place& place) {
  std::vector<double> numbers;
  std::size_t i = 0;
  for (const JsonValue number : arrayAt(value, place)) numbers.push_back(numberAt(number, place.element(i++)));
  return numbers;
}

ParameterValue readParameterValue(JsonValue value, const Place& place) {
  ParameterValue parameter;
  if (isNumber(value)) {
    parameter.real = {asNumber(value)};
  } else if (isArray(value)) {
    parameter.real = numbersAt(value, place);
  } else if (isObject(value)) {
    const Members members(asObject(value), place, {"real", "imag"});
    parameter.real = numbersAt(members.required("real"), place.member("real"));
    parameter.imag = numbersAt(members.required("imag"), place.member("imag"));
    if (parameter.imag.size() != parameter.real.size()) fail(place.member("imag"), "expected as many numbers as real");
  } else {
    fail(place, "expected a number, an array of numbers or {\"real\": [...], \"imag\": [...]}");
  }
  return parameter;
}

double handleFromKey(std::string_view key, const Place& place) {
  // Up to fifteen digits are a whole number that double holds exactly.
  if (!key.empty() && key.size() <= 15 &&
      std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    std::int64_t whole = 0;
    for (const char c : key) whole = whole * 10 + (c - '0');
    return static_cast<double>(whole);
  }
  std::size_t used = 0;
  double handle = 0;
  try {
    handle = std::stod(std::string(key), &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != key.size() || !std::isfinite(handle)) fail(place, "a block key must be a numeric handle");
  return handle;
}

// Fills the block, made empty; answers its properties.
JsonValue readBlock(std::string_view key, JsonValue value, const Place& place, PropertyArrays& arrays,
                    BlockDescription& described) {
  const Members members(objectAt(value, place), place,
                        {"bid", "ktxName", "dataStoreName", "properties", "sources", "destinations", "values"});
  described.handle = handleFromKey(key, place);
  described.bid = textAt(members.required("bid"), place.member("bid"));
  if (const auto name = members.optional("ktxName")) described.ktxName = textAt(*name, place.member("ktxName"));
  if (const auto name = members.optional("dataStoreName")) {
    described.dataStoreName = textAt(*name, place.member("dataStoreName"));
  }
  const JsonValue properties = members.required("properties");
  described.properties = readProperties(properties, place.member("properties"), arrays);
  if (const auto sources = members.optional("sources")) {
    described.sources = readSources(*sources, place.member("sources"));
  }
  if (const auto destinations = members.optional("destinations")) {
    described.destinations = readDestinations(*destinations, place.member("destinations"));
  }
  if (const auto values = members.optional("values")) {
    const Place valuesPlace = place.member("values");
    for (const simdjson::dom::key_value_pair item : objectAt(*values, valuesPlace)) {
      described.values[std::string(item.key)] = readParameterValue(item.value, valuesPlace.member(item.key));
    }
  }
  return properties;
}

// The handles of the blocks read: open addressing over the handles
// themselves (a handle is finite, so NaN marks an empty cell), at most half
// full. Handles taken and looked up in order read the cells in order (see
// handleHash).
class HandleSet {
 public:
  void reserve(std::size_t count) {
    if (2 * count > cells_.size()) rehash(2 * count);
  }

  // false when the handle is in already.
  bool insert(double handle) {
    if (2 * (count_ + 1) > cells_.size()) rehash(2 * (count_ + 1));
    double& cell = cells_[cellOf(handle)];
    if (!std::isnan(cell)) return false;
    cell = handle;
    ++count_;
    return true;
  }

  bool contains(double handle) const { return !cells_.empty() && !std::isnan(cells_[cellOf(handle)]); }

 private:
  // The cell holding the handle, else the empty cell where it goes.
  std::size_t cellOf(double handle) const {
    const std::size_t mask = cells_.size() - 1;
    std::size_t i = handleHash(handle) & mask;
    while (!std::isnan(cells_[i]) && cells_[i] != handle) i = (i + 1) & mask;
    return i;
  }

  void rehash(std::size_t atLeast) {
    std::size_t size = 16;
    while (size < atLeast) size *= 2;
    std::vector<double> old(size, std::numeric_limits<double>::quiet_NaN());
    old.swap(cells_);
    for (const double handle : old) {
      if (!std::isnan(handle)) cells_[cellOf(handle)] = handle;
    }
  }

  std::vector<double> cells_;
  std::size_t count_ = 0;
};

// Positions by block name, the first position entered for a name kept:
// the names in one text, and a table of open addressing (each cell an
// entry + 1 or 0 for none, at most half full), so that entering a name
// makes no allocation of its own.
class PositionsByName {
 public:
  void reserve(std::size_t count) {
    entries_.reserve(count);
    if (2 * count > cells_.size()) rehash(2 * count);
  }

  void emplace(std::string_view name, std::size_t position) {
    if (2 * (entries_.size() + 1) > cells_.size()) rehash(2 * (entries_.size() + 1));
    std::uint32_t& cell = cells_[cellOf(name)];
    if (cell != 0) return;
    entries_.push_back(Entry{names_.size(), name.size(), position});
    names_.append(name);
    cell = static_cast<std::uint32_t>(entries_.size());
  }

  // The position entered for the name; npos when none is.
  std::size_t find(std::string_view name) const {
    if (cells_.empty()) return npos;
    const std::uint32_t cell = cells_[cellOf(name)];
    return cell != 0 ? entries_[cell - 1].position : npos;
  }

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

 private:
  struct Entry {
    std::size_t offset;  // of the name in names_
    std::size_t length;
    std::size_t position;
  };

  std::string_view nameOf(const Entry& entry) const {
    return std::string_view(names_).substr(entry.offset, entry.length);
  }

  // The cell holding the name's entry, else the empty cell where it goes.
  std::size_t cellOf(std::string_view name) const {
    const std::size_t mask = cells_.size() - 1;
    std::size_t i = nameHash(name) & mask;
    while (cells_[i] != 0 && nameOf(entries_[cells_[i] - 1]) != name) i = (i + 1) & mask;
    return i;
  }

  void rehash(std::size_t atLeast) {
    std::size_t size = 16;
    while (size < atLeast) size *= 2;
    cells_.assign(size, 0);
    for (std::size_t e = 0; e < entries_.size(); ++e) {
      cells_[cellOf(nameOf(entries_[e]))] = static_cast<std::uint32_t>(e + 1);
    }
  }

  std::string names_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> cells_;
};

// What the checks after the blocks need of the blocks read: their handles,
// and per BID the handle of the first block with it and whether that block
// is an Inport.
class BlocksRead {
 public:
  struct Block {
    double handle;
    bool inport;
  };

  void reserve(std::size_t count) {
    handles_.reserve(count);
    byBid_.reserve(count);
    blocks_.reserve(count);
  }

  // Enters the block read at the place; refuses a handle read before.
  void add(const BlockDescription& block, const Place& place) {
    if (!handles_.insert(block.handle)) fail(place, "a second block with this handle");
    const auto type = std::find_if(block.properties.begin(), block.properties.end(),
                                   [](const PropertyDescription& property) { return property.name == "BlockType"; });
    byBid_.emplace(block.bid, blocks_.size());
    blocks_.push_back(Block{block.handle, type != block.properties.end() && type->text == "Inport"});
  }

  bool contains(double handle) const { return handles_.contains(handle); }

  // The first block read with the BID; null when none has it.
  const Block* findByBid(std::string_view bid) const {
    const std::size_t found = byBid_.find(bid);
    return found != PositionsByName::npos ? &blocks_[found] : nullptr;
  }

 private:
  HandleSet handles_;
  PositionsByName byBid_;
  std::vector<Block> blocks_;
};

// What a block's properties say of its ports: the counts of "Ports" (-1 when
// absent) and the element count of each outport (empty when not given).
struct PortShape {
  std::int64_t inports = -1;
  std::int64_t outports = -1;
  std::vector<double> outportWidths;
};

// The per-port list of one side ("Inport" or "Outport") of a port property
// written as a struct of rows, in the short or the general form, and whether
// it is the general form's "data"; none when the property has another form,
// which the engine refuses when it reads it.
std::optional<JsonArray> portList(JsonValue property, const char* side, bool& inData) {
  if (!isObject(property) || memberOf(property, "class")) return std::nullopt;
  const std::optional<JsonValue> found = memberOf(property, side);
  if (!found) return std::nullopt;
  inData = false;
  if (isArray(*found)) return asArray(*found);
  const std::optional<JsonValue> data = memberOf(*found, "data");
  if (!data || !isArray(*data)) return std::nullopt;
  inData = true;
  return asArray(*data);
}

// Checks that the port lists of the block's data types and widths have one
// entry per port and that every width is an element count.
PortShape readPortShape(JsonObject properties, const Place& place) {
  PortShape shape;
  // The three properties looked at, found in one pass.
  std::optional<JsonValue> ports;
  std::optional<JsonValue> portProperties[2];
  const char* const portPropertyNames[2] = {"CompiledPortDataTypes", "CompiledPortWidths"};
  for (const simdjson::dom::key_value_pair property : properties) {
    if (property.key == "Ports") {
      ports = property.value;
    } else if (property.key == portPropertyNames[0]) {
      portProperties[0] = property.value;
    } else if (property.key == portPropertyNames[1]) {
      portProperties[1] = property.value;
    }
  }
  if (ports) {
    // Checked by readProperty: two counts at least.
    auto count = asArray(*ports).begin();
    shape.inports = asInt32(*count);
    shape.outports = asInt32(*++count);
  }
  struct Side {
    const char* field;  // of the port properties
    std::int64_t count;
    const char* port;
  };
  const Side sides[] = {{"Inport", shape.inports, "inport"}, {"Outport", shape.outports, "outport"}};
  for (std::size_t p = 0; p < 2; ++p) {
    if (!portProperties[p]) continue;
    const char* name = portPropertyNames[p];
    const bool widths = p == 1;
    const Place propertyPlace = place.member(name);
    for (const Side& side : sides) {
      bool inData = false;
      const std::optional<JsonArray> list = portList(*portProperties[p], side.field, inData);
      if (!list) continue;
      const Place sidePlace = propertyPlace.member(side.field);
      const Place dataPlace = sidePlace.member("data");
      const Place& listPlace = inData ? dataPlace : sidePlace;
      if (side.count >= 0 && static_cast<std::int64_t>(countOf(*list)) != side.count) {
        fail(listPlace, "expected " + std::to_string(side.count) + " entries, one per " + side.port + " (\"Ports\")");
      }
      if (!widths) continue;
      std::size_t i = 0;
      for (const JsonValue entry : *list) {
        // A width of 0 or 1 is a scalar of one element.
        const double width = wholeNumberAt(entry, listPlace.element(i++), 0, kMaxElementCount);
        if (&side == &sides[1]) shape.outportWidths.push_back(std::max(width, 1.0));
      }
    }
  }
  return shape;
}
// Checks that a block lists no more inports' sources and outports'
// destinations than it has, and that each source segment names an outport
// of its source block and lies within that outport's width, as far as the
// file describes the source block. Answers how many segments name a block
// that shapeByName does not know.
std::size_t checkConnections(const BlockDescription& block, const PortShape& shape, const Place& place,
                             const std::vector<PortShape>& shapes, const PositionsByName& shapeByName) {
  const auto checkListed = [&place](const char* list, std::size_t listed, std::int64_t ports, const char* side) {
    if (ports >= 0 && static_cast<std::int64_t>(listed) > ports) {
      fail(place.member(list), "lists " + std::to_string(listed) + " " + side + "s, the block has " +
                                   std::to_string(ports) + " (\"Ports\")");
    }
  };
  checkListed("sources", block.sources.size(), shape.inports, "inport");
  checkListed("destinations", block.destinations.size(), shape.outports, "outport");
  std::size_t unknown = 0;
  const Place sourcesPlace = place.member("sources");
  for (std::size_t port = 0; port < block.sources.size(); ++port) {
    const Place portPlace = sourcesPlace.element(port);
    for (std::size_t s = 0; s < block.sources[port].size(); ++s) {
      const SourceSegment& segment = block.sources[port][s];
      const Place at = portPlace.element(s);
      const std::size_t source = shapeByName.find(segment.block);
      if (source == PositionsByName::npos) {
        ++unknown;
        continue;
      }
      const PortShape& from = shapes[source];
      if (from.outports >= 0 && segment.port >= static_cast<double>(from.outports)) {
        fail(at.member("port"), "the block " + segment.block + " has " + std::to_string(from.outports) + " outports");
      }
      const auto sourcePort = static_cast<std::size_t>(segment.port);
      if (sourcePort < from.outportWidths.size() && segment.start + segment.width > from.outportWidths[sourcePort]) {
        fail(at, "the elements from start to start + width lie outside the " +
                     std::to_string(static_cast<std::int64_t>(from.outportWidths[sourcePort])) +
                     " elements of the source outport");
      }
    }
  }
  return unknown;
}

// Checks every "Dimensions" of the code information: whole numbers whose

// Checks every "Dimensions" of the code information: whole numbers whose
// product is an element count.
void checkDimensions(JsonValue value, const Place& place) {
  if (isArray(value)) {
    std::size_t i = 0;
    for (const JsonValue element : asArray(value)) checkDimensions(element, place.element(i++));
    return;
  }
  if (!isObject(value)) return;
  for (const simdjson::dom::key_value_pair item : asObject(value)) {
    const Place at = place.member(item.key);
    if (item.key != "Dimensions") {
      checkDimensions(item.value, at);
      continue;
    }
    const JsonValue dimensions = item.value;
    double product = 1;
    if (isNumber(dimensions)) {
      product = wholeNumberAt(dimensions, at, 0, kMaxElementCount);
    } else if (isArray(dimensions)) {
      std::size_t i = 0;
      for (const JsonValue dimension : asArray(dimensions)) {
        product *= wholeNumberAt(dimension, at.element(i++), 0, kMaxElementCount);
        if (product > static_cast<double>(kMaxElementCount)) {
          fail(at, "the dimensions give more than " + std::to_string(kMaxElementCount) + " elements");
        }
      }
    } else {
      fail(at, "expected an array of dimensions");
    }
  }
}

using HeldArray = std::unique_ptr<qzArray, void (*)(qzArray*)>;

// A copy of the object's property at the index; null when there is none.
HeldArray propertyOf(const qzArray* object, std::size_t index, const char* name) {
  return HeldArray(qzGetProperty_730(object, index, name), qzDestroyArray);
}

// The property's text; empty when there is none or it is no text.
std::string propertyText(const qzArray* object, std::size_t index, const char* name) {
  return qzArrayToStdString(propertyOf(object, index, name).get());
}

// The number after a GraphicalID's role letter ("I2": 2); 0 when the rest
// is no whole number from 1 (an "I" alone).
std::size_t roleNumber(const std::string& graphicalId) {
  const std::string digits = graphicalId.substr(1);
  if (digits.empty() || digits.size() > 9 || digits[0] == '0' ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return 0;
  }
  return static_cast<std::size_t>(std::stoul(digits));
}

// Checks that the model's own code information reads each input and output
// argument as its Bid does. The engine takes an argument's role from the
// first letter of its GraphicalID and binds it to a port block by its Bid,
// so where the two disagree, code that a host wires by role and port
// computes other values than the inspection compared. Where the Bid names a
// block of the file, an "I<n>" argument must name the root Inport listed
// n-th in rootInports ("I" alone: any root Inport) and an "O" argument no
// root Inport. Outports carry no number here, and an output's Bid may name
// the block that writes it: outputs are bound by their Bid. A Bid that
// names no block binds no port, which fails where the port is used; the
// code information of a referenced model names the blocks of its own file.
void checkArgumentRoles(const ModelDescription& model, const BlocksRead& blocks, const Place& infoPlace) {
  const auto info = model.codeInfo.find(model.model);
  if (info == model.codeInfo.end()) return;
  std::unordered_map<double, std::size_t> rootPlace;  // by handle, from 1; the first listing
  for (std::size_t i = 0; i < model.rootInports.size(); ++i) rootPlace.emplace(model.rootInports[i], i + 1);
  const Place modelPlace = infoPlace.member(info->first);
  for (const char* kind : {"OutputFunction", "UpdateFunction", "RegistrationFunction", "InitConditionsFunction",
                           "StartFunction"}) {
    const HeldArray prototype = propertyOf(propertyOf(info->second.get(), 0, kind).get(), 0, "Prototype");
    const HeldArray arguments = propertyOf(prototype.get(), 0, "Arguments");
    const Place kindPlace = modelPlace.member(kind);
    const Place prototypePlace = kindPlace.member("Prototype");
    const Place argumentsPlace = prototypePlace.member("Arguments");
    for (std::size_t i = 0; i < qzGetNumberOfElements(arguments.get()); ++i) {
      const std::string role = propertyText(arguments.get(), i, "GraphicalID");
      if (role.empty() || (role[0] != 'I' && role[0] != 'O')) continue;
      const std::string bid = propertyText(arguments.get(), i, "Bid");
      const BlocksRead::Block* block = blocks.findByBid(bid);
      if (block == nullptr) continue;
      const auto root = block->inport ? rootPlace.find(block->handle) : rootPlace.end();
      const std::size_t place = root != rootPlace.end() ? root->second : 0;
      const std::size_t number = roleNumber(role);
      const bool agree = role[0] == 'O' ? place == 0 : place != 0 && (number == 0 || number == place);
      if (agree) continue;
      const std::string byRole = role[0] == 'O' ? std::string("an output")
                                 : number == 0  ? std::string("an input")
                                                : "the root Inport " + std::to_string(number);
      const std::string byBid =
          place != 0 ? "the root Inport " + std::to_string(place) : std::string("a block that is no root Inport");
      fail(argumentsPlace.element(i), "the argument " + propertyText(arguments.get(), i, "Name") + " of " +
                                          propertyText(prototype.get(), 0, "Name") +
                                          " contradicts itself: its GraphicalID \"" + role + "\" reads as " + byRole +
                                          ", its Bid \"" + bid + "\" as " + byBid);
    }
  }
}

std::map<std::string, std::string> readTexts(JsonValue value, const Place& place) {
  std::map<std::string, std::string> texts;
  for (const simdjson::dom::key_value_pair item : objectAt(value, place)) {
    texts[std::string(item.key)] = textAt(item.value, place.member(item.key));
  }
  return texts;
}

std::vector<double> readHandles(JsonValue value, const Place& place, const BlocksRead& blocks) {
  std::vector<double> handles = numbersAt(value, place);
  for (std::size_t i = 0; i < handles.size(); ++i) {
    if (!blocks.contains(handles[i])) fail(place.element(i), "no block has this handle");
  }
  return handles;
}

std::string resolvePath(const fs::path& folder, const std::string& path) {
  const fs::path given(path);
  return (given.is_absolute() ? given : folder / given).lexically_normal().string();
}

// A block of a model read with a receiver whose sources name a block read
// after it: its connections are checked once every block is read.
struct LaterCheck {
  std::string_view key;  // of the document
  std::size_t index;
  BlockDescription connections;  // its sources and destinations
};

// Reads the blocks into the model's list, then checks their connections.
void readBlocks(JsonObject blockObject, const Place& blocksPlace, PropertyArrays& arrays, ModelDescription& model,
                BlocksRead& blocksRead) {
  const std::size_t count = countOf(blockObject);
  std::vector<PortShape> shapes;
  PositionsByName shapeByName;
  shapeByName.reserve(count);
  blocksRead.reserve(count);
  model.blocks.reserve(count);
  shapes.reserve(count);
  for (const simdjson::dom::key_value_pair item : blockObject) {
    const Place place = blocksPlace.member(item.key);
    BlockDescription& block = model.blocks.emplace_back();
    const JsonValue properties = readBlock(item.key, item.value, place, arrays, block);
    blocksRead.add(block, place);
    shapes.push_back(readPortShape(asObject(properties), place.member("properties")));
    if (block.ktxName) shapeByName.emplace(*block.ktxName, shapes.size() - 1);
  }
  std::size_t b = 0;
  for (const simdjson::dom::key_value_pair item : blockObject) {
    checkConnections(model.blocks[b], shapes[b], blocksPlace.member(item.key), shapes, shapeByName);
    ++b;
  }
}

// Reads the blocks one by one, checks each as readBlocks does and hands it
// to the receiver, and checks that no key is given twice within it. The
// checks are the same as readBlocks' and the key check's, but a problem may
// be found in another order: the caller reads the document again to report
// it. A block's connections to the blocks read before it are checked right
// away; one whose sources name a later block (or none) is checked again at
// the end.
class BlockHandover {
 public:
  // The block keys must outlive this; count is how many blocks are
  // expected (0 when not known).
  BlockHandover(std::size_t count, const Place& blocksPlace, PropertyArrays& arrays, BlockReceiver& receiver,
                BlocksRead& blocksRead)
      : blocksPlace_(blocksPlace), arrays_(arrays), receiver_(receiver), blocksRead_(blocksRead) {
    shapeByName_.reserve(count);
    blocksRead_.reserve(count);
    shapes_.reserve(count);
  }

  void hand(std::string_view key, JsonValue value) {
    const Place place = blocksPlace_.member(key);
    if (repeatedKeyIn(value)) fail(place, "a key is given twice");
    BlockDescription block;
    const JsonValue properties = readBlock(key, value, place, arrays_, block);
    blocksRead_.add(block, place);
    shapes_.push_back(readPortShape(asObject(properties), place.member("properties")));
    if (block.ktxName) shapeByName_.emplace(*block.ktxName, shapes_.size() - 1);
    if (checkConnections(block, shapes_.back(), place, shapes_, shapeByName_) != 0) {
      LaterCheck& check = later_.emplace_back(LaterCheck{key, shapes_.size() - 1, BlockDescription()});
      check.connections.sources = block.sources;
      check.connections.destinations = block.destinations;
    }
    receiver_.receive(block);
  }

  // Checks the connections left for when every block is read.
  void finish() const {
    for (const LaterCheck& check : later_) {
      checkConnections(check.connections, shapes_[check.index], blocksPlace_.member(check.key), shapes_, shapeByName_);
    }
  }

 private:
  const Place& blocksPlace_;
  PropertyArrays& arrays_;
  BlockReceiver& receiver_;
  BlocksRead& blocksRead_;
  std::vector<PortShape> shapes_;
  PositionsByName shapeByName_;
  std::vector<LaterCheck> later_;
};

void handBlocksOver(JsonObject blockObject, const Place& blocksPlace, PropertyArrays& arrays,
                    BlockReceiver& receiver, BlocksRead& blocksRead) {
  BlockHandover handover(countOf(blockObject), blocksPlace, arrays, receiver, blocksRead);
  for (const simdjson::dom::key_value_pair item : blockObject) handover.hand(item.key, item.value);
  handover.finish();
}

// A block text that the parser refuses: the caller reads the document whole.
struct UnparsedBlock {};

// Hands the blocks over as handBlocksOver does, each parsed right after
// the split found it, so that its text and its parsed form are still in
// the cache while it is checked and read.
void handBlockTextsOver(SplitDocument& split, const Place& blocksPlace, PropertyArrays& arrays,
                        BlockReceiver& receiver, BlocksRead& blocksRead) {
  BlockHandover handover(0, blocksPlace, arrays, receiver, blocksRead);
  std::shared_ptr<simdjson::dom::document> parsed;
  while (const std::optional<BlockText> block = split.nextBlock()) {
    // A document whose values the arrays keep is left to them. A block
    // nested too deep for the document is refused as the document would be.
    if (parsed == nullptr || parsed.use_count() > 1) parsed = std::make_shared<simdjson::dom::document>();
    const std::optional<JsonValue> value = split.parseBlock(*parsed);
    if (!value) throw UnparsedBlock{};
    arrays.keepWith(parsed);
    handover.hand(block->key, *value);
    arrays.keepWith(nullptr);
  }
  if (split.failed()) throw UnparsedBlock{};
  handover.finish();
}

// Reads the model; with a receiver, hands the blocks to it (see
// handBlocksOver) instead of listing them. With the handles of blocks
// handed over already (see handBlockTextsOver), the document's blocks
// (made empty) are those.
ModelDescription readModel(JsonValue document, const std::string& path, BlockReceiver* receiver,
                           BlocksRead* handedOver = nullptr) {
  const Place root;
  const Members members(objectAt(document, root), root,
                        {"model", "codeFolder", "headerFolder", "targetName", "topModel", "configSet", "rootInports",
                         "sortedBlocks", "blocks", "legacyPrototypes", "codeInfo", "referencedModels", "failCalls"});
  const fs::path folder = fs::path(path).parent_path();
  ModelDescription model;
  model.file = path;
  model.model = textAt(members.required("model"), root.member("model"));
  if (!isModelName(model.model)) {
    fail(root.member("model"), "expected a name of letters, digits and underscores, starting with a letter");
  }
  model.codeFolder = resolvePath(folder, textAt(members.required("codeFolder"), root.member("codeFolder")));
  model.headerFolder = model.codeFolder;
  if (const auto header = members.optional("headerFolder")) {
    model.headerFolder = resolvePath(folder, textAt(*header, root.member("headerFolder")));
  }
  if (const auto target = members.optional("targetName")) {
    model.targetName = textAt(*target, root.member("targetName"));
  }
  if (const auto top = members.optional("topModel")) {
    if (!isBoolean(*top)) fail(root.member("topModel"), "expected true or false");
    model.topModel = asBoolean(*top);
  }
  PropertyArrays arrays;
  if (const auto set = members.optional("configSet")) {
    model.configSet = readComponents(*set, root.member("configSet"), arrays);
  }
  // What the checks after the blocks need of them.
  BlocksRead ownBlocks;
  BlocksRead& blocksRead = handedOver != nullptr ? *handedOver : ownBlocks;
  if (const auto blocks = members.optional("blocks")) {
    const Place blocksPlace = root.member("blocks");
    const JsonObject blockObject = objectAt(*blocks, blocksPlace);
    if (handedOver != nullptr) {
      // Read before the document.
    } else if (receiver != nullptr) {
      handBlocksOver(blockObject, blocksPlace, arrays, *receiver, blocksRead);
    } else {
      readBlocks(blockObject, blocksPlace, arrays, model, blocksRead);
    }
  }
  model.indexBlocks();
  if (const auto list = members.optional("rootInports")) {
    model.rootInports = readHandles(*list, root.member("rootInports"), blocksRead);
  }
  if (const auto list = members.optional("sortedBlocks")) {
    model.sortedBlocks = readHandles(*list, root.member("sortedBlocks"), blocksRead);
  }
  if (const auto prototypes = members.optional("legacyPrototypes")) {
    model.legacyPrototypes = readTexts(*prototypes, root.member("legacyPrototypes"));
  }
  if (const auto info = members.optional("codeInfo")) {
    const PlainObjects objects{qzOBJECT_CLASS, "CodeInfo"};
    const Place infoPlace = root.member("codeInfo");
    for (const simdjson::dom::key_value_pair item : objectAt(*info, infoPlace)) {
      const Place at = infoPlace.member(item.key);
      objectAt(item.value, at);
      checkDimensions(item.value, at);
      model.codeInfo[std::string(item.key)] = hostArrayAt(item.value, at, objects);
    }
    checkArgumentRoles(model, blocksRead, infoPlace);
  }
  if (const auto referenced = members.optional("referencedModels")) {
    const Place referencedPlace = root.member("referencedModels");
    for (const simdjson::dom::key_value_pair item : objectAt(*referenced, referencedPlace)) {
      const Place at = referencedPlace.member(item.key);
      if (!isModelName(std::string(item.key))) fail(at, "expected a model name");
      const Members folderMembers(objectAt(item.value, at), at, {"codeFolder"});
      const std::string codeFolder = textAt(folderMembers.required("codeFolder"), at.member("codeFolder"));
      model.referencedCodeFolders[std::string(item.key)] = resolvePath(folder, codeFolder);
    }
  }
  if (const auto failing = members.optional("failCalls")) {
    model.failCalls = readTexts(*failing, root.member("failCalls"));
  }
  return model;
}

}  // namespace

bool isModelName(const std::string& name) {
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

const BlockDescription* ModelDescription::findBlock(double handle) const {
  if (indexed_ && indexedBlocks_ == blocks.size()) {
    const auto found = blockByHandle_.find(handle);
    return found == blockByHandle_.end() ? nullptr : &blocks[found->second];
  }
  for (const BlockDescription& block : blocks) {
    if (block.handle == handle) return &block;
  }
  return nullptr;
}

const BlockDescription* ModelDescription::findBlockByBid(const std::string& bid) const {
  if (indexed_ && indexedBlocks_ == blocks.size()) {
    const auto found = blockByBid_.find(bid);
    return found == blockByBid_.end() ? nullptr : &blocks[found->second];
  }
  for (const BlockDescription& block : blocks) {
    if (block.bid == bid) return &block;
  }
  return nullptr;
}

void ModelDescription::indexBlocks() {
  blockByHandle_.clear();
  blockByBid_.clear();
  blockByHandle_.reserve(blocks.size());
  blockByBid_.reserve(blocks.size());
  // emplace keeps the first block of a handle or bid, as the search in order finds it.
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    blockByHandle_.emplace(blocks[i].handle, i);
    blockByBid_.emplace(blocks[i].bid, i);
  }
  indexedBlocks_ = blocks.size();
  indexed_ = true;
}

namespace {

// A model file's text in a block with room behind it for the parser's padding.
struct FileText {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;

  std::string_view view() const { return std::string_view(bytes.get(), size); }
};

// The file's text, read straight into its block.
FileText readFileText(const std::string& path) {
  std::error_code error;
  if (fs::is_directory(path, error)) throw ModelFileError(path + ": a folder, not a model file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ModelFileError(path + ": cannot open the model file");
  const auto expected = fs::file_size(path, error);
  std::size_t capacity = error ? 0 : static_cast<std::size_t>(expected);
  std::unique_ptr<char[]> text(new char[capacity + ModelDocument::kPadding]);
  std::size_t size = 0;
  for (;;) {
    in.read(text.get() + size, static_cast<std::streamsize>(capacity - size));
    size += static_cast<std::size_t>(in.gcount());
    if (!in || in.peek() == std::char_traits<char>::eof()) break;
    // The file holds more than its size said.
    capacity = std::max<std::size_t>(2 * capacity, std::size_t{1} << 16);
    std::unique_ptr<char[]> larger(new char[capacity + ModelDocument::kPadding]);
    std::memcpy(larger.get(), text.get(), size);
    text = std::move(larger);
  }
  return FileText{std::move(text), size};
}

// The text parsed; the keys checked when checkKeys.
std::unique_ptr<const ModelDocument> parseDocument(const FileText& text, const std::string& path, bool checkKeys) {
  try {
    return std::make_unique<const ModelDocument>(text.view(), true, checkKeys);
  } catch (const FormatError& e) {
    throw ModelFileError(path + ": " + e.what());
  }
}

ModelDescription describedModel(JsonValue document, const std::string& path, BlockReceiver* receiver) {
  try {
    return readModel(document, path, receiver);
  } catch (const FieldProblem& problem) {
    const std::string field = problem.field.empty() ? "(document)" : problem.field;
    throw ModelFileError(path + ": field '" + field + "': " + problem.problem);
  }
}

// Whether a key is given twice outside what handBlocksOver checks: in the
// document's own object or in any of its values but the blocks'. A key
// given twice among the blocks' keys gives two blocks the same handle.
bool repeatedKeyBesideBlocks(JsonValue document) {
  if (!isObject(document)) return repeatedKeyIn(document).has_value();
  std::vector<std::string_view> keys;
  for (const simdjson::dom::key_value_pair member : asObject(document)) {
    if (std::find(keys.begin(), keys.end(), member.key) != keys.end()) return true;
    keys.push_back(member.key);
    if (member.key != "blocks" && repeatedKeyIn(member.value)) return true;
  }
  return false;
}

// Reads the model with the receiver from the text split into its blocks
// (see SplitDocument): the blocks first, each parsed by itself, then the
// rest. None when the text cannot be split or has a problem, which the
// caller reports by reading it whole. The document parsed whole is never
// made, and each block is read while its text and parsed form are still
// in the cache.
std::optional<ModelDescription> readSplitModel(const FileText& text, const std::string& path,
                                               BlockReceiver& receiver) {
  SplitDocument split(text.view());
  if (split.failed()) return std::nullopt;
  try {
    const Place root;
    PropertyArrays arrays;
    BlocksRead blocksRead;
    handBlockTextsOver(split, root.member("blocks"), arrays, receiver, blocksRead);
    const std::optional<std::string> restText = split.rest();
    if (!restText) return std::nullopt;
    const ModelDocument rest(*restText, true, false);
    ModelDescription model = readModel(rest.root(), path, &receiver, &blocksRead);
    if (!repeatedKeyBesideBlocks(rest.root())) return model;
  } catch (...) {
    // Reported by reading the text whole.
  }
  return std::nullopt;
}

}  // namespace

ModelDescription readModelFile(const std::string& path) {
  const std::unique_ptr<const ModelDocument> document = parseDocument(readFileText(path), path, true);
  return describedModel(document->root(), path, nullptr);
}

ModelDescription readModelFile(const std::string& path, BlockReceiver& receiver) {
  const FileText text = readFileText(path);
  if (std::optional<ModelDescription> model = readSplitModel(text, path, receiver)) return std::move(*model);
  receiver.restart();
  const std::unique_ptr<const ModelDocument> document = parseDocument(text, path, false);
  try {
    ModelDescription model = describedModel(document->root(), path, &receiver);
    if (!repeatedKeyBesideBlocks(document->root())) return model;
  } catch (...) {
    // Reported below.
  }
  // The file has a problem: read it again as readModelFile does, so that the
  // first problem is reported as readModelFile reports it (a key given
  // twice before any other).
  receiver.restart();
  if (const std::optional<std::string> field = repeatedKeyIn(document->root())) {
    throw ModelFileError(path + ": " + FormatError(*field, "the key is given twice").what());
  }
  ModelDescription model = describedModel(document->root(), path, nullptr);
  for (const BlockDescription& block : model.blocks) receiver.receive(block);
  model.blocks.clear();
  model.indexBlocks();
  return model;
}

}  // namespace standin
