// Classes (struct, class, union): CompoundType is at once a named atomic type
// (atomic_type.h) and the class's member scope (frontend/sema/scope.h). It
// keeps its data members, its direct bases (BaseClass), the graph of its base
// subobjects (BaseClassSubobj) with the shared virtual ones, and the
// conversion operators visible in it. Classes are made by the type factory
// (type_factory.h); their texts are in type_printing.h.
#ifndef NORBA_FRONTEND_TYPES_COMPOUND_TYPE_H
#define NORBA_FRONTEND_TYPES_COMPOUND_TYPE_H

#include "frontend/base/fe_string.h"
#include "frontend/base/ptr_list.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/sema/scope.h"
#include "frontend/sema/sema_flags.h"
#include "frontend/types/atomic_type.h"

namespace norba {

class TemplateInfo;
class TS_classSpec;

// A direct base of a class, as declared.
class BaseClass {
 public:
  BaseClass(CompoundType* ct, AccessKeyword access, bool isVirtual)
      : ct(ct), access(access), isVirtual(isVirtual) {}

  CompoundType* ct;
  AccessKeyword access;
  bool isVirtual;
};

// One base-class subobject inside a most-derived class. A subobject of a
// non-virtual base is owned by the subobject in whose `parents` it stands; a
// virtual-base subobject is owned by the most-derived class's virtualBases
// and may stand in several `parents` lists.
class BaseClassSubobj : public BaseClass {
 public:
  explicit BaseClassSubobj(const BaseClass& base);
  BaseClassSubobj(const BaseClassSubobj&) = delete;
  BaseClassSubobj& operator=(const BaseClassSubobj&) = delete;
  // Deletes, recursively, the parents that are not virtual.
  ~BaseClassSubobj();

  // Empties `parents`, deleting (recursively) the ones that are not virtual.
  // Reads the virtual parents, which must still be alive.
  void releaseParents();

  // The class's name and the subobject's address: "A (0x...)".
  FeString canonName() const;

  PtrList parents;  // BaseClassSubobj*, the direct base subobjects in base order
  bool visited;     // traversal mark
};

class CompoundType : public NamedAtomicType, public Scope {
 public:
  // The same codes as TI_STRUCT .. TI_UNION.
  enum Keyword { K_STRUCT, K_CLASS, K_UNION, NUM_KEYWORDS };

  // `name` is interned, null for an anonymous class. The class scope's
  // default access is private for K_CLASS, public otherwise.
  CompoundType(Keyword keyword, StringRef name);
  // Frees the template information of the typedef variable, the base
  // records and subobjects; then the scope and the typedef variable go.
  ~CompoundType() override;

  // -- AtomicType
  Tag getTag() const override { return T_COMPOUND; }
  FeString toCString() const override;
  FeString toMLString() const override;
  // Sum of the data members' sizes (largest for a union), without padding
  // or bases; throws XReprSize for a member array of dynamic size.
  int reprSize() const override;
  void traverse(TypeVisitor& vis) override;

  // -- Scope
  // Records a non-static data member in dataMembers.
  void afterAddVariable(Variable* v) override;

  // -- Template information, kept on the typedef variable
  Variable* typedefVarChecked() const;
  TemplateInfo* templateInfo() const;
  // Null does nothing.
  void setTemplateInfo(TemplateInfo* ti);
  bool isTemplate() const;
  bool isInstantiation() const;

  // -- Members
  void addField(Variable* v);
  // 0-based position among dataMembers, -1 when none has that interned name.
  int getDataMemberPosition(StringRef name) const;
  int numFields() const;
  bool hasVirtualFunctions() const;

  // -- Bases and subobjects
  // Takes ownership of `b` and extends the subobject graph by it.
  virtual void addBaseClass(BaseClass* b);
  BaseClassSubobj* findVirtualSubobject(const CompoundType* ct) const;
  void clearSubobjectVisits() const;
  // Appends the subobjects in depth-first preorder, this class first, each
  // shared virtual subobject once.
  void collectSubobjects(PtrList& list) const;
  int countBaseSubobjects(const CompoundType* ct) const;
  bool hasBaseClass(const CompoundType* ct) const { return countBaseSubobjects(ct) > 0; }
  // Whether an object of this class holds an object of `ct`: it is `ct`, or
  // a base, a data member or an array element holds one, at any depth. Each
  // class reached is visited once.
  bool holdsObjectOf(const CompoundType* ct) const;
  // Graphviz text of the subobject graph.
  FeString renderSubobjectGraph() const;
  // The most derived common base, or null (with `ambiguous` set when several
  // unrelated common bases exist).
  static CompoundType* leastUpperBound(CompoundType* t1, CompoundType* t2, bool& ambiguous);

  // -- Conversion operators
  // Inherits the bases' conversion operators, then adds the class's own
  // ones, found under `conversionName` in the class scope.
  virtual void collectConversionOperators(StringRef conversionName);
  // Hides the inherited operators that convert to the same type.
  void addLocalConversionOperator(Variable* op);

  bool forward;  // the body has not been seen
  Keyword keyword;
  PtrList dataMembers;                       // Variable*, not owned
  OwningPtrList<BaseClass> bases;            // direct bases in declaration order
  OwningPtrList<BaseClassSubobj> virtualBases;  // one per distinct virtual base
  BaseClassSubobj subobj;                    // this class, root of the graph
  PtrList conversionOperators;               // Variable*, not owned
  StringRef instName;                        // the name used in C text
  TS_classSpec* syntax;                      // not owned; null until set
  Scope* parameterizingScope;                // not owned; null until set
  Type* selfType;                            // not owned; null until set

 private:
  void makeSubobjectHierarchy(BaseClassSubobj* parent, const BaseClass* b);
};

// "struct", "class" or "union"; another code fails "bad keyword".
const char* compoundKeywordName(CompoundType::Keyword keyword);
// A copy of the same text; fails outside 0..2.
FeString compoundKeywordText(CompoundType::Keyword keyword);

}  // namespace norba

#endif  // NORBA_FRONTEND_TYPES_COMPOUND_TYPE_H
