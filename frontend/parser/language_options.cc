/*
 * Fills the dialect record in two ways: presets clear it and set their own fields, while adders
 * change a few fields of the record in force. A preset therefore discards whatever was set before
 * it, and adders have to run after the last preset. The presets list just the fields that differ
 * from the cleared state. applyTraceFlagPresets chains these calls according to the trace flags.
 */
#include "frontend/parser/language_options.h"

#include "frontend/base/trace.h"

namespace norba {

// The class gives its fields no initializers, so this call supplies their first values.
LanguageOptions::LanguageOptions() { initDefaults(); }

// Puts every switch to false and every Tolerance to TOL_ERROR. A new field needs a line here too,
// or it would keep its value from the previous record, and be indeterminate after construction.
void LanguageOptions::clear() {
  isCplusplus = false;
  predeclareBuiltins = false;
  tagNamesDeclareTypes = false;
  cplusplusKeywords = false;
  predeclareFunc = false;
  functionNameKeywords = FNM_PLAIN_NAMES;
  innerTypesToOuterScope = false;
  tentativeDefinitions = false;
  emptyParamsUnspecified = false;
  strictArraySizes = false;
  arrayWithoutSizeIsComplete = false;
  overloadResolution = false;
  classNameInOwnScope = false;
  implicitFunctionDecls = TOL_ERROR;
  allowImplicitInt = false;
  variableLengthArrays = false;
  forwardEnums = false;
  memberNamedLikeClass = false;
  altAssignmentCandidates = false;
  externCExceptionSpecVariation = false;
  mainMayOmitReturnType = false;
  predeclareBool = false;
  externInlineNotDefinition = false;
  newlineInStringLiterals = false;
  constStringLiterals = false;
  castKeepsLvalue = false;
  noReturnType = TOL_ERROR;
  qualifiedMemberNames = TOL_ERROR;
  typedefWithTypeKeyword = TOL_ERROR;
  anonymousStructs = TOL_ERROR;
  badAllocInGlobalScope = false;
  missingTemplateKeywords = TOL_ERROR;
}

void LanguageOptions::initDefaults() {
  clear();
  innerTypesToOuterScope = true;
  tentativeDefinitions = true;
  emptyParamsUnspecified = true;
  implicitFunctionDecls = TOL_ACCEPT;
  allowImplicitInt = true;
  memberNamedLikeClass = true;
  externCExceptionSpecVariation = true;
}

// The C record shared by the C presets.
void LanguageOptions::setCFields() {
  // Without this, switches of an earlier C++ preset, such as overloadResolution, would stay on.
  clear();
  predeclareBuiltins = true;
  predeclareFunc = true;
  functionNameKeywords = FNM_TOKENS;
  innerTypesToOuterScope = true;
  tentativeDefinitions = true;
  emptyParamsUnspecified = true;
  arrayWithoutSizeIsComplete = true;
  implicitFunctionDecls = TOL_ACCEPT;
  allowImplicitInt = true;
  variableLengthArrays = true;
  forwardEnums = true;
  memberNamedLikeClass = true;
  externCExceptionSpecVariation = true;
  predeclareBool = true;
  externInlineNotDefinition = true;
  newlineInStringLiterals = true;
  castKeepsLvalue = true;
  typedefWithTypeKeyword = TOL_ACCEPT;
  anonymousStructs = TOL_ACCEPT;
}

void LanguageOptions::setCLanguage() { setCFields(); }

void LanguageOptions::setGnuKandRC() { setCFields(); }

void LanguageOptions::setGnu2KandRC() {
  setCFields();
  // Has to follow setCFields, which turns this switch on.
  predeclareBool = false;
}

// The Tolerance fields all stay at TOL_ERROR from clear().
void LanguageOptions::setStrictCplusplus() {
  clear();
  isCplusplus = true;
  tagNamesDeclareTypes = true;
  cplusplusKeywords = true;
  strictArraySizes = true;
  overloadResolution = true;
  classNameInOwnScope = true;
  altAssignmentCandidates = true;
  constStringLiterals = true;
}

void LanguageOptions::setDefaultCplusplus() {
  clear();
  isCplusplus = true;
  predeclareBuiltins = true;
  tagNamesDeclareTypes = true;
  cplusplusKeywords = true;
  // A later enableGnuExtensions replaces this with FNM_TOKENS.
  functionNameKeywords = FNM_VARIABLES;
  overloadResolution = true;
  classNameInOwnScope = true;
  variableLengthArrays = true;
  memberNamedLikeClass = true;
  altAssignmentCandidates = true;
  externCExceptionSpecVariation = true;
  mainMayOmitReturnType = true;
  constStringLiterals = true;
  qualifiedMemberNames = TOL_ACCEPT;
  anonymousStructs = TOL_ACCEPT;
  badAllocInGlobalScope = true;
  missingTemplateKeywords = TOL_ACCEPT;
}

void LanguageOptions::setC99() {
  clear();
  predeclareFunc = true;
  innerTypesToOuterScope = true;
  tentativeDefinitions = true;
  emptyParamsUnspecified = true;
  memberNamedLikeClass = true;
  externCExceptionSpecVariation = true;
  predeclareBool = true;
}

// On top of setDefaultCplusplus this changes noReturnType alone, because anonymousStructs is
// already TOL_ACCEPT there.
void LanguageOptions::enableMsvcBugs() {
  noReturnType = TOL_ACCEPT;
  anonymousStructs = TOL_ACCEPT;
}

void LanguageOptions::enableGnuExtensions() {
  predeclareBuiltins = true;
  functionNameKeywords = FNM_TOKENS;
  arrayWithoutSizeIsComplete = true;
  variableLengthArrays = true;
  forwardEnums = true;
  externInlineNotDefinition = true;
  newlineInStringLiterals = true;
  castKeepsLvalue = true;
  typedefWithTypeKeyword = TOL_ACCEPT;
  anonymousStructs = TOL_ACCEPT;
}

void LanguageOptions::enableC99Names() {
  predeclareFunc = true;
  predeclareBool = true;
}

void LanguageOptions::warnAboutTolerated(Tolerance& field) {
  // TOL_ERROR stays an error, and a second call changes nothing.
  if (field == TOL_ACCEPT) field = TOL_WARN;
}

// Works on the values at the time of the call, so a preset or adder run later can bring TOL_ACCEPT
// back. After setDefaultCplusplus, for example, qualifiedMemberNames, anonymousStructs and
// missingTemplateKeywords become TOL_WARN and the other three stay TOL_ERROR.
void LanguageOptions::warnAboutTolerated() {
  // A new Tolerance field has to be listed here, or it would go on being accepted silently.
  Tolerance* const fields[] = {&implicitFunctionDecls, &noReturnType,
                               &qualifiedMemberNames,  &typedefWithTypeKeyword,
                               &anonymousStructs,      &missingTemplateKeywords};
  for (Tolerance* field : fields) warnAboutTolerated(*field);
}

void applyTraceFlagPresets(LanguageOptions& lang) {
  typedef void (LanguageOptions::*Preset)();
  static const struct {
    const char* flag;
    Preset preset;
  } presets[] = {
      {"strict", &LanguageOptions::setStrictCplusplus},
      {"c_lang", &LanguageOptions::setCLanguage},
      {"gnu_kandr_c_lang", &LanguageOptions::setGnuKandRC},
      {"gnu2_kandr_c_lang", &LanguageOptions::setGnu2KandRC},
      {"msvcBugs", &LanguageOptions::enableMsvcBugs},
  };
  lang.initDefaults();
  lang.setDefaultCplusplus();
  // Table order decides the result: with "strict" and "c_lang" both on, the C record wins.
  // "msvcBugs" comes last because a replacing preset after it would clear its two fields.
  for (const auto& p : presets) {
    if (isTracing(p.flag)) (lang.*p.preset)();
  }
}

}  // namespace norba
