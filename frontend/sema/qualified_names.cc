// The checks of possibly qualified names, of operator names and of template
// argument lists. A qualifier records the variable naming the scope it
// denotes (a class, a namespace, the global scope, or the dependent
// placeholder), and the rest of the name is checked in that scope.
#include "frontend/sema/qualified_names.h"

#include <ostream>

#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/ambiguity_resolution.h"
#include "frontend/sema/declaration_checks.h"
#include "frontend/sema/env.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_tcheck";

// Checks the first template argument of an ambiguous qualifier with its
// messages discarded; true when it got a known kind.
bool firstArgumentIsKnown(Env& env, PQ_qualifier* qual) {
  TemplateArgument* first = qual->templArgs;
  if (!first) return false;
  STemplateArgument sarg;
  {
    DisambiguationErrorGuard guard(env);
    TemplateArgument* const rest = first->next;
    TemplateArgument* chosen = tcheckTemplateArgument(env, first, sarg);
    chosen->next = rest;
    qual->templArgs = chosen;
    env.errors.deleteAll();
  }
  return sarg.kind != STemplateArgument::STA_NONE;
}

}  // namespace

void tcheckPQName(Env& env, PQName*& name, Scope* scope, LookupFlagSet flags) {
  if (name->isPQ_qualifier() && name->asPQ_qualifier()->ambiguity) {
    const int beforeChange = env.getChangeCount();
    PQName* chosen = name;
    while (chosen->isPQ_qualifier() && chosen->asPQ_qualifier()->ambiguity) {
      PQ_qualifier* qual = chosen->asPQ_qualifier();
      const bool known = firstArgumentIsKnown(env, qual);
      xassert(env.getChangeCount() == beforeChange);
      if (known) {
        qual->ambiguity = nullptr;
        break;
      }
      if (!qual->ambiguity->isPQ_qualifier()) {
        xassert(qual->ambiguity->isPQ_template());
        chosen = qual->ambiguity;
        break;
      }
      chosen = qual->ambiguity;
    }
    name = chosen;
  }
  name->tcheck(env, scope, flags);
}

TemplateArgument* tcheckTemplateArgument(Env& env, TemplateArgument* arg, STemplateArgument& sarg) {
  if (!arg->ambiguity) {
    arg->tcheck(env, sarg);
    return arg;
  }
  TemplateArgument* const rest = arg->next;
  TemplateArgument* chosen = resolveAmbiguity<TemplateArgument>(
      arg, env, "TemplateArgument", false, sarg,
      [&](TemplateArgument* alt, STemplateArgument& altArg) { alt->tcheck(env, altArg); });
  // The readings of one argument need not share the rest of the list.
  chosen->next = rest;
  return chosen;
}

bool tcheckTemplateArgumentList(STemplateArgumentList& sargs, TemplateArgument*& args, Env& env) {
  sargs.deleteAll();
  bool allKnown = true;
  TemplateArgument* previous = nullptr;
  for (TemplateArgument* arg = args; arg; previous = arg, arg = arg->next) {
    if (!arg->isTA_templateUsed()) {
      auto* sarg = new STemplateArgument();
      sargs.append(sarg);
      arg = tcheckTemplateArgument(env, arg, *sarg);
      if (arg->ambiguity) xfailure("ta->ambiguity == NULL");
      if (sarg->kind == STemplateArgument::STA_NONE) allKnown = false;
    }
    if (previous) {
      previous->next = arg;
    } else {
      args = arg;
    }
  }
  return allKnown;
}

void PQ_qualifier::tcheck(Env& env, Scope* scope, LookupFlagSet flags) {
  if (flags & LF_NO_DENOTED_SCOPE) {
    tcheckTemplateArgumentList(sargs, templArgs, env);
    tcheckPQName(env, rest, scope, flags);
    return;
  }
  if (flags & LF_DEPENDENT) {
    tcheckTemplateArgumentList(sargs, templArgs, env);
    denotedScopeVar = env.dependentVar;
    tcheckPQName(env, rest, scope, flags);
    return;
  }

  Variable* qualVar = env.lookupQualifierVariable(scope, this, flags);
  if (!tcheckTemplateArgumentList(sargs, templArgs, env)) {
    tcheckPQName(env, rest, scope, flags);
    return;
  }

  // A declarator such as "template <class T> T Box<T>::get()" owns a
  // template-parameter scope that must be tied to the class it qualifies,
  // so that the class's members see these parameters.
  Scope* paramsForMe = nullptr;
  if ((flags & LF_DECLARATOR) && !(flags & LF_EXPLICIT_INST) && qualVar && qualVar->isTemplate() &&
      templArgs) {
    TemplateInfo* tinfo = qualVar->templateInfo();
    if (hasDependentArgList(sargs) || !tinfo->findSpecialization(env.typeFactory, sargs)) {
      paramsForMe = env.templateParamScopeFor(qualVar);
    }
  }
  bool dependent = false;
  bool denotesTemplate = false;
  Scope* denoted = env.scopeOfQualifier(qualVar, templArgs ? &sargs : nullptr, dependent,
                                        denotesTemplate, flags);
  if (!denoted) {
    if (dependent) {
      denotedScopeVar = env.dependentVar;
      flags |= LF_DEPENDENT;
    }
    tcheckPQName(env, rest, nullptr, flags);
    return;
  }
  if (denoted->isClassScope()) {
    CompoundType* ct = denoted->curCompound;
    denotedScopeVar = ct->typedefVar;
    env.requireCompleteClass("use as qualifier", ct);
    if (paramsForMe) {
      // A final name is checked in the class first; a further qualifier
      // is checked after the association, below.
      const bool restHere = !rest->isPQ_qualifier();
      if (restHere) tcheckPQName(env, rest, denoted, flags);
      paramsForMe->setParameterizedEntity(ct->typedefVar);
      traceStream("templateParams") << "associated " << paramsForMe->desc() << " with "
                                    << ct->instName << std::endl;
      if (restHere) return;
    }
  } else if (denoted->isGlobalScope()) {
    denotedScopeVar = env.globalScopeVariable;
  } else {
    xassert(!paramsForMe);
    xassert(denoted->isNamespace());
    denotedScopeVar = denoted->namespaceVar;
  }
  tcheckPQName(env, rest, denoted, flags);
}

void PQ_name::tcheck(Env&, Scope*, LookupFlagSet) {}

void PQ_variable::tcheck(Env&, Scope*, LookupFlagSet) {}

void PQ_operator::tcheck(Env& env, Scope*, LookupFlagSet) { o->tcheck(env); }

void PQ_template::tcheck(Env& env, Scope*, LookupFlagSet) {
  tcheckTemplateArgumentList(sargs, templArgs, env);
}

void OperatorName::tcheck(Env& env) {
  if (!isON_conversion()) return;
  ON_conversion* conversion = asON_conversion();
  TypeIdTcheck tc(DF_NONE, DC_ON_CONVERSION);
  conversion->type = tcheckTypeId(env, conversion->type, tc);
}

}  // namespace norba
