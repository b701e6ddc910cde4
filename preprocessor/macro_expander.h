// Macro expansion as seen by the line loop and the directives. One of two expanders is chosen
// for the run: the Standard one (argument pre-expansion, "#" and "##", rescanning with a
// recursion guard, variadic arguments) and the pre-Standard one (textual substitution rescanned
// until nothing changes). Their parts are in expander_internals.h.
#ifndef DORVA_PREPROCESSOR_MACRO_EXPANDER_H
#define DORVA_PREPROCESSOR_MACRO_EXPANDER_H

namespace quop {

struct MacroDefinition;

// Marker bytes of expansion buffers, besides those of stored replacement lists (macro_table.h).
// None can come from the source: the line cleaner drops control characters.
enum : unsigned char {
  kMarkAnnotation = 0x18,  // macro-call annotation: a subcode and its data follow
  kMarkSource = 0x1A,      // the identifier after it was read from a file (Standard mode)
  kMarkRescanEnd = 0x1C,   // end of a collected argument (Standard mode)
};

// Chooses the expander for the mode (run_state.h) and stores the recursion switch of
// "-@compat": with it, a macro whose call took text following its enclosing macro's
// replacement may expand that enclosing macro again.
void initExpansion(bool compatRecursion);

// The definition of the identifier in `identifier` (token_scanner.h) when a call of it starts
// here, else null. For a function-like macro the "(" is left to be read.
MacroDefinition* lookupMacroCall();
// For a function-like macro or _Pragma, looks past blanks for "(" and returns `def` when found
// (the "(" is left to be read; what was read before it is consumed), else null with what was
// read put back. Other macros are returned at once.
MacroDefinition* isMacroCall(MacroDefinition* def);

// Writes the complete expansion of a call of `def` at `out` (bounded by `outEnd`) and returns
// the end of the text written. The identifier just scanned must be the macro's name and, for
// a function-like macro, isMacroCall must have seen the "(". `line` and `column` give the
// call's position for tracing; `pragmaSeen` reports a _Pragma operator in the expansion.
char* expandMacro(MacroDefinition* def, char* out, char* outEnd, long line, int column, bool* pragmaSeen);

// Frees the expander's work blocks; the entry calls it when a run ends.
void releaseExpansionBlocks();

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_MACRO_EXPANDER_H
