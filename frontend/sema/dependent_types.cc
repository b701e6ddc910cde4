/*
 * Gives the three dependent atomic types their C and ML texts and their visitor walk, and builds
 * the type that a class template's name has within its own definition. The C texts call
 * checkTypePrintingEnabled() before they build anything. Each walk offers the type itself first;
 * for the two composite types a false answer from the visitor ends the walk there.
 * makeSelfPseudoInstantiation fills the argument list that those texts and walks later read.
 */
#include "frontend/sema/dependent_types.h"

#include "frontend/ast/syntax_tree.h"
#include "frontend/sema/front_end_links.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/type_factory.h"
#include "frontend/types/type_printing.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "template";

void traverseArguments(const STemplateArgumentList& args, TypeVisitor& vis) {
  for (PtrListIter it(args.base()); !it.isDone(); it.adv()) {
    static_cast<const STemplateArgument*>(it.data())->traverse(vis);
  }
}

}  // namespace

// ---- TypeVariable

FeString TypeVariable::toCString() const {
  checkTypePrintingEnabled();
  return name ? FeString(name) : FeString("/*anon*/");
}

FeString TypeVariable::toMLString() const { return typeVariableMLText(name); }

void TypeVariable::traverse(TypeVisitor& vis) { vis.visitAtomicType(this); }

// A type variable whose typedefVar is still null counts as not belonging to a template.
bool TypeVariable::belongsToTemplate() const {
  return typedefVar && typedefVar->getParameterizedEntity() != nullptr;
}

// ---- PseudoInstantiation

PseudoInstantiation::PseudoInstantiation(CompoundType* p)
    : NamedAtomicType(p ? p->name : nullptr), primary(p) {}

FeString PseudoInstantiation::toCString() const {
  checkTypePrintingEnabled();
  return FeString(name ? name : "") + templateArgsToString(args);
}

FeString PseudoInstantiation::toMLString() const {
  return pseudoInstantiationMLText(primary ? primary->name : nullptr, args);
}

void PseudoInstantiation::traverse(TypeVisitor& vis) {
  if (!vis.visitAtomicType(this)) return;
  if (primary) primary->traverse(vis);
  traverseArguments(args, vis);
}

// ---- DependentQType

DependentQType::DependentQType(AtomicType* f)
    : NamedAtomicType(nullptr), first(f), rest(nullptr) {}

FeString DependentQType::toCString() const {
  checkTypePrintingEnabled();
  return first->toCString() + "::" + pqNameToString(rest);
}

FeString DependentQType::toMLString() const { return FeString("dependentqtype-") + toCString(); }

void DependentQType::traverse(TypeVisitor& vis) {
  if (!vis.visitAtomicType(this)) return;
  first->traverse(vis);
  const PQName* name = rest;
  // With A<T>::B<U> in `rest`, the loop handles the qualifier A<T> and moves on to B<U>, which is
  // no qualifier, so its arguments are walked after the loop. A plain last name has no arguments
  // to walk.
  while (name && name->isPQ_qualifier()) {
    const PQ_qualifier* qualifier = name->asPQ_qualifierC();
    traverseArguments(qualifier->sargs, vis);
    name = qualifier->rest;
  }
  if (name && name->isPQ_template()) traverseArguments(name->asPQ_templateC()->sargs, vis);
}

// ---- the self type of a class template

Type* makeSelfPseudoInstantiation(TypeFactory& typeFactory, CompoundType* classType,
                                  CvQualifiers cv) {
  const TemplateInfo* tinfo = classType->templateInfo();
  xassert(tinfo);
  const bool fromPrimary = tinfo->isPrimary();
  // The class must be a primary template or a partial specialisation; a template info of another
  // kind stops at this assertion.
  if (!fromPrimary) xassert(tinfo->isPartialSpec());
  auto* pi = typeFactory.keep(
      new PseudoInstantiation(tinfo->getPrimaryC()->var->type->asCompoundTypeC()));

  if (!fromPrimary) {
    copyArgumentList(pi->args, tinfo->arguments);
  } else {
    for (PtrListIter it(tinfo->params); !it.isDone(); it.adv()) {
      Variable* param = static_cast<Variable*>(it.data());
      auto* arg = new STemplateArgument;
      // For template <class T, int n> the list becomes the type T followed by an expression that
      // names n, in parameter order.
      if (param->type->isTypeVariable()) {
        arg->assignType(param->type);
      } else {
        // Syntax of the tree, which lives as long as the types that hold it.
        auto* ref = new E_variable(new PQ_name(param->loc, param->name));
        ref->var = param;
        arg->assignDepExpr(ref);
      }
      pi->args.append(arg);
    }
  }
  return typeFactory.makeCVAtomicType(pi, cv);
}

}  // namespace norba
