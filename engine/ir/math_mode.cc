/*
 * Keeps a saturation flag and a rounding code per expression node in tables beside the tree, and
 * fits folded values to integer types. Setters go through store, which packs a value into a byte
 * or moves it to a map of wide values; getters go through load and replace a missing entry by the
 * default. The tables are reached through the current inspection, so a mark is visible within that
 * inspection. The value-fitting functions do not read the tables: their caller passes the
 * saturation choice in.
 */
#include "engine/ir/math_mode.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <map>
#include <unordered_map>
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
// identifier given out so far. The values in use are small (0 or 1, the
// rounding codes), so a cell keeps each in a byte; a value that does not fit
// is kept by identifier beside the cells and its byte says so.
constexpr std::int32_t kAbsent = INT32_MIN;
// The two lowest byte values are markers, not data, which leaves -126 to 127 for values kept in
// the cell.
constexpr std::int8_t kAbsentByte = INT8_MIN;
constexpr std::int8_t kWideByte = INT8_MIN + 1;

struct ModeCell {
  std::int8_t saturation = kAbsentByte;
  std::int8_t rounding = kAbsentByte;
};

struct ModeCells : InspectionContext::Part {
  ObjectIdTable<ModeCell> cells;
  // The values that did not fit their byte, by identifier.
  std::unordered_map<std::uint64_t, std::int32_t> wideSaturation;
  std::unordered_map<std::uint64_t, std::int32_t> wideRounding;
  // Whether a node was ever marked saturating.
  bool saturationOnStored = false;
};

ModeCells& modeCells() { return inspectionContext().part<ModeCells>(); }

// A cell found here may still hold absent bytes, for instance when just one of its two modes was
// set, so readers also go through readOr.
const ModeCell* cellOf(const ExpressionImpl* node) { return node == nullptr ? nullptr : modeCells().cells.find(node); }

// Keeps the rule that a byte is kWideByte exactly when the map has an entry for the identifier.
// 127 stays in the byte; 200 goes to the map, and so do -127 and -128, whose bytes are markers.
// INT32_MIN means absent and clears the entry.
void store(std::int8_t& byte, std::unordered_map<std::uint64_t, std::int32_t>& wide, std::uint64_t id,
           std::int32_t value) {
  if (value == kAbsent) {
    byte = kAbsentByte;
  } else if (value > kWideByte && value <= INT8_MAX) {
    byte = static_cast<std::int8_t>(value);
  } else {
    byte = kWideByte;
    wide[id] = value;
    return;
  }
  // Drops a wide value left from an earlier store, now that the byte holds the value or says
  // absent.
  wide.erase(id);
}

std::int32_t load(std::int8_t byte, const std::unordered_map<std::uint64_t, std::int32_t>& wide,
                  std::uint64_t id) {
  if (byte == kAbsentByte) return kAbsent;
  // Relies on store having written the map entry together with the marker byte; at would throw
  // otherwise.
  if (byte == kWideByte) return wide.at(id);
  return byte;
}

std::int32_t saturationOf(const ModeCell& cell, std::uint64_t id) {
  return load(cell.saturation, modeCells().wideSaturation, id);
}

std::int32_t roundingOf(const ModeCell& cell, std::uint64_t id) {
  return load(cell.rounding, modeCells().wideRounding, id);
}

void storeSaturation(const ExpressionImpl* node, std::int32_t value) {
  ModeCells& tables = modeCells();
  // The mark is not taken back when the flag is later set to 0. So mayAnySaturate can answer true
  // with no saturating node left, but its false is exact.
  if (value == 1) tables.saturationOnStored = true;
  store(tables.cells.at(node).saturation, tables.wideSaturation, node->id(), value);
}

void storeRounding(const ExpressionImpl* node, std::int32_t value) {
  ModeCells& tables = modeCells();
  store(tables.cells.at(node).rounding, tables.wideRounding, node->id(), value);
}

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

// Gives the flag as stored: a flag of 2 comes back as 2, and isSaturationOn does not count it as
// on.
std::int32_t getSaturation(const ExpressionImpl* node) {
  const ModeCell* cell = cellOf(node);
  return cell == nullptr ? 0 : readOr(saturationOf(*cell, node->id()), 0);
}

bool isSaturationOn(const ExpressionImpl* node) { return getSaturation(node) == 1; }

bool mayAnySaturate() { return modeCells().saturationOnStored; }

std::int32_t getRoundingMode(const ExpressionImpl* node) {
  const ModeCell* cell = cellOf(node);
  return cell == nullptr ? Rounding::Floor : readOr(roundingOf(*cell, node->id()), Rounding::Floor);
}

MathMode getMathMode(const ExpressionImpl* node) {
  MathMode mode;
  // One table lookup serves both modes; without a cell the defaults of MathMode stand.
  const ModeCell* cell = cellOf(node);
  if (cell != nullptr) {
    mode.roundingMode = readOr(roundingOf(*cell, node->id()), Rounding::Floor);
    mode.saturation = readOr(saturationOf(*cell, node->id()), 0);
  }
  return mode;
}

// Leaves the rounding code of the node as it was; setMathMode overwrites both.
void setSaturation(const ExpressionImpl* node, std::int32_t flag) {
  if (node == nullptr) return;
  storeSaturation(node, flag);
}

void setMathMode(const ExpressionImpl* node, MathMode mode) {
  if (node == nullptr) return;
  storeSaturation(node, mode.saturation);
  storeRounding(node, mode.roundingMode);
}

bool isMathModeNode(const LObject* node) {
  if (node == nullptr) return false;
  return node->isBinary() || node->isUnary() || node->getKind() == Kind::Cast ||
         node->getKind() == Kind::Assign;
}

void setSaturationBelow(LObject* root, std::int32_t flag) {
  std::vector<LObject*> nodes;
  collectNodesIf(root, nodes, isMathModeNode);
  // The cast from LObject depends on isMathModeNode accepting expression nodes only, so a kind
  // added there must be an expression as well.
  for (LObject* node : nodes) setSaturation(static_cast<ExpressionImpl*>(node), flag);
}

// For int8, 200 becomes 127 and -200 becomes -128. A value within the limits keeps its fraction,
// and a not-a-number fails both comparisons and passes through.
double saturateToType(double value, const TObject* type) {
  if (!isIntegerType(type)) return value;
  if (value > maxValueOf(type)) return maxValueOf(type);
  if (value < minValueOf(type)) return minValueOf(type);
  return value;
}

double wrapToType(double value, const TObject* type) {
  if (!isIntegerType(type)) return value;
  // ldexp gives the power of two as a double, which also works for a width of 64, where shifting a
  // 64-bit integer would not.
  const double modulus = std::ldexp(1.0, bitWidthOf(type));
  // trunc rounds towards zero, so the remainder keeps the sign of the value and negative ones need
  // the step below. For int8, 300 leaves 44, while 200 stays 200 and then drops to -56 because it
  // is at least 128.
  double wrapped = value - modulus * std::trunc(value / modulus);
  if (wrapped < 0) wrapped += modulus;
  if (isSignedIntegerType(type) && wrapped >= modulus / 2) wrapped -= modulus;
  return wrapped;
}

double fitToType(double value, const TObject* type, bool saturate) {
  return saturate ? saturateToType(value, type) : wrapToType(value, type);
}

void dumpSaturationRegions(std::ostream& out) {
  modeCells().cells.forEach([&out](std::uint64_t id, const ModeCell& cell) {
    // A node with just a rounding code has a cell too, but no saturation to report.
    if (cell.saturation == kAbsentByte) return;
    out << "rgn : " << id << " saturation is " << (saturationOf(cell, id) == 1 ? "ON" : "OFF") << std::endl;
  });
}

}  // namespace DVIR
