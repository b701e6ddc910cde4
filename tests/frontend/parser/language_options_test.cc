// The language options: what each preset sets, and the order in which the trace flags apply.
#include <gtest/gtest.h>

#include <string>

#include "frontend/base/trace.h"
#include "frontend/parser/language_options.h"

namespace norba {
namespace {

// The fields that are not 0, in record order; a field of value 2 is written "name=2".
std::string fieldsSet(const LanguageOptions& o) {
  // Every field is held as an int here, so switches and enumerations of different types can go
  // through one loop. The order of the rows decides the order of names in all the expected strings
  // below.
  const struct {
    const char* name;
    int value;
  } fields[] = {
      {"isCplusplus", o.isCplusplus},
      {"predeclareBuiltins", o.predeclareBuiltins},
      {"tagNamesDeclareTypes", o.tagNamesDeclareTypes},
      {"cplusplusKeywords", o.cplusplusKeywords},
      {"predeclareFunc", o.predeclareFunc},
      {"functionNameKeywords", o.functionNameKeywords},
      {"innerTypesToOuterScope", o.innerTypesToOuterScope},
      {"tentativeDefinitions", o.tentativeDefinitions},
      {"emptyParamsUnspecified", o.emptyParamsUnspecified},
      {"strictArraySizes", o.strictArraySizes},
      {"arrayWithoutSizeIsComplete", o.arrayWithoutSizeIsComplete},
      {"overloadResolution", o.overloadResolution},
      {"classNameInOwnScope", o.classNameInOwnScope},
      {"implicitFunctionDecls", o.implicitFunctionDecls},
      {"allowImplicitInt", o.allowImplicitInt},
      {"variableLengthArrays", o.variableLengthArrays},
      {"forwardEnums", o.forwardEnums},
      {"memberNamedLikeClass", o.memberNamedLikeClass},
      {"altAssignmentCandidates", o.altAssignmentCandidates},
      {"externCExceptionSpecVariation", o.externCExceptionSpecVariation},
      {"mainMayOmitReturnType", o.mainMayOmitReturnType},
      {"predeclareBool", o.predeclareBool},
      {"externInlineNotDefinition", o.externInlineNotDefinition},
      {"newlineInStringLiterals", o.newlineInStringLiterals},
      {"constStringLiterals", o.constStringLiterals},
      {"castKeepsLvalue", o.castKeepsLvalue},
      {"noReturnType", o.noReturnType},
      {"qualifiedMemberNames", o.qualifiedMemberNames},
      {"typedefWithTypeKeyword", o.typedefWithTypeKeyword},
      {"anonymousStructs", o.anonymousStructs},
      {"badAllocInGlobalScope", o.badAllocInGlobalScope},
      {"missingTemplateKeywords", o.missingTemplateKeywords},
  };
  std::string set;
  for (const auto& f : fields) {
    // Fields that are 0 are left out, so a completely cleared record gives an empty string.
    if (f.value == 0) continue;
    set += (set.empty() ? "" : " ") + std::string(f.name);
    // A value of 1 gets no suffix. In C++ mode, for example, functionNameKeywords has the value 2
    // and is written as "functionNameKeywords=2".
    if (f.value != 1) set += "=" + std::to_string(f.value);
  }
  return set;
}

// Must list the names in the order of the rows in fieldsSet with single blanks between them,
// because the tests compare whole strings.
const char* const kCRecord =
    "predeclareBuiltins predeclareFunc functionNameKeywords innerTypesToOuterScope "
    "tentativeDefinitions emptyParamsUnspecified arrayWithoutSizeIsComplete "
    "implicitFunctionDecls allowImplicitInt variableLengthArrays forwardEnums "
    "memberNamedLikeClass externCExceptionSpecVariation predeclareBool "
    "externInlineNotDefinition newlineInStringLiterals castKeepsLvalue typedefWithTypeKeyword "
    "anonymousStructs";

// Differs from the C record not only in which fields are set but also in the value of
// functionNameKeywords, 2 instead of 1.
const char* const kDefaultCplusplus =
    "isCplusplus predeclareBuiltins tagNamesDeclareTypes cplusplusKeywords "
    "functionNameKeywords=2 overloadResolution classNameInOwnScope variableLengthArrays "
    "memberNamedLikeClass altAssignmentCandidates externCExceptionSpecVariation "
    "mainMayOmitReturnType constStringLiterals qualifiedMemberNames anonymousStructs "
    "badAllocInGlobalScope missingTemplateKeywords";

TEST(LanguageOptions, PresetsClearTheRecordAndSetTheirFields) {
  // A pointer to a member function lets one loop apply every preset to an equally prepared record.
  typedef void (LanguageOptions::*Preset)();
  // The setGnu2KandRC row is the C record without predeclareBool. It is cut out by its length of
  // 15, which is 14 letters and the blank after them.
  const struct {
    Preset preset;
    std::string fields;
  } cases[] = {
      {&LanguageOptions::initDefaults,
       "innerTypesToOuterScope tentativeDefinitions emptyParamsUnspecified "
       "implicitFunctionDecls allowImplicitInt memberNamedLikeClass "
       "externCExceptionSpecVariation"},
      {&LanguageOptions::setCLanguage, kCRecord},
      {&LanguageOptions::setGnuKandRC, kCRecord},
      {&LanguageOptions::setGnu2KandRC,
       std::string(kCRecord).replace(std::string(kCRecord).find("predeclareBool "), 15, "")},
      {&LanguageOptions::setStrictCplusplus,
       "isCplusplus tagNamesDeclareTypes cplusplusKeywords strictArraySizes "
       "overloadResolution classNameInOwnScope altAssignmentCandidates constStringLiterals"},
      {&LanguageOptions::setDefaultCplusplus, kDefaultCplusplus},
      {&LanguageOptions::setC99,
       "predeclareFunc innerTypesToOuterScope tentativeDefinitions emptyParamsUnspecified "
       "memberNamedLikeClass externCExceptionSpecVariation predeclareBool"},
  };
  for (const auto& c : cases) {
    LanguageOptions lang;
    lang.setStrictCplusplus();  // something to clear
    // None of the presets in the table sets noReturnType. If one of them failed to clear the
    // record, this field would turn up in its string.
    lang.noReturnType = TOL_WARN;
    (lang.*c.preset)();
    EXPECT_EQ(fieldsSet(lang), c.fields);
  }
  // A newly constructed record must equal one on which initDefaults was called explicitly.
  EXPECT_EQ(fieldsSet(LanguageOptions()), fieldsSet([] {
              LanguageOptions o;
              o.initDefaults();
              return o;
            }()));
}

// Presets replace the whole record, whereas the enable functions only add to what is there. The
// order of calls therefore matters: a preset has to come first and its additions after it.
TEST(LanguageOptions, AddersKeepTheRecordInForce) {
  LanguageOptions lang;
  lang.setC99();
  lang.enableGnuExtensions();
  lang.enableMsvcBugs();
  // All fields set by setC99 are still in the list, joined by those from the two enable calls.
  EXPECT_EQ(fieldsSet(lang),
            "predeclareBuiltins predeclareFunc functionNameKeywords innerTypesToOuterScope "
            "tentativeDefinitions emptyParamsUnspecified arrayWithoutSizeIsComplete "
            "variableLengthArrays forwardEnums memberNamedLikeClass "
            "externCExceptionSpecVariation predeclareBool externInlineNotDefinition "
            "newlineInStringLiterals castKeepsLvalue noReturnType typedefWithTypeKeyword "
            "anonymousStructs");
  // This preset wipes out everything gathered above. The only additions left in the second
  // comparison are predeclareFunc and predeclareBool, which come from enableC99Names.
  lang.setStrictCplusplus();
  lang.enableC99Names();
  EXPECT_EQ(fieldsSet(lang),
            "isCplusplus tagNamesDeclareTypes cplusplusKeywords predeclareFunc strictArraySizes "
            "overloadResolution classNameInOwnScope altAssignmentCandidates predeclareBool "
            "constStringLiterals");
}

// Only tolerances that were accepted become warnings. A tolerance that is an error stays one, and
// functionNameKeywords keeps its value because it is a mode and not a tolerance.
TEST(LanguageOptions, WarnAboutToleratedTurnsAcceptedIntoWarned) {
  LanguageOptions lang;
  lang.setCLanguage();
  lang.warnAboutTolerated();
  EXPECT_EQ(lang.implicitFunctionDecls, TOL_WARN);
  EXPECT_EQ(lang.typedefWithTypeKeyword, TOL_WARN);
  EXPECT_EQ(lang.anonymousStructs, TOL_WARN);
  EXPECT_EQ(lang.noReturnType, TOL_ERROR);
  EXPECT_EQ(lang.functionNameKeywords, FNM_TOKENS);

  // The static overload works on one tolerance by reference and follows the same rule: an error
  // must not be weakened to a warning.
  Tolerance single = TOL_ERROR;
  LanguageOptions::warnAboutTolerated(single);
  EXPECT_EQ(single, TOL_ERROR);
}

// The order in which flags are given makes no difference: c_lang prevails over strict both ways
// round. Without flags the default C++ preset applies, and msvcBugs adds noReturnType to it.
TEST(LanguageOptions, TraceFlagsApplyInTheDriversOrder) {
  const struct {
    const char* flags;
    std::string fields;
  } cases[] = {
      {"", kDefaultCplusplus},
      {"strict,c_lang", kCRecord},
      {"c_lang,strict", kCRecord},
      {"msvcBugs", std::string(kDefaultCplusplus).replace(
                       std::string(kDefaultCplusplus).find("qualifiedMemberNames"), 0,
                       "noReturnType ")},
  };
  for (const auto& c : cases) {
    addTraceSystems(c.flags);
    LanguageOptions lang;
    // Puts a known C record in place first, to show that the presets chosen by the flags replace
    // it even when no flag is set.
    lang.setC99();
    applyTraceFlagPresets(lang);
    EXPECT_EQ(fieldsSet(lang), c.fields) << c.flags;
    // Trace flags are global and would leak into the next case and into other tests. Only flags
    // that are really set are removed, since each case turns on just some of them.
    for (const char* flag : {"strict", "c_lang", "msvcBugs"}) {
      if (isTracing(flag)) traceRemoveSys(flag);
    }
  }
}

}  // namespace
}  // namespace norba
