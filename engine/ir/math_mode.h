// Math mode of expression nodes: a saturation flag and a rounding-mode code
// per node, kept outside the nodes in tables that the model reader writes
// and folding and lowering read; and the two ways of bringing a folded value
// into an integer type's range (saturation, wrap-around). The tables belong
// to the inspection (inspection_context.h) and end with it.
#ifndef DORVA_ENGINE_IR_MATH_MODE_H
#define DORVA_ENGINE_IR_MATH_MODE_H

#include <cstdint>
#include <iosfwd>
#include <string>

namespace DVIR {

class ExpressionImpl;
class LObject;
class TObject;

// Rounding-mode codes, with the block-setting names they come from.
namespace Rounding {
enum : std::int32_t {
  Ceiling = 0,     // "Ceiling"
  Convergent = 1,  // "Convergent"
  Floor = 2,       // "Floor"; the code of a node never marked
  Nearest = 3,     // "Nearest"
  Round = 4,       // "Round"
  Simplest = 5,    // "Simplest"
  Zero = 6,        // "Zero"
};
}  // namespace Rounding

// The math mode of a node; the default is that of a node never marked.
struct MathMode {
  std::int32_t roundingMode = Rounding::Floor;
  std::int32_t saturation = 0;  // only 1 means saturating
};

// The code of a block's rounding-mode name; any other name (other letter
// case included) gives Floor.
std::int32_t roundingModeFromName(const std::string& name);

// Reading never adds an entry; a node without one has the default.
std::int32_t getSaturation(const ExpressionImpl* node);
bool isSaturationOn(const ExpressionImpl* node);
// False while no node of the inspection was ever marked saturating: then
// isSaturationOn answers false for every node.
bool mayAnySaturate();
std::int32_t getRoundingMode(const ExpressionImpl* node);
MathMode getMathMode(const ExpressionImpl* node);

// Writing adds or overwrites.
void setSaturation(const ExpressionImpl* node, std::int32_t flag);
void setMathMode(const ExpressionImpl* node, MathMode mode);

// Binary and unary operators, casts and assignments carry a math mode.
bool isMathModeNode(const LObject* node);

// Marks every math-mode node under the root (the root included, pre-order)
// with the saturation flag. Raises as the tree walk does on a node it
// cannot visit.
void setSaturationBelow(LObject* root, std::int32_t flag);

// For an integer type: the value clamped to the type's limits. Any other
// value (a not-a-number too) and any other type: the value unchanged.
double saturateToType(double value, const TObject* type);
// For an integer type of width w: the value modulo 2^w, brought into the
// type's range (negative values included: -1 into uint8 is 255); the
// fraction stays. Any other type: the value unchanged.
double wrapToType(double value, const TObject* type);
// saturateToType when saturate is set, else wrapToType.
double fitToType(double value, const TObject* type, bool saturate);

// Debug aid: one "rgn : <id> saturation is ON|OFF" line per marked node.
void dumpSaturationRegions(std::ostream& out);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_MATH_MODE_H
