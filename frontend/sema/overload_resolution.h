// Overload resolution: OverloadResolver chooses one function among the
// candidates of a call, an overloaded operator, a converting construction or
// a conversion to a destination type, by the implicit conversions of the
// arguments (implicit_conversions.h) and the ranking rules of the three
// compare functions. The built-in operator candidates are in
// builtin_candidates.h, the argument records in call_checks.h.
#ifndef NORBA_FRONTEND_SEMA_OVERLOAD_RESOLUTION_H
#define NORBA_FRONTEND_SEMA_OVERLOAD_RESOLUTION_H

#include <memory>
#include <vector>

#include "frontend/base/fe_string.h"
#include "frontend/base/source_location.h"
#include "frontend/sema/call_checks.h"
#include "frontend/sema/implicit_conversions.h"

namespace norba {

class Env;
class ErrorList;
class PQName;
class Type;
class Variable;

enum OverloadFlags : unsigned {
  OF_NONE = 0,
  OF_STANDARD_ONLY = 1,  // standard conversions only
  OF_NO_EXPLICIT = 2,    // "explicit" functions are not viable
  OF_RECEIVER_ARG = 4,   // argument 0 is a member call's object (type null: none)
};

// One viable function with one conversion per argument.
class Candidate {
 public:
  Candidate(Variable* var, Variable* instFrom, int numArgs)
      : var(var), instFrom(instFrom), conversions(numArgs) {}

  Variable* var;       // not owned
  Variable* instFrom;  // the template `var` comes from, or null; not owned
  std::vector<ImplicitConversion> conversions;
};

// Nesting of the trace channel "overload": each line is indented by two
// blanks per level. Process-wide.
class OverloadTraceLevel {
 public:
  OverloadTraceLevel();
  OverloadTraceLevel(const OverloadTraceLevel&) = delete;
  OverloadTraceLevel& operator=(const OverloadTraceLevel&) = delete;
  ~OverloadTraceLevel();
};
// The channel "overload" after the current indentation.
std::ostream& overloadTrace();

class OverloadResolver {
 public:
  // `errors` receives the diagnostics (null: silent); `args` must outlive the
  // resolver.
  OverloadResolver(Env& env, SourceLocation loc, ErrorList* errors, unsigned flags,
                   PQName* explicitTemplateArgs, ArgumentInfoArray& args, int capacity = 10);
  OverloadResolver(const OverloadResolver&) = delete;
  OverloadResolver& operator=(const OverloadResolver&) = delete;

  // Offers one function.
  void processCandidate(Variable* var);
  // Offers every member of the variable's overload set, or the variable.
  void processPossiblyOverloadedVar(Variable* var);
  void processCandidates(const PtrList& vars);
  // Offers a placeholder whose two conversions are ambiguous.
  void addAmbiguousArgumentsCandidate(Variable* var);
  // The user-declared operator functions named `opName` for operands of
  // these types (the right one null for a unary operator): members of the
  // left operand's class and non-members, argument-dependent lookup
  // included.
  void addUserOperatorCandidates(Type* left, Type* right, StringRef opName);
  // The environment's built-in operator functions and candidate sets.
  void addBuiltinUnaryCandidates(OverloadableOp op);
  void addBuiltinBinaryCandidates(OverloadableOp op, const ArgumentInfo& left,
                                  const ArgumentInfo& right);

  // The winning function, or null; `wasAmbiguous` tells an ambiguity from
  // an empty choice.
  Variable* resolve(bool& wasAmbiguous);
  // The winner's candidate record after resolve(), or null.
  const Candidate* winnerCandidate() const { return winner; }
  // The concrete return type of a built-in candidate, whose declared one
  // may be a rule over the argument types.
  Type* builtinReturnType(const Candidate* c);

  // -1 when the left is better, 1 when the right is, 0 when neither.
  int compareCandidates(const Candidate* left, const Candidate* right);

  int numCandidates() const { return static_cast<int>(candidates.size()); }
  ArgumentInfoArray& arguments() { return args; }

  // Set while conversion functions are chosen for a destination type.
  Type* finalDestType = nullptr;
  // No diagnostic when no candidate is viable.
  bool quietWhenEmpty = false;

 private:
  void addCandidate(Variable* var, Variable* instFrom);
  bool computeConversions(Candidate& c);
  const Candidate* pickBest();
  const Candidate* tournament(int low, int high);
  FeString candidateListText(const std::vector<Variable*>& vars) const;

  Env& env;
  SourceLocation loc;
  ErrorList* errors;
  unsigned flags;
  PQName* explicitTemplateArgs;
  ArgumentInfoArray& args;
  FeString argsText;
  std::vector<std::unique_ptr<Candidate>> candidates;
  std::vector<Variable*> offeredCandidates;
  const Candidate* winner = nullptr;
};

// The ranking of two arguments' conversions, and of two standard
// conversions of arguments to destination types.
int compareConversions(const ArgumentInfo& arg, const ImplicitConversion& left, Type* leftDest,
                       const ImplicitConversion& right, Type* rightDest);
int compareStandardConversions(const ArgumentInfo& leftArg, StandardConversion left,
                               Type* leftDest, const ArgumentInfo& rightArg,
                               StandardConversion right, Type* rightDest);

// Offers each function and resolves; the winner or null.
Variable* resolveOverload(Env& env, SourceLocation loc, ErrorList* errors, unsigned flags,
                          const PtrList& functions, PQName* explicitTemplateArgs,
                          ArgumentInfoArray& args, bool& wasAmbiguous);

// The conversion of a value of class type `src` to `dest` through one of
// the class's conversion functions (silent when `errors` is null).
ImplicitConversion selectConversionFunction(Env& env, SourceLocation loc, ErrorList* errors,
                                            Type* src, Type* dest);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_OVERLOAD_RESOLUTION_H
