// The switch of the preprocessor's speed shortcut: an object-like macro of
// plain names is prescanned, and rescanned when no name in it is a macro, by
// copying its text instead of scanning it. The environment variable
// DORVA_NO_SHORTCUTS, set to anything but "" or "0", turns it off, as it does
// the engine's and the front end's (engine/ir/speed_shortcuts.h).
#ifndef DORVA_PREPROCESSOR_SPEED_SHORTCUTS_H
#define DORVA_PREPROCESSOR_SPEED_SHORTCUTS_H

namespace quop {

// True unless the environment turned the shortcut off at load; tests may
// set it.
extern bool speedShortcutsOn;

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_SPEED_SHORTCUTS_H
