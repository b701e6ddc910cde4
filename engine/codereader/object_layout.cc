/*
 * Works out a type's byte layout by recursion: layoutOf resolves the type and picks the scalar,
 * enum, struct or array case, and structs and arrays call it again for their members or element.
 * One part of unknown layout makes everything around it unknown. Results are plain values, and no
 * state is kept between calls.
 */
#include "engine/codereader/object_layout.h"

#include <algorithm>

#include "engine/codereader/access_types.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"

namespace DVIR {
namespace {

// Sizes beyond this are no object of the generated code; the bound keeps
// every product below overflow.
constexpr std::uint64_t kMaxObjectBytes = std::uint64_t{1} << 40;

// Zero means the size is not known; scalar() turns it into a layout with known false.
std::uint64_t scalarSize(const BuildInType& type) {
  switch (type.getKind()) {
    case BuiltIn::Double: return 8;
    case BuiltIn::Single:
    case BuiltIn::Int32:
    case BuiltIn::UInt32: return 4;
    case BuiltIn::Int16:
    case BuiltIn::UInt16: return 2;
    case BuiltIn::Int8:
    case BuiltIn::UInt8:
    case BuiltIn::Char:
    case BuiltIn::UChar:
    case BuiltIn::SChar:
    case BuiltIn::Boolean: return 1;
    default: return 0;
  }
}

ObjectLayout scalar(std::uint64_t size) {
  ObjectLayout layout;
  layout.known = size != 0;
  layout.size = size;
  layout.alignment = size == 0 ? 1 : size;
  return layout;
}

// The alignment must not be 0. For value 5 and alignment 4: (5 + 3) / 4 * 4 = 8.
std::uint64_t roundedUp(std::uint64_t value, std::uint64_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

ObjectLayout structLayout(const AggregateType& aggregate) {
  ObjectLayout layout;
  if (aggregate.isUnion()) return layout;
  const std::size_t count = aggregate.getMembers().getDeclarations().size();
  if (count == 0) return layout;
  std::uint64_t offset = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Returns a fresh layout, because the one being built may already carry an alignment or
    // padding from earlier members.
    if (aggregate.isBitField(aggregate.getMemberName(i))) return ObjectLayout();
    const ObjectLayout member = layoutOf(aggregate.getMemberType(i));
    if (!member.known) return ObjectLayout();
    const std::uint64_t at = roundedUp(offset, member.alignment);
    // A char followed by a double: the char ends at 1, the double starts at 8, so the struct is
    // padded and ends at 16.
    layout.padded = layout.padded || member.padded || at != offset;
    layout.alignment = std::max(layout.alignment, member.alignment);
    offset = at + member.size;
    if (offset > kMaxObjectBytes) return ObjectLayout();
  }
  // The end is rounded too, so that array elements stay aligned: a double followed by a char ends
  // at 9 and takes 16 bytes, which also counts as padding.
  layout.size = roundedUp(offset, layout.alignment);
  layout.padded = layout.padded || layout.size != offset;
  layout.known = true;
  return layout;
}

}  // namespace

ObjectLayout layoutOf(TObject* type) {
  type = resolvedType(type);
  if (type == nullptr) return ObjectLayout();
  if (type->isBuildIn()) return scalar(scalarSize(*static_cast<BuildInType*>(type)));
  if (type->isEnum()) return scalar(4);
  if (type->isAggregate()) return structLayout(*static_cast<AggregateType*>(type));
  if (!type->isArray()) return ObjectLayout();
  const std::uint64_t length = arrayLength(type);
  ObjectLayout layout = layoutOf(static_cast<ArrayType*>(type)->getElementType());
  // The zero test must come before the division, and dividing the bound keeps the multiplication
  // below from overflowing.
  if (length == 0 || !layout.known || layout.size > kMaxObjectBytes / length) return ObjectLayout();
  layout.size *= length;
  return layout;
}

}  // namespace DVIR
