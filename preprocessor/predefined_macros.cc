// The macros that exist before the first line: "__QUOP", the target macros, the "-D" and "-U"
// options, the version macros and the standard macros, and the translation limits.
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "preprocessor/diagnostics.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/line_output.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/options.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/run_state.h"

namespace quop {

namespace {

// Every macro made through here gets kMacroPredefined as its kind and an empty parameter list,
// unlike the macros defined below with kinds of their own.
void definePredefined(const char* name, const char* value) { defineMacro(name, kMacroPredefined, "", value); }

// A "-D" value read as a #define line: the first "=" becomes a blank, or " 1" is appended.
void defineFromOption(const char* value) {
  // The conversions below edit the text in place, so they work on a copy that includes the
  // terminator.
  std::vector<char> text(value, value + std::strlen(value) + 1);
  if (isStandardMode() && options.trigraphs) convertTrigraphs(text.data());
  if (isPostStdMode() && options.digraphs) convertDigraphs(text.data());
  std::string line = text.data();
  size_t equals = line.find('=');
  // Just the first "=" is replaced: "A=B=1" becomes "A B=1", "N=" becomes "N " with an empty body,
  // and a bare "N" becomes "N 1".
  if (equals != std::string::npos) {
    line[equals] = ' ';
  } else {
    line += " 1";
  }
  line += '\n';
  // The newline appended above guarantees that the search finds an end for the name.
  const std::string name = line.substr(0, line.find_first_of(" \t\n"));
  // Dropping an earlier definition first lets a later "-D" of the same name take its place.
  if (lookupMacro(name.c_str()) != nullptr) undefineMacro(name.c_str());
  // The line is pushed as input because handleDefine reads its definition from there; skipLine
  // then consumes whatever it left.
  pushText(line.c_str(), nullptr);
  MacroDefinition* def = handleDefine(false, 0);
  skipLine();
  if (def == nullptr) printUsageAndFail('D', value);
  // Gives the macro the kind that defineStandardMacros would use. The lookup there finds this
  // definition and keeps its value.
  if (name == "__STDC__") def->parameterCount = kMacroStandard;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Needs options.c99Specs settled by defineVersionMacros. The clock is read once, so date and time
// describe the same moment.
void defineStandardMacros() {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  defineMacro("__LINE__", kMacroLine, "", "-1234567890");
  defineMacro("__FILE__", kMacroFile, "", "");
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[32];
  // A day below 10 is padded with a blank instead of a zero: 7 gives " 7" and 23 gives "23".
  char day[3] = {local.tm_mday < 10 ? ' ' : static_cast<char>('0' + local.tm_mday / 10),
                 static_cast<char>('0' + local.tm_mday % 10), '\0'};
  // tm_mon counts from 0 and tm_year from 1900, so 0 selects "Jan" and 100 prints 2000.
  std::snprintf(date, sizeof date, "%.3s %c%c %.4d", kMonths[local.tm_mon], day[0], day[1], 1900 + local.tm_year);
  char time[32];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  defineMacro("__DATE__", kMacroDateTime, "", quoted(date).c_str());
  defineMacro("__TIME__", kMacroDateTime, "", quoted(time).c_str());
  // The "-D" options have been applied by now, so a value given there wins.
  if (lookupMacro("__STDC_HOSTED__") == nullptr) definePredefined("__STDC_HOSTED__", "1");
  if (!options.cplusValue && lookupMacro("__STDC__") == nullptr) {
    defineMacro("__STDC__", kMacroStandard, "", std::to_string(options.stdcValue).c_str());
  }
  if (options.c99Specs) {
    char replacement[32];
    // The body is built from marker bytes instead of source text: kMarkParameter followed by the
    // byte 1 stands between the parentheses.
    std::snprintf(replacement, sizeof replacement, "%c%s ( %c%c )", kMarkNoExpand, "_Pragma", kMarkParameter, 1);
    defineMacro("_Pragma", kMacroPragma, "", replacement);
  }
}

// The steps build on one another: the version value selects the limits and the feature flags, and
// the flags decide whether _Pragma is defined. A version of -1 means none was chosen; C then has
// no __STDC_VERSION__, while C++ keeps its value.
void defineVersionMacros() {
  const long version = optionState.versionValue;
  if (version != -1) {
    if (options.cplusValue) {
      options.cplusValue = static_cast<int32_t>(version);
    } else {
      options.stdcVersion = static_cast<int32_t>(version);
    }
  } else if (!options.cplusValue) {
    options.stdcVersion = 0;
  }
  char value[32];
  if (options.cplusValue) {
    std::snprintf(value, sizeof value, "%ldL", static_cast<long>(options.cplusValue));
    defineMacro("__cplusplus", kMacroStandard, "", value);
  } else if (options.stdcVersion) {
    std::snprintf(value, sizeof value, "%ldL", static_cast<long>(options.stdcVersion));
    defineMacro("__STDC_VERSION__", kMacroStandard, "", value);
  }
  selectTranslationLimits();
  // For example, C++ with 199711 sets c99OrCplus but not c99Specs, while C with 199901 sets both.
  options.c99OrCplus = options.cplusValue != 0 || options.stdcVersion >= 199901L;
  options.c99Specs = options.cplusValue >= 199901L || options.stdcVersion >= 199901L;
  if (options.standard) defineStandardMacros();
}

void defineCompilerMacros() {
  const MacroDefinition* msc = lookupMacro("_MSC_VER");
  // strtol reads the leading number of the replacement text, so "1400" goes on while "1310" or a
  // body without digits returns here.
  if (msc == nullptr || std::strtol(msc->replacement, nullptr, 10) < 1400) return;
  definePredefined("_MT", "1");
  if (options.cplusValue && !optionState.wcharSettled) {
    definePredefined("_NATIVE_WCHAR_T_DEFINED", "1");
    definePredefined("_WCHAR_T_DEFINED", "1");
  }
}

void applyUndefOptions() {
  for (const char* name : optionState.undefines) {
    if (lookupMacro(name) != nullptr) {
      undefineMacro(name);
    } else if (warnClass(kWarnQuiet)) {
      printOut(ERR, "\"%s\" wasn't defined\n", name);
    }
  }
}

}  // namespace

void installInitialPredefines() { definePredefined("__QUOP", "2"); }

void defineTargetMacros() {
  definePredefined("_WIN32", "1");
  definePredefined("__WIN32__", "1");
  definePredefined("_X86_", "1");
  // The digit character is followed by two zeros, so '6' yields "600".
  const char processor[4] = {optionState.processorDigit, '0', '0', '\0'};
  definePredefined("_M_IX86", processor);
  definePredefined("_M_IX86_FP", std::to_string(optionState.sseLevel).c_str());
}

void selectTranslationLimits() {
  TranslationLimits& limits = options.translationLimits;
  // Sets three limits and leaves the other five at the values they already hold.
  if (!options.standard) {
    limits.stringLength = 65536;
    limits.identifierLength = 1024;
    limits.macroParameters = 255;
  } else if (options.cplusValue) {
    limits = TranslationLimits{65536, 1024, 256, 256, 256, 256, 65536, 32767};
  } else if (options.stdcVersion > 199900L) {
    // 199901 lands here, whereas 199409 and 0 fall through to the C90 row. Values are positional,
    // in the field order of TranslationLimits.
    limits = TranslationLimits{4095, 63, 127, 63, 63, 15, 4095, 2147483647};
  } else {
    limits = TranslationLimits{509, 31, 31, 32, 8, 8, 1024, 32767};
  }
}

// The order matters: version and compiler macros look up what "-D" defined, and "-U" comes last,
// so a name given to both options ends up undefined wherever each stood. The listing then shows
// the final set.
void applyCommandLineMacros() {
  for (const char* value : optionState.defines) defineFromOption(value);
  defineVersionMacros();
  defineCompilerMacros();
  applyUndefOptions();
  if (debugOn(kDebugMacroCall)) printAllMacros(false, true);
}

}  // namespace quop
