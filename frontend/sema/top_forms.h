// The check of the forms at file level: declarations, function definitions,
// linkage blocks and asm forms, one by one and as the list of a whole
// translation unit. Templates, explicit instantiations and namespaces are
// C++ forms whose checks are not written yet (check_slots.cc).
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
