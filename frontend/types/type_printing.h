// The two process-wide switches of type printing and the helpers shared by
// the C and ML forms. The texts themselves are the toCString, toMLString,
// leftString and rightString operations of atomic_type.h and type.h.
#ifndef NORBA_FRONTEND_TYPES_TYPE_PRINTING_H
#define NORBA_FRONTEND_TYPES_TYPE_PRINTING_H

#include "frontend/ast/cc_flags.h"
#include "frontend/base/fe_string.h"
#include "frontend/sema/template_info.h"

namespace norba {

class Type;

// Plain process-wide switches, touched on the front end's thread only.
struct TypePrintSwitches {
  // True at load. The syntax printer's type printer clears it while it
  // prints; every C-form text fails "suspended during TypePrinterC::print"
  // meanwhile. The ML forms do not look at it.
  static bool typePrintingEnabled;
  // False at load; the parse driver sets it from the trace flag "printAsML".
  // Selects the ML form in every toString of a type or variable.
  static bool printTypesAsML;
};

// Fails unless type printing is enabled.
void checkTypePrintingEnabled();

// "" for no cv, else a blank and the cv words.
FeString cvFlagsSuffix(CvQualifiers cv);

// The type's toString, as the syntax-tree dump prints it.
FeString typeToString(const Type* type);

// The ML texts of the semantic analysis' atomic kinds, for their
// toMLString: "typevar-'T'" and "psuedoinstantiation-'C'<args>".
FeString typeVariableMLText(const char* name);
FeString pseudoInstantiationMLText(const char* templateName, const STemplateArgumentList& args);

}  // namespace norba

#endif  // NORBA_FRONTEND_TYPES_TYPE_PRINTING_H
