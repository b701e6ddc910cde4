/*
 * Represents checked template arguments and the links within a template family, and answers
 * questions about both: equality, kind, primary and printed text. Comparison is layered: single
 * arguments, then whole lists, then the lookup of specialisations, with dependent types handed to
 * MatchTypes. Each family link runs both ways, as an entry in the parent's list and a back pointer
 * in the child, and addToFamily sets the two together. The kind is not stored; templateKind
 * derives it from the back pointers and asserts that arguments and parameters fit, so a child's
 * arguments must be filled in before its kind is asked for.
 */
#include "frontend/sema/template_info.h"

#include <cstdio>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/sema/dependent_types.h"
#include "frontend/sema/front_end_links.h"
#include "frontend/sema/type_matching.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/type.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "template";

const char* nameOrAnon(const Variable* v) { return v && v->name ? v->name : "/*anon*/"; }

const STemplateArgument* argAt(PtrListIter& it) {
  return static_cast<const STemplateArgument*>(it.data());
}

void indent(int depth) {
  for (int i = 0; i < depth; i++) std::printf("  ");
}

// Matches `left` against the pattern `right`, whose type parameters match
// anything.
bool wildMatch(TypeFactory& typeFactory, Type* left, Type* right) {
  MatchTypes match(typeFactory, MatchTypes::MM_WILD, BaseType::EF_EXACT);
  return match.match_Type(left, right, 0);
}

// The template parameter that a pseudo-instantiation's argument names: the
// typedef variable of a type variable, or the variable of a plain variable
// reference; null for any other argument.
Variable* namedParameter(const STemplateArgument* arg) {
  if (arg->kind == STemplateArgument::STA_TYPE) {
    const Type* type = arg->typeValue();
    return type->isTypeVariable() ? type->asTypeVariableC()->typedefVar : nullptr;
  }
  if (arg->kind == STemplateArgument::STA_DEPEXPR) {
    Expression* expr = arg->exprValue();
    return expr->isE_variable() ? expr->asE_variable()->var : nullptr;
  }
  return nullptr;
}

}  // namespace

// ---- STemplateArgument

Type* STemplateArgument::typeValue() const {
  // The union holds an untyped pointer, so the cast is only valid when the kind says that a Type
  // was stored.
  xassert(kind==STA_TYPE);
  return static_cast<Type*>(value.p);
}

Expression* STemplateArgument::exprValue() const {
  xassert(kind==STA_DEPEXPR);
  return static_cast<Expression*>(value.p);
}

bool STemplateArgument::isNonType() const {
  switch (kind) {
    case STA_INT:
    case STA_REF:
    case STA_PTR:
    case STA_MEMBER_PTR:
    case STA_DEPEXPR:
      return true;
    case STA_TYPE:
    case STA_TEMPLATE:
      return false;
    default:
      xfailure("illegal STemplateArgument kind");
  }
}

// Asks only about the type itself, whereas containsDependent asks whether the type has a dependent
// part; a dependent expression counts for both.
bool STemplateArgument::isDependent() const {
  if (kind == STA_TYPE) return typeValue()->isSimple(ST_DEPENDENT);
  return kind == STA_DEPEXPR;
}

bool STemplateArgument::containsDependent() const {
  if (kind == STA_TYPE) return typeValue()->containsDependentArgs();
  return kind == STA_DEPEXPR;
}

// Identity is strict for the pointer kinds: two dependent expressions are equal only when they are
// the same Expression node, so the same parameter name written in two places compares unequal. Two
// unset arguments are equal, because the constructor nulls the pointer.
bool STemplateArgument::equals(const STemplateArgument& other) const {
  if (kind != other.kind) return false;
  switch (kind) {
    case STA_TYPE:
      return typeValue()->equalsUnderFlags(other.typeValue());
    case STA_INT:
      return value.i == other.value.i;
    default:
      return value.p == other.value.p;
  }
}

bool STemplateArgument::isEquivalent(TypeFactory& typeFactory,
                                     const STemplateArgument& other) const {
  if (kind != other.kind) return false;
  switch (kind) {
    case STA_TYPE:
      return equivalentTypes(typeFactory, typeValue(), other.typeValue());
    case STA_INT:
      return value.i == other.value.i;
    default:
      return value.p == other.value.p;
  }
}

void STemplateArgument::traverse(TypeVisitor& vis) const {
  if (vis.enterTemplateArgument(*this) && kind == STA_TYPE) typeValue()->traverse(vis);
}

FeString STemplateArgument::toString() const {
  FeStringBuilder sb;
  switch (kind) {
    case STA_NONE:
      sb << "STA_NONE";
      break;
    case STA_TYPE:
      sb << typeValue()->toString();
      break;
    case STA_INT:
      sb << "/*int*/ " << value.i;
      break;
    case STA_REF:
      sb << "/*ref*/ " << varValue()->name;
      break;
    case STA_PTR:
      sb << "/*ptr*/ &" << varValue()->name;
      break;
    case STA_MEMBER_PTR: {
      // Printing needs the class name, so the member's scope must be a class scope with
      // curCompound set.
      const Variable* member = varValue();
      const CompoundType* owner = member->scope->curCompound;
      sb << "/*member*/ &" << (owner->name ? owner->name : "/*anon*/") << "::" << member->name;
      break;
    }
    case STA_DEPEXPR:
      sb << exprToString(exprValue());
      break;
    case STA_TEMPLATE:
      sb << "template (?)";
      break;
    default:
      xfailure("bad kind");
  }
  return sb.str();
}

void STemplateArgument::debugPrint(int indent) const {
  for (int i = 0; i < indent; i++) std::printf("  ");
  std::printf("STemplateArgument: %s\n", toString().c_str());
}

// The copies are shallow: each list owns its own STemplateArgument objects, but source and copy
// refer to the same Type, Expression or Variable. The assertion also means that a list can be
// filled this way only once.
void copyArgumentList(STemplateArgumentList& dest, const STemplateArgumentList& src) {
  xassert(dest.isEmpty());
  for (PtrListIter it(src.base()); !it.isDone(); it.adv()) {
    dest.append(new STemplateArgument(*static_cast<STemplateArgument*>(it.data())));
  }
}

FeString templateArgsToString(const STemplateArgumentList& args) {
  FeStringBuilder sb("<");
  for (PtrListIter it(args.base()); !it.isDone(); it.adv()) {
    if (sb.length() > 1) sb << ", ";
    sb << static_cast<STemplateArgument*>(it.data())->toString();
  }
  sb << ">";
  return sb.str();
}

bool hasDependentArgList(const STemplateArgumentList& args) {
  for (PtrListIter it(args.base()); !it.isDone(); it.adv()) {
    if (static_cast<STemplateArgument*>(it.data())->containsDependent()) return true;
  }
  return false;
}

bool equalArgumentLists(TypeFactory& typeFactory, const STemplateArgumentList& a,
                        const STemplateArgumentList& b) {
  // The loop tests only the first iterator for its end, so equal lengths must be established
  // before the second is advanced in step with it.
  if (a.count() != b.count()) return false;
  PtrListIter ia(a.base());
  PtrListIter ib(b.base());
  for (; !ia.isDone(); ia.adv(), ib.adv()) {
    if (!argAt(ia)->isEquivalent(typeFactory, *argAt(ib))) return false;
  }
  return true;
}

bool equivalentTypes(TypeFactory& typeFactory, const Type* a, const Type* b,
                     BaseType::EqFlags flags) {
  if (!a->containsDependentArgs() && !b->containsDependentArgs()) {
    return a->equalsUnderFlags(b, flags);
  }
  MatchTypes match(typeFactory, MatchTypes::MM_ISO, flags);
  return match.match_Type(const_cast<Type*>(a), const_cast<Type*>(b), 0);
}

STemplateArgsCmp compareSTemplateArgs(TypeFactory& typeFactory, const STemplateArgument* larg,
                                      const STemplateArgument* rarg) {
  xassert(larg->kind == rarg->kind);
  switch (larg->kind) {
    case STemplateArgument::STA_TYPE: {
      // A side that matches the other as a pattern, but not the reverse, is the more specialised.
      // With T* on the left and T on the right, the left fits the pattern T, but T does not fit
      // T*, so the result is STAC_LEFT_MORE_SPEC. Two equal types match both ways; int and char
      // match neither way and are incomparable.
      const bool leftMatches = wildMatch(typeFactory, larg->typeValue(), rarg->typeValue());
      const bool rightMatches = wildMatch(typeFactory, rarg->typeValue(), larg->typeValue());
      if (leftMatches && rightMatches) return STAC_EQUAL;
      if (leftMatches) return STAC_LEFT_MORE_SPEC;
      if (rightMatches) return STAC_RIGHT_MORE_SPEC;
      return STAC_INCOMPARABLE;
    }
    case STemplateArgument::STA_INT:
      return larg->intValue() == rarg->intValue() ? STAC_EQUAL : STAC_INCOMPARABLE;
    case STemplateArgument::STA_REF:
    case STemplateArgument::STA_PTR:
    case STemplateArgument::STA_MEMBER_PTR:
      return larg->varValue() == rarg->varValue() ? STAC_EQUAL : STAC_INCOMPARABLE;
    case STemplateArgument::STA_NONE:
      xfailure("STA_NONE TemplateArgument kind");
    case STemplateArgument::STA_TEMPLATE:
      xfailure("STA_TEMPLATE TemplateArgument kind; not implemented");
    default:
      xfailure("illegal TemplateArgument kind");
  }
}

// ---- parameter lists

FeString TemplateParamList::paramNamesToString() const {
  FeStringBuilder sb("<");
  for (PtrListIter it(params); !it.isDone(); it.adv()) {
    if (sb.length() > 1) sb << ", ";
    sb << nameOrAnon(static_cast<Variable*>(it.data()));
  }
  sb << ">";
  return sb.str();
}

FeString paramsToString(const TemplateParamList& list) {
  FeStringBuilder sb("template <");
  // A flag is used instead of the length test of paramNamesToString, because the opening text is
  // longer than one character here.
  bool first = true;
  for (PtrListIter it(list.params); !it.isDone(); it.adv()) {
    if (!first) sb << ", ";
    first = false;
    const Variable* p = static_cast<Variable*>(it.data());
    if (!p->type->isTypeVariable()) {
      sb << p->toParameterText();
      continue;
    }
    sb << "class " << nameOrAnon(p);
    const char* typeName = p->type->asTypeVariableC()->name;
    if (p->name && typeName && FeString(p->name) != typeName) {
      sb << " /* but type name is " << typeName << "! */";
    }
  }
  sb << ">";
  return sb.str();
}

// ---- TemplateInfo

TemplateInfo::TemplateInfo(SourceLocation loc, Variable* v)
    : var(nullptr),
      instantiationOf(nullptr),
      specializedPrimary(nullptr),
      location(loc),
      partialInstanceOf(nullptr),
      defnScope(nullptr),
      definitionInfo(nullptr),
      instantiateBody(false),
      uninstantiatedDefaultArgs(0) {
  // Without a variable, the caller has to attach the information itself before linking it, since
  // addToFamily reaches a child's information through its variable.
  if (v) v->attachTemplateInfo(this);
}

TemplateInfo::~TemplateInfo() { delete definitionInfo; }

bool TemplateInfo::hasInheritedParameters() const {
  for (PtrListIter it(enclosingParamLists.base()); !it.isDone(); it.adv()) {
    if (static_cast<EnclosingParamList*>(it.data())->params.isNotEmpty()) return true;
  }
  return false;
}

// A specialisation is recognised by specializedPrimary, an instantiation by instantiationOf alone,
// and anything else is a primary. The assertions make this more than a query: a linked child must
// already have arguments, and a primary must have parameters of its own, inherited ones or a
// partialInstanceOf. Only a partial instantiation may be a primary that carries arguments.
TemplateKind TemplateInfo::templateKind() const {
  if (instantiationOf || specializedPrimary) {
    xassert(arguments.isNotEmpty());
    return specializedPrimary ? TK_SPECIALIZATION : TK_INSTANTIATION;
  }
  if (!partialInstanceOf) xassert(arguments.isEmpty());
  xassert(hasMainOrInheritedParameters());
  return TK_PRIMARY;
}

// For example, a specialisation for T* still has the parameter T and is partial, while one for
// int* has no parameters left and can be complete.
bool TemplateInfo::isPartialSpec() const {
  return isSpecialization() && (params.isNotEmpty() || partialInstanceOf);
}

bool TemplateInfo::isCompleteSpec() const {
  return isSpecialization() && !partialInstanceOf && params.isEmpty() &&
         !hasInheritedParameters();
}

bool TemplateInfo::isCompleteSpecOrInstantiation() const {
  return isNotPrimary() && !partialInstanceOf && params.isEmpty() && !hasInheritedParameters();
}

bool TemplateInfo::isInstantiationOfPartialSpec() const {
  if (!isInstantiation()) return false;
  const TemplateInfo* from = instantiationOf->templateInfo();
  return from && from->isPartialSpec();
}

bool TemplateInfo::hasParameters(bool countInherited) const {
  return isParameterized() || (countInherited && hasInheritedParameters());
}

bool TemplateInfo::hasMainOrInheritedParameters() const {
  return partialInstanceOf || params.isNotEmpty() || hasInheritedParameters();
}

// Parameters are compared by Variable identity, so a parameter of the same name from another
// template is not found.
bool TemplateInfo::hasParameter(const Variable* param) const {
  void* p = const_cast<Variable*>(param);
  if (params.contains(p)) return true;
  for (PtrListIter it(enclosingParamLists.base()); !it.isDone(); it.adv()) {
    if (static_cast<EnclosingParamList*>(it.data())->params.contains(p)) return true;
  }
  return false;
}

TemplateInfo* TemplateInfo::getPrimaryC() const {
  // An instantiation may come from a partial specialisation, so the walk can take two kinds of
  // step: from the instance for int* to the specialisation for T*, and from there through
  // specializedPrimary to the primary. The link partialInstanceOf is not followed, so a partial
  // instantiation that has neither of the other links returns itself.
  const TemplateInfo* ti = this;
  while (ti->instantiationOf) ti = ti->instantiationOf->templateInfo();
  if (ti->specializedPrimary) return ti->specializedPrimary->templateInfo();
  return const_cast<TemplateInfo*>(ti);
}

bool TemplateInfo::argumentsContainVariables() const {
  for (PtrListIter it(arguments.base()); !it.isDone(); it.adv()) {
    const STemplateArgument* arg = argAt(it);
    if (arg->isType() && arg->typeValue()->containsVariables()) return true;
  }
  return false;
}

void TemplateInfo::traverseArguments(TypeVisitor& vis) const {
  for (PtrListIter it(arguments.base()); !it.isDone(); it.adv()) argAt(it)->traverse(vis);
}

// An instance of a partial specialisation keeps two lists. For the specialisation on T* used with
// int*, arguments holds int, the value of T, and primaryArguments holds int*, the argument as the
// primary sees it. In the other cases arguments is already expressed in the primary's parameters.
const STemplateArgumentList& TemplateInfo::argumentsForPrimary() const {
  return isInstantiationOfPartialSpec() ? primaryArguments : arguments;
}

Variable* TemplateInfo::findSpecialization(TypeFactory& typeFactory,
                                           const STemplateArgumentList& list) const {
  // This is a lookup by equal arguments, not a choice of the best match: a specialisation for T*
  // is not returned for the list <int*>.
  for (PtrListIter it(specializations); !it.isDone(); it.adv()) {
    Variable* specialization = static_cast<Variable*>(it.data());
    if (specialization->templateInfo()->equalArguments(typeFactory, list)) return specialization;
  }
  return nullptr;
}

bool TemplateInfo::matchesPseudoInstantiation(TypeFactory& typeFactory,
                                              const CompoundType* primaryClass,
                                              const STemplateArgumentList& args) const {
  if (primaryClass->typedefVar != getPrimaryC()->var) return false;
  if (isNotPrimary()) return equalArgumentLists(typeFactory, primaryArguments, args);

  int ordinal = 0;
  // For a primary, each argument must be the template's own parameter at the same position. With
  // parameters T and U, the list <T, U> matches and <U, T> fails at ordinal 0.
  for (PtrListIter it(args.base()); !it.isDone(); it.adv(), ordinal++) {
    const Variable* param = namedParameter(argAt(it));
    if (!param || !param->hasFlag(DF_TEMPL_PARAM) || param->getParameterizedEntity() != var ||
        param->getParameterOrdinal() != ordinal) {
      return false;
    }
  }
  // The ordinal now equals the number of arguments, so this rejects a list that stops early, such
  // as <T> for a template with parameters T and U.
  return ordinal == params.count();
}

// The member pointer selects which of the child's three back pointers is set, so one routine
// serves all family lists. The child must have its own information, must not be in the list yet
// and must not already have a parent of that sort.
void TemplateInfo::addToFamily(PtrList& children, Variable* elt,
                               Variable* TemplateInfo::*backPointer) {
  if (children.contains(elt)) xfailure("!children.contains(elt)");
  children.append(elt);
  TemplateInfo* childInfo = elt->ownTemplateInfo();
  Variable*& parent = childInfo->*backPointer;
  xassert(!parent);
  xassert(this->var);
  parent = var;
}

void TemplateInfo::addInstantiation(Variable* inst) {
  addToFamily(instantiations, inst, &TemplateInfo::instantiationOf);
}

void TemplateInfo::addSpecialization(Variable* specialization) {
  addToFamily(specializations, specialization, &TemplateInfo::specializedPrimary);
}

void TemplateInfo::addPartialInstance(Variable* pinst) {
  addToFamily(partialInstances, pinst, &TemplateInfo::partialInstanceOf);
}

void TemplateInfo::turnIntoExplicitSpecialization() {
  xassert(isInstantiation());
  // The primary has to be found while instantiationOf is still set, as that link is the way to it.
  TemplateInfo* primary = instantiationOf->templateInfo()->getPrimaryC();
  primary->instantiations.removeItem(var);
  instantiationOf = nullptr;
  primary->addSpecialization(var);
  // This holds only when the former instantiation has no own or inherited parameters and is no
  // partial instantiation.
  xassert(isCompleteSpec());
}

FeString TemplateInfo::templateName() const {
  FeStringBuilder sb(var->qualifiedName().c_str());
  switch (templateKind()) {
    case TK_PRIMARY:
      sb << paramNamesToString();
      break;
    case TK_SPECIALIZATION:
      sb << templateArgsToString(arguments);
      break;
    case TK_INSTANTIATION: {
      const TemplateInfo* from = instantiationOf->templateInfo();
      // An instance of a partial specialisation prints two lists, first the specialisation's
      // pattern and then the values of its parameters. For the pattern T* used with int*, the
      // second list is "<int>".
      if (from && !from->isPrimary()) sb << templateArgsToString(from->arguments);
      sb << templateArgsToString(arguments);
      break;
    }
  }
  return sb.str();
}

void TemplateInfo::debugPrint(int depth, bool withPartialInstances) const {
  indent(depth);
  std::printf("TemplateInfo for %s {\n", var && var->name ? var->name : "(null var)");
  if (partialInstanceOf) {
    indent(depth + 1);
    std::printf("partialInstantiatedFrom:\n");
    // The origin is printed without its partial instantiations. Otherwise it would list this one
    // again, which would print its origin again, and the recursion would not end.
    partialInstanceOf->templateInfo()->debugPrint(depth + 2, false);
  }
  for (PtrListIter it(enclosingParamLists.base()); !it.isDone(); it.adv()) {
    const EnclosingParamList* list = static_cast<const EnclosingParamList*>(it.data());
    indent(depth + 1);
    // The free paramsToString has to be qualified, because the member of the same name hides it
    // inside the class.
    std::printf("inherited from %s: %s\n", list->enclosing->name ? list->enclosing->name : "",
                norba::paramsToString(*list).c_str());
  }
  indent(depth + 1);
  std::printf("params: %s\n", paramsToString().c_str());
  indent(depth + 1);
  std::printf("arguments:\n");
  for (PtrListIter it(arguments.base()); !it.isDone(); it.adv()) argAt(it)->debugPrint(depth + 2);

  // Each related variable's text and its own information, one level deeper.
  auto printFamily = [depth](const char* title, const PtrList& family, bool typeText,
                             bool nestedPartials) {
    indent(depth + 1);
    std::printf("%s:\n", title);
    for (PtrListIter it(family); !it.isDone(); it.adv()) {
      const Variable* v = static_cast<const Variable*>(it.data());
      indent(depth + 2);
      std::printf("%s\n", (typeText ? v->type->toString() : v->toString()).c_str());
      if (const TemplateInfo* ti = v->ownTemplateInfo()) ti->debugPrint(depth + 2, nestedPartials);
    }
  };
  printFamily("instantiations", instantiations, true, true);
  if (withPartialInstances) printFamily("partial instantiations", partialInstances, false, false);
  indent(depth);
  std::printf("}\n");
}

}  // namespace norba
