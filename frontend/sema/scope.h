// Scope: one region of names of the type checker (global, namespace, class,
// function body, parameters, template parameters). It maps interned names to
// Variables (variable.h) and type tags, counts its changes, and answers the
// lookups that stay inside it, go through using-directives (lookup_set.h for
// the flags and result sets) or through the base classes of a class. The
// environment keeps the stack of scopes; a class type
// (frontend/types/compound_type.h) is its own class scope and overrides
// afterAddVariable.
#ifndef NORBA_FRONTEND_SEMA_SCOPE_H
#define NORBA_FRONTEND_SEMA_SCOPE_H

#include "frontend/base/fe_string.h"
#include "frontend/base/growable_array.h"
#include "frontend/base/pointer_map.h"
#include "frontend/base/ptr_list.h"
#include "frontend/base/ptr_tail_list.h"
#include "frontend/base/source_location.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/sema/lookup_set.h"
#include "frontend/sema/sema_flags.h"
#include "frontend/types/atomic_type.h"

namespace norba {

class CompoundType;
class EnumType;
class Env;
class Function;
class PQName;
class Variable;

class Scope {
 public:
  // `kind` must be a real kind; counts start at `changeCount`.
  Scope(ScopeKind kind, int changeCount, SourceLocation loc);
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
  // Undoes a delegation; never deletes variables.
  virtual ~Scope();

  // Runs after every successful addVariable; nothing here.
  virtual void afterAddVariable(Variable* v);

  // -- Identity
  bool isGlobalScope() const { return scopeKind == SK_GLOBAL; }
  bool isClassScope() const { return scopeKind == SK_CLASS; }
  bool isNamespace() const { return scopeKind == SK_NAMESPACE; }
  bool isTemplateScope() const {
    return scopeKind == SK_TEMPLATE_PARAMS || scopeKind == SK_TEMPLATE_ARGS;
  }
  bool isPermanentScope() const;
  bool hasName() const { return isClassScope() || isNamespace(); }
  bool isGlobalTemplateScope() const;
  // The class's typedef variable, the namespace's variable, or null.
  Variable* getTypedefName() const;
  // This scope is `inner` or one of its parents; null encloses everything.
  bool encloses(const Scope* inner) const;
  bool isWithinUninstTemplate() const;
  int getChangeCount() const { return changeCount; }

  // -- Template delegation
  bool isDelegated() const;
  Scope* delegatingScope() const;
  // For a template scope; a class entity delegates its parameters here.
  void setParameterizedEntity(Variable* entity);
  Variable* getParameterizedEntity() const { return parameterizedEntity; }
  // For a class scope: returns and clears the class's delegation.
  Scope* takeDelegation();

  // -- Texts
  // "<kind> <name> at <address>" and the like.
  FeString desc() const;
  void printDesc() const;
  FeString fullyQualifiedName(bool mangle) const;
  void dump() const;

  // -- Adding names (each tells whether the name went in)
  // Fills in the variable's scope, kind, access and DF_GLOBAL.
  void registerVariable(Variable* v);
  bool addVariable(Variable* v, bool forceReplace = false);
  void addVariableChecked(Variable* v);
  bool addTypeTag(Variable* tag);
  // Enter the type's typedef variable as a tag, with this scope's access.
  bool addCompound(CompoundType* ct);
  bool addEnum(EnumType* et);

  // -- Looking up
  Variable* lookupLocal(StringRef name, LookupFlagSet flags) const;
  // An unqualified name: own table, using-directives as the flags say, then
  // the base classes; LF_INNER_ONLY looks at the own table only.
  Variable* lookupVariable(StringRef name, Env& env, LookupFlagSet flags);
  Variable* lookupVariable(FoundVariableSet& set, StringRef name, Env& env, LookupFlagSet flags);
  // An unqualified name as lookupVariable does; in a class scope a name whose
  // qualifiers name base classes is followed through them. Ambiguities are
  // reported to the environment and the first candidate is kept.
  Variable* lookupPQ(FoundVariableSet& set, const PQName* name, Env& env, LookupFlagSet flags);
  Variable* lookupPQ(const PQName* name, Env& env, LookupFlagSet flags);
  // The tag table, and in a class scope the bases' tags.
  Variable* lookupTypeTag(StringRef name, Env& env, LookupFlagSet flags);
  // A tag of the wrong kind is reported unless LF_SUPPRESS_ERROR; null then.
  CompoundType* lookupCompound(StringRef name, Env& env, LookupFlagSet flags);
  EnumType* lookupEnum(StringRef name, Env& env, LookupFlagSet flags);
  // lookupEnum, then in a class scope a walk through the base subobjects.
  EnumType* lookupPQEnum(const PQName* name, Env& env, LookupFlagSet flags);
  // Fills the set; the set should start empty. A class scope with no hit of
  // its own searches every base subobject.
  void lookup(FoundVariableSet& set, StringRef name, Env& env, LookupFlagSet flags);
  Variable* lookupSingle(StringRef name, Env& env, LookupFlagSet flags);

  // -- Using-directive edges
  void addUsingEdge(Scope* target);
  void addActiveUsingEdge(Scope* target);
  void removeActiveUsingEdge(Scope* target);
  void addUsingEdgeTransitive(Env& env, Scope* target);
  void scheduleActiveUsingEdge(Env& env, Scope* target);
  void openScopeUsingEdges(Env& env);
  void removeActiveUsingEdges();
  int numUsingEdges() const { return usingEdges.length(); }
  int numActiveUsingEdges() const { return activeUsingEdges.length(); }
  Scope* activeUsingEdge(int i) const { return activeUsingEdges[i]; }

  PointerMap variables;  // StringRef -> Variable*, not owned
  PointerMap typeTags;   // StringRef -> the tag's typedef Variable*
  int changeCount;
  bool canAcceptNames;
  Scope* parentScope;
  ScopeKind scopeKind;
  Variable* namespaceVar;
  PtrList templateParams;  // Variable*, in declaration order
  int usingEdgesRefct;
  CompoundType* curCompound;  // the class of a class scope
  AccessKeyword curAccess;
  Function* curFunction;
  SourceLocation curLoc;

 private:
  struct ActiveEdge {
    Scope* holder;
    Scope* target;
  };

  Variable* parameterizedEntity;
  GrowableStack<Scope*> usingEdges;
  GrowableStack<Scope*> activeUsingEdges;
  GrowableStack<ActiveEdge> outstandingActiveEdges;

  // The class scope's part of `lookup`, when the scope itself had nothing.
  void lookupInSubobjects(FoundVariableSet& set, StringRef name, Env& env, LookupFlagSet flags);
  Variable* filterAndCollect(FoundVariableSet& set, Variable* v, LookupFlagSet flags) const;
  // lookupTypeTag for a tag over an atomic type of `kind`; another tag is
  // reported with "`<name>" + notThatKind.
  Variable* lookupTagOfKind(StringRef name, Env& env, LookupFlagSet flags, AtomicType::Tag kind,
                            const char* notThatKind);
  // Merges a hit into `found`; true when an ambiguity ended the search.
  bool mergeHit(FoundVariableSet& set, Variable*& found, Variable* v, Env& env,
                LookupFlagSet flags) const;
  Variable* searchActiveUsingEdges(FoundVariableSet& set, StringRef name, Env& env,
                                   LookupFlagSet flags, Variable* found) const;
  Variable* searchUsingEdges(FoundVariableSet& set, StringRef name, Env& env,
                             LookupFlagSet flags);
  void addActiveEdgesTo(Env& env, PtrList& targets);
  static void gatherUsingClosure(Scope* s, PtrList& seen, PtrTailList& gathered);
};

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_SCOPE_H
