// The bytes an object of a type of the generated code takes, for the library
// calls that name an object by its address and a byte count (memory_calls.h).
// Only what every common target lays out alike is known: the fixed-width
// scalars (double 8, float 4, int 4, short 2, char and boolean 1), enums (4),
// arrays of a constant dimension and structs of those, each member at the
// next multiple of its own alignment (a scalar's size). `long`, `long
// double`, pointers, unions and bit-fields differ between targets or hold
// values the IR does not lay out: their sizes are not known.
#ifndef DORVA_ENGINE_CODEREADER_OBJECT_LAYOUT_H
#define DORVA_ENGINE_CODEREADER_OBJECT_LAYOUT_H

#include <cstdint>

namespace DVIR {

class TObject;

struct ObjectLayout {
  bool known = false;
  std::uint64_t size = 0;
  std::uint64_t alignment = 1;
  // A struct inside leaves bytes between members or at its end: how many
  // is the one thing targets may lay out differently.
  bool padded = false;
};

// The layout of the type, typedef and tag names followed in sight
// (access_types.h).
ObjectLayout layoutOf(TObject* type);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_OBJECT_LAYOUT_H
