/*
 * Settles speedShortcutsOn once, during static initialisation, from the environment; unset, empty
 * or "0" leaves it on.
 */
#include "preprocessor/speed_shortcuts.h"

#include <cstdlib>
#include <cstring>

namespace quop {
namespace {

bool shortcutsAllowed() {
  const char* off = std::getenv("DORVA_NO_SHORTCUTS");
  return off == nullptr || *off == '\0' || std::strcmp(off, "0") == 0;
}

}  // namespace

bool speedShortcutsOn = shortcutsAllowed();

}  // namespace quop
