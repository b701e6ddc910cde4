// The check of the forms at file and namespace level: declarations,
// function definitions, templates, explicit instantiations, linkage blocks,
// asm forms, namespace definitions and namespace declarations, one by one
// and as the list of a whole translation unit. The namespace declarations
// themselves are checked in namespace_declarations.cc, template
// declarations in template_declarations.cc.
#ifndef NORBA_FRONTEND_SEMA_TOP_FORMS_H
#define NORBA_FRONTEND_SEMA_TOP_FORMS_H

#include "frontend/ast/syntax_tree.h"
#include "frontend/sema/env.h"

namespace norba {

// Settles the form's alternatives by the implicit-int rule, checks the form
// that remains and returns it (the caller stores it back).
TopForm* checkTopForm(Env& env, TopForm* form);

// Checks every form of the list in order, storing each checked form back.
void checkTopFormList(Env& env, TranslationUnit& forms);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_TOP_FORMS_H
