/*
 * Answers whether a function name is known and which result kind it has, from a name-to-kind map
 * held by the current inspection context. The map is seeded from the fixed rows on first use in
 * that context. Asking for a kind can add a name, so call order matters: a later membership test
 * then finds it.
 */
#include "engine/ir/helper_functions.h"

#include <map>

#include "engine/ir/inspection_context.h"

namespace DVIR {

namespace {

struct HelperFunction {
  const char* name;
  BuildInKind resultKind;
};

// The 54 rows, grouped by result kind.
const HelperFunction helperFunctions[] = {
    {"mul_s32_s32_s32_sat", BuiltIn::Int32}, {"div_s32_sat", BuiltIn::Int32},
    {"div_s32", BuiltIn::Int32},             {"div_s32_floor", BuiltIn::Int32},
    {"div_s32_sat_floor", BuiltIn::Int32},   {"rt_rems32_f", BuiltIn::Int32},
    {"rt_mods32_f", BuiltIn::Int32},
    {"mul_u32_u32_u32_sat", BuiltIn::UInt32}, {"rt_remu32_f", BuiltIn::UInt32},
    {"rt_modu32_f", BuiltIn::UInt32},
    {"div_s16s32", BuiltIn::Int16},          {"div_s16s32_floor", BuiltIn::Int16},
    {"rt_rems16_f", BuiltIn::Int16},         {"rt_mods16_f", BuiltIn::Int16},
    {"div_s8s32", BuiltIn::Int8},            {"div_s8s32_floor", BuiltIn::Int8},
    {"rt_rems8_f", BuiltIn::Int8},           {"rt_mods8_f", BuiltIn::Int8},
    {"rt_remu16_f", BuiltIn::UInt16},        {"rt_modu16_f", BuiltIn::UInt16},
    {"rt_remu8_f", BuiltIn::UInt8},          {"rt_modu8_f", BuiltIn::UInt8},
    {"fabs", BuiltIn::Double},  {"floor", BuiltIn::Double}, {"ceiling", BuiltIn::Double},
    {"exp", BuiltIn::Double},   {"log", BuiltIn::Double},   {"pow", BuiltIn::Double},
    {"log10", BuiltIn::Double}, {"rt_hypotd", BuiltIn::Double}, {"fmod", BuiltIn::Double},
    {"rt_remd", BuiltIn::Double}, {"rt_modd", BuiltIn::Double}, {"sin", BuiltIn::Double},
    {"cos", BuiltIn::Double},   {"tan", BuiltIn::Double},   {"asin", BuiltIn::Double},
    {"acos", BuiltIn::Double},  {"atan", BuiltIn::Double},  {"atan2", BuiltIn::Double},
    {"sinh", BuiltIn::Double},  {"cosh", BuiltIn::Double},  {"tanh", BuiltIn::Double},
    {"asinh", BuiltIn::Double}, {"acosh", BuiltIn::Double}, {"atanh", BuiltIn::Double},
    {"sincos", BuiltIn::Double},
    {"rt_hypotf", BuiltIn::Single}, {"rt_remf", BuiltIn::Single}, {"rt_modf", BuiltIn::Single},
    {"bz_min", BuiltIn::Unknown},   {"bz_max", BuiltIn::Unknown},
    {"bz_saturate", BuiltIn::Unknown}, {"bz_switch", BuiltIn::Unknown},
};

// The table of the inspection: the rows above and the names it added.
struct HelperTable : InspectionContext::Part {
  HelperTable() {
    // Only the first row of a name counts: emplace ignores a repeated name, even one with another
    // kind.
    for (const HelperFunction& row : helperFunctions) kinds.emplace(row.name, row.resultKind);
  }
  std::map<std::string, BuildInKind> kinds;
};

// The reference belongs to the context current at the call and dies with it, so don't keep it
// across inspections.
std::map<std::string, BuildInKind>& helperResultKinds() { return inspectionContext().part<HelperTable>().kinds; }

}  // namespace

bool isKnownModelFunction(std::string name) { return helperResultKinds().count(name) != 0; }

BuildInKind helperResultKind(const std::string& name) {
  // emplace inserts only an absent name and returns the entry either way: "div_s32" keeps Int32,
  // while an unlisted "foo" is stored as LongDouble, after which isKnownModelFunction("foo") is
  // true.
  return helperResultKinds().emplace(name, BuiltIn::LongDouble).first->second;
}

// Adds an unlisted name too, through helperResultKind.
BuildInType* helperResultType(const std::string& name) {
  return builtInTypeFor(helperResultKind(name));
}

}  // namespace DVIR
