// The switch of the front end's speed shortcuts: fast paths that take a
// claim the code makes about itself instead of doing the plain work (the GLR
// parser's lone parser taking the one alternative of an ambiguous action
// that the tables show to survive, reducing a unit production in place,
// taking the value of the productions the actions say pass their first value
// on, asking the actions to accept only the values of the nonterminals they
// say they may refuse; the lexer's and the declaration actions' tables of
// what a lookup may skip). Each must give what the plain work gives. The
// environment variable DORVA_NO_SHORTCUTS, set to anything but "" or "0",
// turns them all off, as it does the engine's (engine/ir/speed_shortcuts.h).
#ifndef NORBA_FRONTEND_BASE_SPEED_SHORTCUTS_H
#define NORBA_FRONTEND_BASE_SPEED_SHORTCUTS_H

namespace norba {

// True unless the environment turned the shortcuts off at load; tests may
// set it.
extern bool speedShortcutsOn;

}  // namespace norba

#endif  // NORBA_FRONTEND_BASE_SPEED_SHORTCUTS_H
