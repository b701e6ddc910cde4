// The environment's answers to the data layer until the type-check
// environment exists. No Env can be made yet, so nothing reaches these; they
// fail an internal check if something does. Kept alone in this file so that
// tests which answer for the environment themselves link their own answers.
#include "frontend/base/exceptions.h"
#include "frontend/sema/front_end_links.h"

namespace norba {

namespace {
constexpr const char* kAssertSource = "cc_env";
}  // namespace

void envReportError(Env&, const FeString&) { xfailure("no type-check environment"); }

Scope* envFindEnclosingScope(Env&, Scope*) { xfailure("no type-check environment"); }

}  // namespace norba
