/*
 * Walks two types in step: match_Type descends through pointers, references, arrays and function
 * types while their tags agree. A type variable on the right goes to matchVariable, where the mode
 * decides; one on the left alone is a mismatch. Pairs recorded in isomorphism mode stay in the
 * object, so several match_Type calls share one renaming and an unrelated comparison needs a new
 * object.
 */
#include "frontend/sema/type_matching.h"

#include "frontend/sema/variable.h"

namespace norba {

namespace {

constexpr CvQualifiers kMatchedCV = CV_CONST | CV_VOLATILE | CV_OWNER;

}  // namespace

MatchTypes::MatchTypes(TypeFactory&, MatchMode mode, BaseType::EqFlags) : mode(mode) {}

bool MatchTypes::matchVariable(const Type* left, const Type* right, int matchDepth) {
  const CvQualifiers rightCV = right->getCVFlags() & kMatchedCV;
  // The left side needs at least the right's qualifiers: `const int' meets T, but `int' does not
  // meet `const T'.
  if (mode == MM_WILD) return (left->getCVFlags() & rightCV) == rightCV;
  if (mode != MM_ISO || !left->isTypeVariable()) return false;
  if (matchDepth > 0 && left->getCVFlags() != right->getCVFlags()) return false;
  const AtomicType* l = left->asCVAtomicTypeC()->atomic;
  const AtomicType* r = right->asCVAtomicTypeC()->atomic;
  auto found = pairs.find(r);
  if (found != pairs.end()) return found->second == l;
  // The renaming is one to one: <T, T> against <A, B> pairs A with T, then fails at B.
  for (const auto& pair : pairs) {
    if (pair.second == l) return false;
  }
  pairs[r] = l;
  return true;
}

bool MatchTypes::match_Type(Type* left, Type* right, int matchDepth) {
  if (right->isTypeVariable()) return matchVariable(left, right, matchDepth);
  if (left->isTypeVariable() || left->getTag() != right->getTag()) return false;
  switch (left->getTag()) {
    // Depth 0, used for parameters and return types, ignores top-level qualifiers.
    case Type::T_ATOMIC:
      return (matchDepth == 0 || left->getCVFlags() == right->getCVFlags()) &&
             left->asCVAtomicTypeC()->atomic->equals(right->asCVAtomicTypeC()->atomic);
    case Type::T_POINTER:
      return match_Type(left->getAtType(), right->getAtType(), 2);
    case Type::T_REFERENCE:
      return match_Type(left->getAtType(), right->getAtType(), 1);
    case Type::T_ARRAY:
      return match_Type(left->getAtType(), right->getAtType(), 2);
    case Type::T_FUNCTION: {
      FunctionType* lf = left->asFunctionType();
      FunctionType* rf = right->asFunctionType();
      if (lf->params.count() != rf->params.count()) return false;
      PtrListIter li(lf->params);
      PtrListIter ri(rf->params);
      for (; !li.isDone(); li.adv(), ri.adv()) {
        if (!match_Type(static_cast<Variable*>(li.data())->type,
                        static_cast<Variable*>(ri.data())->type, 0)) {
          return false;
        }
      }
      return match_Type(lf->retType, rf->retType, 0);
    }
    default:
      return false;
  }
}

}  // namespace norba
