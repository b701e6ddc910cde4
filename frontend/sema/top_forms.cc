/*
 * Checks forms at file and namespace level by settling their ambiguities and then calling the
 * tcheck of the form that remains. Settling may pick another node, so whoever holds the form must
 * store the returned pointer. Each tcheck first sets the environment's location, and linkage
 * blocks and namespaces come back to checkTopForm for the forms inside them.
 */
#include "frontend/sema/top_forms.h"

#include <cstring>
#include <ostream>

#include "frontend/base/exceptions.h"
#include "frontend/base/text_utils.h"
#include "frontend/base/trace.h"
#include "frontend/sema/declaration_checks.h"
#include "frontend/sema/scope.h"
#include "frontend/sema/statement_checks.h"
#include "frontend/sema/template_specialization.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_tcheck";

// Numbers the "topform" trace lines of the whole process.
int checkedTopForms = 0;

// Reaches only a plain declaration or a function definition. Other forms, such as a nested linkage
// block, are left unchanged.
void addDeclFlags(TopForm* form, DeclFlagSet flags) {
  if (form->isTF_decl()) form->asTF_decl()->decl->dflags |= flags;
  if (form->isTF_func()) form->asTF_func()->f->dflags |= flags;
}

}  // namespace

TopForm* checkTopForm(Env& env, TopForm* form) {
  // The chosen form may itself still have alternatives, so the choice is repeated until none is
  // left; it must never come back null.
  while (form->ambiguity) {
    form = resolveImplicitIntAmbiguity(env, form);
    xassert(form && "ret");
  }
  form->tcheck(env);
  return form;
}

void checkTopFormList(Env& env, TranslationUnit& forms) {
  checkEachInList(forms.topForms, [&](TopForm* form) {
    // Counted with tracing off too. Forms of a linkage block get numbers of their own because they
    // pass through here, while those of a namespace do not.
    checkedTopForms++;
    if (isTracing("topform")) {
      traceStream("topform") << "--------- topform " << checkedTopForms << ", at "
                             << locationText(form->loc) << " --------" << std::endl;
    }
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
  // The flags have to be in place before the forms are checked, since the check reads the
  // declarations as they then stand.
  if (linkageType == env.quotedC) {
    for (OwnerTailListIter<TopForm> it(forms->topForms); !it.isDone(); it.adv()) {
      addDeclFlags(it.data(), DF_EXTERN_C);
    }
  }
  checkTopFormList(env, *forms);
}

void TF_one_linkage::tcheck(Env& env) {
  env.setLocation(loc);
  // The form without braces also gets DF_EXTERN: `extern "C" int x;` only declares x, whereas the
  // same line within a braced block defines it.
  addDeclFlags(form, linkageType == env.quotedC ? DF_EXTERN | DF_EXTERN_C : DF_EXTERN);
  form = checkTopForm(env, form);
}

void TF_template::tcheck(Env& env) {
  env.setLocation(loc);
  td->tcheck(env);
}

void TF_explicitInst::tcheck(Env& env) {
  env.setLocation(loc);
  d->tcheck(env, DC_TF_EXPLICITINST);
  // With a declarator, the declaration check under DC_TF_EXPLICITINST has done the work. What
  // follows handles `template class V<int>;`, which has no declarator.
  if (d->decllist) {
    if (d->decllist->next) env.error("too many declarators in explicit instantiation");
    return;
  }
  if (!d->spec->isTS_elaborated()) {
    env.error("explicit instantiation (without declarator) requires \"class ...\"");
    return;
  }
  NamedAtomicType* named = d->spec->asTS_elaborated()->namedType;
  if (!named) return;  // the reference was reported already
  if (!named->isCompoundType() || !named->asCompoundType()->templateInfo()) {
    env.error("explicit instantiation (without declarator) is only for class instantiations");
    return;
  }
  forceInstantiation(env, named->asCompoundType()->typedefVar);
}

void TF_namespaceDefn::tcheck(Env& env) {
  env.setLocation(loc);
  Scope* scope = nullptr;
  if (name) {
    // Only the innermost scope is searched, so a namespace of the same name further out is not
    // reopened.
    Variable* prior = env.findVariable(name, LF_INNER_ONLY);
    if (prior && prior->hasFlag(DF_NAMESPACE)) {
      scope = prior->scope;
    } else if (prior) {
      env.error(loc, FeString("attempt to redefine `") + name + "' as a namespace");
      // Without its name the namespace is made as an unnamed one, so its contents are still
      // checked.
      name = nullptr;
    }
  }
  if (!scope) scope = env.makeNamespace(loc, name);

  env.pushExistingScope(scope);
  checkEachInList(forms, [&](TopForm* form) { return checkTopForm(env, form); });
  env.popExistingScope(scope);
  // Recomputing the open scopes' edges while this namespace was open (a
  // using-directive in a nominated namespace does so) may have placed edges
  // of outer scopes on this namespace, which is closed now: place them again.
  if (scope->numActiveUsingEdges() != 0) env.refreshScopeOpeningEffects();
}

void TF_namespaceDecl::tcheck(Env& env) {
  env.setLocation(loc);
  decl->tcheck(env);
}

// The asm form `asm("collectLookupResults ...")` is a test hook that sets
// the environment's collected-lookup text; other asm texts are ignored.
void TF_asm::tcheck(Env& env) {
  env.setLocation(loc);
  // The literal's text still has its quotes, so the prefix begins with one; it has no closing
  // quote because more text may follow the word.
  static const char kHook[] = "\"collectLookupResults";
  if (std::strncmp(text->text, kHook, sizeof(kHook) - 1) != 0) return;
  FeString joined;
  // Adjacent literals are joined in order, and the result keeps the word "collectLookupResults" at
  // its start.
  for (E_stringLit* piece = text; piece; piece = piece->continuation) {
    joined += parseQuotedString(piece->text);
  }
  env.collectLookupResults = joined;
}

}  // namespace norba
