#include "engine/codereader/translate_unit.h"

#include "engine/ir/translation_unit.h"

namespace DVIR {

TranslationUnit* translateTranslationUnit(norba::TranslationUnit*) { return makeTranslationUnit(); }

}  // namespace DVIR
