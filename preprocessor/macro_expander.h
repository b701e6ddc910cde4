// Macro expansion as seen by the line loop and the directives. The expanders for the Standard
// and pre-Standard modes plug in here; lookupMacroCall decides whether the identifier just
// scanned starts a macro call at this point.
#ifndef DORVA_PREPROCESSOR_MACRO_EXPANDER_H
#define DORVA_PREPROCESSOR_MACRO_EXPANDER_H

namespace quop {

struct MacroDefinition;

// Chooses the expander for the mode (run_state.h) and stores the recursion switch.
void initExpansion(bool compatRecursion);
// The definition of the identifier in `identifier` (token_scanner.h) when a call of it starts
// here, else null. No expander is installed yet, so no call is reported and macro names are
// copied as written.
MacroDefinition* lookupMacroCall();
// Writes the complete expansion of a call of `def` at `out` (bounded by `outEnd`) and returns
// the end of the text written; `pragmaSeen` reports a _Pragma operator in it.
char* expandMacro(MacroDefinition* def, char* out, char* outEnd, long line, int column, bool* pragmaSeen);

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_MACRO_EXPANDER_H
