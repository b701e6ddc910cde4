#include "frontend/sema/top_forms.h"

#include <ostream>

#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/declaration_checks.h"
#include "frontend/sema/statement_checks.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_tcheck";

// Numbers the "topform" trace lines of the whole process.
int checkedTopForms = 0;

void addDeclFlags(TopForm* form, DeclFlagSet flags) {
  if (form->isTF_decl()) form->asTF_decl()->decl->dflags |= flags;
  if (form->isTF_func()) form->asTF_func()->f->dflags |= flags;
}

}  // namespace

TopForm* checkTopForm(Env& env, TopForm* form) {
  while (form->ambiguity) {
    form = resolveImplicitIntAmbiguity(env, form);
    xassert(form && "ret");
  }
  form->tcheck(env);
  return form;
}

void checkTopFormList(Env& env, TranslationUnit& forms) {
  checkEachInList(forms.topForms, [&](TopForm* form) {
    checkedTopForms++;
    traceStream("topform") << "--------- topform " << checkedTopForms << ", at "
                           << locationText(form->loc) << " --------" << std::endl;
    return checkTopForm(env, form);
  });
}

void TF_decl::tcheck(Env& env) {
  env.setLocation(loc);
  decl->tcheck(env, DC_TF_DECL);
}

void TF_func::tcheck(Env& env) {
  env.setLocation(loc);
  f->tcheck(env, nullptr);
}

void TF_linkage::tcheck(Env& env) {
  env.setLocation(loc);
  if (linkageType == env.quotedC) {
    for (OwnerTailListIter<TopForm> it(forms->topForms); !it.isDone(); it.adv()) {
      addDeclFlags(it.data(), DF_EXTERN_C);
    }
  }
  checkTopFormList(env, *forms);
}

void TF_one_linkage::tcheck(Env& env) {
  env.setLocation(loc);
  addDeclFlags(form, linkageType == env.quotedC ? DF_EXTERN | DF_EXTERN_C : DF_EXTERN);
  form = checkTopForm(env, form);
}

// Only the lookup-collecting test hook gives an asm form a meaning to the
// checker; other asm texts are ignored.
void TF_asm::tcheck(Env& env) { env.setLocation(loc); }

}  // namespace norba
