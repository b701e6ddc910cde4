// The switch of the engine's speed shortcuts: fast paths that take a claim
// the code makes about itself instead of doing the plain work (a functor's
// traits in the pass adapters, the slot list one graph step leaves to the
// next and the kinds under a root one step leaves to the next, memos of
// inferred and normalised nodes, lookups kept while a counter of changes
// stands, walks that skip what a table says holds nothing, the code
// information kept once read, the record of a pair of shared operators
// compared once in a match). Each must give what the plain work gives.
// With the environment variable DORVA_NO_SHORTCUTS set to anything but "" or
// "0" the engine does the plain work everywhere, so that a run without them
// can be compared with a run with them; the front end
// (frontend/base/speed_shortcuts.h) and the preprocessor
// (preprocessor/speed_shortcuts.h) read the same variable.
#ifndef DORVA_ENGINE_IR_SPEED_SHORTCUTS_H
#define DORVA_ENGINE_IR_SPEED_SHORTCUTS_H

namespace DVIR {

// True unless the environment turned the shortcuts off at load; tests may
// set it.
extern bool speedShortcutsOn;

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_SPEED_SHORTCUTS_H
