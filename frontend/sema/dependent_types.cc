#include "frontend/sema/dependent_types.h"

#include "frontend/ast/syntax_tree.h"
#include "frontend/sema/front_end_links.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/type_printing.h"

namespace norba {

namespace {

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
  while (name && name->isPQ_qualifier()) {
    const PQ_qualifier* qualifier = name->asPQ_qualifierC();
    traverseArguments(qualifier->sargs, vis);
    name = qualifier->rest;
  }
  if (name && name->isPQ_template()) traverseArguments(name->asPQ_templateC()->sargs, vis);
}

}  // namespace norba
