#include "preprocessor/macro_table.h"

#include <cstdlib>
#include <cstring>

#include "preprocessor/allocation.h"
#include "preprocessor/diagnostics.h"
#include "preprocessor/run_state.h"

namespace quop {

int macroCount = 0;

namespace {

constexpr int kChains = 1024;
MacroDefinition* macroTable[kChains];

// The sum of the name's bytes taken as signed 8-bit values, plus its length.
int chainOf(const char* name) {
  int sum = 0;
  int length = 0;
  for (const char* p = name; *p; ++p, ++length) sum += static_cast<signed char>(*p);
  return (sum + length) & (kChains - 1);
}

bool isCurrent(const MacroDefinition* def) { return !(options.standard && def->pushCount != 0); }

}  // namespace

MacroDefinition** findMacroSlot(const char* name, int* comparison) {
  MacroDefinition** place = &macroTable[chainOf(name)];
  int cmp = 1;
  while (*place != nullptr) {
    cmp = std::strcmp((*place)->name, name);
    if (cmp >= 0) break;
    place = &(*place)->next;
  }
  if (*place == nullptr) cmp = 1;
  *comparison = cmp;
  return place;
}

MacroDefinition* lookupMacro(const char* name) {
  int cmp;
  MacroDefinition** place = findMacroSlot(name, &cmp);
  if (cmp != 0 || !isCurrent(*place)) return nullptr;
  return *place;
}

MacroDefinition* installMacro(const char* name, int parameterCount, const char* parameterNames,
                              const char* replacement, MacroDefinition** place, int comparison,
                              int predefinedKind) {
  MacroDefinition* old = comparison == 0 ? *place : nullptr;
  if (old != nullptr && old->parameterCount <= kMacroPredefined) return nullptr;
  if (parameterNames == nullptr || replacement == nullptr ||
      (predefinedKind != 0 && predefinedKind != kMacroPredefined && predefinedKind != kMacroOldPredefined) ||
      (predefinedKind != 0 && parameterCount >= 0)) {
    reportFatal("Bug: Illegal macro installation of \"%s\"", name);
  }
  const bool keepNames = options.mode == kModeStandard;
  size_t nameLength = std::strlen(name) + 1;
  size_t namesLength = keepNames ? std::strlen(parameterNames) + 1 : 0;
  size_t replacementLength = std::strlen(replacement) + 1;
  char* block = static_cast<char*>(allocateOrDie(sizeof(MacroDefinition) + nameLength + namesLength + replacementLength));
  MacroDefinition* def = reinterpret_cast<MacroDefinition*>(block);
  char* texts = block + sizeof(MacroDefinition);
  def->name = texts;
  std::memcpy(def->name, name, nameLength);
  def->parameterNames = nullptr;
  if (keepNames) {
    def->parameterNames = texts + nameLength;
    std::memcpy(def->parameterNames, parameterNames, namesLength);
  }
  def->replacement = texts + nameLength + namesLength;
  std::memcpy(def->replacement, replacement, replacementLength);

  const bool newCurrent = old == nullptr || (options.standard && old->pushCount != 0);
  if (newCurrent) {
    def->next = *place;
    *place = def;
  } else {
    def->next = old->next;
    *place = def;
    std::free(old);
  }
  def->parameterCount = static_cast<int16_t>(predefinedKind != 0 ? predefinedKind : parameterCount);
  def->pushCount = 0;
  def->definingFile = run.currentFullName;
  def->definingLine = run.sourceLine;
  if (options.standard && newCurrent) {
    ++macroCount;
    if (macroCount == options.translationLimits.macroCount + 1 && warnClass(kWarnLimits)) {
      reportWarning("More than %.0s%ld macros defined", nullptr, options.translationLimits.macroCount);
    }
  }
  return def;
}

MacroDefinition* defineMacro(const char* name, int kind, const char* parameterNames, const char* replacement) {
  int cmp;
  MacroDefinition** place = findMacroSlot(name, &cmp);
  if (kind == kMacroPredefined || kind == kMacroOldPredefined) {
    return installMacro(name, kMacroObject, parameterNames, replacement, place, cmp, kind);
  }
  return installMacro(name, kind, parameterNames, replacement, place, cmp, 0);
}

bool undefineMacro(const char* name) {
  int cmp;
  MacroDefinition** place = findMacroSlot(name, &cmp);
  if (cmp != 0) return false;
  MacroDefinition* def = *place;
  if (def->parameterCount <= kMacroStandard) return false;
  if (options.standard && def->pushCount != 0) return false;
  *place = def->next;
  std::free(def);
  if (options.standard) --macroCount;
  return true;
}

MacroDefinition* duplicateMacro(const MacroDefinition* def) {
  const size_t nameLength = std::strlen(def->name) + 1;
  const size_t namesLength = def->parameterNames != nullptr ? std::strlen(def->parameterNames) + 1 : 0;
  const size_t replacementLength = std::strlen(def->replacement) + 1;
  char* block = static_cast<char*>(allocateOrDie(sizeof(MacroDefinition) + nameLength + namesLength + replacementLength));
  MacroDefinition* copy = reinterpret_cast<MacroDefinition*>(block);
  *copy = *def;
  copy->next = nullptr;
  char* texts = block + sizeof(MacroDefinition);
  copy->name = texts;
  std::memcpy(copy->name, def->name, nameLength);
  copy->parameterNames = namesLength != 0 ? texts + nameLength : nullptr;
  if (namesLength != 0) std::memcpy(copy->parameterNames, def->parameterNames, namesLength);
  copy->replacement = texts + nameLength + namesLength;
  std::memcpy(copy->replacement, def->replacement, replacementLength);
  return copy;
}

void clearMacroTable() {
  for (MacroDefinition*& chain : macroTable) {
    while (MacroDefinition* def = chain) {
      chain = def->next;
      std::free(def);
    }
  }
}

void resetMacroCount() { macroCount = 0; }

// Chains in order for printing.
MacroDefinition* const* macroChains() { return macroTable; }

}  // namespace quop
