// The expression rewrite functors: ten one-node rules that bring model and
// code expressions into one form. A functor's apply is handed one expression
// slot at a time by an adapter of engine/transform/pass_adapters.h, children
// before parents, and stores the rewritten node into the slot (or into an
// operand cell of the node it holds). Nodes are never freed or copied beyond
// what a rule makes: new nodes share the old node's operands. Each new node,
// and each operand that takes a removed node's place where the rule says so,
// gets a composite tag (engine/tags/tag_propagation.h) stamped with the
// stage named beside the class. Type normalisation, the eleventh functor of
// the pipelines, is in norm_type.h.
#ifndef DORVA_ENGINE_PASSES_REWRITE_FUNCTORS_H
#define DORVA_ENGINE_PASSES_REWRITE_FUNCTORS_H

#include <iosfwd>

#include "engine/ir/language_object.h"
#include "engine/ir/object.h"

namespace DVIR {

class ExpressionImpl;
class LObject;
class TagHandler;

// What every functor shares: no state, no copies, an empty print.
class RewriteFunctor : public Object {
 public:
  RewriteFunctor() = default;
  RewriteFunctor(const RewriteFunctor&) = delete;
  RewriteFunctor& operator=(const RewriteFunctor&) = delete;

  void print(std::ostream&) const override {}
};

// Stage "NormArrowToDot": p->f becomes (*p).f; both new nodes stay untyped.
class NormArrowToDot : public RewriteFunctor {
 public:
  static constexpr NodeKind kRewrittenKind = Kind::Arrow;
  // What it stores is a dot.
  static constexpr bool kStoresOtherKinds = true;
  void apply(ExpressionImpl** slot, TagHandler* handler);
};

// Stage "NormArrayIndex": a + c and c + a, with a of array type and c a
// constant expression, become a[(c : 1 : 1)].
class NormArrayIndex : public RewriteFunctor {
 public:
  static constexpr NodeKind kRewrittenKind = Kind::Add;
  // What it stores is a subscript.
  static constexpr bool kStoresOtherKinds = true;
  void apply(ExpressionImpl** slot, TagHandler* handler);
};

// Stage "NormConstIndex": the constant index of a subscript becomes the
// triple (c : 1 : 1) typed as the constant.
class NormConstIndex : public RewriteFunctor {
 public:
  static constexpr NodeKind kRewrittenKind = Kind::Subscript;
  // A triple is not a constant expression, so a second run finds nothing.
  static constexpr bool kOncePerSlot = true;
  // What it stores is a triple, into the subscript's index cell.
  static constexpr bool kStoresOtherKinds = true;
  void apply(ExpressionImpl** slot, TagHandler* handler);
};

// Stage "NormCondToPhi": c ? a : b becomes phi(a if T_c, b if F_c).
class NormCondToPhi : public RewriteFunctor {
 public:
  static constexpr NodeKind kRewrittenKind = Kind::Cond;
  // What it stores is a phi, which it leaves alone.
  static constexpr bool kOncePerSlot = true;
  void apply(ExpressionImpl** slot, TagHandler* handler);
};

// Stage "NormCtrl": in a control condition that compares a value scaled by
// a power of two with a type limit, the scale moves into the limit
// ((x * 4) > 255 becomes x > 63).
class NormCtrl : public RewriteFunctor {
 public:
  static constexpr NodeKind kRewrittenKind = Kind::Ctrl;
  // Only a control node is rewritten, and no rewrite makes one; a condition
  // that two controls share may be rewritten again from the other, so each
  // path to a control keeps its application.
  static bool revisits(const LObject* node);
  void apply(ExpressionImpl** slot, TagHandler* handler);
};

// Stage "ZeroMinus": 0 - x becomes -x, x - 0 becomes x (untagged).
class NormZeroMinus : public RewriteFunctor {
 public:
  static constexpr NodeKind kRewrittenKind = Kind::Sub;
  // What it stores is a negation or an operand it has already handled.
  static constexpr bool kOncePerSlot = true;
  void apply(ExpressionImpl** slot, TagHandler* handler);
};

// No stage: x + 0 and 0 + x become x; nothing is made or tagged.
class NormZeroPlus : public RewriteFunctor {
 public:
  static constexpr NodeKind kRewrittenKind = Kind::Add;
  // What it stores is an operand it has already handled.
  static constexpr bool kOncePerSlot = true;
  void apply(ExpressionImpl** slot, TagHandler* handler);
};

// Stage "LShift": x << n, n a whole constant from 0 to 63, becomes x * 2^n.
class NormLShift : public RewriteFunctor {
 public:
  static constexpr NodeKind kRewrittenKind = Kind::ShiftLeft;
  // What it stores is a product, which it leaves alone.
  static constexpr bool kOncePerSlot = true;
  void apply(ExpressionImpl** slot, TagHandler* handler);
};

// Stage "NormNegative": a constant -v of type T becomes (T)(-(v)), the minus
// typed T as well.
class NormNegative : public RewriteFunctor {
 public:
  static constexpr NodeKind kRewrittenKind = Kind::Const;
  // Only a constant below zero.
  static bool rewrites(const ExpressionImpl* constant);
  static constexpr bool kRewritesBelowZero = true;
  // What it stores is a cast, which it leaves alone.
  static constexpr bool kOncePerSlot = true;
  // It stores only into the slot it is handed.
  static constexpr bool kWritesOwnSlot = true;
  void apply(ExpressionImpl** slot, TagHandler* handler);
};

// Stage "NormGraph": a cast becomes a clone of its operand whose type list
// is the operand's followed by the cast's.
class NormGraph : public RewriteFunctor {
 public:
  static constexpr NodeKind kRewrittenKind = Kind::Cast;
  // What it stores copies an operand it has already handled, never a cast.
  static constexpr bool kOncePerSlot = true;
  void apply(ExpressionImpl** slot, TagHandler* handler);
};

// Creation functions: new factory-owned functors (null when creation fails).
NormArrowToDot* makeNormArrowToDot();
NormArrayIndex* makeNormArrayIndex();
NormConstIndex* makeNormConstIndex();
NormCondToPhi* makeNormCondToPhi();
NormCtrl* makeNormCtrl();
NormZeroMinus* makeNormZeroMinus();
NormZeroPlus* makeNormZeroPlus();
NormLShift* makeNormLShift();
NormNegative* makeNormNegative();
NormGraph* makeNormGraph();

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_REWRITE_FUNCTORS_H
