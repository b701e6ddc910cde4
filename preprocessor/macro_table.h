// The macro table: one record per definition in 1024 hashed chains, the parsing of #define and
// #undef, the redefinition rules, and the printing of definitions. The expander and the #if
// evaluator read the table through lookupMacro.
#ifndef DORVA_PREPROCESSOR_MACRO_TABLE_H
#define DORVA_PREPROCESSOR_MACRO_TABLE_H

#include <cstdint>

namespace quop {

// Kinds stored in `parameterCount` (negative values).
enum : int {
  kMacroPragma = -769,        // the _Pragma operator
  kMacroObject = -770,        // object-like: no parameter list
  kMacroOldPredefined = -771,
  kMacroPredefined = -772,
  kMacroStandard = -773,      // __STDC__, __STDC_VERSION__, __cplusplus
  kMacroDateTime = -774,      // __DATE__, __TIME__
  kMacroLine = -775,          // __LINE__
  kMacroFile = -776,          // __FILE__
};

constexpr int kVariadicBit = 0x100;      // in parameterCount: the last parameter is "..."
constexpr int kParameterCountMask = 0xFF;
constexpr int kMaxParameters = 255;

// Bytes of a stored replacement list.
enum : unsigned char {
  kMarkNoExpand = 0x19,   // the next identifier is the macro's own name
  kMarkStringize = 0x1D,  // "#": an optional blank and a parameter marker follow
  kMarkConcat = 0x1E,     // "##"
  kMarkComment = 0x1F,    // a comment (old-preprocessor mode)
  kMarkParameter = 0x7F,  // followed by the parameter number, counted from 1
};

// One definition, allocated as one block with its texts and freed as one (free()).
struct MacroDefinition {
  MacroDefinition* next;       // next definition in the same chain
  int16_t parameterCount;      // 0 or more (maybe with kVariadicBit), or a kind above
  char* parameterNames;        // names joined by ",", Standard mode only, else null
  char* replacement;           // stored form
  const char* definingFile;    // run.currentFullName when defined; valid for the run
  int32_t definingLine;
  uint8_t pushCount;           // 0 for the current definition, n when saved n levels down
  char* name;
};

// Hashes `name` and returns the link to the first definition whose name is not less than it;
// `comparison` is 0 when that definition has exactly this name.
MacroDefinition** findMacroSlot(const char* name, int* comparison);
// The current definition of `name`, or null.
MacroDefinition* lookupMacro(const char* name);
// After a chain was changed through a place of findMacroSlot other than by installMacro or
// undefineMacro: brings the lookup of `name` in step with its chain.
void reindexMacro(const char* name);
// Installs a definition made by the program (predefinitions, option macros). Null when an
// unchangeable definition of the name exists.
MacroDefinition* defineMacro(const char* name, int kind, const char* parameterNames,
                             const char* replacement);
MacroDefinition* installMacro(const char* name, int parameterCount, const char* parameterNames,
                              const char* replacement, MacroDefinition** place, int comparison,
                              int predefinedKind);
// Removes the current definition; false when there is none or it may not be removed.
bool undefineMacro(const char* name);
// A copy of `def` in a block of its own (free() releases it), not linked into the table.
MacroDefinition* duplicateMacro(const MacroDefinition* def);

// The rest of a #define line (read through get_ch). Returns the definition in force, or null
// after an error; the caller skips the rest of the line.
MacroDefinition* handleDefine(bool keepExisting, int predefinedKind);
// The rest of a #undef line.
void handleUndef();

// Printing to a stream of output_streams.h.
void printMacroDefinition(const char* heading, const MacroDefinition* def, bool fromParameterTable,
                          bool withLocation, int stream);
void printReplacementText(const MacroDefinition* def, int stream, bool variadicByName);
void printAllMacros(bool withComments, bool namesOnly);

// The 1024 chains in order, each ordered by name (for printing).
constexpr int kMacroChains = 1024;
MacroDefinition* const* macroChains();
// The parameter names collected by the last #define, joined by ",".
const char* parameterTableNames();

void clearMacroTable();
void resetMacroCount();
// Number of current definitions (Standard and post-Standard mode).
extern int macroCount;

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_MACRO_TABLE_H
