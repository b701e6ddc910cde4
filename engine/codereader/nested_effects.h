// The effects nested in one full expression of a function body: assignments
// (compound ones included), increments and decrements whose value the
// expression goes on to use, and calls that may write through an argument
// (access_types.h: an address given where the callee's declaration does not
// take a pointer to const). The IR's
// statements change what they write only at their top (an assignment, a
// call), so while a NestedEffects collector lives, the expression translator
// (translate_expressions.h) hands each nested effect to it: the effect
// becomes an expression statement of its own, placed where C sequences it
// (before the statement holding the expression; the write of a postfix
// increment or decrement after it), and the expression reads what the
// effect wrote. Where C leaves the order open between the effect and
// another part of the expression touching the same object, where C
// evaluates the effect only under a condition (the right of && and ||, the
// branches of ?:), where the expression is evaluated again and again (a
// loop's condition and update), and for such a helper call, which has no
// statement form, the construct is recorded as untranslated
// (untranslated_recorder.h) instead.
#ifndef DORVA_ENGINE_CODEREADER_NESTED_EFFECTS_H
#define DORVA_ENGINE_CODEREADER_NESTED_EFFECTS_H

#include <set>
#include <vector>

#include "frontend/base/source_location.h"

namespace DVIR {

class ExpressionImpl;

class NestedEffects {
 public:
  // Where the effects of the expression can go.
  enum class Placement {
    AroundStatement,  // before and after the statement that holds the expression
    BeforeStatement,  // before it only: a condition, whose branches follow at once
    Nowhere,          // nowhere: the expression is evaluated more than once
  };

  // Collects the effects of the expressions translated while it lives (the
  // innermost collector does); the previous collector is restored when it
  // ends.
  explicit NestedEffects(Placement placement);
  ~NestedEffects();
  NestedEffects(const NestedEffects&) = delete;
  NestedEffects& operator=(const NestedEffects&) = delete;

  // Whether the effects collected so far and the rest of the expression,
  // `remainder` (the translated expression; for a statement, its top
  // assignment or call), are sequenced apart wherever they touch the same
  // object. A call's writes come before the store of the assignment that
  // uses its value; nothing else is sequenced.
  bool sequenced(ExpressionImpl* remainder) const;
  // Appends the effects placed before the statement, then (a second call)
  // those placed after it, to the block-stack top, tagged with the location.
  void emitBefore(norba::SourceLocation location) const;
  void emitAfter(norba::SourceLocation location) const;

  // -- For the expression translator: each answers the node that stands in
  // the expression where the effect was.

  // An assignment whose value the expression uses: the assigned location,
  // read after the assignment.
  static ExpressionImpl* assignment(ExpressionImpl* assign);
  // An increment or decrement as the assignment `assign` of its operand;
  // a postfix one's write comes after the statement, its value is the old.
  static ExpressionImpl* increment(ExpressionImpl* assign, bool postfix);
  // A call (kinds 34 and 35) that may write through an argument, and in a
  // loop's condition or update any call of a C function (kind 34), which
  // may do anything; any other call stays where it is.
  static ExpressionImpl* call(ExpressionImpl* call);

  // Marks the operands translated while it lives as evaluated by C only
  // under a condition.
  class ConditionalOperand {
   public:
    ConditionalOperand();
    ~ConditionalOperand();
    ConditionalOperand(const ConditionalOperand&) = delete;
    ConditionalOperand& operator=(const ConditionalOperand&) = delete;
  };

 private:
  // The effect placed before or after, with the node standing for its
  // value; or, when it cannot be placed, the record and the effect left
  // nested.
  ExpressionImpl* place(ExpressionImpl* effect, ExpressionImpl* value, bool after, const char* construct);

  Placement placement_;
  NestedEffects* previous_;
  int conditionalDepth_ = 0;
  std::vector<ExpressionImpl*> before_;
  std::vector<ExpressionImpl*> after_;
  // The nodes that stand for an effect's value: copies of what the effect
  // wrote, whose reads are the effect's own.
  std::set<const ExpressionImpl*> standIns_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_NESTED_EFFECTS_H
