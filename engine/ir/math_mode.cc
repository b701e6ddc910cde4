#include "engine/ir/math_mode.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <ostream>
#include <vector>

#include "engine/ir/conversion_rank.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/inspection_context.h"
#include "engine/ir/object_id_table.h"
#include "engine/ir/tree_walks.h"

namespace DVIR {

namespace {

// The tables, by node identifier (identifiers are dense): one cell per
// identifier given out so far, each field kAbsent until written.
constexpr std::int32_t kAbsent = INT32_MIN;

struct ModeCell {
  std::int32_t saturation = kAbsent;
  std::int32_t rounding = kAbsent;
};

struct ModeCells : InspectionContext::Part {
  ObjectIdTable<ModeCell> cells;
};

ObjectIdTable<ModeCell>& modeCells() { return inspectionContext().part<ModeCells>().cells; }

const ModeCell* cellOf(const ExpressionImpl* node) { return node == nullptr ? nullptr : modeCells().find(node); }

ModeCell& writableCellOf(const ExpressionImpl* node) { return modeCells().at(node); }

std::int32_t readOr(std::int32_t value, std::int32_t absent) { return value == kAbsent ? absent : value; }

}  // namespace

std::int32_t roundingModeFromName(const std::string& name) {
  static const std::map<std::string, std::int32_t> codes = {
      {"Ceiling", Rounding::Ceiling}, {"Convergent", Rounding::Convergent},
      {"Floor", Rounding::Floor},     {"Nearest", Rounding::Nearest},
      {"Round", Rounding::Round},     {"Simplest", Rounding::Simplest},
      {"Zero", Rounding::Zero}};
  auto found = codes.find(name);
  return found == codes.end() ? Rounding::Floor : found->second;
}

std::int32_t getSaturation(const ExpressionImpl* node) {
  const ModeCell* cell = cellOf(node);
  return cell == nullptr ? 0 : readOr(cell->saturation, 0);
}

bool isSaturationOn(const ExpressionImpl* node) { return getSaturation(node) == 1; }

std::int32_t getRoundingMode(const ExpressionImpl* node) {
  const ModeCell* cell = cellOf(node);
  return cell == nullptr ? Rounding::Floor : readOr(cell->rounding, Rounding::Floor);
}

MathMode getMathMode(const ExpressionImpl* node) {
  MathMode mode;
  const ModeCell* cell = cellOf(node);
  if (cell != nullptr) {
    mode.roundingMode = readOr(cell->rounding, Rounding::Floor);
    mode.saturation = readOr(cell->saturation, 0);
  }
  return mode;
}

void setSaturation(const ExpressionImpl* node, std::int32_t flag) {
  if (node == nullptr) return;
  writableCellOf(node).saturation = flag;
}

void setMathMode(const ExpressionImpl* node, MathMode mode) {
  if (node == nullptr) return;
  ModeCell& cell = writableCellOf(node);
  cell.saturation = mode.saturation;
  cell.rounding = mode.roundingMode;
}

bool isMathModeNode(const LObject* node) {
  if (node == nullptr) return false;
  return node->isBinary() || node->isUnary() || node->getKind() == Kind::Cast ||
         node->getKind() == Kind::Assign;
}

void setSaturationBelow(LObject* root, std::int32_t flag) {
  std::vector<LObject*> nodes;
  collectNodesIf(root, nodes, isMathModeNode);
  for (LObject* node : nodes) setSaturation(static_cast<ExpressionImpl*>(node), flag);
}

double saturateToType(double value, const TObject* type) {
  if (!isIntegerType(type)) return value;
  if (value > maxValueOf(type)) return maxValueOf(type);
  if (value < minValueOf(type)) return minValueOf(type);
  return value;
}

double wrapToType(double value, const TObject* type) {
  if (!isIntegerType(type)) return value;
  const double modulus = std::ldexp(1.0, bitWidthOf(type));
  double wrapped = value - modulus * std::trunc(value / modulus);
  if (wrapped < 0) wrapped += modulus;
  if (isSignedIntegerType(type) && wrapped >= modulus / 2) wrapped -= modulus;
  return wrapped;
}

double fitToType(double value, const TObject* type, bool saturate) {
  return saturate ? saturateToType(value, type) : wrapToType(value, type);
}

void dumpSaturationRegions(std::ostream& out) {
  modeCells().forEach([&out](std::uint64_t id, const ModeCell& cell) {
    if (cell.saturation == kAbsent) return;
    out << "rgn : " << id << " saturation is " << (cell.saturation == 1 ? "ON" : "OFF") << std::endl;
  });
}

}  // namespace DVIR
