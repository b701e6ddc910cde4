// Calls and constructions: what a call's arguments are (ArgumentInfo, one
// entry per operand or argument, entry 0 for a call's receiver), the checks
// of argument lists that calls, constructions and operators share, and the
// choice between the two readings of T(x) as a call or a construction. The
// per-kind checks of E_funCall and E_constructor are in call_checks.cc.
// Overload resolution itself is in overload_resolution.h.
#ifndef NORBA_FRONTEND_SEMA_CALL_CHECKS_H
#define NORBA_FRONTEND_SEMA_CALL_CHECKS_H

#include <vector>

#include "frontend/ast/syntax_tree.h"
#include "frontend/sema/lookup_set.h"

namespace norba {

class Env;
class FunctionType;
class PQName;
class Type;
class Variable;

// One argument as conversions see it.
class ArgumentInfo {
 public:
  SpecialExpr special = SE_NONE;
  // Null for an overloaded function name and for an absent receiver.
  Type* type = nullptr;
  // The candidates when the argument names an overloaded function.
  FoundVariableSet overloadSet;
};

// The argument information of one call; every access is checked. Operators
// and short calls keep their entries in the array itself.
class ArgumentInfoArray {
 public:
  explicit ArgumentInfoArray(int size) {
    if (size >= 0 && size <= kInlineCount) {
      used = size;
    } else {
      resize(size);
    }
  }
  ArgumentInfoArray(const ArgumentInfoArray&) = delete;
  ArgumentInfoArray& operator=(const ArgumentInfoArray&) = delete;

  ArgumentInfo& operator[](int i);
  int size() const { return used; }
  // Room for index `i`, doubling the size as needed.
  void ensureIndex(int i);
  // Keeps the first `n` entries.
  void truncate(int n) { resize(n); }

 private:
  static constexpr int kInlineCount = 4;

  ArgumentInfo inlineEntries[kInlineCount];
  std::vector<ArgumentInfo> spilled;  // the entries when there are more
  int used = 0;

  // Keeps the first min(size, n) entries; entries added are fresh.
  void resize(int n);
};

// The number of arguments in the list.
int countArguments(const ArgExpression* args);

// Checks the expression in `slot` as an argument into `info`.
void checkArgument(Env& env, Expression*& slot, ArgumentInfo& info);

// Checks every argument of the list into entries 1 and on (entry 0 is the
// receiver of type `receiverType`, or none), settling ambiguous arguments;
// returns the first cell, which may have been replaced.
ArgExpression* checkArgumentList(ArgExpression* args, Env& env, ArgumentInfoArray& argInfo,
                                 Type* receiverType);

// The number of parameters that took their default argument; reports
// arguments that do not fit the parameters.
int checkArgsAgainstParams(Env& env, FunctionType* ft, ArgExpression* args,
                           ArgumentInfoArray& argInfo);

// The function among several candidates that the call of `nameText` with
// these arguments chooses, or null after reporting; `finalName` is the
// called name's last component, or null.
Variable* resolveOverloadedCall(Env& env, PQName* finalName, SourceLocation loc,
                                const FeString& nameText, ArgumentInfoArray& argInfo,
                                const FoundVariableSet& candidates);

// The constructor of the class `type` that these arguments call: the
// chosen overload, or the first constructor after reporting; null for a
// type that is no class and for dependent arguments.
Variable* resolveConstructor(Env& env, SourceLocation loc, Type* type, ArgumentInfoArray& argInfo);

// The constructor that the checked arguments `args` (in `argInfo`) call to
// make an object of the complete `type` (chosen by resolveConstructor), with
// the arguments compared with its parameters; null when the type is no class
// or an argument depends on a template parameter. Shared by constructions,
// new, constructor-style initialisers and member initialisers. `copyInit`:
// the one argument is the `= expression` of a declaration, so an object of
// another class converts to `type` by one user-defined conversion only.
Variable* checkConstructorCall(Env& env, SourceLocation loc, Type* type, ArgExpression* args,
                               ArgumentInfoArray& argInfo, bool copyInit = false);

// An E_funCall whose only alternative is an E_constructor, in either order.
bool isCallConstructionPair(const Expression* expr);
// Chooses between the call and the construction in `slot` (such a pair) and
// checks the one chosen, which the slot then holds.
void resolveCallOrConstruction(Env& env, Expression*& slot);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_CALL_CHECKS_H
