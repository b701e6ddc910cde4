#include "frontend/sema/variable.h"

#include <cstdio>

#include "frontend/base/exceptions.h"
#include "frontend/sema/front_end_links.h"
#include "frontend/sema/scope.h"
#include "frontend/sema/template_info.h"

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
  setAccess(AK_PROTECTED);
  setScopeKind(SK_CLASS);
  setParameterOrdinal(88);
  xassert(getAccess() == AK_PROTECTED);
  xassert(getScopeKind() == SK_CLASS);
  xassert(getParameterOrdinal() == 88);
  packed = 0;
}

void Variable::setPacked(std::uint32_t mask, int shift, std::uint32_t value) {
  packed = (packed & ~(mask << shift)) | ((value & mask) << shift);
}

void Variable::setAccess(AccessKeyword access) { setPacked(0xFF, 0, access); }

void Variable::setScopeKind(ScopeKind kind) { setPacked(0xFF, 8, kind); }

void Variable::setParameterOrdinal(int ord) {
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

Variable* Variable::followUsingAliases(Variable* v) {
  while (v && !v->isTemplateParam() && v->aliasOrEntity) v = v->aliasOrEntity;
  return v;
}

bool Variable::isSameEntity(const Variable* v1, const Variable* v2) {
  auto resolve = [](const Variable* v) -> const Variable* {
    if (v && !v->isTemplateParam() && v->aliasOrEntity) {
      return followUsingAliases(v->aliasOrEntity);
    }
    return v;
  };
  v1 = resolve(v1);
  v2 = resolve(v2);
  if (v1 == v2) return true;
  return v1 && v2 && v1->name == v2->name && v1->hasFlag(DF_EXTERN_C) &&
         v2->hasFlag(DF_EXTERN_C);
}

bool Variable::isSameTemplateParam(const Variable* other) const {
  const Variable* entity = getParameterizedEntity();
  return entity != nullptr && other->getParameterOrdinal() == getParameterOrdinal() &&
         other->isTemplateParam() && other->getParameterizedEntity() == entity;
}

TemplateInfo* Variable::templateInfo() const {
  if (!isTemplateParam() && aliasOrEntity) {
    return followUsingAliases(aliasOrEntity)->templInfo;
  }
  return templInfo;
}

void Variable::attachTemplateInfo(TemplateInfo* info) {
  templInfo = info;
  if (info) info->var = this;
}

bool Variable::isTemplate(bool considerInherited) const {
  const TemplateInfo* ti = templateInfo();
  return ti && ti->hasParameters(considerInherited);
}

bool Variable::isTemplateFunction(bool considerInherited) const {
  return type && isFunctionType(type) && isTemplate(considerInherited) && !hasFlag(DF_TYPEDEF);
}

bool Variable::isTemplateClass(bool considerInherited) const {
  return hasFlag(DF_TYPEDEF) && type && asCompoundTypeOrNull(type) &&
         isTemplate(considerInherited);
}

bool Variable::isInstantiation() const { return templInfo && templInfo->isInstantiation(); }

bool Variable::anyOverloadIsTemplate() const {
  if (!overloadSet) return isTemplate(false);
  for (PtrListIter it(overloadSet->members()); !it.isDone(); it.adv()) {
    const TemplateInfo* ti = static_cast<Variable*>(it.data())->templateInfo();
    if (ti && ti->isParameterized()) return true;
  }
  return false;
}

bool Variable::isMemberOfTemplateClass() const {
  for (const Scope* s = scope; s && s->scopeKind == SK_CLASS;) {
    const Variable* classVar = compoundTypedefVar(s->curCompound);
    const TemplateInfo* ti = classVar ? classVar->templateInfo() : nullptr;
    if (ti && ti->isParameterized()) return true;
    s = classVar ? classVar->scope : nullptr;
  }
  return false;
}

bool Variable::isInUninstantiatedTemplate() const {
  const TemplateInfo* ti = templateInfo();
  if (ti && ti->hasParameters(true) && !ti->isCompleteSpecOrInstantiation()) return true;
  return scope && scope->isWithinUninstTemplate();
}

bool Variable::isClassTypedef() const {
  if (!hasFlag(DF_TYPEDEF) || !type) return false;
  const CompoundType* ct = asCompoundTypeOrNull(type);
  return ct && !compoundIsUnion(ct);
}

OverloadSet* Variable::getOrCreateOverloadSet() {
  xassert(type);
  if (!isFunctionType(type)) xfailure("type->isFunctionType()");
  if (!overloadSet) {
    overloadSet = new OverloadSet;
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
  if (!isFunctionType(v->type)) failAssertion("v->type->isFunctionType()", "variable", __LINE__);
  set.prepend(v);
}

FeString Variable::toCText() const {
  return typeToCStringWithName(type, name ? name : "/*anon*/") + nameDecoration();
}

FeString Variable::toMLText() const {
  return FeString("'") + (name ? name : "<no_name>") + "'->" + typeToMLString(type);
}

FeString Variable::toString() const { return printingTypesAsML() ? toMLText() : toCText(); }

FeString Variable::toString(const Variable* v) { return v ? v->toString() : FeString("NULL"); }

FeString Variable::qualifiedName() const {
  xassert(name);
  FeStringBuilder sb;
  if (scope && scope->scopeKind != SK_GLOBAL) sb << scope->fullyQualifiedName(false);
  if (!hasFlag(DF_SELFNAME)) sb << "::" << name;
  return sb.str();
}

FeString Variable::toQualifiedCText() const {
  return typeToCStringWithName(type, name ? qualifiedName().c_str() : "/*anon*/") +
         nameDecoration();
}

FeString Variable::toParameterText() const {
  if (!typePrintingEnabled()) xfailure("suspended during TypePrinterC::print");
  FeStringBuilder sb;
  if (isTypeVariable(type)) {
    sb << typeVariableName(type);
    if (name) sb << ' ' << name;
  } else {
    sb << typeToCStringWithName(type, name ? name : "");
  }
  if (value) sb << " = " << exprToString(value);
  return sb.str();
}

void Variable::debugPrint() const { std::printf("%s\n", toString().c_str()); }

}  // namespace norba
