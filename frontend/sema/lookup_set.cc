/*
 * Collects the variables that a name lookup finds and narrows them by lookup flags. The add
 * functions skip an entity already present, and the expanding ones put in the members of an
 * overload set one by one. Entries sit in an inline array until it is full, then in a heap array
 * that doubles. They are stored in the order they were added, though appendTo hands them out
 * latest first. The set holds plain pointers and does not own the variables.
 */
#include "frontend/sema/lookup_set.h"

#include "frontend/base/exceptions.h"
#include "frontend/sema/template_info.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "lookup_set";

// Indexed by bit position, so the order must follow the bits of the flags, and a new flag needs
// its name at the matching place.
const char* const kLookupFlagNames[NUM_LOOKUPFLAGS] = {
    "LF_INNER_ONLY",       "LF_ONLY_TYPES",        "LF_TYPENAME",       "LF_SKIP_CLASSES",
    "LF_ONLY_NAMESPACES",  "LF_TYPES_NAMESPACES",  "LF_QUALIFIED",      "LF_TEMPL_PRIMARY",
    "LF_FUNCTION_NAME",    "LF_DECLARATOR",        "LF_SELFNAME",       "LF_DEPENDENT",
    "LF_TEMPL_PARAM",      "LF_SUPPRESS_ERROR",    "LF_SUPPRESS_NONEXIST", "LF_IGNORE_USING",
    "LF_NO_IMPL_THIS",     "LF_LOOKUP_SET",        "LF_QUERY_TAGS",     "LF_NO_DENOTED_SCOPE",
    "LF_EXPECTING_TYPE",   "LF_EXPLICIT_INST",
};

}  // namespace

// Each name is followed by a blank, the last one too; no flags give an empty text.
FeString lookupFlagsText(LookupFlagSet flags) {
  FeStringBuilder sb;
  for (int bit = 0; bit < NUM_LOOKUPFLAGS; bit++) {
    if (flags & (1u << bit)) sb << kLookupFlagNames[bit] << ' ';
  }
  return sb.str();
}

Variable* filterVariable(Variable* v, LookupFlagSet flags) {
  if (!v) return nullptr;
  if ((flags & LF_ONLY_TYPES) && !v->hasFlag(DF_TYPEDEF)) return nullptr;
  if ((flags & LF_ONLY_NAMESPACES) && !v->hasFlag(DF_NAMESPACE)) return nullptr;
  if ((flags & LF_TYPES_NAMESPACES) && !v->hasFlag(DF_TYPEDEF) && !v->hasFlag(DF_NAMESPACE)) {
    return nullptr;
  }
  // Works the other way round from the tests above: a class's own name is hidden unless the flag
  // asks for it.
  if (v->hasFlag(DF_SELFNAME) && !(flags & LF_SELFNAME)) return nullptr;
  if ((flags & LF_TEMPL_PARAM) && !v->hasFlag(DF_TEMPL_PARAM)) return nullptr;
  return v;
}

bool FoundVariableSet::contains(const Variable* v) const {
  for (int i = used - 1; i >= 0; i--) {
    // Compares entities and not pointers, so two Variable objects for the same entity count as a
    // duplicate.
    if (Variable::isSameEntity(items[i], v)) return true;
  }
  return false;
}

Variable* FoundVariableSet::firstOfEmpty() {
  xfailure("the first entry of an empty lookup set");
}

void FoundVariableSet::appendTo(PtrList& out) const {
  for (int i = used - 1; i >= 0; i--) out.append(items[i]);
}

void FoundVariableSet::push(Variable* v) {
  if (used == capacity) {
    Variable** grown = new Variable*[capacity * 2];
    for (int i = 0; i < used; i++) grown[i] = items[i];
    // The inline array is part of the object and must not be deleted; only an earlier heap array
    // is.
    if (items != inlineItems) delete[] items;
    items = grown;
    capacity *= 2;
  }
  items[used++] = v;
}

void FoundVariableSet::assign(const FoundVariableSet& other) {
  used = 0;
  // Pushes without the duplicate test, so the entries and their order are taken over as they are.
  // An array already grown is kept for reuse.
  for (int i = 0; i < other.used; i++) push(other.items[i]);
}

void FoundVariableSet::add(Variable* v) {
  if (!contains(v)) push(v);
}

void FoundVariableSet::addIf(Variable* v, LookupFlagSet flags) {
  if (flags & LF_LOOKUP_SET) add(v);
}

void FoundVariableSet::addExpanded(Variable* v) {
  if (!v->overloadSet) {
    add(v);
    return;
  }
  for (PtrListIter it(v->overloadSet->members()); !it.isDone(); it.adv()) {
    add(static_cast<Variable*>(it.data()));
  }
}

void FoundVariableSet::addExpandedIf(Variable* v, LookupFlagSet flags) {
  if (flags & LF_LOOKUP_SET) addExpanded(v);
}

void FoundVariableSet::keepOnlyOne() {
  // The entry added first survives; an empty set stays empty.
  if (used > 1) used = 1;
}

// Replaces a class's own name by its primary template in place and drops
// every other entry that is no template, keeping the order.
void FoundVariableSet::keepOnlyTemplates() {
  // `kept` never passes `i`, so writing in place cannot overwrite an entry not yet read.
  int kept = 0;
  for (int i = 0; i < used; i++) {
    Variable* v = items[i];
    // Inside an instantiation such as `Vec<int>`, the name `Vec` denotes that class, yet here the
    // template is wanted. Own names of other classes fall through to the general test below.
    if (v->hasFlag(DF_SELFNAME) && v->type) {
      const CompoundType* ct = v->type->ifCompoundType();
      const Variable* classVar = ct ? ct->typedefVar : nullptr;
      TemplateInfo* ti = classVar ? classVar->templateInfo() : nullptr;
      if (ti && ti->isInstantiation()) {
        items[kept++] = ti->getPrimaryC()->var;
        continue;
      }
    }
    if (v->isTemplate(true)) items[kept++] = v;
  }
  used = kept;
}

FeString FoundVariableSet::text() const {
  // Names are qualified only if the entries come from different scopes, where the bare names could
  // not be told apart.
  bool oneScope = true;
  const Scope* scope = isEmpty() ? nullptr : first()->scope;
  for (FoundVariableIter it(*this); !it.isDone(); it.adv()) {
    if (it.data()->scope != scope) oneScope = false;
  }
  FeStringBuilder sb;
  for (FoundVariableIter it(*this); !it.isDone(); it.adv()) {
    const Variable* v = it.data();
    sb << "  " << locationText(v->loc) << ": "
       << (oneScope ? v->toString() : v->toQualifiedCText()) << '\n';
  }
  return sb.str();
}

}  // namespace norba
