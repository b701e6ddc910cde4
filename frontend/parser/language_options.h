// The dialect record of the front end: C or C++, the GNU and other compilers' extensions,
// and which nonstandard constructs are errors, accepted silently or accepted with a warning.
// The parse driver fills one record with a preset; the lexer (lexer.h), the grammar's
// actions and semantic analysis read it.
#ifndef NORBA_PARSER_LANGUAGE_OPTIONS_H
#define NORBA_PARSER_LANGUAGE_OPTIONS_H

#include <cstdint>

namespace norba {

// How a nonstandard construct is treated.
enum Tolerance : std::int32_t {
  TOL_ERROR = 0,   // the construct is an error
  TOL_ACCEPT = 1,  // accepted silently
  TOL_WARN = 2,    // accepted, and the reader adds its message as a warning
};

// What "__FUNCTION__" and "__PRETTY_FUNCTION__" are.
enum FunctionNameMode : std::int32_t {
  FNM_PLAIN_NAMES = 0,  // ordinary names
  FNM_TOKENS = 1,       // the lexer yields TOK___FUNCTION__ and TOK___PRETTY_FUNCTION__
  FNM_VARIABLES = 2,    // each function body declares both as variables
};

class LanguageOptions {
 public:
  // initDefaults.
  LanguageOptions();

  // Every preset but enableMsvcBugs (and the three adders below) first clears the record.
  void initDefaults();
  void setCLanguage();          // trace flag "c_lang"
  void setGnuKandRC();          // "gnu_kandr_c_lang": the same record as setCLanguage
  void setGnu2KandRC();         // "gnu2_kandr_c_lang": setCLanguage without predeclareBool
  void setStrictCplusplus();    // "strict"
  void setDefaultCplusplus();   // the parse driver's base
  void setC99();                // C99 names, no implicit int, no GNU extensions

  // Set their fields on top of the record in force.
  void enableMsvcBugs();        // "msvcBugs"
  void enableGnuExtensions();
  void enableC99Names();

  // Every Tolerance field that is TOL_ACCEPT becomes TOL_WARN (functionNameKeywords is
  // not a tolerance and stays); the second form does it for one field.
  void warnAboutTolerated();
  static void warnAboutTolerated(Tolerance& field);

  // Switches are 0 or 1; the reading Parts of the front end name their effects.
  bool isCplusplus;                    // C++ rules; "restrict" is a name, C++ tokens exist
  bool predeclareBuiltins;             // the global scope gets the GNU builtins
  bool tagNamesDeclareTypes;           // a tag also declares a type name
  bool cplusplusKeywords;              // C++-only keywords are keywords, else names
  bool predeclareFunc;                 // each function body declares "__func__"
  FunctionNameMode functionNameKeywords;
  bool innerTypesToOuterScope;         // inner tags, typedefs, enumerators go outward
  bool tentativeDefinitions;           // a global may be defined again (C)
  bool emptyParamsUnspecified;         // "()" gives no parameter information
  bool strictArraySizes;               // a constant array size must be positive
  bool arrayWithoutSizeIsComplete;     // "T[]" counts as complete
  bool overloadResolution;             // overloading and overload resolution
  bool classNameInOwnScope;            // a class's name is declared inside it
  Tolerance implicitFunctionDecls;     // calling an undeclared name declares it
  bool allowImplicitInt;               // a declaration without type means int
  bool variableLengthArrays;           // non-constant array sizes in function bodies
  bool forwardEnums;                   // an enum may be named before it is defined
  bool memberNamedLikeClass;           // a member may have its class's name
  bool altAssignmentCandidates;        // second set of compound-assignment candidates
  bool externCExceptionSpecVariation;  // extern "C" redeclarations may vary their throw()
  bool mainMayOmitReturnType;          // "main" without return type
  bool predeclareBool;                 // "_Bool" names the boolean type
  bool externInlineNotDefinition;      // an extern inline body is no definition
  bool newlineInStringLiterals;        // a newline may end a string line (with a warning)
  bool constStringLiterals;            // string literals are const arrays
  bool castKeepsLvalue;                // a cast of an lvalue stays an lvalue
  Tolerance noReturnType;              // a function declared without return type
  Tolerance qualifiedMemberNames;      // a qualified name in a member declaration
  Tolerance typedefWithTypeKeyword;    // "typedef" and a type keyword in one specifier
  Tolerance anonymousStructs;          // anonymous struct members
  bool badAllocInGlobalScope;          // std's "bad_alloc" also visible globally
  Tolerance missingTemplateKeywords;   // older forms without 'template'/'typename'

 private:
  void clear();
  void setCFields();
};

// The parse driver's order: initDefaults, setDefaultCplusplus, then for each trace flag that
// is on, in this order, "strict", "c_lang", "gnu_kandr_c_lang", "gnu2_kandr_c_lang" (each
// replaces the record) and "msvcBugs" (added on top).
void applyTraceFlagPresets(LanguageOptions& lang);

}  // namespace norba

#endif
