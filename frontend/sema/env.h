// Env, the type-check environment: the state the type checker carries through
// a syntax tree. It is itself the ErrorList (error_list.h) of the run's
// diagnostics, keeps the stack of open Scopes (scope.h) with the placeholder
// variables and implicit declarations every unit sees, looks names up
// (lookup_set.h for the flags and result sets), declares names with the
// redeclaration rules, and makes classes, enums and aliases. Its operations
// are defined by topic: env.cc (construction and the small makers),
// env_scopes.cc, env_diagnostics.cc, env_lookup.cc, env_declare.cc,
// env_classes.cc and gnu_builtins.cc. The per-node checks are the syntax
// tree's operations (frontend/ast/syntax_tree.nodes).
#ifndef NORBA_FRONTEND_SEMA_ENV_H
#define NORBA_FRONTEND_SEMA_ENV_H

#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "frontend/base/fe_string.h"
#include "frontend/base/growable_array.h"
#include "frontend/base/ptr_list.h"
#include "frontend/base/source_location.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/parser/language_options.h"
#include "frontend/sema/error_list.h"
#include "frontend/sema/lookup_set.h"
#include "frontend/sema/scope.h"
#include "frontend/sema/sema_flags.h"
#include "frontend/sema/template_info.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/type.h"
#include "frontend/types/type_factory.h"

namespace norba {

class ASTTypeId;
class BuiltinOperatorTable;
class D_func;
class Declarator;
class E_intLit;
class EnumType;
class IN_compound;
class OverloadSet;
class PQ_qualifier;
class PQName;
class PseudoInstantiation;
class TemplateArgument;
class TranslationUnit;
class Variable;

// The function-type flags the semantic analysis adds to frontend/types' own.
constexpr FunctionFlags FF_CONVERSION = static_cast<FunctionFlags>(0x4);  // conversion operator
constexpr FunctionFlags FF_BUILTINOP = static_cast<FunctionFlags>(0x20);  // built-in operator
constexpr FunctionFlags FF_DEFAULT_ALLOC =
    static_cast<FunctionFlags>(0x80);  // implicit operator new/delete
constexpr FunctionFlags FF_KANDR_DEFN = static_cast<FunctionFlags>(0x100);  // old-style definition

// The scopes that the qualifiers of a qualified name denote, outermost
// first. The scopes are not owned.
class ScopeSequence : public GrowableStack<Scope*> {
 public:
  ScopeSequence() : GrowableStack<Scope*>(0) {}
  // "scope sequence" and one line per entry: a tab, "[<index>] " and the
  // scope's description.
  FeString text() const;
};

// The definition of a class template's static data member written outside
// its class: the declarator with the initialiser, the scope it stands in,
// and the template parameter lists written before it, outermost first.
struct StaticMemberDefinition {
  Declarator* declarator = nullptr;
  Scope* scope = nullptr;
  std::vector<PtrList> paramLists;
};

// "`name'", the way messages quote a name (an empty name for null).
FeString quotedName(StringRef name);

// One parameter of a function that the environment declares itself.
struct ImplicitParam {
  Type* type;
  const char* name;
};

class Env : public ErrorList {
 public:
  // All four are the caller's and must outlive the environment; variables,
  // types and classes made during the run belong to `typeFactory`. The
  // translation unit may be null.
  Env(StringInternTable& stringTable, LanguageOptions& lang, TypeFactory& typeFactory,
      TranslationUnit* translationUnit);
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;
  // Pops the scope stack, deleting the scopes opened with openScope. Class,
  // namespace and global scopes stay: the variables of the run point at
  // them, and they belong to the type factory.
  ~Env() override;

  // ---- Extension points for analyses derived from Env
  // Records the instantiation context (instantiationContextText) with the
  // record, then adds it as the newest.
  void addError(ErrorRecord* record) override;
  // A function declarator's type is complete; nothing here.
  virtual void functionTypeMade(FunctionType* ft, D_func* syntax);
  // A class body has been checked; nothing here.
  virtual void classDefinitionChecked(CompoundType* ct);
  // The number of entries of the initializer list.
  virtual int initializerCount(SourceLocation loc, Type* type, IN_compound* init);
  // A scope accepted a new variable; nothing here.
  virtual void variableAdded(Scope* s, Variable* v);

  // ---- Making variables and functions (env.cc)
  // A new variable from the type factory. Before construction finishes it is
  // listed in preloadedVariables unless it is a parameter.
  Variable* newVariable(SourceLocation loc, StringRef name, Type* type, DeclFlagSet flags);
  // A function of the parameters (in order) entered into the accepting scope
  // unless `flags` holds FF_BUILTINOP. An exception type of `void` gives an
  // empty exception specification, null none.
  Variable* declareFunction(Type* retType, const char* name,
                            std::initializer_list<ImplicitParam> params,
                            FunctionFlags flags = FF_NONE, Type* exnType = nullptr);
  // A variadic function returning int, whose calls are test hooks.
  Variable* declareTestHook(const char* name);
  // A namespace scope (null name: anonymous) whose variable is entered into
  // the accepting scope when named. The type factory keeps the scope.
  Scope* makeNamespace(SourceLocation loc, StringRef name);

  // -- Types, through the type factory
  CVAtomicType* getSimpleType(SimpleTypeId id, CvQualifiers cv = CV_NONE);
  CVAtomicType* makeCVAtomicType(AtomicType* atomic, CvQualifiers cv);
  PointerType* makePointerType(CvQualifiers cv, Type* atType);
  Type* makeReferenceType(Type* atType);
  FunctionType* makeFunctionType(Type* retType);
  void finishParameters(FunctionType* ft);
  Type* errorType() { return getSimpleType(ST_ERROR); }
  Type* dependentType() { return getSimpleType(ST_DEPENDENT); }
  // The error type itself, else a pointer to `t`.
  Type* pointerTo(Type* t);
  // A reference's referent; an array decays to a pointer to its element, a
  // function to a pointer to itself.
  Type* decayedType(Type* t);

  // errorTypeVar when the flags ask for a type, a typename or a tag, else
  // errorVar.
  Variable* errorVariableFor(LookupFlagSet flags);
  // Structural equality, or type matching when either type holds a
  // dependent part.
  bool equivalentTypes(const Type* a, const Type* b, BaseType::EqFlags flags = BaseType::EF_EXACT);
  // The end of the variable's using-alias chain.
  static Variable* followAliases(Variable* v);
  // `v` itself when it is null, has no alias, or it or its target has an
  // overload set; else the alias chain's end.
  static Variable* followAliasesIfPlain(Variable* v);

  // -- Receivers and special member types
  // The type of "__receiver" on the scope stack, or null.
  Type* receiverType();
  // The implicit object parameter "__receiver" of a method of
  // `receiverClass`: a class, or a template parameter or other dependent
  // type in a pointer to member function.
  Variable* makeReceiverVariable(SourceLocation loc, NamedAtomicType* receiverClass,
                                 CvQualifiers cv, D_func* syntax);
  // A function type returning void flagged as destructor; with a class, its
  // receiver is the first parameter.
  FunctionType* makeDestructorType(SourceLocation loc, CompoundType* ct);
  // A reference to const "std::type_info", or an error when it is not declared.
  Type* typeInfoReference();

  // -- Syntax made by the checker; every node belongs to the caller.
  E_intLit* buildIntLiteral(int value);
  ASTTypeId* buildTypeId(Type* type);
  // The argument nodes of the arguments, in order (null for none).
  TemplateArgument* buildTemplateArguments(const STemplateArgumentList& args);
  // A qualifier naming `s` in front of `rest`.
  PQ_qualifier* makeScopeQualifier(Scope* s, PQName* rest);
  // `name` behind a qualifier per scope enclosing `s` (the global scope
  // excepted), under the leading "::".
  PQName* makeFullyQualifiedName(Scope* s, PQName* name);

  // Overloaded operators are resolved: not under the trace flag
  // "doNotOperatorOverload", and only with overload resolution on.
  bool resolveOverloadedOperators() const;

  // ---- The scope stack (env_scopes.cc)
  // A scope whose change count and location are the innermost scope's.
  Scope* makeScope(ScopeKind kind);
  // Pushes a new scope owned by the stack; `purpose` names it in the trace.
  Scope* openScope(ScopeKind kind, const char* purpose);
  // The innermost non-template scope becomes the parent of `s` when it is
  // permanent.
  void attachToEnclosingScope(Scope* s);
  // Pops and deletes `s`, which must be innermost.
  void closeScope(Scope* s);
  // Pushes a scope kept elsewhere.
  void pushExistingScope(Scope* s);
  // Pops `s`, which must be innermost, without deleting it.
  void popExistingScope(Scope* s);
  void pushScopeSequence(const ScopeSequence& seq);
  void popScopeSequence(const ScopeSequence& seq);
  // Pushes (pops) the scopes from v->scope up to but not including `stop`,
  // v->scope innermost.
  void pushDeclarationScopes(Variable* v, Scope* stop);
  void popDeclarationScopes(Variable* v, Scope* stop);
  // Moves the scopes above `bound` to the front of `list`, and back.
  void setAsideScopesAbove(PtrList& list, Scope* bound);
  void restoreScopesAbove(PtrList& list, Scope* bound);
  // Every scope withdraws its active using-edges, then applies them again.
  void refreshScopeOpeningEffects();

  Scope* innermostScope() { return static_cast<Scope*>(scopes.first()); }
  const Scope* innermostScope() const { return static_cast<const Scope*>(scopes.first()); }
  // An unknown (0) location leaves the current one.
  void setLocation(SourceLocation loc);
  SourceLocation currentLocation() const { return innermostScope()->curLoc; }
  FeString currentLocationText() const { return locationText(currentLocation()); }
  int getChangeCount() const { return innermostScope()->getChangeCount(); }

  // The scope that receives a declaration with `flags`.
  Scope* acceptingScope(DeclFlagSet flags = DF_NONE);
  Scope* tagAcceptingScope();
  // The innermost scope that is no parameter, class or template scope.
  Scope* outerNonClassScope();
  // The scope that receives the members of an anonymous union.
  Scope* scopeBelowInnermost();

  Scope* innermostScopeOfKind(ScopeKind kind);
  CompoundType* innermostClass();
  Scope* innermostNonTemplateScope();
  bool innermostScopeContains(const Scope* s);
  // The innermost scope on the stack that encloses `target`.
  Scope* findEnclosingScope(Scope* target);
  Scope* globalScopeOnStack();
  // The template-parameter scope that belongs to `v`'s template, or null
  // after an error.
  Scope* templateParamScopeFor(Variable* v);
  // The scopes of the name's qualifiers; false when one is not resolved
  // (`dependent` set when it depends on a template parameter).
  bool scopesOfQualifier(ScopeSequence& seq, const PQName* name, bool& dependent);
  bool scopesOfQualifier(ScopeSequence& seq, const PQName* name);
  // The scope of the last qualifier, or null.
  Scope* scopeOfQualifiers(const PQName* name);

  // Debugging aids.
  void dumpScopes() const;
  FeString scopeLocationsText() const;

  // ---- Diagnostics (env_diagnostics.cc); each returns the error type
  Type* error(SourceLocation loc, const FeString& msg, unsigned flags = EF_NONE);
  Type* error(const FeString& msg, unsigned flags = EF_NONE);
  Type* warning(SourceLocation loc, const FeString& msg);
  Type* warning(const FeString& msg);
  // Printed on standard output as well.
  Type* unimplemented(const FeString& msg);
  // No report for a dependent type (which is returned) or one holding an
  // error; else error().
  Type* errorForType(Type* t, SourceLocation loc, const FeString& msg);
  Type* errorForType(Type* t, const FeString& msg);
  // Reports by a three-valued language option: error, nothing or warning.
  void reportBySetting(Tolerance setting, SourceLocation loc, const FeString& msg,
                       unsigned flags = EF_NONE);
  Type* laterError(SourceLocation loc, const FeString& msg);
  // The flags of duplicate-declaration errors.
  unsigned unconditionalFlags() const;
  // Returns the previous mode.
  bool setUninstantiatedTemplateMode(bool on);
  bool hasDisambiguatingErrors() const { return errors.hasDisambErrors(); }
  bool disambiguatingErrorsWhileDisambiguating() const {
    return disambiguationNestingLevel > 0 && hasDisambiguatingErrors();
  }
  // " (inst from <location>)" per open instantiation, innermost first.
  FeString instantiationContextText() const;

  // ---- Name lookup (env_lookup.cc)
  // The first hit walking the stack from the innermost scope; `foundScope`
  // receives the stack scope that held it.
  Variable* findVariable(FoundVariableSet& set, StringRef name, LookupFlagSet flags,
                         Scope*& foundScope);
  Variable* findVariable(StringRef name, LookupFlagSet flags, Scope*& foundScope);
  Variable* findVariable(StringRef name, LookupFlagSet flags = LF_NONE);
  CompoundType* findClassTag(StringRef name, LookupFlagSet flags = LF_NONE);
  EnumType* findEnumTag(StringRef name, LookupFlagSet flags = LF_NONE);
  // Fills `set` from `scope` alone, or from the first stack scope that
  // yields anything.
  void collectVariables(FoundVariableSet& set, Scope* scope, StringRef name, LookupFlagSet flags);
  Variable* findFirstVariable(StringRef name, LookupFlagSet flags);
  Variable* lookupQualifierName(Scope* scope, StringRef name, LookupFlagSet flags);

  // A possibly qualified name, from `startScope` (null: the stack).
  void lookupPQ(FoundVariableSet& set, PQName* name, LookupFlagSet flags,
                Scope* startScope = nullptr);
  // The first entry of lookupPQ, or null.
  Variable* lookupPQ(PQName* name, LookupFlagSet flags, Scope* startScope = nullptr);
  Variable* findPQVariable(FoundVariableSet& set, const PQName* name, LookupFlagSet flags,
                           Scope*& scope);
  Variable* findPQVariable(const PQName* name, LookupFlagSet flags, Scope*& scope);
  Variable* findPQVariable(const PQName* name, LookupFlagSet flags = LF_NONE);
  CompoundType* findPQClassTag(const PQName* name, LookupFlagSet flags);
  EnumType* findPQEnumTag(const PQName* name, LookupFlagSet flags);
  Variable* lookupQualifierVariable(Scope* scope, const PQ_qualifier* qualifier,
                                    LookupFlagSet flags);
  // The scope one resolved qualifier denotes, with its written arguments
  // (null when none).
  Scope* scopeOfQualifier(Variable* qualVar, const STemplateArgumentList* args, bool& dependent,
                          bool& denotesTemplate, LookupFlagSet flags);
  // The scope that `qualVar`, found for the named `qualifier`, denotes with
  // the qualifier's checked arguments, made complete. A class's own name
  // with arguments stands for its template, to which `qualVar` then turns.
  // Null after a reported error, or with `dependent` set when the scope
  // depends on a template parameter.
  Scope* scopeOfNamedQualifier(Variable*& qualVar, const PQ_qualifier* qualifier, bool& dependent,
                               LookupFlagSet flags);
  // Reports "attempt to <action> incomplete ..." and answers false when the
  // class (type) stays incomplete.
  bool requireCompleteClass(const char* action, CompoundType* ct);
  bool requireCompleteType(const char* action, Type* t);
  // requireCompleteClass for "use as base class", which also holds a class
  // incomplete while its definition is being checked (it cannot be a base
  // of itself or of a class made meanwhile).
  bool requireCompleteBase(CompoundType* ct);
  // Whether the class has its body: a forward class instantiation is
  // instantiated first. Reports nothing of its own.
  bool hasClassBody(CompoundType* ct);
  // Whether the class's definition is being checked: until its body ends
  // it is incomplete for its members and bases.
  bool isBeingDefined(const CompoundType* ct) const;
  // The class defined a second time, its body being checked, that an
  // object of `ct` holds (CompoundType::holdsObjectOf); null when none.
  const CompoundType* heldClassDefinedAgain(const CompoundType* ct) const;

  // -- Template arguments in lookup
  // The found variable with the final name's template arguments applied.
  Variable* applyTemplateArguments(Variable* v, const PQName* finalName, LookupFlagSet flags);
  // Reports a template-id behind a dependent qualifier written without the
  // keyword "template".
  void checkTemplateKeyword(const PQName* name);
  // A class template over arguments that hold type variables, with its
  // typedef variable.
  PseudoInstantiation* makePseudoInstantiation(CompoundType* ct, const STemplateArgumentList& args);
  // The type that a dependent-qualified type over a pseudo-instantiation
  // names inside the current instantiation of its template, or null.
  Type* resolveDependentQualifiedType(SourceLocation loc, NamedAtomicType* t);
  // `type` rebuilt with every such part resolved; null when nothing changed.
  Type* resolveDependentQualifiedTypesIn(SourceLocation loc, Type* type);
  // The innermost class on the stack that is `primary` applied to `args`
  // (its current instantiation), or null.
  CompoundType* findEnclosingTemplateClass(CompoundType* primary,
                                           const STemplateArgumentList& args);
  // The primary when `args` are the template's own parameters, else the
  // explicit specialisation for `args`, or null.
  Variable* findPrimaryOrSpecialization(TemplateInfo* info, const STemplateArgumentList& args);
  // " (due to nondependent lookup, did not search bases: ...)" for the
  // dependent bases of the template classes on the stack, or empty.
  FeString nondependentLookupNote();

  // ---- Declaring names (env_declare.cc); each enter answers whether the
  // scope took the entry
  bool enterVariable(Variable* v, bool forceReplace = false);
  bool enterVariableInScope(Scope* s, Variable* v, bool forceReplace = false);
  void addVariableWithOload(Variable* prior, Variable* v);
  bool enterClassTag(CompoundType* ct);
  bool enterEnumTag(EnumType* et);
  bool enterTypeTag(Variable* tag);

  // The variable a declaration denotes: `prior` redeclared, a new one, or
  // after a conflict a fresh one entered nowhere.
  Variable* declareName(SourceLocation loc, StringRef name, Type* type, DeclFlagSet dflags,
                        Scope* scope, CompoundType* enclosingClass, Variable* prior,
                        OverloadSet* overloadSet);
  // The overload set a function declaration joins (clearing `prior`), or
  // null when it redeclares `prior`.
  OverloadSet* overloadSetForDeclaration(Variable*& prior, Type* type);
  Variable* matchingOverload(OverloadSet* set, FunctionType* ft, CvQualifiers receiverCV);
  Variable* matchingOverload(OverloadSet* set, FunctionType* ft);
  Variable* findForDeclaration(Scope* s, StringRef name, Type* type, CvQualifiers receiverCV);
  // A call of an undeclared function in C: "int name()" without parameter
  // information, declared in the global scope.
  Variable* declareImplicitFunction(StringRef name);
  void combineDefaultArguments(SourceLocation loc, Variable* prior, FunctionType* newFt);
  void checkMainRedeclaration(SourceLocation loc, Variable* prior, Type*& newType);
  bool globalsMayBeRedefined(Variable* prior, DeclFlagSet dflags);
  bool declarationTypesEquivalent(Type* a, Type* b, BaseType::EqFlags flags);
  static bool isImplicitlyDeclaredFunctionType(const FunctionType* ft);

  // ---- Classes, enums and aliases (env_classes.cc)
  // A class of the keyword and name (null: anonymous), entered as a tag of
  // `scope` when named; `ct` receives the class. Returns its type.
  Type* makeClassType(CompoundType*& ct, Scope* scope, StringRef name, SourceLocation loc,
                      CompoundType::Keyword keyword, bool forward);
  // Gives a named enum its typedef variable and enters its tag.
  Type* makeEnum(SourceLocation loc, EnumType* et);
  // "Anon_<introducer>_<n>", n counting across the process.
  StringRef makeAnonymousName(TypeIntr introducer);
  // The template information the template-parameter scopes on the stack
  // supply (owned by the caller), or null.
  TemplateInfo* collectTemplateParams(bool isClass);
  // Replaces a qualified member declarator name by its last component.
  void stripMemberQualifiers(Declarator* d);
  bool isCopyConstructorFor(Variable* v, CompoundType* ct);
  bool isCopyAssignmentFor(Variable* v, CompoundType* ct);
  Variable* declareUsingAlias(SourceLocation loc, Variable* target);
  void addImplicitMembers(SourceLocation loc, CompoundType* ct);

  // ---- GNU builtins (gnu_builtins.cc)
  void addGnuBuiltins();

  // ---- State
  Env& envSelf;
  PtrList scopes;  // Scope*, innermost first
  bool inUninstantiatedTemplate;
  bool constructionFinished;
  int disambiguationNestingLevel;
  bool checkFunctionBodies;
  bool inClassSecondPass;
  ErrorList& errors;  // this environment's own list
  ErrorList* setAsideErrors;
  GrowableStack<SourceLocation> instantiationLocations;  // innermost last
  int classInstantiationDepth = 0;  // nested class declaration instantiations
  // The classes whose definitions are being checked, innermost last, and
  // among them those defined a second time: an error, but the second body
  // still adds its members and bases, so it must not make the class hold
  // an object of itself.
  std::vector<const CompoundType*> classesBeingDefined;
  std::vector<const CompoundType*> classesDefinedAgain;
  // By the template's member; an instance's use of the member checks the
  // initialiser for the instance's arguments (template_body_instantiation.h).
  std::unordered_map<const Variable*, StaticMemberDefinition> staticMemberDefinitions;
  // By name, the static data members of instances used before the
  // template's definition of the member: checked when it comes.
  std::unordered_map<StringRef, std::vector<Variable*>> staticMembersAwaitingDefinition;
  StringInternTable& stringTable;
  LanguageOptions& lang;
  TypeFactory& typeFactory;
  GrowableStack<Variable*> preloadedVariables;

  // -- Special names
  StringRef conversionOperatorName;  // "conversion-operator"
  StringRef constructorSpecialName;  // "constructor-special"
  StringRef functionOperatorName;    // "operator()"
  StringRef receiverName;            // "__receiver"
  StringRef otherName;               // "__other"
  StringRef quotedC;                 // "\"C\""
  StringRef quotedCplusplus;         // "\"C++\""
  StringRef string__func__;
  StringRef string__FUNCTION__;
  StringRef string__PRETTY_FUNCTION__;
  StringRef mainName;
  // -- Names of the test hooks
  StringRef special_checkType;
  StringRef special_getStandardConversion;
  StringRef special_getImplicitConversion;
  StringRef special_testOverload;
  StringRef special_computeLUB;
  StringRef special_checkCalleeDefnLine;

  // -- Placeholders (made by the type factory, entered nowhere)
  Variable* dependentTypeVar;
  Variable* dependentVar;
  Variable* errorTypeVar;
  Variable* errorVar;
  CompoundType* errorCompoundType;
  Variable* globalScopeVariable;
  Variable* builtinConstantPVariable;

  StringRef operatorNames[NUM_OVERLOADABLE_OPS];
  // The built-in operator candidates (builtin_operators.h), owned.
  std::unique_ptr<BuiltinOperatorTable> builtinOperators;
  TranslationUnit* translationUnit;
  bool instantiateFunctionTemplateBodies;
  bool compareArgsToParams;
  bool strictInTemplates;
  FeString collectLookupResults;

 private:
  StringRef str(const char* text) { return stringTable.add(text); }
  void traceScope(const char* action, const Scope* s, const char* purpose = nullptr);
  Scope* innermostAcceptingScope();
  // Walks the stack as findVariable and collectVariables do.
  template <class Visit>
  Variable* walkStack(LookupFlagSet flags, Visit visit, Scope** foundScope);
  void lookupDestructorName(FoundVariableSet& set, PQName* name, Scope* finalScope,
                            Scope* scopeBefore, Scope* startScope, LookupFlagSet flags);
  void lookupFinalName(FoundVariableSet& set, Scope* scope, const PQName* finalName,
                       LookupFlagSet flags);
  void lookupDependentQualifier(FoundVariableSet& set, PQ_qualifier* qualifier, Variable* qualVar,
                                LookupFlagSet flags);
  // How a declaration relates to the prior declaration of its name.
  enum class Redeclaration {
    SAME_ENTITY,       // redeclares the prior
    REPLACES_PRIOR,    // a new entity that takes the prior's place in the scope
    ALIAS_TAKEN_OVER,  // the prior, an imported alias, now is this member
    CONFLICT,          // reported; the declaration gets a stray variable
  };
  Redeclaration redeclarationOf(SourceLocation loc, Variable* prior, Type* type, DeclFlagSet dflags,
                                Scope* scope, CompoundType* enclosingClass);
  bool typesMayDiffer(Variable* prior, Type* type, DeclFlagSet dflags, Scope* scope);
  Variable* mergeRedeclaration(SourceLocation loc, Variable* prior, Type* type, DeclFlagSet dflags);
  // "prior declaration of `<name>' ... refers to a different entity ...".
  void reportDifferentEntity(Variable* prior, Type* type);
  // While a disambiguating error is pending in an ambiguity resolution,
  // traces that `what` is not added and answers true.
  bool addingBlocked(const char* what, StringRef name);
  // Reports "attempt to <action> incomplete class ..." and answers false.
  bool incompleteClass(const char* action, const CompoundType* ct);
};

// Sets aside the environment's diagnostics while an ambiguity is resolved,
// so that the list holds only those of the alternative under check, and
// returns them (as newer) when it ends. Guards nest in stack order.
class DisambiguationErrorGuard {
 public:
  explicit DisambiguationErrorGuard(Env& env);
  DisambiguationErrorGuard(const DisambiguationErrorGuard&) = delete;
  DisambiguationErrorGuard& operator=(const DisambiguationErrorGuard&) = delete;
  ~DisambiguationErrorGuard();

 private:
  Env& env;
  ErrorList setAside;
};

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_ENV_H
