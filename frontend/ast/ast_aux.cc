// The auxiliary operations of the syntax-tree nodes: ambiguity and list
// links, name queries, declarator queries and small node queries.
#include "frontend/ast/ast_aux.h"

#include "frontend/ast/ambiguity_links.h"
#include "frontend/base/source_location.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {
constexpr const char* kAssertSource = "cc_ast_aux";
}  // namespace

// ---- Ambiguity and list links

void TopForm::addAmbiguity(TopForm* alt) { prependSingleAlternative(this, alt); }
// The alternative must not head a chain of its own. Each one goes right after the head, so adding
// A and then B to H gives H, B, A.
void Statement::addAmbiguity(Statement* alt) { prependSingleAlternative(this, alt); }
void Condition::addAmbiguity(Condition* alt) { prependSingleAlternative(this, alt); }
void TemplateParameter::addAmbiguity(TemplateParameter* alt) {
  prependSingleAlternative(this, alt);
}
void TemplateArgument::addAmbiguity(TemplateArgument* alt) { prependSingleAlternative(this, alt); }

// Here the alternative may bring a whole chain: joining B, C to H, A gives H, B, C, A.
void Expression::addAmbiguity(Expression* alt) { spliceAlternatives(this, alt); }
void ArgExpression::addAmbiguity(ArgExpression* alt) { spliceAlternatives(this, alt); }

// The alternative must not be in a list yet; it and its own alternatives take over this node's
// `next`.
void ASTTypeId::addAmbiguity(ASTTypeId* alt) { addAmbiguitySharingNext(this, alt, "ASTTypeId"); }
void Declarator::addAmbiguity(Declarator* alt) { addAmbiguitySharingNext(this, alt, "Declarator"); }

void ASTTypeId::setNextAcrossAmbiguities(ASTTypeId* newNext) {
  // The qualification is needed: inside the member, the unqualified name would find the member
  // itself and not the template.
  norba::setNextAcrossAmbiguities(this, newNext);
}
void Declarator::setNextAcrossAmbiguities(Declarator* newNext) {
  norba::setNextAcrossAmbiguities(this, newNext);
}
void ASTTypeId::checkNextsAcrossAmbiguities() const { norba::checkNextsAcrossAmbiguities(this); }
void Declarator::checkNextsAcrossAmbiguities() const { norba::checkNextsAcrossAmbiguities(this); }

void ArgExpression::setNext(ArgExpression* newNext) {
  // The link is set once; a second call fails even with the same value.
  xassert(next == NULL);
  next = newNext;
}

PQName* PQName::getAmbiguity() const {
  // Only PQ_qualifier has an ambiguity link, so other names report no alternatives.
  const PQ_qualifier* q = isPQ_qualifier() ? asPQ_qualifierC() : nullptr;
  return q ? q->ambiguity : nullptr;
}

void PQName::setAmbiguity(PQName* newAmbig) {
  if (isPQ_qualifier()) {
    asPQ_qualifier()->ambiguity = newAmbig;
    return;
  }
  // A name without the link can only accept null.
  xassert(newAmbig == NULL);
}

// Joins two readings of a name, at least one of which must be a PQ_qualifier, as only that kind
// can head a chain. The head returned may be `newAmbig`, so callers must go on with the result and
// not with `obj`.
PQName* PQName::mergeAmbiguous(PQName* obj, PQName* newAmbig) {
  if (!obj->isPQ_qualifier()) {
    std::swap(obj, newAmbig);
    xassert(obj->isPQ_qualifier());
  }
  PQ_qualifier* head = obj->asPQ_qualifier();
  while (newAmbig->isPQ_qualifier()) {
    PQ_qualifier* added = newAmbig->asPQ_qualifier();
    // Saved before the link is overwritten. Each qualifier goes right after the head, so merging
    // Q2, Q3 into Q1 gives Q1, Q3, Q2.
    PQName* rest = added->ambiguity;
    added->ambiguity = head->ambiguity;
    head->ambiguity = added;
    if (!rest) return head;
    newAmbig = rest;
  }
  // What remains is not a qualifier and cannot link onwards, so the recursion carries it to the
  // end of the chain. If a name of that sort already ends the chain, the assertion after the swap
  // fails: a chain holds at most one.
  if (head->ambiguity) {
    head->ambiguity = mergeAmbiguous(head->ambiguity, newAmbig);
    return head;
  }
  obj = newAmbig;
  xassert(obj->isPQ_template());
  head->ambiguity = newAmbig;
  return head;
}

// ---- Names

StringRef PQ_qualifier::getName() const { return rest->getName(); }
StringRef PQ_name::getName() const { return name; }
StringRef PQ_operator::getName() const { return fakeName; }
StringRef PQ_template::getName() const { return name; }
// Null while no variable is attached.
StringRef PQ_variable::getName() const { return var ? var->name : nullptr; }

// Follows `rest` past the qualifiers: for A::B::c it yields the node of c.
const PQName* PQName::getUnqualifiedNameC() const {
  const PQName* name = this;
  while (name->isPQ_qualifier()) name = name->asPQ_qualifierC()->rest;
  return name;
}

PQName* PQName::getUnqualifiedName() {
  return const_cast<PQName*>(static_cast<const PQName*>(this)->getUnqualifiedNameC());
}

// Looks at the first template argument only, and for a qualifier at its own arguments, not those
// of `rest`. Names of other kinds, or without arguments, yield false.
bool PQName::templateUsed() const {
  const TemplateArgument* first = nullptr;
  if (isPQ_qualifier()) first = asPQ_qualifierC()->templArgs;
  if (isPQ_template()) first = asPQ_templateC()->templArgs;
  return first && first->isTA_templateUsed();
}

// ---- Declarators

PQName* D_name::getDeclaredName() const { return name; }
PQName* D_bitfield::getDeclaredName() const { return name; }
// The wrapping declarators ask their base in turn until a D_name or D_bitfield answers.
PQName* D_pointer::getDeclaredName() const { return base->getDeclaredName(); }
PQName* D_reference::getDeclaredName() const { return base->getDeclaredName(); }
PQName* D_func::getDeclaredName() const { return base->getDeclaredName(); }
PQName* D_array::getDeclaredName() const { return base->getDeclaredName(); }
PQName* D_ptrToMember::getDeclaredName() const { return base->getDeclaredName(); }
PQName* D_grouping::getDeclaredName() const { return base->getDeclaredName(); }

// A null base marks the innermost declarator and ends the walks over getBase().
IDeclarator* D_name::getBase() const { return nullptr; }
IDeclarator* D_bitfield::getBase() const { return nullptr; }
IDeclarator* D_pointer::getBase() const { return base; }
IDeclarator* D_reference::getBase() const { return base; }
IDeclarator* D_func::getBase() const { return base; }
IDeclarator* D_array::getBase() const { return base; }
IDeclarator* D_ptrToMember::getBase() const { return base; }
IDeclarator* D_grouping::getBase() const { return base; }

IDeclarator* IDeclarator::skipGroups() {
  IDeclarator* d = this;
  while (d->isD_grouping()) d = d->asD_grouping()->base;
  return d;
}

// Finds the last declarator before the innermost one, ignoring groupings. For "*f()" that is the
// D_func, so true; for "(*f)()" it is the D_pointer inside the parentheses, so false.
bool IDeclarator::innermostIsFunctionDeclarator() const {
  const IDeclarator* lastNonGroup = this;
  for (const IDeclarator* d = this; d->getBase(); d = d->getBase()) {
    if (!d->isD_grouping()) lastNonGroup = d;
  }
  return lastNonGroup->isD_func();
}

PQName* Declarator::getDeclaredName() const { return decl->getDeclaredName(); }
SourceLocation Declarator::getLoc() const { return decl->loc; }
SourceLocation Function::getLoc() const { return nameAndParams->getLoc(); }

Type* ASTTypeId::getType() const {
  // The declarator's variable must have been set before the type is asked for.
  xassert(decl->var);
  return decl->var->type;
}

// ---- Other nodes

bool TypeSpecifier::canBeTypeParam() const {
  // Accepts "class T" but no other elaborated keyword, and a name only when written with
  // `typename`.
  if (isTS_elaborated()) return asTS_elaboratedC()->keyword == TI_CLASS;
  if (isTS_name()) return asTS_nameC()->typenameUsed;
  return false;
}

bool Handler::isEllipsis() const {
  const TypeSpecifier* specifier = typeId->spec;
  return specifier->isTS_simple() && specifier->asTS_simpleC()->id == ST_ELLIPSIS;
}

Expression* Expression::skipGroups() {
  // The cast to const selects the other overload; without it this function would call itself
  // endlessly.
  return const_cast<Expression*>(static_cast<const Expression*>(this)->skipGroups());
}

const Expression* Expression::skipGroups() const {
  const Expression* e = this;
  while (e->isE_grouping()) e = e->asE_groupingC()->expr;
  return e;
}

bool Expression::isBinary(BinaryOp op) const { return isE_binary() && asE_binaryC()->op == op; }

bool TP_type::hasDefaultArg() const { return defaultType != nullptr; }
// A non-type parameter keeps its default as the declarator's initialiser.
bool TP_nontype::hasDefaultArg() const { return param->decl->init != nullptr; }

// An empty (null) list yields false.
bool anyHaveDefaultArgs(const TemplateParameter* list) {
  for (const TemplateParameter* p = list; p; p = p->next) {
    if (p->hasDefaultArg()) return true;
  }
  return false;
}

FeString Statement::lineColText() const { return sourceLocManager->lineColText(loc); }

FeString Statement::kindLocText() const { return FeString(kindText()) + "@" + lineColText(); }

}  // namespace norba
