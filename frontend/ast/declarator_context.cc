/*
 * Gives the printable name of a declarator context by indexing a constant table with its code,
 * after a range check.
 */
#include "frontend/ast/declarator_context.h"

#include "frontend/base/exceptions.h"

#define TABLESIZE(table) (sizeof(table) / sizeof((table)[0]))

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc.ast.gen";

const char* const map[] = {
    "DC_UNKNOWN",        "DC_FUNCTION",      "DC_TF_DECL",       "DC_TF_EXPLICITINST",
    "DC_MR_DECL",        "DC_S_DECL",        "DC_TD_DECL",       "DC_D_FUNC",
    "DC_EXCEPTIONSPEC",  "DC_ON_CONVERSION", "DC_CN_DECL",       "DC_HANDLER",
    "DC_E_CAST",         "DC_E_SIZEOFTYPE",  "DC_E_NEW",         "DC_E_KEYWORDCAST",
    "DC_E_TYPEIDTYPE",   "DC_TP_TYPE",       "DC_TP_NONTYPE",    "DC_TA_TYPE",
    "DC_TS_TYPEOF_TYPE", "DC_E_COMPOUNDLIT", "DC_E_ALIGNOFTYPE", "DC_E_BUILTIN_VA_ARG",
};
// The array takes its size from its initializer, so this catches a missing or extra name; two
// swapped names would still compile.
static_assert(TABLESIZE(map) == NUM_DECLARATOR_CONTEXTS, "one name per context");

}  // namespace

const char* declaratorContextName(DeclaratorContext x) {
  xassert((unsigned)x < TABLESIZE(map));
  return map[x];
}

}  // namespace norba
