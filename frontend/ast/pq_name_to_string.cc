// The semantic layer's way to a name's full text. Alone in its file so that
// test programs with a stand-in of their own link without this one.
#include "frontend/ast/name_text.h"

namespace norba {

FeString pqNameToString(const PQName* name) { return name->toString(); }

}  // namespace norba
