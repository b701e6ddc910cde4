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

  Place member(const std::string& key) const { return Place(this, &key, nullptr, 0); }
  Place member(const char* key) const { return Place(this, nullptr, key, 0); }
  Place member(std::string&& key) const = delete;
  Place element(std::size_t i) const { return Place(this, nullptr, nullptr, i); }

  std::string text() const {
    if (parent_ == nullptr) return std::string();
    std::string field = parent_->text();
    if (key_ == nullptr && word_ == nullptr) return field + "[" + std::to_string(index_) + "]";
    if (!field.empty()) field += '.';
    return key_ != nullptr ? field + *key_ : field + word_;
  }

 private:
  Place(const Place* parent, const std::string* key, const char* word, std::size_t index)
      : parent_(parent), key_(key), word_(word), index_(index) {}

  const Place* parent_ = nullptr;
  const std::string* key_ = nullptr;  // a member named by a key of the document
  const char* word_ = nullptr;        // a member named by a fixed word
  std::size_t index_ = 0;             // an element, when neither names a member
};

[[noreturn]] void fail(const Place& place, const std::string& problem) { throw FieldProblem{place.text(), problem}; }

const Json& objectAt(const Json& value, const Place& place) {
  if (!value.is_object()) fail(place, "expected an object");
  return value;
}

const Json& arrayAt(const Json& value, const Place& place) {
  if (!value.is_array()) fail(place, "expected an array");
  return value;
}

std::string textAt(const Json& value, const Place& place) {
  if (!value.is_string()) fail(place, "expected a text");
  return value.get<std::string>();
}

double numberAt(const Json& value, const Place& place) {
  if (!value.is_number()) fail(place, "expected a number");
  return value.get<double>();
}

// A whole number from lowest to highest (2 and 2.0 alike).
double wholeNumberAt(const Json& value, const Place& place, std::int64_t lowest, std::int64_t highest) {
  const double number = value.is_number() ? value.get<double>() : std::nan("");
  if (!(std::floor(number) == number && number >= static_cast<double>(lowest) && number <= static_cast<double>(highest))) {
    fail(place, "expected a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest));
  }
  return number;
}

bool isInt32(const Json& value) {
  return value.is_number_integer() && value.get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
         value.get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
}

std::int32_t int32At(const Json& value, const Place& place) {
  if (!isInt32(value)) fail(place, "expected a 32-bit integer");
  return static_cast<std::int32_t>(value.get<std::int64_t>());
}

// The member of an object with the key; null when there is none or the
// value is no object.
const Json* optionalMember(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  for (const auto& member : object.get_ref<const Json::object_t&>()) {
    if (member.first == key) return &member.second;
  }
  return nullptr;
}

// The members of an object that may have only the listed keys, found in one
// pass; a key not listed is refused as an unknown field.
class Members {
 public:
  // The object and the place must outlive this; object is an object.
  Members(const Json& object, const Place& place, std::initializer_list<const char*> keys) : place_(place) {
    for (const char* key : keys) keys_[count_++] = key;
    for (const auto& member : object.get_ref<const Json::object_t&>()) {
      const std::size_t k = find(member.first);
      if (k == count_) fail(place.member(member.first), "unknown field");
      values_[k] = &member.second;
    }
  }

  // key must be listed.
  const Json* optional(const char* key) const { return values_[find(key)]; }

  const Json& required(const char* key) const {
    const Json* value = optional(key);
    if (value == nullptr) fail(place_.member(key), "missing");
    return *value;
  }

 private:
  static constexpr std::size_t kMaxKeys = 13;  // as many as the document itself may have

  std::size_t find(std::string_view key) const {
    std::size_t k = 0;
    while (k < count_ && keys_[k] != key) ++k;
    return k;
  }

  const Place& place_;
  std::array<std::string_view, kMaxKeys> keys_{};
  std::array<const Json*, kMaxKeys> values_{};
  std::size_t count_ = 0;
};

// The value read as a host array. The place is spelled out only when the
// value is refused, by reading it again for the problem's field.
std::shared_ptr<const qzArray> hostArrayAt(const Json& value, const Place& place, const PlainObjects& plain = {}) {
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
bool sameValue(const Json& a, const Json& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Json::value_t::object: {
      const Json::object_t& x = *a.get_ptr<const Json::object_t*>();
      const Json::object_t& y = *b.get_ptr<const Json::object_t*>();
      return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](const auto& m, const auto& n) {
               return m.first == n.first && sameValue(m.second, n.second);
             });
    }
    case Json::value_t::array: {
      const Json::array_t& x = *a.get_ptr<const Json::array_t*>();
      const Json::array_t& y = *b.get_ptr<const Json::array_t*>();
      return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), sameValue);
    }
    case Json::value_t::number_float: {
      const double x = a.get<double>();
      const double y = b.get<double>();
      return x == y && std::signbit(x) == std::signbit(y);
    }
    default:
      return a == b;
  }
}

// The host arrays of the properties read so far, so that a value given
// again (the port types of every block of a kind) is read once and its
// array shared; the properties only hand their arrays on as copies.
class PropertyArrays {
 public:
  // The document must outlive this.
  std::shared_ptr<const qzArray> read(const Json& value, const Place& place) {
    for (const auto& known : known_) {
      if (sameValue(*known.first, value)) return known.second;
    }
    std::shared_ptr<const qzArray> array = hostArrayAt(value, place);
    if (known_.size() == kKept) known_.erase(known_.begin());
    known_.emplace_back(&value, array);
    return array;
  }

 private:
  static constexpr std::size_t kKept = 16;  // the most recent distinct values

  std::vector<std::pair<const Json*, std::shared_ptr<const qzArray>>> known_;
};

std::vector<ComponentDescription> readComponents(const Json& value, const Place& place, PropertyArrays& arrays);

bool allInt32(const Json& value) {
  return value.is_array() && !value.empty() && std::all_of(value.begin(), value.end(), isInt32);
}

PropertyDescription readTypedProperty(const std::string& name, const Json& value, const Place& place,
                                      PropertyArrays& arrays) {
  const Members members(value, place, {"type", "value", "values"});
  PropertyDescription property;
  property.name = name;
  const std::string type = textAt(members.required("type"), place.member("type"));
  const Json& held = members.required("value");
  const Place heldPlace = place.member("value");
  if (type == "enum") {
    const Place valuesPlace = place.member("values");
    const Json& names = arrayAt(members.required("values"), valuesPlace);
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
  return property;
}


PropertyDescription readProperty(const std::string& name, const Json& value, const Place& place,
                                 PropertyArrays& arrays) {
  PropertyDescription property;
  property.name = name;
  if (std::string_view(name) == "Ports") {
    if (!(allInt32(value) && value.size() >= 2)) fail(place, "expected the input and output port counts, e.g. [1, 1]");
    for (std::size_t side = 0; side < 2; ++side) wholeNumberAt(value[side], place.element(side), 0, kMaxPortCount);
  }
  if (std::string_view(name) == "Components") {
    property.kind = PN_KIND_OBJECT_LIST;
    property.components = readComponents(value, place, arrays);
  } else if (value.is_boolean()) {
    property.kind = PN_KIND_BOOLEAN;
    property.boolean = value.get<bool>();
  } else if (value.is_number()) {
    if (value.is_number_float()) {
      property.kind = PN_KIND_DOUBLE;
      property.number = value.get<double>();
    } else {
      property.kind = PN_KIND_INT32;
      property.ints = {int32At(value, place)};
    }
  } else if (value.is_string()) {
    property.kind = PN_KIND_STRING;
    property.text = value.get<std::string>();
  } else if (value.is_null()) {
    property.kind = PN_KIND_STRING;
  } else if (allInt32(value)) {
    property.kind = PN_KIND_INT32_VECTOR;
    for (const Json& element : value) property.ints.push_back(static_cast<std::int32_t>(element.get<std::int64_t>()));
  } else if (optionalMember(value, "type") != nullptr) {
    return readTypedProperty(name, value, place, arrays);
  } else {
    property.kind = PN_KIND_ARRAY;
    property.array = arrays.read(value, place);
  }
  return property;
}

std::vector<PropertyDescription> readProperties(const Json& value, const Place& place, PropertyArrays& arrays) {
  std::vector<PropertyDescription> properties;
  properties.reserve(objectAt(value, place).size());
  for (auto item = value.begin(); item != value.end(); ++item) {
    properties.push_back(readProperty(item.key(), item.value(), place.member(item.key()), arrays));
  }
  return properties;
}

std::vector<ComponentDescription> readComponents(const Json& value, const Place& place, PropertyArrays& arrays) {
  std::vector<ComponentDescription> components;
  for (std::size_t i = 0; i < arrayAt(value, place).size(); ++i) {
    const Place at = place.element(i);
    const Json& component = objectAt(value[i], at);
    const Members members(component, at, {"component", "properties"});
    ComponentDescription described;
    described.name = textAt(members.required("component"), at.member("component"));
    if (const Json* properties = members.optional("properties")) {
      described.properties = readProperties(*properties, at.member("properties"), arrays);
    }
    components.push_back(std::move(described));
  }
  return components;
}

std::vector<std::vector<SourceSegment>> readSources(const Json& value, const Place& place) {
  std::vector<std::vector<SourceSegment>> sources;
  for (std::size_t port = 0; port < arrayAt(value, place).size(); ++port) {
    const Place portPlace = place.element(port);
    std::vector<SourceSegment> segments;
    for (std::size_t s = 0; s < arrayAt(value[port], portPlace).size(); ++s) {
      const Place at = portPlace.element(s);
      const Json& segment = objectAt(value[port][s], at);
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

std::vector<std::vector<std::string>> readDestinations(const Json& value, const Place& place) {
  std::vector<std::vector<std::string>> destinations;
  for (std::size_t port = 0; port < arrayAt(value, place).size(); ++port) {
    const Place portPlace = place.element(port);
    std::vector<std::string> names;
    for (std::size_t d = 0; d < arrayAt(value[port], portPlace).size(); ++d) {
      names.push_back(textAt(value[port][d], portPlace.element(d)));
    }
    destinations.push_back(std::move(names));
  }
  return destinations;
}

std::vector<double> numbersAt(const Json& value, const Place& place) {
  std::vector<double> numbers;
  for (std::size_t i = 0; i < arrayAt(value, place).size(); ++i) {
    numbers.push_back(numberAt(value[i], place.element(i)));
  }
  return numbers;
}

ParameterValue readParameterValue(const Json& value, const Place& place) {
  ParameterValue parameter;
  if (value.is_number()) {
    parameter.real = {value.get<double>()};
  } else if (value.is_array()) {
    parameter.real = numbersAt(value, place);
  } else if (value.is_object()) {
    const Members members(value, place, {"real", "imag"});
    parameter.real = numbersAt(members.required("real"), place.member("real"));
    parameter.imag = numbersAt(members.required("imag"), place.member("imag"));
    if (parameter.imag.size() != parameter.real.size()) fail(place.member("imag"), "expected as many numbers as real");
  } else {
    fail(place, "expected a number, an array of numbers or {\"real\": [...], \"imag\": [...]}");
  }
  return parameter;
}

double handleFromKey(const std::string& key, const Place& place) {
  std::size_t used = 0;
  double handle = 0;
  try {
    handle = std::stod(key, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != key.size() || !std::isfinite(handle)) fail(place, "a block key must be a numeric handle");
  return handle;
}

BlockDescription readBlock(const std::string& key, const Json& value, const Place& place, PropertyArrays& arrays) {
  const Json& block = objectAt(value, place);
  const Members members(block, place,
                        {"bid", "ktxName", "dataStoreName", "properties", "sources", "destinations", "values"});
  BlockDescription described;
  described.handle = handleFromKey(key, place);
  described.bid = textAt(members.required("bid"), place.member("bid"));
  if (const Json* name = members.optional("ktxName")) described.ktxName = textAt(*name, place.member("ktxName"));
  if (const Json* name = members.optional("dataStoreName")) {
    described.dataStoreName = textAt(*name, place.member("dataStoreName"));
  }
  described.properties = readProperties(members.required("properties"), place.member("properties"), arrays);
  if (const Json* sources = members.optional("sources")) {
    described.sources = readSources(*sources, place.member("sources"));
  }
  if (const Json* destinations = members.optional("destinations")) {
    described.destinations = readDestinations(*destinations, place.member("destinations"));
  }
  if (const Json* values = members.optional("values")) {
    const Place valuesPlace = place.member("values");
    for (auto item = objectAt(*values, valuesPlace).begin(); item != values->end(); ++item) {
      described.values[item.key()] = readParameterValue(item.value(), valuesPlace.member(item.key()));
    }
  }
  return described;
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
const Json* portList(const Json& property, const char* side, bool& inData) {
  if (!property.is_object() || optionalMember(property, "class") != nullptr) return nullptr;
  const Json* found = optionalMember(property, side);
  if (found == nullptr) return nullptr;
  inData = false;
  if (found->is_array()) return found;
  const Json* data = optionalMember(*found, "data");
  if (data == nullptr || !data->is_array()) return nullptr;
  inData = true;
  return data;
}

// Checks that the port lists of the block's data types and widths have one
// entry per port and that every width is an element count.
PortShape readPortShape(const Json& properties, const Place& place) {
  PortShape shape;
  if (const Json* ports = optionalMember(properties, "Ports")) {
    shape.inports = (*ports)[0].get<std::int64_t>();
    shape.outports = (*ports)[1].get<std::int64_t>();
  }
  struct Side {
    const char* field;  // of the port properties
    std::int64_t count;
    const char* port;
  };
  const Side sides[] = {{"Inport", shape.inports, "inport"}, {"Outport", shape.outports, "outport"}};
  for (const char* name : {"CompiledPortDataTypes", "CompiledPortWidths"}) {
    const Json* property = optionalMember(properties, name);
    if (property == nullptr) continue;
    const bool widths = std::string_view(name) == "CompiledPortWidths";
    const Place propertyPlace = place.member(name);
    for (const Side& side : sides) {
      bool inData = false;
      const Json* list = portList(*property, side.field, inData);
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
void checkDimensions(const Json& value, const Place& place) {
  if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) checkDimensions(value[i], place.element(i));
    return;
  }
  if (!value.is_object()) return;
  for (auto item = value.begin(); item != value.end(); ++item) {
    const Place at = place.member(item.key());
    if (item.key() != "Dimensions") {
      checkDimensions(item.value(), at);
      continue;
    }
    const Json& dimensions = item.value();
    if (!dimensions.is_array() && !dimensions.is_number()) fail(at, "expected an array of dimensions");
    double product = 1;
    for (std::size_t i = 0; i < (dimensions.is_array() ? dimensions.size() : 1); ++i) {
      const Json& dimension = dimensions.is_array() ? dimensions[i] : dimensions;
      if (dimensions.is_array()) {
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

std::map<std::string, std::string> readTexts(const Json& value, const Place& place) {
  std::map<std::string, std::string> texts;
  for (auto item = objectAt(value, place).begin(); item != value.end(); ++item) {
    texts[item.key()] = textAt(item.value(), place.member(item.key()));
  }
  return texts;
}

std::vector<double> readHandles(const Json& value, const Place& place, const ModelDescription& model) {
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

ModelDescription readModel(const Json& document, const std::string& path) {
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
  if (const Json* header = members.optional("headerFolder")) {
    model.headerFolder = resolvePath(folder, textAt(*header, root.member("headerFolder")));
  }
  if (const Json* target = members.optional("targetName")) {
    model.targetName = textAt(*target, root.member("targetName"));
  }
  if (const Json* top = members.optional("topModel")) {
    if (!top->is_boolean()) fail(root.member("topModel"), "expected true or false");
    model.topModel = top->get<bool>();
  }
  PropertyArrays arrays;
  if (const Json* set = members.optional("configSet")) {
    model.configSet = readComponents(*set, root.member("configSet"), arrays);
  }
  if (const Json* blocks = members.optional("blocks")) {
    const Place blocksPlace = root.member("blocks");
    std::vector<PortShape> shapes;
    std::unordered_map<std::string, std::size_t> shapeByName;
    std::unordered_set<double> handles;
    model.blocks.reserve(objectAt(*blocks, blocksPlace).size());
    shapes.reserve(blocks->size());
    for (auto item = blocks->begin(); item != blocks->end(); ++item) {
      const Place place = blocksPlace.member(item.key());
      BlockDescription block = readBlock(item.key(), item.value(), place, arrays);
      if (!handles.insert(block.handle).second) fail(place, "a second block with this handle");
      const Place propertiesPlace = place.member("properties");
      shapes.push_back(readPortShape(item.value().at("properties"), propertiesPlace));
      if (block.ktxName) shapeByName.emplace(*block.ktxName, shapes.size() - 1);
      model.blocks.push_back(std::move(block));
    }
    std::size_t b = 0;
    for (auto item = blocks->begin(); item != blocks->end(); ++item, ++b) {
      checkConnections(model.blocks[b], shapes[b], blocksPlace.member(item.key()), shapes, shapeByName);
    }
  }
  model.indexBlocks();
  if (const Json* list = members.optional("rootInports")) {
    model.rootInports = readHandles(*list, root.member("rootInports"), model);
  }
  if (const Json* list = members.optional("sortedBlocks")) {
    model.sortedBlocks = readHandles(*list, root.member("sortedBlocks"), model);
  }
  if (const Json* prototypes = members.optional("legacyPrototypes")) {
    model.legacyPrototypes = readTexts(*prototypes, root.member("legacyPrototypes"));
  }
  if (const Json* info = members.optional("codeInfo")) {
    const PlainObjects objects{qzOBJECT_CLASS, "CodeInfo"};
    const Place infoPlace = root.member("codeInfo");
    for (auto item = objectAt(*info, infoPlace).begin(); item != info->end(); ++item) {
      const Place at = infoPlace.member(item.key());
      checkDimensions(objectAt(item.value(), at), at);
      model.codeInfo[item.key()] = hostArrayAt(item.value(), at, objects);
    }
  }
  if (const Json* referenced = members.optional("referencedModels")) {
    const Place referencedPlace = root.member("referencedModels");
    for (auto item = objectAt(*referenced, referencedPlace).begin(); item != referenced->end(); ++item) {
      const Place at = referencedPlace.member(item.key());
      if (!isModelName(item.key())) fail(at, "expected a model name");
      const Members folderMembers(objectAt(item.value(), at), at, {"codeFolder"});
      const std::string codeFolder = textAt(folderMembers.required("codeFolder"), at.member("codeFolder"));
      model.referencedCodeFolders[item.key()] = resolvePath(folder, codeFolder);
    }
  }
  if (const Json* failing = members.optional("failCalls")) {
    model.failCalls = readTexts(*failing, root.member("failCalls"));
  }
  return model;
}

// Frees a document read by parseJsonDocument (so nested no deeper than
// kMaxJsonNesting) from the leaves up. Left to itself the library frees a
// value by moving all its members through a list of its own first.
void release(Json& value) {
  if (value.is_array()) {
    Json::array_t& elements = *value.get_ptr<Json::array_t*>();
    for (Json& element : elements) release(element);
    elements.clear();
  } else if (value.is_object()) {
    Json::object_t& members = *value.get_ptr<Json::object_t*>();
    for (auto& member : members) release(member.second);
    members.clear();
  }
}

// Releases the document when leaving the scope, however it is left.
class DocumentRelease {
 public:
  explicit DocumentRelease(Json& document) : document_(document) {}
  DocumentRelease(const DocumentRelease&) = delete;
  DocumentRelease& operator=(const DocumentRelease&) = delete;
  ~DocumentRelease() { release(document_); }

 private:
  Json& document_;
};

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
  Json document;
  try {
    document = parseJsonDocument(text);
  } catch (const FormatError& e) {
    throw ModelFileError(path + ": " + e.what());
  }
  const DocumentRelease released(document);
  try {
    return readModel(document, path);
  } catch (const FieldProblem& problem) {
    const std::string field = problem.field.empty() ? "(document)" : problem.field;
    throw ModelFileError(path + ": field '" + field + "': " + problem.problem);
  }
}

}  // namespace standin
