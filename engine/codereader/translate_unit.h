// Translation of the front end's syntax tree into the code IR: a code root
// (DVIR::TranslationUnit) with the code's global scope and one function per
// function definition, in source order.
//
// Until the front end is joined in, the translation yields an empty code root.
#ifndef DORVA_ENGINE_CODEREADER_TRANSLATE_UNIT_H
#define DORVA_ENGINE_CODEREADER_TRANSLATE_UNIT_H

namespace norba {
class TranslationUnit;
}  // namespace norba

namespace DVIR {

class TranslationUnit;

// A new factory-owned code root for the syntax tree.
TranslationUnit* translateTranslationUnit(norba::TranslationUnit* root);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_TRANSLATE_UNIT_H
