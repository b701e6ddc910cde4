// The checks of initialisers against the declared type: an expression, a
// braced list whose elements fill the aggregate in order, with the braces of
// inner aggregates elided, constructor arguments, and a designated element
// with its constant subscripts. Whether a value converts to the type it
// initialises is not checked.
#include <unordered_set>

#include "frontend/base/exceptions.h"
#include "frontend/sema/address_of_overload.h"
#include "frontend/sema/call_checks.h"
#include "frontend/sema/env.h"
#include "frontend/sema/expression_checks.h"
#include "frontend/sema/const_value.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_tcheck";

// The elements of a braced list not used yet.
class InitializerCursor {
 public:
  explicit InitializerCursor(const OwnerTailList<Initializer>& list) : it(list.base()) {}

  bool isDone() const { return it.isDone(); }
  Initializer* current() const { return static_cast<Initializer*>(it.data()); }
  void advance() {
    it.adv();
    used++;
  }
  int usedCount() const { return used; }

 private:
  PtrListIter it;
  int used = 0;
};

// The classes whose members the filling walk is in.
using OpenClasses = std::unordered_set<const CompoundType*>;

// Fills an object of `type` from the elements at the cursor: an array
// element by element up to its size, a class member by member, anything
// else (and a braced element) from one element. A class that the walk is
// already in (one that holds an object of itself, which its declaration
// reported) takes one element too, so that the walk always ends.
void fillAggregate(Env& env, Type* type, InitializerCursor& cursor, OpenClasses& open) {
  if (cursor.isDone()) return;
  if (!cursor.current()->isIN_compound()) {
    if (type->isArrayType()) {
      ArrayType* at = type->asArrayType();
      // An element that takes nothing (an empty struct, an array of size 0)
      // ends the filling, so that an array without size cannot loop.
      for (int filled = 0; !cursor.isDone() && (at->size < 0 || filled < at->size); filled++) {
        const int before = cursor.usedCount();
        fillAggregate(env, at->eltType, cursor, open);
        if (cursor.usedCount() == before) break;
      }
      return;
    }
    const CompoundType* ct = type->ifCompoundType();
    if (ct && open.insert(ct).second) {
      for (PtrListIter member(ct->dataMembers); !member.isDone() && !cursor.isDone();
           member.adv()) {
        fillAggregate(env, static_cast<Variable*>(member.data())->type, cursor, open);
      }
      open.erase(ct);
      return;
    }
  }
  cursor.current()->tcheck(env, type);
  cursor.advance();
}

// The integer value of a checked designator subscript; false when it is no
// integer constant.
bool subscriptValue(Env& env, const Expression* index, int& value) {
  ConstEvalContext context(env.dependentVar);
  const ConstValue result = index->constEval(context);
  if (!result.isIntegral()) return false;
  value = result.getIntegralValue();
  return true;
}

}  // namespace

void IN_expr::tcheck(Env& env, Type* type) {
  FoundVariableSet candidates;
  checkWithLookupFlags(env, e, LF_TEMPL_PRIMARY, candidates);
  resolveAddressOfOverload(env, e, type, candidates);
}

void IN_compound::tcheck(Env& env, Type* type) {
  InitializerCursor cursor(inits);
  OpenClasses open;
  fillAggregate(env, type, cursor, open);
  for (; !cursor.isDone(); cursor.advance()) cursor.current()->tcheck(env, type);
}

void IN_ctor::tcheck(Env& env, Type* type) {
  ArgumentInfoArray argInfo(countArguments(args) + 1);
  args = checkArgumentList(args, env, argInfo, nullptr);
  ctorVar = checkConstructorCall(env, loc, type, args, argInfo, copyInit);
}

// The element's value is checked against the type the element fills; the
// subscripts of its designators must be integer constants.
void IN_designated::tcheck(Env& env, Type* type) {
  init->tcheck(env, type);
  xassert(designator_list);
  for (Designator* d = designator_list; d; d = d->next) {
    if (!d->isSubscriptDesignator()) continue;
    SubscriptDesignator* subscript = d->asSubscriptDesignator();
    subscript->idx_expr->tcheck(env, subscript->idx_expr);
    if (!subscriptValue(env, subscript->idx_expr, subscript->indexValue)) {
      env.error("compile-time computation of range start designator array index fails");
    }
    if (subscript->idx_expr2) {
      subscript->idx_expr2->tcheck(env, subscript->idx_expr2);
      if (!subscriptValue(env, subscript->idx_expr2, subscript->indexValue2)) {
        env.error("compile-time computation of range end designator array index fails");
      }
    }
  }
}

}  // namespace norba
