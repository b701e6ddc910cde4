// MatchTypes, the type matcher of the templates: decides whether a type (the
// left side) matches a pattern (the right side) whose type variables,
// pseudo-instantiations and dependent qualified types (dependent_types.h)
// stand for template parameters, and records what each parameter stands for
// as a template argument (template_info.h). The mode says how a parameter
// may match: deduction and specialisation matching bind it, specificity
// comparison lets it match anything, type equivalence pairs it with a
// parameter of the other pattern. Deduction and argument binding read the
// bindings afterwards (template_deduction.h).
#ifndef NORBA_FRONTEND_SEMA_TYPE_MATCHING_H
#define NORBA_FRONTEND_SEMA_TYPE_MATCHING_H

#include "frontend/base/pointer_map.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/sema/template_info.h"
#include "frontend/types/type.h"

namespace norba {

class DependentQType;
class Expression;
class PseudoInstantiation;
class TypeFactory;
class TypeVariable;
class Variable;

// One matcher serves one task: its bindings only grow while it lives, and a
// failed match may leave some behind. It is not copyable.
class MatchTypes {
 public:
  enum MatchMode {
    MM_EXACT,        // no binding; only while comparing a bound expression
    MM_BIND,         // bind on first sight, later occurrences match the binding
    MM_BIND_UNIQUE,  // bind on first sight, later occurrences equal the binding
    MM_WILD,         // a parameter matches any type carrying its cv flags
    MM_ISO,          // a parameter matches only a parameter, one to one
    NUM_MATCH_MODES
  };

  // The bound of matchTypeStep calls per matcher, for the whole process:
  // 500, or 10 once a matcher is made under the trace flag
  // "shortMTRecDepthLimit".
  static int stepLimit;

  // `typeFactory` makes the types that bindings need and must outlive the
  // matcher. `eflags` may hold EF_IGNORE_RETURN, EF_IGNORE_RECEIVER,
  // EF_DEDUCTION and EF_TEMPLATE_MATCH.
  MatchTypes(TypeFactory& typeFactory, MatchMode mode, BaseType::EqFlags eflags);
  MatchTypes(const MatchTypes&) = delete;
  MatchTypes& operator=(const MatchTypes&) = delete;
  // Deletes the bound arguments.
  ~MatchTypes();

  MatchMode getMode() const { return mode; }
  bool hasEFlag(BaseType::EqFlags flag) const { return (eflags & flag) != 0; }

  // Whether `left` matches the pattern `right`; callers pass matchDepth 0,
  // which is traced on the channel "matchtype". Exceeding the step limit
  // fails an internal check.
  bool match_Type(Type* left, Type* right, int matchDepth);
  // Equal lengths and matchArguments pair by pair; stops at the first
  // failure, keeping the bindings made so far.
  bool matchArgLists(const STemplateArgumentList& leftArgs,
                     const STemplateArgumentList& rightArgs, int matchDepth);

  // -- Bindings. The matcher takes ownership of `argument`; a parameter can
  // be bound once. Type parameters are keyed by their variable's name,
  // non-type parameters by theirs.
  void bindParam(Variable* key, STemplateArgument* argument);
  void bindTypeParam(TypeVariable* typeVariable, STemplateArgument* argument);
  // The bound argument (owned by the matcher), or null.
  STemplateArgument* paramBinding(Variable* key) const;
  STemplateArgument* typeParamBinding(TypeVariable* typeVariable) const;
  STemplateArgument* bindingByName(StringRef name) const;
  int bindingCount() const { return numBindings; }
  // "Bindings", each key with its argument, "Bindings end" on standard output.
  void dumpBindings() const;

  // "MM_EXACT" ... "MM_ISO".
  static const char* modeName(int mode);

 private:
  bool matchTypeStep(Type* left, Type* right, int matchDepth);
  // The steps shared by the pointer, function, array and pointer-to-member
  // rules: true when they decide, with the answer in `result`.
  bool matchCommonPrefix(Type* left, Type* right, int matchDepth, bool& result);
  bool matchCVAtomic(CVAtomicType* left, Type* right, int matchDepth);
  bool matchAtomics(AtomicType* a, AtomicType* b);
  // Whether the instance arguments `full` after the first `written` are the
  // defaults of `primary`'s parameters for the arguments before them.
  bool tookDefaults(const TemplateInfo* primary, const STemplateArgumentList& full, int written);
  bool matchDefaultValue(const STemplateArgument* arg, const Expression* value);
  bool matchPseudoInstantiations(PseudoInstantiation* a, PseudoInstantiation* b);
  bool matchDependentQTypes(DependentQType* a, DependentQType* b);
  bool matchPointer(PointerType* left, Type* right, int matchDepth);
  bool matchReference(ReferenceType* left, Type* right);
  bool matchFunction(FunctionType* left, Type* right, int matchDepth);
  bool matchArray(ArrayType* left, Type* right, int matchDepth);
  bool matchPointerToMember(PointerToMemberType* left, Type* right, int matchDepth);
  bool matchVariable(Type* left, Type* right, int matchDepth);
  bool bindVariable(Type* left, Type* right, int matchDepth);
  bool matchArguments(const STemplateArgument* left, const STemplateArgument* right,
                      int matchDepth);
  bool bindIntToParam(int value, Variable* param);
  bool matchExpressions(const Expression* left, const Expression* right);
  void addBinding(StringRef name, STemplateArgument* value);

  TypeFactory* typeFactory;
  MatchMode mode;
  BaseType::EqFlags eflags;
  int stepCount;
  PointerMap bindings;  // interned parameter name -> owned STemplateArgument
  int numBindings;
};

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_TYPE_MATCHING_H
