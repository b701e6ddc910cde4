// Variable, the symbol-table entry of the type checker: every name that a
// declaration introduces is one Variable, held by name in a Scope (scope.h),
// with its flags (sema_flags.h) and, for templates, its TemplateInfo
// (template_info.h). OverloadSet groups the functions of one name. A Variable
// owns nothing that it points to. Types are in frontend/types.
#ifndef NORBA_FRONTEND_SEMA_VARIABLE_H
#define NORBA_FRONTEND_SEMA_VARIABLE_H

#include <cstdint>

#include "frontend/ast/cc_flags.h"
#include "frontend/base/fe_string.h"
#include "frontend/base/ptr_list.h"
#include "frontend/base/source_location.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/sema/sema_flags.h"
#include "frontend/types/type.h"

namespace norba {

class Expression;
class Function;
class FunctionType;
class OverloadSet;
class Scope;
class TemplateInfo;
class TypeFactory;

class Variable {
 public:
  // Every entity but a namespace needs a type ("type").
  Variable(SourceLocation loc, StringRef name, Type* type, DeclFlagSet flags);
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;
  // Deletes the variable's own template information (a class has taken
  // that of its typedef variable first); releases nothing else it points to.
  virtual ~Variable();

  virtual void setFlags(DeclFlagSet f) { flags = f; }
  // Text written right after the name in the C form; empty here.
  virtual FeString nameDecoration() const { return FeString(); }

  bool hasFlag(DeclFlags f) const { return (flags & f) != 0; }
  void addFlags(DeclFlagSet f) { setFlags(flags | f); }
  void clearFlags(DeclFlagSet f) { setFlags(flags & ~f); }

  // -- The packed word: access, scope kind and parameter ordinal.
  AccessKeyword getAccess() const { return static_cast<AccessKeyword>(packed & 0xFF); }
  void setAccess(AccessKeyword access);
  ScopeKind getScopeKind() const { return static_cast<ScopeKind>((packed >> 8) & 0xFF); }
  void setScopeKind(ScopeKind kind);
  int getParameterOrdinal() const { return static_cast<int>(packed >> 16); }
  // 0 to 65535.
  void setParameterOrdinal(int ord);

  // -- Using aliases and template parameters share one link.
  bool isTemplateParam() const { return hasFlag(DF_TEMPL_PARAM); }
  // The aliased entity, or null (always null for a template parameter).
  Variable* usingAliasTarget() const;
  void setUsingAlias(Variable* target);
  // The template a template parameter belongs to, or null.
  Variable* getParameterizedEntity() const;
  void setParameterizedEntity(Variable* entity);
  // The end of the alias chain from `v` (null stays null).
  static Variable* followUsingAliases(Variable* v);
  Variable* followUsingAliases() { return followUsingAliases(this); }
  // The same object after following aliases, or two C-linkage entities of one
  // name.
  static bool isSameEntity(const Variable* v1, const Variable* v2);
  bool isSameTemplateParam(const Variable* other) const;

  // -- Template information.
  // The information of the alias target for an alias, else the own.
  TemplateInfo* templateInfo() const;
  TemplateInfo* ownTemplateInfo() const { return templInfo; }
  // Stores it (null allowed; the variable owns it from now on) and points it
  // back at this variable.
  void attachTemplateInfo(TemplateInfo* info);
  bool isTemplate(bool considerInherited = true) const;
  bool isTemplateFunction(bool considerInherited = true) const;
  bool isTemplateClass(bool considerInherited = true) const;
  bool isInstantiation() const;
  bool anyOverloadIsTemplate() const;
  bool isMemberOfTemplateClass() const;
  bool isInUninstantiatedTemplate() const;
  // Some type variable in the type is not a parameter of the template
  // information (own or inherited); false without information.
  bool hasTypeVarOutsideTemplateParams() const;

  // A typedef of a struct or class type (not a union).
  bool isClassTypedef() const;
  // An enumerator's value, from the enum type it belongs to ("val").
  int enumeratorValue() const;

  // -- Overload sets.
  // The variable's set; a new one holds the variable alone and is kept by
  // `types` (type_factory.h), like the variables it groups.
  OverloadSet* getOrCreateOverloadSet(TypeFactory& types);
  // The members of the overload set, or this variable alone.
  void overloadList(PtrList& out);
  int overloadCount() const;

  // -- Texts.
  // The type's C declaration text around the name ("/*anon*/" when
  // nameless) and the name decoration.
  FeString toCText() const;
  // "'name'->" and the type's ML text ("<no_name>" when nameless).
  FeString toMLText() const;
  // toMLText under the print-as-ML switch, else toCText.
  FeString toString() const;
  // "NULL" for null, else toString.
  static FeString toString(const Variable* v);
  // The scope's qualified name, "::" and the name ("::name" at global scope).
  FeString qualifiedName() const;
  FeString toQualifiedCText() const;
  // A parameter in a printed signature, with " = " and a default argument.
  FeString toParameterText() const;
  void debugPrint() const;

  SourceLocation loc;
  StringRef name;            // null for anonymous entities
  Type* type;                // null only for a namespace
  DeclFlagSet flags;
  Expression* value;         // initialiser or default argument, or null
  Type* defaultType;         // default of a template type parameter, or null
  Function* funcDefn;        // the function's definition once seen, or null
  OverloadSet* overloadSet;  // the same-named functions, or null
  Scope* scope;              // the declaring scope, or null

 private:
  // Bits 0-7 access, 8-15 scope kind, 16-31 parameter ordinal.
  std::uint32_t packed;
  // The aliased entity, or for a template parameter its template.
  Variable* aliasOrEntity;
  TemplateInfo* templInfo;

  void setPacked(std::uint32_t mask, int shift, std::uint32_t value);
  void checkPackedWord();
};

// The functions of one overloaded name, newest first. Every member has a
// function type. Members are not owned.
class OverloadSet {
 public:
  OverloadSet() = default;
  OverloadSet(const OverloadSet&) = delete;
  OverloadSet& operator=(const OverloadSet&) = delete;

  void addMember(Variable* v);
  // The first member whose function type equals `ft` (methods and
  // non-methods alike, receivers skipped) and whose receiver has `receiverCV`;
  // null when none. The one-argument form takes the receiver cv from `ft`.
  Variable* findByType(const FunctionType* ft, CvQualifiers receiverCV) const;
  Variable* findByType(const FunctionType* ft) const;
  int count() const { return set.count(); }
  const PtrList& members() const { return set; }

 private:
  PtrList set;  // Variable*
};

// Holds for a type that is a cv-atomic type variable which is no parameter
// of the template information (own or inherited), or a class template
// instance with a type argument that holds such a variable. The information
// is not owned.
class SomeTypeVarNotInTemplParams_Pred : public TypePred {
 public:
  explicit SomeTypeVarNotInTemplParams_Pred(const TemplateInfo* ti) : ti(ti) {}
  bool operator()(const Type* t) override;

 private:
  const TemplateInfo* ti;
};

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_VARIABLE_H
