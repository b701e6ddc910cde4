#include "engine/ir/math_mode.h"

#include <cmath>
#include <map>
#include <ostream>
#include <vector>

#include "engine/ir/conversion_rank.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/tree_walks.h"

namespace DVIR {

namespace {

using ModeTable = std::map<const ExpressionImpl*, std::int32_t, ObjectIdLess>;

ModeTable& saturationModes() {
  static ModeTable table;
  return table;
}

ModeTable& roundingModes() {
  static ModeTable table;
  return table;
}

std::int32_t readOr(const ModeTable& table, const ExpressionImpl* node, std::int32_t absent) {
  auto found = table.find(node);
  return found == table.end() ? absent : found->second;
}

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
  return readOr(saturationModes(), node, 0);
}

bool isSaturationOn(const ExpressionImpl* node) { return getSaturation(node) == 1; }

std::int32_t getRoundingMode(const ExpressionImpl* node) {
  return readOr(roundingModes(), node, Rounding::Floor);
}

MathMode getMathMode(const ExpressionImpl* node) {
  MathMode mode;
  mode.roundingMode = getRoundingMode(node);
  mode.saturation = getSaturation(node);
  return mode;
}

void setSaturation(const ExpressionImpl* node, std::int32_t flag) {
  if (node == nullptr) return;
  saturationModes()[node] = flag;
}

void setMathMode(const ExpressionImpl* node, MathMode mode) {
  if (node == nullptr) return;
  saturationModes()[node] = mode.saturation;
  roundingModes()[node] = mode.roundingMode;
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
  for (const auto& entry : saturationModes()) {
    out << "rgn : " << entry.first->id() << " saturation is "
        << (entry.second == 1 ? "ON" : "OFF") << std::endl;
  }
}

}  // namespace DVIR
