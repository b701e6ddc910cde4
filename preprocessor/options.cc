/*
 * Turns the command line into settings: a scanner yields one option letter at a time, a dispatcher
 * acts on it, and words that are not options become the input and output names. The scanner's
 * place in argv is shared through optionState, so a handler can take further words or give one
 * back by moving the index. Checks across options wait until the whole line has been read, and the
 * target macros and the include directories from the environment follow them. Bad usage ends the
 * run by throwing FatalRunError.
 */
#include "preprocessor/options.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "preprocessor/diagnostics.h"
#include "preprocessor/encoding.h"
#include "preprocessor/include_files.h"
#include "preprocessor/macro_expander.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/number_value.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/run_state.h"

namespace quop {

OptionState optionState;

namespace {

// A colon after a letter means that it takes an argument: -e does, -C does not. The colon itself
// can therefore not be an option letter.
constexpr char kOptionLetters[] = "23+@:e:h:jkn:o:vzCD:I:KM:NPQS:U:V:W:" "Aa:F:G:JR:T:XZ:uw";
constexpr size_t kMaxDefines = 256;
constexpr size_t kMaxUndefines = 64;
constexpr size_t kMaxForcedIncludes = 8;
// Keeps an explicit level of zero apart from -1, no level given, until parsePreprocessorOptions
// turns it into 0.
constexpr int kWarningZeroMarker = 255;

[[noreturn]] void failWithoutUsage(const char* message) {
  putStringOut(message, ERR);
  throw FatalRunError();
}

void ignoredOption(int c, const char* value) {
  printOut(ERR, "warning: -%c%s option is ignored\n", c, value ? value : "");
}

// A name installed with this kind is not replaced: after -RTCs, -GZ finds __MSVC_RUNTIME_CHECKS
// taken, and the null result is ignored.
void definePredefined(const char* name, const char* value) { defineMacro(name, kMacroPredefined, "", value); }

bool isSingleDigit(const char* value) { return value[0] != '\0' && std::isdigit(static_cast<unsigned char>(value[0])) && value[1] == '\0'; }

void setMode(const char* value) {
  int mode;
  if (std::strcmp(value, "std") == 0 || std::strcmp(value, "compat") == 0) {
    mode = kModeStandard;
    // The flag stays set even if a later option changes the mode, which lets checkModeOptions
    // refuse it together with post-Standard mode.
    if (value[0] == 'c') optionState.compatGiven = true;
  } else if (std::strcmp(value, "kr") == 0) {
    mode = kModeKR;
  } else if (std::strcmp(value, "old") == 0 || std::strcmp(value, "oldprep") == 0) {
    mode = kModeOldPrep;
  } else if (std::strcmp(value, "post") == 0 || std::strcmp(value, "poststd") == 0) {
    mode = kModePostStd;
  } else {
    printUsageAndFail('@', value);
  }
  if (options.mode != kModeStandard && options.mode != mode) printOut(ERR, "Mode is redefined to: %s\n", value);
  options.mode = mode;
  // Set at once and not just in checkModeOptions, as installMacro reads it for options that define
  // a macro while the line is still being read.
  options.standard = mode == kModeStandard || mode == kModePostStd;
}

// Decimal numbers joined by "|", blanks allowed around them; -1 when the text is not that.
int parseWarningLevel(const char* text) {
  int level = 0;
  const char* p = text;
  for (;;) {
    while (*p == ' ' || *p == '\t') ++p;
    // A digit is required at the start and after each bar: "1 | 4" gives 1 and then 5, while "1|"
    // and an empty text give -1.
    if (!std::isdigit(static_cast<unsigned char>(*p))) return -1;
    long number = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
      number = number * 10 + (*p++ - '0');
      if (number > 0xFFFF) return -1;
    }
    level |= static_cast<int>(number);
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') return level;
    if (*p++ != '|') return -1;
  }
}

void setWarningClasses(const char* value) {
  // The first level replaces the unset -1 by 0 and later ones are OR-ed in, so -W1 -W4 gives 5.
  if (options.warningClasses == -1) options.warningClasses = 0;
  if (std::strcmp(value, "all") == 0) {
    options.warningClasses |= kWarnMost | kWarnTrigraphs;
  } else if (std::strcmp(value, "L") == 0) {
    options.noSourceLine = 1;
  } else if (std::isdigit(static_cast<unsigned char>(value[0]))) {
    int level = parseWarningLevel(value);
    if (level < 0) {
      printOut(ERR, "Illegal warning level option \"%s\"\n", value);
      printUsageAndFail('W', value);
    }
    if (level > 31) printUsageAndFail('W', value);
    options.warningClasses |= level;
  } else {
    printOut(ERR, "Illegal warning level option \"%s\"\n", value);
    printUsageAndFail('W', value);
  }
  if (options.warningClasses == 0) options.warningClasses = kWarningZeroMarker;
}

void setDependencyMode(const char* value, int argc, char** argv) {
  OptionState& s = optionState;
  // The letter M takes an argument, so for "-M foo.c" the scanner hands over foo.c. Comparing
  // addresses, not texts, shows that value is a whole word of its own. In "-MD" it points into the
  // middle of a word instead.
  const bool separateWord = s.index >= 1 && argv[s.index - 1] == value;
  if (std::strcmp(value, "M") == 0) {
    // "-MM": make rule without system headers.
  } else if (std::strcmp(value, "D") == 0 || std::strcmp(value, "MD") == 0) {
    // Bit 2 is set for -M and -MD but not for -MM and -MMD: with the 1 added at the end, -MD gives
    // 7 and -MMD gives 5.
    options.dependencyMode |= value[0] == 'D' ? 2 | 4 : 4;
    // The file name is optional, so the next word is taken unless it begins with '-'.
    if (s.index < argc && argv[s.index][0] != '-') s.mdFile = argv[s.index++];
  } else if (std::strcmp(value, "P") == 0) {
    options.dependencyMode |= 8;
  } else if (std::strcmp(value, "Q") == 0 || std::strcmp(value, "T") == 0 || std::strcmp(value, "F") == 0) {
    if (s.index >= argc) printUsageAndFail('M', value);
    const char* word = argv[s.index++];
    if (value[0] == 'Q') {
      s.quotedTarget = word;
      options.dependencyMode |= 16;
    } else if (value[0] == 'T') {
      s.dependencyTarget = word;
    } else {
      s.dependencyFile = word;
    }
  } else if (separateWord) {
    // In "-M foo.c" the scanner took argv[2] and left the index at 3. Stepping back to 2 makes
    // foo.c the next word, free to become the input name.
    --s.index;  // plain "-M": the word is given back to the scanner
    options.dependencyMode |= 2;
  } else {
    printUsageAndFail('M', value);
  }
  options.dependencyMode |= 1;
}

void setProcessorOption(const char* value) {
  // The value must be a single character. Among the digits and B the last one given wins, and B
  // counts as 6.
  if (value[0] == '\0' || value[1] != '\0') printUsageAndFail('G', value);
  switch (value[0]) {
    case '3': case '4': case '5': case '6': optionState.processorDigit = value[0]; break;
    case 'B': optionState.processorDigit = '6'; break;
    case 'R': definePredefined("_CPPRTTI", "1"); break;
    case 'X': definePredefined("_CPPUNWIND", "1"); break;
    case 'Z': definePredefined("__MSVC_RUNTIME_CHECKS", "1"); break;
    default: ignoredOption('G', value);
  }
}

void setCompilerOption(const char* value) {
  if (std::strcmp(value, "c:wchar_t") == 0) {
    definePredefined("_NATIVE_WCHAR_T_DEFINED", "1");
    definePredefined("_WCHAR_T_DEFINED", "1");
    optionState.wcharSettled = true;
  } else if (std::strcmp(value, "c:wchar_t-") == 0) {
    optionState.wcharSettled = true;
  } else if (value[0] == '\0' || value[1] != '\0') {
    printUsageAndFail('Z', value);
  } else if (value[0] == 'l') {
    definePredefined("_VC_NODEFAULTLIB", "1");
  } else if (value[0] == 'a') {
    undefineMacro("_MSC_EXTENSIONS");
    options.dollarInNames = 0;
  } else if (value[0] != 'e') {
    ignoredOption('Z', value);
  }
}

// Options that define a macro or add a directory act at once, so their order on the line counts.
// The value is null for letters without an argument, and '?' from the scanner falls to the default
// case.
void handleOption(int c, const char* value, int argc, char** argv) {
  OptionState& s = optionState;
  switch (c) {
    case '@': setMode(value); break;
    case '+':
      // The first of -+ and -S wins: -+ after -S1 is ignored with a warning, and so is -S1 after
      // -+.
      if (options.cplusValue || s.stdcGiven) {
        putStringOut("warning: -+ option is ignored\n", ERR);
      } else {
        options.cplusValue = 1;
      }
      break;
    case '2': options.digraphs = !options.digraphs; break;
    case '3': options.trigraphs = !options.trigraphs; break;
    case 'A': options.assemblerSource = 1; break;
    case 'a':
      // "-arch:SSE2" arrives as the letter a with the value "rch:SSE2". Other texts after "rch"
      // are accepted and change nothing.
      if (std::strncmp(value, "rch", 3) != 0) printUsageAndFail(c, value);
      if (std::strcmp(value + 3, ":SSE") == 0 || std::strcmp(value + 3, ":sse") == 0) s.sseLevel = 1;
      if (std::strcmp(value + 3, ":SSE2") == 0 || std::strcmp(value + 3, ":sse2") == 0) s.sseLevel = 2;
      break;
    case 'C': options.keepCommentsOption = 1; break;
    case 'D':
      if (s.defines.size() >= kMaxDefines) failWithoutUsage("Too many -D options.\n");
      s.defines.push_back(value);
      break;
    case 'e':
      if (setEncoding(value, nullptr, kEncodingByOption) == nullptr) printUsageAndFail(c, value);
      s.encodingSet = true;
      break;
    case 'F':
      // For "-Fl a.h" the value is "l" and the index already stands at a.h, which is taken here.
      if (std::strcmp(value, "l") != 0 || s.index >= argc) printUsageAndFail(c, value);
      if (s.forcedIncludes.size() >= kMaxForcedIncludes) failWithoutUsage("Too many -Fl options.\n");
      s.forcedIncludes.push_back(argv[s.index++]);
      break;
    case 'G': setProcessorOption(value); break;
    case 'h':
      if (!isSingleDigit(value)) printUsageAndFail(c, value);
      defineMacro("__STDC_HOSTED__", kMacroPredefined, "", value);
      break;
    case 'I':
      if (std::strcmp(value, "-") == 0) break;
      // The single digits 1 to 3 choose a search rule, so a directory with such a name needs
      // another spelling, such as "./1".
      if (value[0] >= '1' && value[0] <= '3' && value[1] == '\0') {
        options.searchRule = value[0] - '0';
      } else {
        addIncludeDirectory(value);
      }
      break;
    case 'J': definePredefined("_CHAR_UNSIGNED", "1"); break;
    case 'j': options.noSourceLine = 1; break;
    case 'K':
      options.debugSwitches |= kDebugMacroCall;
      options.keepSpacesOption = 1;
      break;
    case 'k': options.keepSpacesOption = 1; break;
    case 'M': setDependencyMode(value, argc, argv); break;
    case 'N': case 'u': s.nGiven = true; break;
    case 'o': s.outputName = value; break;
    case 'P': options.noLineDirectives = 1; break;
    case 'Q': options.errorsToFile = 1; break;
    case 'R':
      if (std::strncmp(value, "TC", 2) != 0 || value[2] == '\0') printUsageAndFail(c, value);
      definePredefined("__MSVC_RUNTIME_CHECKS", "1");
      break;
    case 'S':
      if (!isSingleDigit(value)) printUsageAndFail(c, value);
      if (options.cplusValue || s.stdcGiven) {
        ignoredOption(c, value);
      } else {
        options.stdcValue = value[0] - '0';
        s.stdcGiven = true;
      }
      break;
    case 'T':
      if (std::strlen(value) > 1) printUsageAndFail(c, value);
      if (value[0] == 'p' || value[0] == 'P') {
        options.cplusValue = 1;
      } else if (value[0] != 'c' && value[0] != 'C') {
        printUsageAndFail(c, value);
      }
      break;
    case 'U':
      if (s.undefines.size() >= kMaxUndefines) failWithoutUsage("Too many -U options.\n");
      s.undefines.push_back(value);
      break;
    case 'V': {
      NumberValue v = eval_num(value);
      // eval_num has already reported the bad number. It also accepts octal and hexadecimal
      // values.
      if (v.sign < 0) printUsageAndFail(c, value);
      s.versionValue = v.value;
      break;
    }
    case 'v': options.verbose = 1; break;
    case 'W': setWarningClasses(value); break;
    case 'w': options.warningClasses = kWarningZeroMarker; break;
    case 'X': break;
    case 'Z': setCompilerOption(value); break;
    case 'z': options.includeAsDirective = 1; break;
    default: printUsageAndFail(c, value);
  }
}

// Takes the input and output names from words that are not options; false when none was taken.
bool takeFileArguments(int argc, char** argv) {
  OptionState& s = optionState;
  const char** in = &s.inputName;
  const char** out = &s.outputName;
  bool taken = false;
  // The first free word is the input, even "-" or, after "--", one that begins with a dash. The
  // output must not begin with a dash and is not taken once -o has named it; the caller then
  // refuses the extra word.
  if (*in == nullptr && s.index < argc) {
    convertBackslashes(argv[s.index]);
    *in = argv[s.index++];
    taken = true;
  }
  if (s.index < argc && argv[s.index][0] != '-' && *out == nullptr) {
    convertBackslashes(argv[s.index]);
    *out = argv[s.index++];
    taken = true;
  }
  return taken;
}

// Runs after all options are in, since the mode may come last. The pre-Standard modes refuse -S,
// C++, a version and digraphs; a versionValue of -1 means that -V was not given.
void checkModeOptions() {
  const bool preStandard = options.mode == kModeKR || options.mode == kModeOldPrep;
  bool incompatible = false;
  if (preStandard && (optionState.stdcGiven || options.cplusValue || optionState.versionValue != -1 || options.digraphs)) {
    incompatible = true;
  }
  if (options.mode != kModeStandard && (options.trigraphs || debugOn(kDebugMacroCall))) incompatible = true;
  if (options.mode == kModePostStd &&
      (options.assemblerSource || optionState.compatGiven || options.keepSpacesOption)) {
    incompatible = true;
  }
  if (incompatible) {
    putStringOut("Incompatible options are specified.\n", ERR);
    printUsageAndFail('?', nullptr);
  }
  if ((options.mode == kModeStandard || options.mode == kModePostStd) && options.stdcValue == 0) options.stdcValue = 1;
  // Unlike the conflicts above, this one is settled by dropping -K with a message. The space
  // keeping that -K turned on stays.
  if (debugOn(kDebugMacroCall) && (options.assemblerSource || options.keepCommentsOption)) {
    putStringOut("Disabled -K option.\n", ERR);
    options.debugSwitches &= ~kDebugMacroCall;
  }
  options.standard = options.mode == kModeStandard || options.mode == kModePostStd;
  applyModeCharClasses();
  initExpansion(optionState.compatGiven);
}

void readWorkingDirectory() {
  char buffer[sizeof currentWorkingDirectory];
  // One byte is held back for the slash added below. On failure the stored directory is an empty
  // text, and the run goes on.
  if (::getcwd(buffer, sizeof buffer - 1) == nullptr) {
    currentWorkingDirectory[0] = '\0';
    return;
  }
  std::string cwd = buffer;
  for (char& c : cwd) {
    if (c == '\\') c = '/';
  }
  if (cwd.empty() || cwd.back() != '/') cwd += '/';
  if (cwd.size() >= sizeof currentWorkingDirectory) cwd.clear();
  std::strcpy(currentWorkingDirectory, cwd.c_str());
}

}  // namespace

void resetOptionState() { optionState = OptionState{}; }

// The place is kept as a word index and a position in that word, where position 1 means a new
// word. For "-CvDX=1" three calls return C, v and then D with the argument "X=1".
int getNextOption(int argc, char** argv, const char* letters) {
  OptionState& s = optionState;
  if (s.position == 1) {
    // A plain word or a lone "-" ends the scan without being consumed, so the caller can take it
    // as a file name. The word "--" is stepped over.
    if (s.index >= argc || argv[s.index][0] != '-' || argv[s.index][1] == '\0') return -1;
    if (std::strcmp(argv[s.index], "--") == 0) {
      ++s.index;
      return -1;
    }
  }
  const char* word = argv[s.index];
  const int c = static_cast<unsigned char>(word[s.position]);
  const char* option = c == ':' ? nullptr : std::strchr(letters, c);
  auto stepCharacter = [&s, word]() {
    if (word[++s.position] == '\0') {
      ++s.index;
      s.position = 1;
    }
  };
  s.optionChar = c;
  if (option == nullptr) {
    if (s.printErrors) printOut(ERR, "%s: illegal option --%c\n", argv[0], c);
    stepCharacter();
    return '?';
  }
  if (option[1] == ':') {
    // The rest of the word is preferred. Otherwise the next word is the argument whatever it
    // begins with, so in "-D -C" the text "-C" belongs to D.
    if (word[s.position + 1] != '\0') {
      s.argument = word + s.position + 1;
    } else if (s.index + 1 < argc) {
      s.argument = argv[++s.index];
    } else {
      if (s.printErrors) printOut(ERR, "%s: option requires an argument --%c\n", argv[0], c);
      ++s.index;
      s.position = 1;
      return '?';
    }
    ++s.index;
    s.position = 1;
    return c;
  }
  s.argument = nullptr;
  stepCharacter();
  return c;
}

void parsePreprocessorOptions(int argc, char** argv, const char** inputName, const char** outputName) {
  if (std::strlen(kOptionLetters) >= 80) reportFatal("Bug: Too long option list");
  OptionState& s = optionState;
  if (argc > 0 && argv[0] != nullptr) s.programName = argv[0];
  readWorkingDirectory();
  // Set before the scan, so that the 0 from -Za holds.
  options.dollarInNames = 1;
  // Each round reads options up to a plain word and takes up to two names, so options may stand
  // before, between and after them. A word left over must begin a new option, or it is one file
  // too many.
  for (;;) {
    int c;
    while ((c = getNextOption(argc, argv, kOptionLetters)) != -1) {
      // After a '?' the argument field may still hold the previous option's value, so null is
      // passed instead.
      handleOption(c, c == '?' ? nullptr : s.argument, argc, argv);
    }
    if (s.index >= argc) break;
    if (!takeFileArguments(argc, argv) && argv[s.index][0] != '-') {
      reportFatal("Excessive file argument \"%s\"", argv[s.index]);
    }
    if (s.index >= argc) break;
    if (argv[s.index][0] != '-') reportFatal("Excessive file argument \"%s\"", argv[s.index]);
    if (std::strcmp(argv[s.index], "-") == 0) reportFatal("Excessive file argument \"%s\"", argv[s.index]);
  }
  checkModeOptions();
  // No level given means kWarnMost, while an explicit zero, held as the marker, becomes a real 0.
  if (options.warningClasses == -1) options.warningClasses = kWarnMost;
  if (options.warningClasses == kWarningZeroMarker) options.warningClasses = 0;
  defineTargetMacros();
  // These directories are added after those from -I, which were handled while the options were
  // read. CPLUS_INCLUDE counts only for C++.
  if (options.cplusValue) addIncludeDirectoryList(std::getenv("CPLUS_INCLUDE"));
  addIncludeDirectoryList(std::getenv("INCLUDE"));
  if (s.inputName != nullptr && std::strcmp(s.inputName, "-") != 0) {
    // A null from norm_path leaves the name as typed. The name "-" is not a path and skips this
    // step.
    if (char* full = norm_path(emptyDirectory, s.inputName, false)) s.inputName = keepForRun(full);
  }
  *inputName = s.inputName;
  *outputName = s.outputName;
  if (!debugOn(kDebugMacroCall) && options.verbose) {
    printVersion();
    printIncludeDirectories(ERR);
  }
}

void printVersion() { putStringOut("QUOP V.2.7.2 (2008/11) compiled by version 1.0\n", ERR); }

// Never returns: it ends in a throw, so callers need no break or return after it. '?' leaves out
// the first message, since it names no option that was typed.
void printUsageAndFail(int optionChar, const char* value) {
  if (optionChar != '?') printOut(ERR, "Incorrect option -%c%s\n", optionChar, value ? value : "");
  printVersion();
  static const char* const kUsage[] = {
      " [-<opts> [-<opts>]] [<infile> [-<opts>] [<outfile>] [-<opts>]]\n",
      "    <infile> defaults to stdin and <outfile> defaults to stdout.\n",
      "\nCommonly used options:\n",
      "-@MODE      Specify preprocessing mode. MODE should be one of these:\n",
      "    -@std               Standard conforming mode. (default)\n",
      "    -@poststd, -@post   Special mode modified from Standard mode.\n",
      "    -@kr                K&R 1st mode.\n",
      "    -@oldprep, -@old    Old preprocessor mode.\n",
      "-arch:SSE, -arch:SSE2  Define the macro _M_IX86_FP as 1 or 2.\n",
      "-C          Output also comments.\n",
      "-D <macro>[=<value>]    Define <macro> as <value> (default:1).\n",
      "-D <macro(args)>[=<replace>]    Define <macro(args)> as <replace>.\n",
      "-e <encoding>   Change the default multi-byte character encoding to one of:\n",
      "            euc_jp, gb2312, ksc5601, big5, sjis, iso2022_jp, utf8.\n",
      "-Fl <file>  Include the <file> prior to the main input file.\n",
      "-G<n>       Define the macro _M_IX86 according to <n>.\n",
      "-I <directory>  Add <directory> to the #include search list.\n",
      "-I-         Unset the system include directories.\n",
      "-J          Define the macro _CHAR_UNSIGNED as 1.\n",
      "-j          Don't output the source line in diagnostics.\n",
      "-M, -MM, -MD, -MMD, -MF <file>, -MP, -MQ <target>, -MT <target>\n",
      "            Output source file dependency line for makefile.\n",
      "-N          Don't predefine any non-standard macro.\n",
      "-o <file>   Output to <file>.\n",
      "-P          Don't output #line lines.\n",
      "-Q          Output diagnostics to \"quop.err\" (default:stderr).\n",
      "-RTC*       Define the macro __MSVC_RUNTIME_CHECKS as 1.\n",
      "-U <macro>  Undefine <macro>.\n",
      "-u          Same as -N.\n",
      "-v          Show the version and the include directories.\n",
      "-W <level>  Set the warning level to <level> (OR of {0,1,2,4,8,16}, default:1).\n",
      "-WL         Same as -j.\n",
      "-w          Same as -W0.\n",
      "-X          Same as -I-.\n",
      "-Zc:wchar_t    Define the macros _NATIVE_WCHAR_T_DEFINED and _WCHAR_T_DEFINED as 1.\n",
      "-Zl         Define the macro _VC_NODEFAULTLIB as 1.\n",
      "-z          Output #include lines instead of the included files.\n",
      "\nOptions available with -@std (default) or -@poststd options:\n",
      "-+          Process C++ source.\n",
      "-2          Toggle the digraph switch.\n",
      "-h <n>      Define the macro __STDC_HOSTED__ as <n>.\n",
      "-S <n>      Define the macro __STDC__ as <n>.\n",
      "-Tp         Same as -+.\n",
      "-V <value>  Define the macro __STDC_VERSION__ (or __cplusplus with -+) as\n",
      "            <value>L; without -V, __STDC_VERSION__ is not defined in C and\n",
      "            __cplusplus is 1L in C++.\n",
      "\nOptions available with only -@std (default) option:\n",
      "-@compat    Expand recursive macros as far as possible.\n",
      "-3          Toggle the trigraph switch.\n",
      "-K          Output macro annotations embedded in comments.\n",
      "\nOptions available with -@std (default), -@kr or -@oldprep options:\n",
      "-A          Process assembler source.\n",
      "-k          Keep white spaces of input lines as they are.\n",
      "\nFor further details see quop-manual.html.\n",
  };
  printOut(ERR, "Usage:  %s", optionState.programName);
  for (const char* line : kUsage) putStringOut(line, ERR);
  throw FatalRunError();
}

}  // namespace quop
