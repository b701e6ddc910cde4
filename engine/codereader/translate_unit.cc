#include "engine/codereader/translate_unit.h"

namespace DVIR {

TranslationUnit* translateTranslationUnit(norba::TranslationUnit*) { return nullptr; }

}  // namespace DVIR
