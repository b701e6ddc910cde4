// The data of templates: STemplateArgument (what a checked template argument
// means), parameter lists, and TemplateInfo, the record attached to a
// template's Variable (variable.h) that links a template family (primary,
// specialisations, instantiations) and answers its kind and its texts.
// The dependent types that arguments may hold are in dependent_types.h;
// matching, binding and instantiation build on these elsewhere.
#ifndef NORBA_FRONTEND_SEMA_TEMPLATE_INFO_H
#define NORBA_FRONTEND_SEMA_TEMPLATE_INFO_H

#include "frontend/base/fe_string.h"
#include "frontend/base/ptr_list.h"
#include "frontend/base/ptr_tail_list.h"
#include "frontend/base/source_location.h"
#include "frontend/types/type.h"

namespace norba {

class CompoundType;
class Expression;
class Scope;
class Type;
class TypeFactory;
class TypeVisitor;
class Variable;

class STemplateArgument {
 public:
  enum Kind {
    STA_NONE,        // not set
    STA_TYPE,        // a type
    STA_INT,         // an integer
    STA_REF,         // a reference to a variable
    STA_PTR,         // a pointer to a variable
    STA_MEMBER_PTR,  // a pointer to a class member
    STA_DEPEXPR,     // a dependent expression, unevaluated
    STA_TEMPLATE,    // a template template argument
    NUM_STA_KINDS
  };

  STemplateArgument() : kind(STA_NONE) { value.p = nullptr; }

  void assignType(Type* t) { set(STA_TYPE, t); }
  void assignInt(int i) {
    kind = STA_INT;
    value.i = i;
  }
  void assignReference(Variable* v) { set(STA_REF, v); }
  void assignPointer(Variable* v) { set(STA_PTR, v); }
  void assignMember(Variable* v) { set(STA_MEMBER_PTR, v); }
  void assignDepExpr(Expression* e) { set(STA_DEPEXPR, e); }

  Type* typeValue() const;
  Expression* exprValue() const;
  // The same as exprValue.
  Expression* dependentExpr() const { return exprValue(); }
  int intValue() const { return value.i; }
  Variable* varValue() const { return static_cast<Variable*>(value.p); }

  bool isType() const { return kind == STA_TYPE; }
  bool isTemplate() const { return kind == STA_TEMPLATE; }
  // True for the kinds STA_INT to STA_DEPEXPR; fails for STA_NONE and
  // unknown kinds.
  bool isNonType() const;
  // The "<dependent>" simple type, or a dependent expression.
  bool isDependent() const;
  // A type argument containing a dependent type, or a dependent expression.
  bool containsDependent() const;
  // The same kind and value: types by exact structural equality, integers
  // by value, everything else by identity.
  bool equals(const STemplateArgument& other) const;
  // As equals, but types by equivalentTypes, under which two dependent
  // types are equal when their patterns are isomorphic.
  bool isEquivalent(TypeFactory& typeFactory, const STemplateArgument& other) const;

  // Offers the argument to the visitor and, when it agrees and the argument
  // is a type, walks the type.
  void traverse(TypeVisitor& vis) const;

  // The text of the argument as template names print it.
  FeString toString() const;
  void debugPrint(int indent = 0) const;

  int kind;
  union {
    void* p;
    int i;
  } value;

 private:
  void set(Kind k, void* p) {
    kind = k;
    value.p = p;
  }
};

// A list of template arguments that owns them.
typedef OwnerTailList<STemplateArgument> STemplateArgumentList;

// Appends a copy of every argument of `src`; `dest` must be empty.
void copyArgumentList(STemplateArgumentList& dest, const STemplateArgumentList& src);
// "<", the arguments' texts separated by ", ", ">".
FeString templateArgsToString(const STemplateArgumentList& args);
// Some argument containsDependent.
bool hasDependentArgList(const STemplateArgumentList& args);
// The same length and, position by position, isEquivalent arguments.
bool equalArgumentLists(TypeFactory& typeFactory, const STemplateArgumentList& a,
                        const STemplateArgumentList& b);

// Type equivalence without an environment: structural equality under
// `flags`, or, when either type has a dependent part, matching in the
// isomorphism mode with the same flags.
bool equivalentTypes(TypeFactory& typeFactory, const Type* a, const Type* b,
                     BaseType::EqFlags flags = BaseType::EF_EXACT);

// Which of two arguments of one kind is the more specialised.
enum STemplateArgsCmp {
  STAC_LEFT_MORE_SPEC,
  STAC_RIGHT_MORE_SPEC,
  STAC_EQUAL,
  STAC_INCOMPARABLE,
};
// Types by wildcard matching both ways (a type parameter matches anything),
// integers and variables by equality. The kinds must be equal; dependent
// expressions and template template arguments are not comparable here.
STemplateArgsCmp compareSTemplateArgs(TypeFactory& typeFactory, const STemplateArgument* larg,
                                      const STemplateArgument* rarg);

// The parameters of one template parameter list, in declaration order; the
// variables are not owned.
class TemplateParamList {
 public:
  TemplateParamList() = default;
  TemplateParamList(const TemplateParamList&) = delete;
  TemplateParamList& operator=(const TemplateParamList&) = delete;
  virtual ~TemplateParamList() = default;

  // "<", the parameter names separated by ", " ("/*anon*/" when nameless), ">".
  FeString paramNamesToString() const;

  PtrList params;  // Variable*
};

// "template <", the parameters separated by ", ", ">".
FeString paramsToString(const TemplateParamList& list);

// The parameter list of an enclosing class template.
class EnclosingParamList : public TemplateParamList {
 public:
  explicit EnclosingParamList(CompoundType* e) : enclosing(e) {}
  CompoundType* enclosing;
};

enum TemplateKind {
  TK_PRIMARY,         // a primary template (or a partial instantiation of one)
  TK_SPECIALIZATION,  // an explicit specialisation, complete or partial
  TK_INSTANTIATION,   // an instantiation
};

class TemplateInfo : public TemplateParamList {
 public:
  // Attaches itself to `var` when given.
  TemplateInfo(SourceLocation loc, Variable* var = nullptr);
  // Deletes its argument lists, enclosing parameter lists and definition
  // information; never variables or types.
  ~TemplateInfo() override;

  TemplateKind templateKind() const;
  bool isPrimary() const { return templateKind() == TK_PRIMARY; }
  bool isNotPrimary() const { return templateKind() != TK_PRIMARY; }
  bool isSpecialization() const { return templateKind() == TK_SPECIALIZATION; }
  bool isInstantiation() const { return templateKind() == TK_INSTANTIATION; }
  bool isPartialSpec() const;
  bool isCompleteSpec() const;
  bool isCompleteSpecOrInstantiation() const;
  bool isPartialInstantiation() const { return partialInstanceOf != nullptr; }
  bool isInstantiationOfPartialSpec() const;

  bool isParameterized() const { return partialInstanceOf != nullptr || params.isNotEmpty(); }
  bool hasParameters(bool countInherited) const;
  bool hasMainOrInheritedParameters() const;
  bool hasParameter(const Variable* param) const;

  // The primary's information, following instantiations and specialisations.
  TemplateInfo* getPrimaryC() const;
  const STemplateArgumentList& argumentsForPrimary() const;
  bool hasDependentArgs() const { return hasDependentArgList(arguments); }
  // Some type argument contains a type variable.
  bool argumentsContainVariables() const;
  void traverseArguments(TypeVisitor& vis) const;
  void copyArguments(const STemplateArgumentList& list) { copyArgumentList(arguments, list); }
  bool equalArguments(TypeFactory& typeFactory, const STemplateArgumentList& list) const {
    return equalArgumentLists(typeFactory, arguments, list);
  }
  // The first explicit specialisation with arguments equal to `list`.
  Variable* findSpecialization(TypeFactory& typeFactory, const STemplateArgumentList& list) const;
  // Whether `primaryClass` applied to `args` denotes this template, as the
  // template's own name does inside its definition.
  bool matchesPseudoInstantiation(TypeFactory& typeFactory, const CompoundType* primaryClass,
                                  const STemplateArgumentList& args) const;

  // Links a variable (which has its own information) into this family.
  void addInstantiation(Variable* inst);
  void addSpecialization(Variable* specialization);
  void addPartialInstance(Variable* pinst);
  // Moves this instantiation to the specialisations of its primary.
  void turnIntoExplicitSpecialization();

  // "template <...>" of the own parameters.
  FeString paramsToString() const { return norba::paramsToString(*this); }
  // The qualified name and the parameters or arguments.
  FeString templateName() const;
  // The family below this information, on standard output.
  void debugPrint() const { debugPrint(0, true); }

  Variable* var;
  OwnerTailList<EnclosingParamList> enclosingParamLists;
  Variable* instantiationOf;
  PtrList instantiations;  // Variable*
  Variable* specializedPrimary;
  PtrList specializations;  // Variable*
  STemplateArgumentList arguments;
  SourceLocation location;
  Variable* partialInstanceOf;
  PtrList partialInstances;  // Variable*
  STemplateArgumentList primaryArguments;
  Scope* defnScope;
  TemplateInfo* definitionInfo;  // owned
  bool instantiateBody;
  int uninstantiatedDefaultArgs;
  PtrList dependentBaseTypes;  // Type*

 private:
  bool hasInheritedParameters() const;
  // `withPartialInstances` lists the partial instantiations too.
  void debugPrint(int depth, bool withPartialInstances) const;
  void addToFamily(PtrList& children, Variable* elt, Variable* TemplateInfo::*backPointer);
};

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_TEMPLATE_INFO_H
