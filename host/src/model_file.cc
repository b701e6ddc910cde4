#include "host/src/model_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "host/src/json_document.h"

namespace standin {

namespace {

namespace fs = std::filesystem;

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

const JsonNode& objectAt(const JsonNode& value, const Place& place) {
  if (!value.isObject()) fail(place, "expected an object");
  return value;
}

const JsonNode& arrayAt(const JsonNode& value, const Place& place) {
  if (!value.isArray()) fail(place, "expected an array");
  return value;
}

std::string textAt(const JsonNode& value, const Place& place) {
  if (!value.isText()) fail(place, "expected a text");
  return std::string(value.text);
}

double numberAt(const JsonNode& value, const Place& place) {
  if (!value.isNumber()) fail(place, "expected a number");
  return value.number();
}

// A whole number from lowest to highest (2 and 2.0 alike).
double wholeNumberAt(const JsonNode& value, const Place& place, std::int64_t lowest, std::int64_t highest) {
  const double number = value.isNumber() ? value.number() : std::nan("");
  if (!(std::floor(number) == number && number >= static_cast<double>(lowest) && number <= static_cast<double>(highest))) {
    fail(place, "expected a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest));
  }
  return number;
}

bool isInt32(const JsonNode& value) {
  return value.isInteger() && value.integer() >= std::numeric_limits<std::int32_t>::min() &&
         value.integer() <= std::numeric_limits<std::int32_t>::max();
}

std::int32_t int32At(const JsonNode& value, const Place& place) {
  if (!isInt32(value)) fail(place, "expected a 32-bit integer");
  return static_cast<std::int32_t>(value.integer());
}

// The members of an object that may have only the listed keys, found in one
// pass; a key not listed is refused as an unknown field.
class Members {
 public:
  // The object and the place must outlive this; object is an object.
  Members(const JsonNode& object, const Place& place, std::initializer_list<std::string_view> keys) : place_(place) {
    for (const std::string_view key : keys) keys_[count_++] = key;
    for (const JsonNode& member : object) {
      const std::size_t k = find(member.key);
      if (k == count_) fail(place.member(member.key), "unknown field");
      values_[k] = &member;
    }
  }

  // key must be listed.
  const JsonNode* optional(const char* key) const { return values_[find(key)]; }

  const JsonNode& required(const char* key) const {
    const JsonNode* value = optional(key);
    if (value == nullptr) fail(place_.member(key), "missing");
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
  std::array<const JsonNode*, kMaxKeys> values_{};
  std::size_t count_ = 0;
};

// The value read as a host array. The place is spelled out only when the
// value is refused, by reading it again for the problem's field.
std::shared_ptr<const qzArray> hostArrayAt(const JsonNode& node, const Place& place, const PlainObjects& plain = {}) {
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
bool sameValue(const JsonNode& a, const JsonNode& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case JsonNode::Kind::object:
      return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const JsonNode& m, const JsonNode& n) {
               return m.key == n.key && sameValue(m, n);
             });
    case JsonNode::Kind::array:
      return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameValue);
    case JsonNode::Kind::floatNumber:
      return a.floatNumber == b.floatNumber && std::signbit(a.floatNumber) == std::signbit(b.floatNumber);
    case JsonNode::Kind::unsignedNumber: return a.unsignedNumber == b.unsignedNumber;
    case JsonNode::Kind::signedNumber: return a.signedNumber == b.signedNumber;
    case JsonNode::Kind::boolean: return a.boolean == b.boolean;
    case JsonNode::Kind::text: return a.text == b.text;
    case JsonNode::Kind::null: return true;
  }
  return false;
}

// The host arrays of the properties read so far, so that a value given
// again (the port types of every block of a kind) is read once and its
// array shared; the properties only hand their arrays on as copies.
class PropertyArrays {
 public:
  // The document must outlive this.
  std::shared_ptr<const qzArray> read(const JsonNode& value, const Place& place) {
    // The most recent first: alike values tend to follow each other.
    for (auto known = known_.rbegin(); known != known_.rend(); ++known) {
      if (sameValue(*known->first, value)) return known->second;
    }
    std::shared_ptr<const qzArray> array = hostArrayAt(value, place);
    if (known_.size() == kKept) known_.erase(known_.begin());
    known_.emplace_back(&value, array);
    return array;
  }

 private:
  static constexpr std::size_t kKept = 16;  // the most recent distinct values

  std::vector<std::pair<const JsonNode*, std::shared_ptr<const qzArray>>> known_;
};

std::vector<ComponentDescription> readComponents(const JsonNode& value, const Place& place, PropertyArrays& arrays);

bool allInt32(const JsonNode& value) {
  return value.isArray() && value.size() != 0 && std::all_of(value.begin(), value.end(), isInt32);
}

// Fills the property, named already.
void readTypedProperty(const JsonNode& value, const Place& place, PropertyArrays& arrays,
                       PropertyDescription& property) {
  const Members members(value, place, {"type", "value", "values"});
  const std::string type = textAt(members.required("type"), place.member("type"));
  const JsonNode& held = members.required("value");
  const Place heldPlace = place.member("value");
  if (type == "enum") {
    const Place valuesPlace = place.member("values");
    const JsonNode& names = arrayAt(members.required("values"), valuesPlace);
    for (std::size_t i = 0; i < names.size(); ++i) {
      property.enumerators.push_back(textAt(names[i], valuesPlace.element(i)));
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
void readProperty(std::string_view name, const JsonNode& value, const Place& place, PropertyArrays& arrays,
                  PropertyDescription& property) {
  property.name.assign(name.data(), name.size());
  if (name == "Ports") {
    if (!(allInt32(value) && value.size() >= 2)) fail(place, "expected the input and output port counts, e.g. [1, 1]");
    for (std::size_t side = 0; side < 2; ++side) wholeNumberAt(value[side], place.element(side), 0, kMaxPortCount);
  }
  if (name == "Components") {
    property.kind = PN_KIND_OBJECT_LIST;
    property.components = readComponents(value, place, arrays);
  } else if (value.isBoolean()) {
    property.kind = PN_KIND_BOOLEAN;
    property.boolean = value.boolean;
  } else if (value.isNumber()) {
    if (value.isFloat()) {
      property.kind = PN_KIND_DOUBLE;
      property.number = value.number();
    } else {
      property.kind = PN_KIND_INT32;
      property.ints = {int32At(value, place)};
    }
  } else if (value.isText()) {
    property.kind = PN_KIND_STRING;
    property.text.emplace(value.text);
  } else if (value.isNull()) {
    property.kind = PN_KIND_STRING;
  } else if (allInt32(value)) {
    property.kind = PN_KIND_INT32_VECTOR;
    property.ints.reserve(value.size());
    for (const JsonNode& element : value) property.ints.push_back(static_cast<std::int32_t>(element.integer()));
  } else if (value.find("type") != nullptr) {
    readTypedProperty(value, place, arrays, property);
  } else {
    property.kind = PN_KIND_ARRAY;
    property.array = arrays.read(value, place);
  }
}

std::vector<PropertyDescription> readProperties(const JsonNode& value, const Place& place, PropertyArrays& arrays) {
  std::vector<PropertyDescription> properties;
  properties.reserve(objectAt(value, place).size());
  for (auto item = value.begin(); item != value.end(); ++item) {
    readProperty(item->key, *item, place.member(item->key), arrays, properties.emplace_back());
  }
  return properties;
}

std::vector<ComponentDescription> readComponents(const JsonNode& value, const Place& place, PropertyArrays& arrays) {
  std::vector<ComponentDescription> components;
  for (std::size_t i = 0; i < arrayAt(value, place).size(); ++i) {
    const Place at = place.element(i);
    const JsonNode& component = objectAt(value[i], at);
    const Members members(component, at, {"component", "properties"});
    ComponentDescription described;
    described.name = textAt(members.required("component"), at.member("component"));
    if (const JsonNode* properties = members.optional("properties")) {
      described.properties = readProperties(*properties, at.member("properties"), arrays);
    }
    components.push_back(std::move(described));
  }
  return components;
}

std::vector<std::vector<SourceSegment>> readSources(const JsonNode& value, const Place& place) {
  std::vector<std::vector<SourceSegment>> sources;
  sources.reserve(arrayAt(value, place).size());
  for (std::size_t port = 0; port < value.size(); ++port) {
    const Place portPlace = place.element(port);
    std::vector<SourceSegment> segments;
    segments.reserve(arrayAt(value[port], portPlace).size());
    for (std::size_t s = 0; s < arrayAt(value[port], portPlace).size(); ++s) {
      const Place at = portPlace.element(s);
      const JsonNode& segment = objectAt(value[port][s], at);
      const Members members(segment, at, {"block", "port", "start", "width"});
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

std::vector<std::vector<std::string>> readDestinations(const JsonNode& value, const Place& place) {
  std::vector<std::vector<std::string>> destinations;
  destinations.reserve(arrayAt(value, place).size());
  for (std::size_t port = 0; port < value.size(); ++port) {
    const Place portPlace = place.element(port);
    std::vector<std::string> names;
    names.reserve(arrayAt(value[port], portPlace).size());
    for (std::size_t d = 0; d < arrayAt(value[port], portPlace).size(); ++d) {
      names.push_back(textAt(value[port][d], portPlace.element(d)));
    }
    destinations.push_back(std::move(names));
  }
  return destinations;
}

std::vector<double> numbersAt(const JsonNode& value, const Place& place) {
  std::vector<double> numbers;
  for (std::size_t i = 0; i < arrayAt(value, place).size(); ++i) {
    numbers.push_back(numberAt(value[i], place.element(i)));
  }
  return numbers;
}

ParameterValue readParameterValue(const JsonNode& value, const Place& place) {
  ParameterValue parameter;
  if (value.isNumber()) {
    parameter.real = {value.number()};
  } else if (value.isArray()) {
    parameter.real = numbersAt(value, place);
  } else if (value.isObject()) {
    const Members members(value, place, {"real", "imag"});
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

// Fills the block, made empty.
void readBlock(std::string_view key, const JsonNode& value, const Place& place, PropertyArrays& arrays,
               BlockDescription& described) {
  const JsonNode& block = objectAt(value, place);
  const Members members(block, place,
                        {"bid", "ktxName", "dataStoreName", "properties", "sources", "destinations", "values"});
  described.handle = handleFromKey(key, place);
  described.bid = textAt(members.required("bid"), place.member("bid"));
  if (const JsonNode* name = members.optional("ktxName")) described.ktxName = textAt(*name, place.member("ktxName"));
  if (const JsonNode* name = members.optional("dataStoreName")) {
    described.dataStoreName = textAt(*name, place.member("dataStoreName"));
  }
  described.properties = readProperties(members.required("properties"), place.member("properties"), arrays);
  if (const JsonNode* sources = members.optional("sources")) {
    described.sources = readSources(*sources, place.member("sources"));
  }
  if (const JsonNode* destinations = members.optional("destinations")) {
    described.destinations = readDestinations(*destinations, place.member("destinations"));
  }
  if (const JsonNode* values = members.optional("values")) {
    const Place valuesPlace = place.member("values");
    for (auto item = objectAt(*values, valuesPlace).begin(); item != values->end(); ++item) {
      described.values[std::string(item->key)] = readParameterValue((*item), valuesPlace.member(item->key));
    }
  }
}

// What a block's properties say of its ports: the counts of "Ports" (-1 when
// absent) and the element count of each outport (empty when not given).
struct PortShape {
  std::int64_t inports = -1;
  std::int64_t outports = -1;
  std::vector<double> outportWidths;
};

// The per-port list of one side ("Inport" or "Outport") of a port property
// written as a struct of rows, in the short or the general form, and whether
// it is the general form's "data"; null when the property has another form,
// which the engine refuses when it reads it.
const JsonNode* portList(const JsonNode& property, const char* side, bool& inData) {
  if (!property.isObject() || property.find("class") != nullptr) return nullptr;
  const JsonNode* found = property.find(side);
  if (found == nullptr) return nullptr;
  inData = false;
  if (found->isArray()) return found;
  const JsonNode* data = found->find("data");
  if (data == nullptr || !data->isArray()) return nullptr;
  inData = true;
  return data;
}

// Checks that the port lists of the block's data types and widths have one
// entry per port and that every width is an element count.
PortShape readPortShape(const JsonNode& properties, const Place& place) {
  PortShape shape;
  // The three properties looked at, found in one pass.
  const JsonNode* ports = nullptr;
  const JsonNode* portProperties[2] = {nullptr, nullptr};
  const char* const portPropertyNames[2] = {"CompiledPortDataTypes", "CompiledPortWidths"};
  for (const JsonNode& property : properties) {
    if (property.key == "Ports") {
      ports = &property;
    } else if (property.key == portPropertyNames[0]) {
      portProperties[0] = &property;
    } else if (property.key == portPropertyNames[1]) {
      portProperties[1] = &property;
    }
  }
  if (ports != nullptr) {
    shape.inports = (*ports)[0].integer();
    shape.outports = (*ports)[1].integer();
  }
  struct Side {
    const char* field;  // of the port properties
    std::int64_t count;
    const char* port;
  };
  const Side sides[] = {{"Inport", shape.inports, "inport"}, {"Outport", shape.outports, "outport"}};
  for (std::size_t p = 0; p < 2; ++p) {
    const JsonNode* property = portProperties[p];
    if (property == nullptr) continue;
    const char* name = portPropertyNames[p];
    const bool widths = p == 1;
    const Place propertyPlace = place.member(name);
    for (const Side& side : sides) {
      bool inData = false;
      const JsonNode* list = portList(*property, side.field, inData);
      if (list == nullptr) continue;
      const Place sidePlace = propertyPlace.member(side.field);
      const Place dataPlace = sidePlace.member("data");
      const Place& listPlace = inData ? dataPlace : sidePlace;
      if (side.count >= 0 && static_cast<std::int64_t>(list->size()) != side.count) {
        fail(listPlace, "expected " + std::to_string(side.count) + " entries, one per " + side.port + " (\"Ports\")");
      }
      for (std::size_t i = 0; widths && i < list->size(); ++i) {
        // A width of 0 or 1 is a scalar of one element.
        const double width = wholeNumberAt((*list)[i], listPlace.element(i), 0, kMaxElementCount);
        if (&side == &sides[1]) shape.outportWidths.push_back(std::max(width, 1.0));
      }
    }
  }
  return shape;
}

// Checks that a block lists no more inports' sources and outports'
// destinations than it has, and that each source segment names an outport
// of its source block and lies within that outport's width, as far as the
// file describes the source block.
void checkConnections(const BlockDescription& block, const PortShape& shape, const Place& place,
                      const std::vector<PortShape>& shapes,
                      const std::unordered_map<std::string, std::size_t>& shapeByName) {
  const auto checkListed = [&place](const char* list, std::size_t listed, std::int64_t ports, const char* side) {
    if (ports >= 0 && static_cast<std::int64_t>(listed) > ports) {
      fail(place.member(list), "lists " + std::to_string(listed) + " " + side + "s, the block has " +
                                   std::to_string(ports) + " (\"Ports\")");
    }
  };
  checkListed("sources", block.sources.size(), shape.inports, "inport");
  checkListed("destinations", block.destinations.size(), shape.outports, "outport");
  const Place sourcesPlace = place.member("sources");
  for (std::size_t port = 0; port < block.sources.size(); ++port) {
    const Place portPlace = sourcesPlace.element(port);
    for (std::size_t s = 0; s < block.sources[port].size(); ++s) {
      const SourceSegment& segment = block.sources[port][s];
      const Place at = portPlace.element(s);
      const auto source = shapeByName.find(segment.block);
      if (source == shapeByName.end()) continue;
      const PortShape& from = shapes[source->second];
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
}

// Checks every "Dimensions" of the code information: whole numbers whose
// product is an element count.
void checkDimensions(const JsonNode& value, const Place& place) {
  if (value.isArray()) {
    for (std::size_t i = 0; i < value.size(); ++i) checkDimensions(value[i], place.element(i));
    return;
  }
  if (!value.isObject()) return;
  for (auto item = value.begin(); item != value.end(); ++item) {
    const Place at = place.member(item->key);
    if (item->key != "Dimensions") {
      checkDimensions((*item), at);
      continue;
    }
    const JsonNode& dimensions = (*item);
    if (!dimensions.isArray() && !dimensions.isNumber()) fail(at, "expected an array of dimensions");
    double product = 1;
    for (std::size_t i = 0; i < (dimensions.isArray() ? dimensions.size() : 1); ++i) {
      const JsonNode& dimension = dimensions.isArray() ? dimensions[i] : dimensions;
      if (dimensions.isArray()) {
        product *= wholeNumberAt(dimension, at.element(i), 0, kMaxElementCount);
      } else {
        product *= wholeNumberAt(dimension, at, 0, kMaxElementCount);
      }
      if (product > static_cast<double>(kMaxElementCount)) {
        fail(at, "the dimensions give more than " + std::to_string(kMaxElementCount) + " elements");
      }
    }
  }
}

std::map<std::string, std::string> readTexts(const JsonNode& value, const Place& place) {
  std::map<std::string, std::string> texts;
  for (auto item = objectAt(value, place).begin(); item != value.end(); ++item) {
    texts[std::string(item->key)] = textAt((*item), place.member(item->key));
  }
  return texts;
}

std::vector<double> readHandles(const JsonNode& value, const Place& place, const ModelDescription& model) {
  std::vector<double> handles = numbersAt(value, place);
  for (std::size_t i = 0; i < handles.size(); ++i) {
    if (model.findBlock(handles[i]) == nullptr) fail(place.element(i), "no block has this handle");
  }
  return handles;
}

std::string resolvePath(const fs::path& folder, const std::string& path) {
  const fs::path given(path);
  return (given.is_absolute() ? given : folder / given).lexically_normal().string();
}

ModelDescription readModel(const JsonNode& document, const std::string& path) {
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
  if (const JsonNode* header = members.optional("headerFolder")) {
    model.headerFolder = resolvePath(folder, textAt(*header, root.member("headerFolder")));
  }
  if (const JsonNode* target = members.optional("targetName")) {
    model.targetName = textAt(*target, root.member("targetName"));
  }
  if (const JsonNode* top = members.optional("topModel")) {
    if (!top->isBoolean()) fail(root.member("topModel"), "expected true or false");
    model.topModel = top->boolean;
  }
  PropertyArrays arrays;
  if (const JsonNode* set = members.optional("configSet")) {
    model.configSet = readComponents(*set, root.member("configSet"), arrays);
  }
  if (const JsonNode* blocks = members.optional("blocks")) {
    const Place blocksPlace = root.member("blocks");
    std::vector<PortShape> shapes;
    std::unordered_map<std::string, std::size_t> shapeByName;
    std::unordered_set<double> handles;
    shapeByName.reserve(blocks->size());
    handles.reserve(blocks->size());
    model.blocks.reserve(objectAt(*blocks, blocksPlace).size());
    shapes.reserve(blocks->size());
    for (auto item = blocks->begin(); item != blocks->end(); ++item) {
      const Place place = blocksPlace.member(item->key);
      BlockDescription& block = model.blocks.emplace_back();
      readBlock(item->key, *item, place, arrays, block);
      if (!handles.insert(block.handle).second) fail(place, "a second block with this handle");
      const Place propertiesPlace = place.member("properties");
      shapes.push_back(readPortShape(*item->find("properties"), propertiesPlace));
      if (block.ktxName) shapeByName.emplace(*block.ktxName, shapes.size() - 1);
    }
    std::size_t b = 0;
    for (auto item = blocks->begin(); item != blocks->end(); ++item, ++b) {
      checkConnections(model.blocks[b], shapes[b], blocksPlace.member(item->key), shapes, shapeByName);
    }
  }
  model.indexBlocks();
  if (const JsonNode* list = members.optional("rootInports")) {
    model.rootInports = readHandles(*list, root.member("rootInports"), model);
  }
  if (const JsonNode* list = members.optional("sortedBlocks")) {
    model.sortedBlocks = readHandles(*list, root.member("sortedBlocks"), model);
  }
  if (const JsonNode* prototypes = members.optional("legacyPrototypes")) {
    model.legacyPrototypes = readTexts(*prototypes, root.member("legacyPrototypes"));
  }
  if (const JsonNode* info = members.optional("codeInfo")) {
    const PlainObjects objects{qzOBJECT_CLASS, "CodeInfo"};
    const Place infoPlace = root.member("codeInfo");
    for (auto item = objectAt(*info, infoPlace).begin(); item != info->end(); ++item) {
      const Place at = infoPlace.member(item->key);
      checkDimensions(objectAt((*item), at), at);
      model.codeInfo[std::string(item->key)] = hostArrayAt((*item), at, objects);
    }
  }
  if (const JsonNode* referenced = members.optional("referencedModels")) {
    const Place referencedPlace = root.member("referencedModels");
    for (auto item = objectAt(*referenced, referencedPlace).begin(); item != referenced->end(); ++item) {
      const Place at = referencedPlace.member(item->key);
      if (!isModelName(std::string(item->key))) fail(at, "expected a model name");
      const Members folderMembers(objectAt((*item), at), at, {"codeFolder"});
      const std::string codeFolder = textAt(folderMembers.required("codeFolder"), at.member("codeFolder"));
      model.referencedCodeFolders[std::string(item->key)] = resolvePath(folder, codeFolder);
    }
  }
  if (const JsonNode* failing = members.optional("failCalls")) {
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

ModelDescription readModelFile(const std::string& path) {
  std::error_code error;
  if (fs::is_directory(path, error)) throw ModelFileError(path + ": a folder, not a model file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ModelFileError(path + ": cannot open the model file");
  std::string text;
  const auto size = fs::file_size(path, error);
  if (!error) text.reserve(static_cast<std::size_t>(size));
  std::array<char, 1 << 16> chunk;
  do {
    in.read(chunk.data(), chunk.size());
    text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
  } while (in);
  std::unique_ptr<const JsonTree> document;
  try {
    document = std::make_unique<const JsonTree>(text);
  } catch (const FormatError& e) {
    throw ModelFileError(path + ": " + e.what());
  }
  try {
    return readModel(document->root(), path);
  } catch (const FieldProblem& problem) {
    const std::string field = problem.field.empty() ? "(document)" : problem.field;
    throw ModelFileError(path + ": field '" + field + "': " + problem.problem);
  }
}

}  // namespace standin
