/*
 * Builds, links, queries and prints symbol-table entries and their overload sets. DF_TEMPL_PARAM
 * decides whether the shared link is read as an alias target or as a parameter's template, so the
 * flag must be settled before the link is set. templateInfo() answers from the end of an alias
 * chain, while ownership stays with the variable whose templInfo holds the information. An
 * overload set is made on first demand and searched from the newest member.
 */
#include "frontend/sema/variable.h"

#include <cstdio>

#include "frontend/base/exceptions.h"
#include "frontend/sema/dependent_types.h"
#include "frontend/sema/front_end_links.h"
#include "frontend/sema/scope.h"
#include "frontend/sema/template_info.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/enum_type.h"
#include "frontend/types/type_factory.h"
#include "frontend/types/type_printing.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "variable";

bool packedWordChecked = false;

}  // namespace

Variable::Variable(SourceLocation l, StringRef n, Type* t, DeclFlagSet f)
    : loc(l),
      name(n),
      type(t),
      flags(f),
      value(nullptr),
      defaultType(nullptr),
      funcDefn(nullptr),
      overloadSet(nullptr),
      scope(nullptr),
      packed(0),
      aliasOrEntity(nullptr),
      templInfo(nullptr) {
  // The first variable built in the process runs the check on its own packed word, which is 0
  // again afterwards.
  if (!packedWordChecked) {
    packedWordChecked = true;
    checkPackedWord();
  }
  if (!(flags & DF_NAMESPACE)) xassert(type);
}

// Sets and reads back every part of the packed word once per process.
void Variable::checkPackedWord() {
  setAccess(AK_PRIVATE);
  setScopeKind(SK_NAMESPACE);
  setParameterOrdinal(1000);
  xassert(getScopeKind() == SK_NAMESPACE);
  xassert(getParameterOrdinal() == 1000);
  // The second round writes over the first to show that old bits are cleared: 88 merely or-ed onto
  // 1000 would read back as 1016.
  setAccess(AK_PROTECTED);
  setScopeKind(SK_CLASS);
  setParameterOrdinal(88);
  xassert(getAccess() == AK_PROTECTED);
  xassert(getScopeKind() == SK_CLASS);
  xassert(getParameterOrdinal() == 88);
  packed = 0;
}

void Variable::setPacked(std::uint32_t mask, int shift, std::uint32_t value) {
  // Clears the field, then inserts the value: storing 3 with mask 0xFF and shift 8 in 0x00580102
  // first gives 0x00580002, then 0x00580302. Value bits beyond the mask are dropped.
  packed = (packed & ~(mask << shift)) | ((value & mask) << shift);
}

void Variable::setAccess(AccessKeyword access) { setPacked(0xFF, 0, access); }

void Variable::setScopeKind(ScopeKind kind) { setPacked(0xFF, 8, kind); }

void Variable::setParameterOrdinal(int ord) {
  // Without this range check the mask would turn 65536 into 0.
  xassert(0 <= ord && ord <= 0xFFFF);
  setPacked(0xFFFF, 16, static_cast<std::uint32_t>(ord));
}

Variable* Variable::usingAliasTarget() const {
  return isTemplateParam() ? nullptr : aliasOrEntity;
}

void Variable::setUsingAlias(Variable* target) {
  xassert(!isTemplateParam());
  aliasOrEntity = target;
}

Variable* Variable::getParameterizedEntity() const {
  return isTemplateParam() ? aliasOrEntity : nullptr;
}

void Variable::setParameterizedEntity(Variable* entity) {
  xassert(isTemplateParam());
  aliasOrEntity = entity;
}

// Stops at a template parameter, because its link names a template and not an alias target. The
// chain must have no cycle, or the loop would not end.
Variable* Variable::followUsingAliases(Variable* v) {
  while (v && !v->isTemplateParam() && v->aliasOrEntity) v = v->aliasOrEntity;
  return v;
}

bool Variable::isSameEntity(const Variable* v1, const Variable* v2) {
  // Takes the first link by hand, since followUsingAliases needs a non-const pointer and the link
  // is one even in a const variable.
  auto resolve = [](const Variable* v) -> const Variable* {
    if (v && !v->isTemplateParam() && v->aliasOrEntity) {
      return followUsingAliases(v->aliasOrEntity);
    }
    return v;
  };
  v1 = resolve(v1);
  v2 = resolve(v2);
  // Two nulls count as the same entity; a single null matches nothing.
  if (v1 == v2) return true;
  return v1 && v2 && v1->name == v2->name && v1->hasFlag(DF_EXTERN_C) &&
         v2->hasFlag(DF_EXTERN_C);
}

bool Variable::isSameTemplateParam(const Variable* other) const {
  // The entity is null for a variable that is no template parameter and for a parameter not yet
  // tied to a template; the answer is then false, even against itself. Names are not compared, so
  // the same parameter may be spelled differently.
  const Variable* entity = getParameterizedEntity();
  return entity != nullptr && other->getParameterOrdinal() == getParameterOrdinal() &&
         other->isTemplateParam() && other->getParameterizedEntity() == entity;
}

// An alias deletes only information of its own, not what templateInfo() finds at its target.
Variable::~Variable() { delete templInfo; }

TemplateInfo* Variable::templateInfo() const {
  if (!isTemplateParam() && aliasOrEntity) {
    return followUsingAliases(aliasOrEntity)->templInfo;
  }
  return templInfo;
}

// Information held before is not deleted here, so whoever takes it over must free it.
void Variable::attachTemplateInfo(TemplateInfo* info) {
  templInfo = info;
  if (info) info->var = this;
}

bool Variable::isTemplate(bool considerInherited) const {
  const TemplateInfo* ti = templateInfo();
  return ti && ti->hasParameters(considerInherited);
}

// A typedef of a function type also has a function type, hence the DF_TYPEDEF test.
bool Variable::isTemplateFunction(bool considerInherited) const {
  return type && type->isFunctionType() && isTemplate(considerInherited) && !hasFlag(DF_TYPEDEF);
}

bool Variable::isTemplateClass(bool considerInherited) const {
  return hasFlag(DF_TYPEDEF) && type && type->isCompoundType() && isTemplate(considerInherited);
}

// Reads the variable's own information, so an alias does not answer for its target.
bool Variable::isInstantiation() const { return templInfo && templInfo->isInstantiation(); }

bool Variable::anyOverloadIsTemplate() const {
  if (!overloadSet) return isTemplate(false);
  for (PtrListIter it(overloadSet->members()); !it.isDone(); it.adv()) {
    const TemplateInfo* ti = static_cast<Variable*>(it.data())->templateInfo();
    if (ti && ti->isParameterized()) return true;
  }
  return false;
}

// Climbs from the declaring class to the classes around it and ends at the first scope that is no
// class. For a member of Inner inside a template Outer, Inner is tested first, then Outer. The
// variable's own parameters do not count.
bool Variable::isMemberOfTemplateClass() const {
  for (const Scope* s = scope; s && s->scopeKind == SK_CLASS;) {
    const Variable* classVar = s->curCompound->typedefVar;
    const TemplateInfo* ti = classVar ? classVar->templateInfo() : nullptr;
    if (ti && ti->isParameterized()) return true;
    s = classVar ? classVar->scope : nullptr;
  }
  return false;
}

bool Variable::isInUninstantiatedTemplate() const {
  const TemplateInfo* ti = templateInfo();
  // Inherited parameters count too; if this test fails, the enclosing scope decides.
  if (ti && ti->hasParameters(true) && !ti->isCompleteSpecOrInstantiation()) return true;
  return scope && scope->isWithinUninstTemplate();
}

bool Variable::isClassTypedef() const {
  if (!hasFlag(DF_TYPEDEF) || !type) return false;
  const CompoundType* ct = type->ifCompoundType();
  return ct && ct->keyword != CompoundType::K_UNION;
}

// The variable must have an enum type that lists its name, as the value is looked up there by
// name.
int Variable::enumeratorValue() const {
  const EnumType* et = type->asCVAtomicTypeC()->atomic->asEnumTypeC();
  const EnumType::Value* val = et->getValue(name);
  xassert(val);
  return val->value;
}

bool Variable::hasTypeVarOutsideTemplateParams() const {
  const TemplateInfo* ti = templateInfo();
  if (!ti) return false;
  SomeTypeVarNotInTemplParams_Pred pred(ti);
  return type->anyComponentSatisfies(pred);
}

bool SomeTypeVarNotInTemplParams_Pred::operator()(const Type* t) {
  if (!t->isCVAtomicType()) return false;
  const AtomicType* atomic = t->asCVAtomicTypeC()->atomic;
  if (atomic->isCompoundType()) {
    const TemplateInfo* classInfo = atomic->asCompoundTypeC()->templateInfo();
    if (!classInfo) return false;
    // Type arguments are searched with this same predicate, so in A<B<T>> the search reaches T
    // through B's arguments. Non-type arguments are skipped.
    for (PtrListIter it(classInfo->arguments.base()); !it.isDone(); it.adv()) {
      const STemplateArgument* arg = static_cast<const STemplateArgument*>(it.data());
      if (arg->isType() && arg->typeValue()->anyComponentSatisfies(*this)) return true;
    }
    return false;
  }
  if (atomic->isTypeVariable()) {
    return !ti->hasParameter(atomic->asTypeVariableC()->typedefVar);
  }
  return false;
}

// Sets only this variable's pointer; addMember does not point a later member back at the set.
OverloadSet* Variable::getOrCreateOverloadSet(TypeFactory& types) {
  xassert(type);
  if (!type->isFunctionType()) xfailure("type->isFunctionType()");
  if (!overloadSet) {
    overloadSet = types.keep(new OverloadSet);
    overloadSet->addMember(this);
  }
  return overloadSet;
}

void Variable::overloadList(PtrList& out) {
  if (overloadSet) {
    out.appendAll(overloadSet->members());
  } else {
    out.append(this);
  }
}

int Variable::overloadCount() const { return overloadSet ? overloadSet->count() : 1; }

void OverloadSet::addMember(Variable* v) {
  if (!v->type->isFunctionType()) xfailure("v->type->isFunctionType()");
  set.prepend(v);
}

Variable* OverloadSet::findByType(const FunctionType* ft, CvQualifiers receiverCV) const {
  // Equality skips the receiver, so its cv is compared separately below; this keeps f() and f()
  // const apart.
  const auto flags = BaseType::EF_IGNORE_METHOD | BaseType::EF_IGNORE_RECEIVER;
  for (PtrListIter it(set); !it.isDone(); it.adv()) {
    Variable* member = static_cast<Variable*>(it.data());
    const FunctionType* memberType = member->type->asFunctionTypeC();
    if (memberType->equals(ft, flags) && memberType->getReceiverCV() == receiverCV) return member;
  }
  return nullptr;
}

Variable* OverloadSet::findByType(const FunctionType* ft) const {
  return findByType(ft, ft->getReceiverCV());
}

FeString Variable::toCText() const {
  return type->toCStringWithName(name ? name : "/*anon*/") + nameDecoration();
}

FeString Variable::toMLText() const {
  return FeString("'") + (name ? name : "<no_name>") + "'->" + type->toMLString();
}

FeString Variable::toString() const {
  return TypePrintSwitches::printTypesAsML ? toMLText() : toCText();
}

FeString Variable::toString(const Variable* v) { return v ? v->toString() : FeString("NULL"); }

FeString Variable::qualifiedName() const {
  xassert(name);
  FeStringBuilder sb;
  if (scope && scope->scopeKind != SK_GLOBAL) sb << scope->fullyQualifiedName(false);
  // With DF_SELFNAME the scope's name already stands for the class, so adding the name would
  // repeat it, as in A::A.
  if (!hasFlag(DF_SELFNAME)) sb << "::" << name;
  return sb.str();
}

FeString Variable::toQualifiedCText() const {
  return type->toCStringWithName(name ? qualifiedName().c_str() : "/*anon*/") +
         nameDecoration();
}

FeString Variable::toParameterText() const {
  if (!TypePrintSwitches::typePrintingEnabled) xfailure("suspended during TypePrinterC::print");
  FeStringBuilder sb;
  // A type variable prints under its bare name, giving "T x" or just "T". Other types wrap their
  // text around the name, as a function pointer needs, and a nameless one gets no placeholder.
  if (type->isTypeVariable()) {
    const char* typeName = type->asTypeVariableC()->name;
    sb << (typeName ? typeName : "/*anon*/");
    if (name) sb << ' ' << name;
  } else {
    sb << type->toCStringWithName(name ? name : "");
  }
  if (value) sb << " = " << exprToString(value);
  return sb.str();
}

void Variable::debugPrint() const { std::printf("%s\n", toString().c_str()); }

}  // namespace norba
