// The texts of possibly qualified names and template-argument lists.
#include "frontend/ast/name_text.h"

#include "frontend/sema/template_info.h"
#include "frontend/sema/variable.h"

namespace norba {

FeString templateArgumentsText(const STemplateArgumentList& sargs,
                               const TemplateArgument* templArgs) {
  FeStringBuilder sb("<");
  const TemplateArgument* ta = templArgs;
  // Skipping the marker before the loop keeps the two lists in step, as it has no checked
  // counterpart. With the marker, A and B in the chain and one checked argument c, the result is
  // "<", c, ", ", B's text, ">".
  if (ta && ta->isTA_templateUsed()) ta = ta->next;
  PtrListIter checked(sargs.base());
  for (bool first = true; ta; ta = ta->next, first = false) {
    if (!first) sb << ", ";
    // The syntactic chain alone decides how many arguments are printed, so a null `templArgs`
    // gives "<>" even when `sargs` has elements.
    if (!checked.isDone()) {
      sb << static_cast<const STemplateArgument*>(checked.data())->toString();
      checked.adv();
    } else {
      sb << ta->argumentText();
    }
  }
  sb << ">";
  return sb.str();
}

FeString PQ_qualifier::toText() const {
  if (templArgs)
    return FeString(qualifier ? qualifier : "") + templateArgumentsText(sargs, templArgs);
  // A null qualifier becomes empty text, from which qualifierText makes a bare "::".
  return qualifier ? FeString(qualifier) : FeString();
}

FeString PQ_name::toText() const { return name; }
FeString PQ_operator::toText() const { return fakeName; }

FeString PQ_template::toText() const {
  return FeString(name) + templateArgumentsText(sargs, templArgs);
}

FeString PQ_variable::toText() const { return getName() ? FeString(getName()) : FeString(); }

FeString PQName::qualifierText() const {
  FeStringBuilder sb;
  for (const PQName* n = this; n->isPQ_qualifier(); n = n->asPQ_qualifierC()->rest) {
    sb << n->toText() << "::";
  }
  return sb.str();
}

FeString PQName::qualifiedNameText() const {
  FeStringBuilder sb;
  sb << qualifierText();
  // This appends getName() and not toText() as toString does, so the last component's toText is
  // not consulted here. A null name leaves just the qualifiers.
  if (StringRef name = getName()) sb << name;
  return sb.str();
}

FeString PQName::toString() const { return qualifierText() + getUnqualifiedNameC()->toText(); }

FeStringBuilder& FeStringBuilder::appendPQName(const PQName* name) {
  return append(name->toString());
}

// A type argument has no text of its own here, so this placeholder shows up wherever the checked
// arguments run out before the syntactic ones.
FeString TA_type::argumentText() const { return "(un-tchecked-TA_type)"; }
FeString TA_nontype::argumentText() const { return expr->exprToString(); }
FeString TA_templateUsed::argumentText() const { return "(templateUsed)"; }

}  // namespace norba
