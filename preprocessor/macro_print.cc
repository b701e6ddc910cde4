// Printing macro definitions for diagnostics, debug output and the macro dump.
#include <cstring>
#include <string>
#include <vector>

#include "preprocessor/line_output.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/run_state.h"

namespace quop {

namespace {

// Turns a stored macro definition back into readable "#define" text. printAllMacros walks the
// macro table's chains and hands each definition to printMacroDefinition, which writes the
// heading, name and parameter list and leaves the body to printReplacementText. That function
// decodes the marker bytes of the stored replacement, taking parameter names from the definition,
// or from the shared parameter table when it has none. Letters stand in for names that are not
// used or not found.
std::vector<std::string> splitNames(const char* joined) {
  std::vector<std::string> names;
  if (joined == nullptr || *joined == '\0') return names;
  std::string current;
  for (const char* p = joined;; ++p) {
    if (*p == ',' || *p == '\0') {
      names.push_back(current);
      current.clear();
      if (*p == '\0') break;
    } else {
      current += *p;
    }
  }
  return names;
}

// The letter form of parameter `index` (from 0): "a" to "z", then the index divided by 26
// after the letter from the 27th parameter on.
std::string letterName(int index) {
  // Index 28 gives 'a' + 2 = "c", then 28 / 26 = 1, so "c1".
  std::string name(1, static_cast<char>('a' + index % 26));
  if (index >= 26) name += std::to_string(index / 26);
  return name;
}

int countOf(const MacroDefinition* def) { return def->parameterCount & kParameterCountMask; }
bool isVariadic(const MacroDefinition* def) {
  // Special kinds have a negative parameterCount, whose high bits could pass for the variadic bit,
  // so the sign is tested first.
  return def->parameterCount >= 0 && (def->parameterCount & kVariadicBit) != 0;
}

std::vector<std::string> namesFor(const MacroDefinition* def, bool fromParameterTable) {
  return splitNames(fromParameterTable ? parameterTableNames() : def->parameterNames);
}

}  // namespace

void printReplacementText(const MacroDefinition* def, int stream, bool variadicByName) {
  const std::vector<std::string> names = namesFor(def, def->parameterNames == nullptr);
  std::string out;
  // Bytes are read unsigned so that marks compare correctly and a parameter number can't turn
  // negative.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(def->replacement); *p; ++p) {
    unsigned char c = *p;
    if (options.standard && c == kMarkNoExpand) continue;
    if (options.standard && c == kMarkStringize) {
      out += '#';
    } else if (options.standard && c == kMarkConcat) {
      out += "##";
    } else if (c == kMarkComment) {
      if (options.mode == kModeOldPrep) out += "/**/";
    } else if (c == kMarkParameter && p[1] != '\0') {
      // The byte after the mark is the parameter's number, counted from 1; stepping over it here
      // keeps it from being printed as text.
      int number = *++p;
      int index = number - 1;
      bool variadicParameter = isVariadic(def) && number == countOf(def);
      if (options.standard && variadicParameter) {
        out += variadicByName && index < static_cast<int>(names.size()) ? names[index] : "__VA_ARGS__";
      } else if (isStandardMode() && index < static_cast<int>(names.size())) {
        out += names[index];
      } else {
        // Outside the standard modes printMacroDefinition builds its list with the same letters,
        // so list and body agree.
        out += letterName(index);
      }
    } else {
      out += static_cast<char>(c);
    }
  }
  putStringOut(out.c_str(), stream);
}

void printMacroDefinition(const char* heading, const MacroDefinition* def, bool fromParameterTable,
                          bool withLocation, int stream) {
  if (options.standard && def->parameterCount == kMacroPragma) return;
  const bool commented = def->parameterCount <= kMacroStandard || (options.standard && def->pushCount != 0);
  // Without locations, a macro that would have to be commented out is left out entirely.
  if (commented && !withLocation) return;
  if (heading != nullptr) printOut(stream, "%s \"%s\" defined as: ", heading, def->name);
  printOut(stream, "%s#define %s", commented ? "/* " : "", def->name);
  // A count of 0 still prints "()", which keeps a function-like macro distinct from an object-like
  // one.
  if (def->parameterCount >= 0) {
    if (fromParameterTable) {
      printOut(stream, "(%s)", parameterTableNames());
    } else if (isStandardMode() && def->parameterNames != nullptr) {
      printOut(stream, "(%s%s)", def->parameterNames, "");
    } else {
      std::string list;
      for (int i = 0; i < countOf(def); ++i) {
        if (i > 0) list += ',';
        list += letterName(i);
      }
      printOut(stream, "(%s)", list.c_str());
    }
  }
  if (def->replacement[0] != '\0') {
    putCharOut(' ', stream);
    printReplacementText(def, stream, false);
  }
  if (commented) putStringOut(" */", stream);
  if (withLocation) printOut(stream, " \t/* %s:%ld\t*/", def->definingFile, static_cast<long>(def->definingLine));
  putCharOut('\n', stream);
}

void printAllMacros(bool withComments, bool namesOnly) {
  // Any pending line directive must go out before the dump adds its own lines.
  if (run.lineOutOfSync) emitLineDirective(nullptr, 0);
  if (withComments) putStringOut("/* Currently defined macros. */\n", OUT);
  MacroDefinition* const* chains = macroChains();
  for (int i = 0; i < kMacroChains; ++i) {
    for (const MacroDefinition* def = chains[i]; def != nullptr; def = def->next) {
      if (namesOnly) {
        printOut(OUT, "/*m%s*/\n", def->name);
      } else {
        printMacroDefinition(nullptr, def, false, withComments, OUT);
      }
    }
  }
  // The dump has shifted the output lines, so a new line directive is requested for the text that
  // follows.
  run.lineOutOfSync = 1;
}

}  // namespace quop
