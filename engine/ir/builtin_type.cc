/*
 * Hands out one shared type object per kind code and translates between kinds and their names.
 * Requests by kind and by name both end in builtInTypeFor, which fills a static cache through the
 * factory on first use. The two name tables serve opposite directions: one accepts the model's
 * data-type names, the other supplies the printed text of a kind.
 */
#include "engine/ir/builtin_type.h"

#include <array>
#include <cstddef>
#include <map>
#include <ostream>

#include "engine/ir/conversion_rank.h"
#include "engine/ir/factory.h"

namespace DVIR {

namespace {

// The type of each kind, made when first asked for: the listed kinds by their
// number (asked for everywhere), any other value through the map.
struct TypeCache {
  std::array<BuildInType*, BuiltIn::Unknown + 1> listed{};
  std::map<BuildInKind, BuildInType*> others;

  // Returns a reference to the slot rather than the pointer, so that the caller can store a new
  // object in it. The kind is signed, hence the lower bound: -1 goes to the map instead of
  // indexing the array. A first request through the map creates a null entry.
  BuildInType*& entryFor(BuildInKind kind) {
    if (kind >= 0 && kind <= BuiltIn::Unknown) return listed[static_cast<std::size_t>(kind)];
    return others[kind];
  }
};

TypeCache& typeCache() {
  static TypeCache cache;
  return cache;
}

const std::map<std::string, BuildInKind> dataTypeNames = {
    {"int32", BuiltIn::Int32},   {"int16", BuiltIn::Int16},   {"int8", BuiltIn::Int8},
    {"uint32", BuiltIn::UInt32}, {"uint16", BuiltIn::UInt16}, {"uint8", BuiltIn::UInt8},
    {"single", BuiltIn::Single}, {"double", BuiltIn::Double}, {"boolean", BuiltIn::Boolean},
    {"void", BuiltIn::Void}};

std::map<BuildInKind, std::string>& kindNames() {
  static std::map<BuildInKind, std::string> names = {
      {BuiltIn::LongDouble, "long double"}, {BuiltIn::Double, "double"},
      {BuiltIn::Single, "single"},          {BuiltIn::LongInt, "long int"},
      {BuiltIn::ULongInt, "unsigned long int"}, {BuiltIn::Int32, "int32"},
      {BuiltIn::Int16, "int16"},            {BuiltIn::Int8, "int8"},
      {BuiltIn::UInt32, "uint32"},          {BuiltIn::UInt16, "uint16"},
      {BuiltIn::UInt8, "uint8"},            {BuiltIn::Char, "char"},
      {BuiltIn::UChar, "unsigned char"},    {BuiltIn::SChar, "signed char"},
      {BuiltIn::Boolean, "boolean"},        {BuiltIn::Void, "void"},
      {BuiltIn::Unknown, "unknown"}};
  return names;
}

}  // namespace

BuildInType::BuildInType(BuildInKind kind) : kind_(kind) {}

// Compares kind codes only, so "char" and "int8" are unequal although both answer isInt8 with
// true.
bool BuildInType::equals(const TObject* other) const {
  return other != nullptr && other->isBuildIn() &&
         static_cast<const BuildInType*>(other)->kind_ == kind_;
}

void BuildInType::print(std::ostream& out) const { out << builtInTypeName(kind_); }

bool BuildInType::isNarrowerThan(const TObject* other) const {
  return other != nullptr && bitWidthOf(this) < bitWidthOf(other);
}

bool BuildInType::isSameWidth(const TObject* other) const {
  return other != nullptr && bitWidthOf(this) == bitWidthOf(other);
}

BuildInType* Factory::createBuildInType(BuildInKind kind) { return create<BuildInType>(kind); }

BuildInType* builtInTypeFor(BuildInKind kind) {
  BuildInType*& entry = typeCache().entryFor(kind);
  // The entry is a reference into the cache, so this assignment is what makes later requests
  // return the same object.
  if (entry == nullptr) entry = Factory::instance()->createBuildInType(kind);
  return entry;
}

bool isBuiltInTypeName(const std::string& name) { return dataTypeNames.count(name) != 0; }

BuildInType* builtInTypeNamed(const std::string& name) {
  auto found = dataTypeNames.find(name);
  // "char" is a printed kind name but no data-type name, so it ends at Unknown here.
  return builtInTypeFor(found == dataTypeNames.end() ? BuiltIn::Unknown : found->second);
}

// Subscripting inserts an empty string for an unlisted kind, which is why the table is not const.
std::string builtInTypeName(BuildInKind kind) { return kindNames()[kind]; }

std::string builtInKindName(BuildInKind kind) { return builtInTypeName(kind); }

}  // namespace DVIR
