// The checks of template declarations: the parameter list is checked into a
// template-parameter scope of its own (type parameters become type
// variables, non-type parameters variables of their declared type), then the
// declared function, class or member template is checked inside it. What
// is declared is recorded with its template information; nothing is
// instantiated here.
#include "frontend/base/exceptions.h"
#include "frontend/sema/ambiguity_resolution.h"
#include "frontend/sema/declaration_checks.h"
#include "frontend/sema/dependent_types.h"
#include "frontend/sema/env.h"
#include "frontend/sema/template_body_instantiation.h"
#include "frontend/sema/template_deduction.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_tcheck";

// Checks the parameters in order into the innermost (template-parameter)
// scope, settling ambiguous ones; each variable records its position.
void tcheckTemplateParameterList(Env& env, TemplateParameter*& params) {
  Scope* scope = env.innermostScope();
  if (scope->templateParams.isNotEmpty()) xfailure("tparams.isEmpty()");
  TemplateParameter* previous = nullptr;
  int ordinal = 0;
  for (TemplateParameter* tp = params; tp; tp = tp->next, ordinal++) {
    int extra = 0;
    if (tp->ambiguity) {
      TemplateParameter* const rest = tp->next;
      tp = resolveAmbiguity<TemplateParameter>(
          tp, env, "TemplateParameter", false, extra,
          [&](TemplateParameter* alt, int& altExtra) { alt->tcheck(env, altExtra); });
      // The readings of one parameter need not share the rest of the list.
      tp->next = rest;
    } else {
      tp->tcheck(env, extra);
    }
    if (tp->ambiguity) xfailure("tp->ambiguity == NULL");
    if (previous) {
      previous->next = tp;
    } else {
      params = tp;
    }
    previous = tp;
    if (tp->var) {
      tp->var->setParameterOrdinal(ordinal);
      scope->templateParams.append(tp->var);
    }
  }
}

// The second pass over a class's members brings back the parameters that
// the first pass made, so that the body sees the types the declaration was
// made of and no parameter is reported twice.
void reenterTemplateParameters(Env& env, TemplateParameter* params) {
  Scope* scope = env.innermostScope();
  for (TemplateParameter* tp = params; tp; tp = tp->next) {
    if (!tp->var) continue;
    scope->templateParams.append(tp->var);
    if (tp->var->name) env.enterVariable(tp->var);
  }
}

}  // namespace

void TemplateDeclaration::tcheck(Env& env) {
  if (env.innermostScopeOfKind(SK_FUNCTION)) {
    if (!env.inClassSecondPass) env.error("template declaration in function or local class");
    return;
  }
  Scope* parameters = env.openScope(SK_TEMPLATE_PARAMS, "template declaration parameters");
  if (env.inClassSecondPass) {
    reenterTemplateParameters(env, params);
  } else {
    tcheckTemplateParameterList(env, params);
  }
  parameters->canAcceptNames = false;
  itcheck(env);
  env.closeScope(parameters);
}

// ---------------------------------------------------------------- parameters

void TP_type::tcheck(Env& env, int&) {
  if (defaultType) {
    TypeIdTcheck tc(DF_NONE, DC_TP_TYPE);
    defaultType = tcheckTypeId(env, defaultType, tc);
  }
  TypeVariable* typeVariable = env.typeFactory.keep(new TypeVariable(name));
  Variable* v = env.newVariable(loc, name, env.makeCVAtomicType(typeVariable, CV_NONE),
                                DF_TYPEDEF | DF_TEMPL_PARAM);
  typeVariable->typedefVar = v;
  var = v;
  if (defaultType) {
    v->defaultType = defaultType->getType();
    if (v->defaultType->isError()) return;
  }
  if (name && !env.enterVariable(v)) {
    env.error(FeString("duplicate template parameter `") + name + "'");
  }
}

void TP_nontype::tcheck(Env& env, int&) {
  TypeIdTcheck tc(DF_TEMPL_PARAM | DF_PARAMETER, DC_TP_NONTYPE);
  param = tcheckTypeId(env, param, tc);
  var = param->decl->var;
}

// ---------------------------------------------------------------- arguments

void TA_type::tcheck(Env& env, STemplateArgument& sarg) {
  TypeIdTcheck tc(DF_NONE, DC_TA_TYPE);
  type = tcheckTypeId(env, type, tc);
  sarg.assignType(type->getType());
}

void TA_nontype::tcheck(Env& env, STemplateArgument& sarg) {
  expr->tcheck(env, expr);
  templateArgFromExpr(env, sarg, expr);
}

void TA_templateUsed::tcheck(Env&, STemplateArgument&) {}

// ---------------------------------------------------------------- declarations

void TD_func::itcheck(Env& env) {
  f->tcheck(env, nullptr);
  // Calls seen before the definition wait for the bodies of their
  // instantiations.
  makePendingBodies(env, f->nameAndParams->var);
}

void TD_decl::itcheck(Env& env) {
  if (env.inClassSecondPass) {
    if (d->spec->isTS_classSpec()) d->spec->tcheck(env, d->dflags);
    return;
  }
  if (d->decllist && d->decllist->next) {
    env.error("there can be at most one declarator in a template declaration");
  }
  if (d->spec->isTS_classSpec() || d->spec->isTS_elaborated()) {
    d->tcheck(env, DC_TD_DECL);
    return;
  }
  TemplateModeGuard uninstantiated(env, true);
  d->tcheck(env, DC_TD_DECL);
}

void TD_tmember::itcheck(Env& env) { d->tcheck(env); }

TemplateModeGuard::TemplateModeGuard(Env& env, bool on) : env(env), active(on) {
  if (active) saved = env.setUninstantiatedTemplateMode(true);
}

TemplateModeGuard::~TemplateModeGuard() {
  if (active) env.setUninstantiatedTemplateMode(saved);
}

}  // namespace norba
