#include "preprocessor/macro_expander.h"

namespace quop {

namespace {
bool compatRecursionSwitch = false;
}  // namespace

void initExpansion(bool compatRecursion) { compatRecursionSwitch = compatRecursion; }

MacroDefinition* lookupMacroCall() { return nullptr; }

char* expandMacro(MacroDefinition*, char* out, char*, long, int, bool* pragmaSeen) {
  if (pragmaSeen != nullptr) *pragmaSeen = false;
  *out = '\0';
  return out;
}

}  // namespace quop
