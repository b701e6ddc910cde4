/*
 * Implements classes as both types and scopes, with their members, base classes, template data and
 * conversion operators. Each direct base added also extends a graph of subobjects rooted at
 * `subobj`, in which a nonvirtual base gets a new node per path and a virtual base one shared
 * node. Counting bases and finding a common base rest on that graph and its visit marks. A base
 * class must have its own bases in place before it is added, because the graph is built from them
 * at that moment. Template queries go through typedefVar, which must be set first.
 */
#include "frontend/types/compound_type.h"

#include <vector>

#include "frontend/base/exceptions.h"
#include "frontend/base/ptr_hash_table.h"
#include "frontend/sema/template_info.h"
#include "frontend/sema/variable.h"
#include "frontend/types/type.h"

namespace norba {

namespace {
constexpr const char* kAssertSource = "cc_type";

bool isFunctionTyped(const Variable* v) { return v->type && v->type->isFunctionType(); }

// Adds `ct` and every class reachable through its bases.
void addWithBases(PointerSet& set, CompoundType* ct) {
  // Stops at a class already in the set, so one inherited along several paths is walked once.
  if (!set.addUnique(ct)) return;
  for (PtrListIter it(ct->bases.base()); !it.isDone(); it.adv()) {
    addWithBases(set, static_cast<BaseClass*>(it.data())->ct);
  }
}

void clearVisits(BaseClassSubobj* s) {
  s->visited = false;
  for (PtrListIter it(s->parents); !it.isDone(); it.adv()) {
    BaseClassSubobj* parent = static_cast<BaseClassSubobj*>(it.data());
    // Virtual parents are shared; clearSubobjectVisits clears them from `virtualBases` instead,
    // once each.
    if (!parent->isVirtual) clearVisits(parent);
  }
}

void collectFrom(BaseClassSubobj* s, PtrList& list) {
  if (s->visited) return;
  s->visited = true;
  list.append(s);
  for (PtrListIter it(s->parents); !it.isDone(); it.adv()) {
    collectFrom(static_cast<BaseClassSubobj*>(it.data()), list);
  }
}
}  // namespace

BaseClassSubobj::BaseClassSubobj(const BaseClass& base)
    : BaseClass(base.ct, base.access, base.isVirtual), visited(false) {}

BaseClassSubobj::~BaseClassSubobj() { releaseParents(); }

void BaseClassSubobj::releaseParents() {
  while (parents.isNotEmpty()) {
    BaseClassSubobj* parent = static_cast<BaseClassSubobj*>(parents.removeFirst());
    // A nonvirtual parent belongs to this one node and goes with it; a virtual one belongs to
    // `virtualBases` of the class.
    if (!parent->isVirtual) delete parent;
  }
}

FeString BaseClassSubobj::canonName() const {
  FeStringBuilder sb;
  sb << (ct->name ? ct->name : "") << " (" << static_cast<const void*>(this) << ")";
  return sb.str();
}

CompoundType::CompoundType(Keyword k, StringRef n)
    : NamedAtomicType(n),
      Scope(SK_CLASS, 0, LOC_UNKNOWN),
      forward(true),
      keyword(k),
      subobj(BaseClass(this, AK_PUBLIC, false)),
      instName(n),
      syntax(nullptr),
      parameterizingScope(nullptr),
      selfType(nullptr) {
  curCompound = this;
  curAccess = k == K_CLASS ? AK_PRIVATE : AK_PUBLIC;
}

CompoundType::~CompoundType() {
  if (typedefVar && typedefVar->ownTemplateInfo()) {
    TemplateInfo* ti = typedefVar->ownTemplateInfo();
    // Detached before the delete because ~NamedAtomicType may still delete the variable
    // afterwards, which must not find a dead pointer.
    typedefVar->attachTemplateInfo(nullptr);
    delete ti;
  }
  conversionOperators.removeAll();
  // Every subobject lets go of its parents while all virtual subobjects are
  // still alive; only then do the virtual ones go.
  subobj.releaseParents();
  for (PtrListIter it(virtualBases.base()); !it.isDone(); it.adv()) {
    static_cast<BaseClassSubobj*>(it.data())->releaseParents();
  }
  // All parent lists are empty now, so the destructors that run here touch no other subobject.
  virtualBases.deleteAll();
  bases.deleteAll();
  dataMembers.removeAll();
}

// Adds up member sizes without padding and does not consult `bases`. Members of sizes 1 and 4 give
// 5 in a struct or class and 4 in a union.
int CompoundType::reprSize() const {
  int total = 0;
  for (PointerMapIter it(variables); !it.isDone(); it.adv()) {
    const Variable* v = static_cast<const Variable*>(it.value());
    if (isFunctionTyped(v) || v->hasFlag(DF_TYPEDEF) || v->hasFlag(DF_STATIC)) continue;
    int size = 0;
    if (!(v->type->isArrayType() && v->type->asArrayTypeC()->size == ArrayType::NO_SIZE)) {
      size = v->type->reprSize();
    }
    if (keyword == K_UNION) {
      if (size > total) total = size;
    } else {
      total += size;
    }
  }
  return total;
}

void CompoundType::traverse(TypeVisitor& vis) {
  if (vis.visitAtomicType(this) && isTemplate()) templateInfo()->traverseArguments(vis);
}

// Keeps `dataMembers` to the nonstatic fields in the order they were added; getDataMemberPosition
// and holdsObjectOf depend on it.
void CompoundType::afterAddVariable(Variable* v) {
  if (isFunctionTyped(v) ||
      v->hasFlag(static_cast<DeclFlags>(DF_STATIC | DF_TYPEDEF | DF_ENUMERATOR | DF_USING_ALIAS))) {
    return;
  }
  dataMembers.append(v);
}

Variable* CompoundType::typedefVarChecked() const {
  xassert(typedefVar);
  xassert(typedefVar->type);
  const Type* t = typedefVar->type;
  if (!t->isError() && t->asCompoundTypeC() != this) {
    xfailure("typedefVar->type->asCompoundTypeC() == this");
  }
  return typedefVar;
}

TemplateInfo* CompoundType::templateInfo() const { return typedefVarChecked()->templateInfo(); }

void CompoundType::setTemplateInfo(TemplateInfo* ti) {
  if (ti) typedefVarChecked()->attachTemplateInfo(ti);
}

bool CompoundType::isTemplate() const {
  const TemplateInfo* ti = templateInfo();
  return ti && ti->isParameterized();
}

bool CompoundType::isInstantiation() const {
  const TemplateInfo* ti = templateInfo();
  return ti && ti->isInstantiation();
}

void CompoundType::addField(Variable* v) { addVariable(v); }

int CompoundType::getDataMemberPosition(StringRef memberName) const {
  int index = 0;
  for (PtrListIter it(dataMembers); !it.isDone(); it.adv(), ++index) {
    if (static_cast<const Variable*>(it.data())->name == memberName) return index;
  }
  return -1;
}

int CompoundType::numFields() const {
  int count = 0;
  for (PointerMapIter it(variables); !it.isDone(); it.adv()) {
    const Variable* v = static_cast<const Variable*>(it.value());
    if (!isFunctionTyped(v) && !v->hasFlag(DF_TYPEDEF) && !v->hasFlag(DF_STATIC)) ++count;
  }
  return count;
}

bool CompoundType::hasVirtualFunctions() const {
  for (PointerMapIter it(variables); !it.isDone(); it.adv()) {
    const Variable* var0 = static_cast<const Variable*>(it.value());
    if (var0->hasFlag(DF_VIRTUAL)) {
      if (!var0->type->asRval()->isFunctionType()) {
        xfailure("var0->getType()->asRval()->isFunctionType()");
      }
      return true;
    }
  }
  return false;
}

// Takes ownership of `newBase`, which the destructor deletes with the list. Its access must
// already be settled.
void CompoundType::addBaseClass(BaseClass* newBase) {
  xassert(newBase->access != AK_UNSPECIFIED);
  bases.append(newBase);
  makeSubobjectHierarchy(&subobj, newBase);
}

// If B and C both derive virtually from A, then adding B and C as bases makes one node for A: the
// second visit finds it through findVirtualSubobject, links it and returns, since its own bases
// were expanded the first time. Without virtual there would be two nodes for A.
void CompoundType::makeSubobjectHierarchy(BaseClassSubobj* parent, const BaseClass* b) {
  if (b->isVirtual) {
    BaseClassSubobj* vbase = findVirtualSubobject(b->ct);
    if (vbase) {
      parent->parents.append(vbase);
      xassert(vbase->isVirtual);
      // The shared node keeps the lowest access value among the base clauses that lead to it.
      if (b->access < vbase->access) vbase->access = b->access;
      return;
    }
  }
  BaseClassSubobj* made = new BaseClassSubobj(*b);
  parent->parents.append(made);
  if (made->isVirtual) virtualBases.append(made);
  for (PtrListIter it(b->ct->bases.base()); !it.isDone(); it.adv()) {
    makeSubobjectHierarchy(made, static_cast<const BaseClass*>(it.data()));
  }
}

BaseClassSubobj* CompoundType::findVirtualSubobject(const CompoundType* ct) const {
  for (PtrListIter it(virtualBases.base()); !it.isDone(); it.adv()) {
    BaseClassSubobj* s = static_cast<BaseClassSubobj*>(it.data());
    if (s->ct == ct) return s;
  }
  return nullptr;
}

void CompoundType::clearSubobjectVisits() const {
  // The visit marks are traversal state, not part of the class's value.
  CompoundType* self = const_cast<CompoundType*>(this);
  clearVisits(&self->subobj);
  for (PtrListIter it(virtualBases.base()); !it.isDone(); it.adv()) {
    clearVisits(static_cast<BaseClassSubobj*>(it.data()));
  }
}

void CompoundType::collectSubobjects(PtrList& list) const {
  // Marks from the previous walk are still set and would hide subobjects.
  clearSubobjectVisits();
  collectFrom(const_cast<BaseClassSubobj*>(&subobj), list);
}

// The class's own subobject is part of the list, so asking for the class itself gives 1;
// leastUpperBound relies on that.
int CompoundType::countBaseSubobjects(const CompoundType* ct) const {
  PtrList subobjects;
  collectSubobjects(subobjects);
  int count = 0;
  for (PtrListIter it(subobjects); !it.isDone(); it.adv()) {
    if (static_cast<const BaseClassSubobj*>(it.data())->ct == ct) ++count;
  }
  return count;
}

// True for the class itself. Follows bases and data members, with arrays reduced to their element
// type; pointers and references are not followed, as they hold no object of the class.
bool CompoundType::holdsObjectOf(const CompoundType* ct) const {
  PointerSet seen;
  std::vector<const CompoundType*> pending{this};
  while (!pending.empty()) {
    const CompoundType* next = pending.back();
    pending.pop_back();
    if (next == ct) return true;
    if (!seen.addUnique(const_cast<CompoundType*>(next))) continue;
    for (PtrListIter it(next->bases.base()); !it.isDone(); it.adv()) {
      pending.push_back(static_cast<const BaseClass*>(it.data())->ct);
    }
    for (PtrListIter it(next->dataMembers); !it.isDone(); it.adv()) {
      const Type* type = static_cast<const Variable*>(it.data())->type;
      while (type->isArrayType()) type = type->asArrayTypeC()->eltType;
      if (type->isCompoundType()) pending.push_back(type->asCompoundTypeC());
    }
  }
  return false;
}

CompoundType* CompoundType::leastUpperBound(CompoundType* t1, CompoundType* t2, bool& ambiguous) {
  ambiguous = false;
  if (t1 == t2) return t1;
  PointerSet bases1;
  PointerSet bases2;
  addWithBases(bases1, t1);
  addWithBases(bases2, t2);

  CompoundType* candidate = nullptr;
  for (PtrHashTableIter it(bases1); !it.isDone(); it.adv()) {
    CompoundType* ct = static_cast<CompoundType*>(it.data());
    if (!bases2.contains(ct)) continue;
    // Moves toward the more derived class: a common base that has the current candidate as its own
    // base replaces it.
    if (!candidate || ct->countBaseSubobjects(candidate) > 0) candidate = ct;
  }
  if (!candidate) return nullptr;
  for (PtrHashTableIter it(bases1); !it.isDone(); it.adv()) {
    CompoundType* ct = static_cast<CompoundType*>(it.data());
    // The candidate is the answer only if it has all common bases among its subobjects. When both
    // classes derive directly from unrelated A and B, whichever was chosen lacks the other, and
    // the result is null with `ambiguous` set; null without it means no common base.
    if (bases2.contains(ct) && candidate->countBaseSubobjects(ct) <= 0) {
      ambiguous = true;
      return nullptr;
    }
  }
  return candidate;
}

void CompoundType::collectConversionOperators(StringRef conversionName) {
  // Inherited operators come first, so that the class's own can then displace them; the bases must
  // have collected theirs already.
  for (PtrListIter it(bases.base()); !it.isDone(); it.adv()) {
    conversionOperators.appendAll(static_cast<BaseClass*>(it.data())->ct->conversionOperators);
  }
  Variable* own = static_cast<Variable*>(variables.get(conversionName));
  if (!own) return;
  if (!own->overloadSet) {
    addLocalConversionOperator(own);
    return;
  }
  for (PtrListIter it(own->overloadSet->members()); !it.isDone(); it.adv()) {
    addLocalConversionOperator(static_cast<Variable*>(it.data()));
  }
}

void CompoundType::addLocalConversionOperator(Variable* op) {
  const Type* opRet = op->type->asFunctionTypeC()->retType;
  for (PtrListMutator m(conversionOperators); !m.isDone();) {
    const Variable* other = static_cast<const Variable*>(m.data());
    if (other->type->asFunctionTypeC()->retType->equalsUnderFlags(opRet)) {
      // Removing leaves the cursor on the next element, so only the other branch advances.
      m.remove();
    } else {
      m.adv();
    }
  }
  conversionOperators.append(op);
}

const char* compoundKeywordName(CompoundType::Keyword keyword) {
  switch (keyword) {
    case CompoundType::K_STRUCT:
      return "struct";
    case CompoundType::K_CLASS:
      return "class";
    case CompoundType::K_UNION:
      return "union";
    default:
      xfailure("bad keyword");
  }
}

FeString compoundKeywordText(CompoundType::Keyword k) {
  // The cast turns a negative value into a large one, so one comparison covers both ends.
  xassert((unsigned)k < (unsigned)CompoundType::NUM_KEYWORDS);
  return compoundKeywordName(k);
}

}  // namespace norba
