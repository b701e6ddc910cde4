#include "engine/tags/tag_stages.h"

#include <string_view>
#include <unordered_map>

namespace DVIR {

namespace {

// Indexed by stage id.
const char* const kStageNames[kUnknownTagStage] = {
    "IRConstruction", "ScalarizeConst", "ScalarizeExprFunc", "NormalizeExprFuncToAssign",
    "NormArrowToDot",  "NormArrayIndex", "Scalarize",         "ExpressionLower",
    "NormBZSwitch",    "MathModeLower",  "NormLoopIndex",     "NormLoop",
    "PropConst",       "SSA",            "PropType",          "PropSSAExpr",
    "ExpandSegExpr",   "ExpandExpr",     "ExtractRange",      "NormSegExpr",
    "DimAnalysis",     "ZeroMinus",      "ZeroPlus",          "LShift",
    "NormType",        "NormGraph",      "NormCondToPhi",     "NormNegative",
    "NormConstIndex",  "NormCtrl",       "Slicer",            "TagAllContainer",
    "NormConst",
};

// Looked up by hash: every tag a pass makes asks for its stage's id.
const std::unordered_map<std::string_view, std::int32_t>& stageIdsByName() {
  static const std::unordered_map<std::string_view, std::int32_t> ids = [] {
    std::unordered_map<std::string_view, std::int32_t> table;
    for (std::int32_t id = 0; id < kUnknownTagStage; ++id) table.emplace(kStageNames[id], id);
    return table;
  }();
  return ids;
}

}  // namespace

std::string transformStageName(std::int32_t id) {
  if (id < 0 || id >= kUnknownTagStage) return "unknown tag stage";
  return kStageNames[id];
}

std::int32_t transformStageId(const std::string& name) {
  // A pass asks for its own stage tag after tag: the last answer is kept.
  thread_local std::string lastName;
  thread_local std::int32_t lastId = -1;
  if (lastId >= 0 && name == lastName) return lastId;
  const auto& ids = stageIdsByName();
  const auto found = ids.find(std::string_view(name));
  lastName = name;
  lastId = found == ids.end() ? kUnknownTagStage : found->second;
  return lastId;
}

}  // namespace DVIR
