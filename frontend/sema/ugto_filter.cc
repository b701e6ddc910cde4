/*
 * Drops the readings of a template argument that use ">" as an operator outside parentheses,
 * editing the syntax tree while it looks for them. The filter and Expression::hasUnparenthesizedGT
 * call each other: the filter tests each reading of a slot, and the test filters the operand slots
 * it visits. A true answer means that the slot has no usable reading left.
 */
#include "frontend/sema/ugto_filter.h"

#include "frontend/base/trace.h"

namespace norba {

bool filterUgtoAlternatives(Expression*& slot) {
  if (!slot->ambiguity) return slot->hasUnparenthesizedGT();

  Expression* survivors = nullptr;
  Expression** tail = &survivors;
  // A skipped reading keeps its own link, so the loop can step past it. With readings A, B, C
  // where only B holds a ">", C is written into A's link and the chain becomes A, C.
  for (Expression* alt = slot; alt; alt = alt->ambiguity) {
    if (alt->hasUnparenthesizedGT()) {
      traceLine("cancel", "removed an ambiguous UGTO alternative");
      continue;
    }
    *tail = alt;
    tail = &alt->ambiguity;
  }
  if (!survivors) return true;
  *tail = nullptr;
  slot = survivors;
  return false;
}

// The walk looks through the operands of the operator forms only: a
// parenthesized expression, sizeof, new, a construction or a literal ends
// it, and a call looks at its callee alone.
bool Expression::hasUnparenthesizedGT() {
  switch (kind()) {
    case E_BINARY: {
      E_binary* e = asE_binary();
      // The first true operand settles the answer and later ones stay unfiltered; after a false
      // answer both have been filtered.
      return e->op == BIN_GREATER || filterUgtoAlternatives(e->e1) ||
             filterUgtoAlternatives(e->e2);
    }
    case E_FUNCALL:
      return filterUgtoAlternatives(asE_funCall()->func);
    case E_FIELDACC:
      return filterUgtoAlternatives(asE_fieldAcc()->obj);
    case E_UNARY:
      return filterUgtoAlternatives(asE_unary()->expr);
    case E_EFFECT:
      return filterUgtoAlternatives(asE_effect()->expr);
    case E_ADDROF:
      return filterUgtoAlternatives(asE_addrOf()->expr);
    case E_DEREF:
      return filterUgtoAlternatives(asE_deref()->ptr);
    case E_CAST:
      return filterUgtoAlternatives(asE_cast()->expr);
    case E_DELETE:
      return filterUgtoAlternatives(asE_delete()->expr);
    case E_THROW:
      return asE_throw()->expr && filterUgtoAlternatives(asE_throw()->expr);
    case E_COND: {
      E_cond* e = asE_cond();
      return filterUgtoAlternatives(e->cond) || filterUgtoAlternatives(e->th) ||
             filterUgtoAlternatives(e->el);
    }
    case E_ASSIGN:
      return filterUgtoAlternatives(asE_assign()->target) ||
             filterUgtoAlternatives(asE_assign()->src);
    default:
      return extHasUnparenthesizedGT();
  }
}

}  // namespace norba
