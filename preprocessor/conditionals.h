// Conditional inclusion: the stack of sections opened by #if, #ifdef and #ifndef and closed by
// #endif, with #elif and #else choosing the group that is compiled. The sections live in
// `run.condStack` (run_state.h); lines are compiled while `run.compiling` is set. The directive
// dispatch (directives.h) calls these; conditions are evaluated by if_expression.h.
#ifndef DORVA_PREPROCESSOR_CONDITIONALS_H
#define DORVA_PREPROCESSOR_CONDITIONALS_H

namespace quop {

enum class ConditionKind { If, Ifdef, Ifndef, Elif };

// Opens a section in a group that is being compiled and evaluates its condition. False when
// the condition had a syntax error: the group is then not compiled and the caller skips the line.
bool openConditionalSection(ConditionKind kind, const char* directiveName);
// Opens a section in a skipped group: it is only counted, so that its #endif is matched.
void countSkippedSection();
// #elif, #else and #endif. #else and #endif return false after an error (the caller skips
// the line); #elif always leaves the rest of the line to be skipped.
void handleElif(const char* directiveName);
bool handleElse();
bool handleEndif();

// Evaluates the condition of #if, #elif, #ifdef or #ifndef and sets `run.compiling`. False
// after a syntax error.
bool evaluateConditional(ConditionKind kind, const char* directiveName);

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_CONDITIONALS_H
