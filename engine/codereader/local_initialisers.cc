#include "engine/codereader/local_initialisers.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/codereader/access_types.h"
#include "engine/codereader/c_literals.h"
#include "engine/codereader/nested_effects.h"
#include "engine/codereader/source_tag.h"
#include "engine/codereader/translate_expressions.h"
#include "engine/codereader/untranslated_recorder.h"
#include "engine/ir/block_stack.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/statements.h"
#include "frontend/ast/syntax_tree.h"

namespace DVIR {
namespace {

// Ends the initialisation of one local once a part of it was recorded as
// untranslated: the parts after it would be placed by a guess.
struct Abandoned {};

// The assignments one initialiser may become; a larger object (a huge
// zeroed array) is recorded instead of expanded.
constexpr std::int64_t kMaxAssignments = 65536;

[[noreturn]] void abandon(const char* construct, norba::SourceLocation location) {
  ConstructLocation at(location);
  recordUntranslated(construct, "");
  throw Abandoned();
}

// The initialisers of one brace-enclosed list, read front to back.
class InitialiserList {
 public:
  explicit InitialiserList(norba::IN_compound& list) {
    for (norba::OwnerTailListIter<norba::Initializer> it(list.inits); !it.isDone(); it.adv()) {
      items_.push_back(it.data());
    }
  }
  bool done() const { return next_ == items_.size(); }
  std::size_t size() const { return items_.size(); }
  norba::Initializer* peek() const { return items_[next_]; }
  void advance() { ++next_; }

 private:
  std::vector<norba::Initializer*> items_;
  std::size_t next_ = 0;
};

bool isAggregateOrArray(const TObject* type) { return type != nullptr && (type->isAggregate() || type->isArray()); }

// A literal 0 (0, 0.0, 0U, ...), grouped or not.
bool isZeroLiteral(norba::Expression* expression) {
  expression = expression == nullptr ? nullptr : expression->skipGroups();
  if (expression == nullptr || expression->ambiguity != nullptr) return false;
  if (expression->isE_intLit()) {
    std::uint64_t value = 1;
    const char* text = expression->asE_intLit()->text;
    return text != nullptr && readCIntegerLiteral(text, value) && value == 0;
  }
  if (expression->isE_floatLit()) {
    double value = 1;
    const char* text = expression->asE_floatLit()->text;
    return text != nullptr && readCFloatingLiteral(text, value) && value == 0;
  }
  return false;
}

// "{0}", "{ {0.0}, 0 }": a list whose every value is a literal 0.
bool isAllZero(norba::Initializer* init) {
  if (init->isIN_expr()) return isZeroLiteral(init->asIN_expr()->e);
  if (!init->isIN_compound()) return false;
  for (norba::OwnerTailListIter<norba::Initializer> it(init->asIN_compound()->inits); !it.isDone(); it.adv()) {
    if (!isAllZero(it.data())) return false;
  }
  return true;
}

// The element count of an array type with a constant dimension; -1 without
// one.
std::int64_t elementCount(const ArrayType& array) {
  const ExpressionImpl* dimension = array.getDimension();
  if (dimension == nullptr || dimension->getKind() != Kind::Const) return -1;
  return static_cast<std::int64_t>(static_cast<const ExprConstImpl*>(dimension)->getValue());
}

bool isUnsized(TObject* type) { return type->isArray() && elementCount(*static_cast<ArrayType*>(type)) < 0; }

// One part of an object that an initialiser sets: its location and type.
struct SubObject {
  ExpressionImpl* target;
  TObject* type;
};

class LocalInitialiser {
 public:
  explicit LocalInitialiser(norba::SourceLocation location) : location_(location) {}

  void initialise(ExpressionImpl* target, TObject* type, norba::Initializer* init) {
    type = resolvedType(type);
    if (init->isIN_expr()) {
      assign(target, init->asIN_expr()->e, init->loc);
    } else if (init->isIN_compound() && isAggregateOrArray(type) && isAllZero(init) && !isUnsized(type)) {
      assignZero(target, type);
    } else if (init->isIN_compound()) {
      InitialiserList items(*init->asIN_compound());
      fillBraced(target, type, items, true);
    } else {
      refuse(*init);
    }
  }

 private:
  // The parts an initialiser sets in order: the elements of an array (as
  // many as the list holds when the size is not written), the members of a
  // struct, the first member of a union.
  std::vector<SubObject> subObjectsOf(ExpressionImpl* target, TObject* type, std::int64_t listSize) const {
    std::vector<SubObject> parts;
    if (type->isArray()) {
      const auto& array = *static_cast<ArrayType*>(type);
      const std::int64_t count = elementCount(array) >= 0 ? elementCount(array) : listSize;
      if (count < 0) abandon("initialiser of an array of unknown size", location_);
      if (count > kMaxAssignments) abandon("initialiser of more than 65536 elements", location_);
      for (std::int64_t i = 0; i < count; ++i) {
        parts.push_back({makeSubscript(target->clone(), makeConst(static_cast<double>(i), builtInTypeFor(BuiltIn::Int32))),
                         array.getElementType()});
      }
      return parts;
    }
    const auto& aggregate = *static_cast<AggregateType*>(type);
    const std::size_t members = aggregate.getMembers().getDeclarations().size();
    for (std::size_t i = 0; i < members && (i == 0 || !aggregate.isUnion()); ++i) {
      parts.push_back({makeDot(target->clone(), aggregate.getMemberName(i)), aggregate.getMemberType(i)});
    }
    return parts;
  }

  // The parts of an aggregate from a list of its own braces; a scalar in
  // braces from the list's first value.
  void fillBraced(ExpressionImpl* target, TObject* type, InitialiserList& items, bool outermost) {
    if (!isAggregateOrArray(type)) {
      fillNext(target, type, items);
      return;
    }
    for (const SubObject& part : subObjectsOf(target, type, outermost ? static_cast<std::int64_t>(items.size()) : -1)) {
      fillNext(part.target, part.type, items);
    }
  }

  // One part from the next initialiser of the list, zero when the list is
  // through.
  void fillNext(ExpressionImpl* target, TObject* type, InitialiserList& items) {
    type = resolvedType(type);
    if (items.done()) {
      assignZero(target, type);
      return;
    }
    norba::Initializer* item = items.peek();
    if (item->isIN_compound()) {
      items.advance();
      InitialiserList inner(*item->asIN_compound());
      fillBraced(target, type, inner, false);
    } else if (!item->isIN_expr()) {
      refuse(*item);
    } else if (isAggregateOrArray(type)) {
      abandon("initialiser without the braces of a nested aggregate", item->loc);
    } else {
      items.advance();
      assign(target, item->asIN_expr()->e, item->loc);
    }
  }

  void assignZero(ExpressionImpl* target, TObject* type) {
    type = resolvedType(type);
    if (isAggregateOrArray(type)) {
      for (const SubObject& part : subObjectsOf(target, type, -1)) assignZero(part.target, part.type);
      return;
    }
    TObject* constantType = type != nullptr && type->isBuildIn() ? type : builtInTypeFor(BuiltIn::Int32);
    append(makeAssign(target, makeConst(0, constantType)), location_);
  }

  void assign(ExpressionImpl* target, norba::Expression* source, norba::SourceLocation location) {
    ConstructLocation at(location);
    NestedEffects effects(NestedEffects::Placement::AroundStatement);
    ExpressionImpl* assignment = makeAssign(target, translateExpression(source));
    if (!effects.sequenced(assignment)) recordUntranslated("unsequenced effects on one object", sourceText(source));
    effects.emitBefore(location);
    append(assignment, location);
    effects.emitAfter(location);
  }

  void append(ExpressionImpl* assignment, norba::SourceLocation location) {
    if (++assignments_ > kMaxAssignments) abandon("initialiser of more than 65536 elements", location_);
    blockStackTop()->append(makeStatExpr(assignment));
    tagExpressionsAt(assignment, location);
  }

  [[noreturn]] static void refuse(const norba::Initializer& init) {
    abandon(init.isIN_designated() ? "designated initialiser" : "constructor-style initialiser", init.loc);
  }

  norba::SourceLocation location_;
  std::int64_t assignments_ = 0;
};

}  // namespace

void assignLocalInitialiser(const std::string& name, TObject* type, norba::Initializer* init,
                            norba::SourceLocation location) {
  if (init == nullptr) return;
  try {
    LocalInitialiser(location).initialise(makeVar(name), type, init);
  } catch (const Abandoned&) {
    // Recorded; the local's other parts stay unset.
  }
}

namespace {

// Whether a file-scope initialiser sets each nested aggregate from braces of
// its own and no list holds more values than its object has parts.
bool bracesFollow(norba::Initializer* init, TObject* type, bool nested) {
  type = resolvedType(type);
  if (init->isIN_expr()) {
    if (!nested || !isAggregateOrArray(type)) return true;
    ConstructLocation at(init->loc);
    recordUntranslated("initialiser without the braces of a nested aggregate", "");
    return false;
  }
  if (!init->isIN_compound()) return true;
  std::vector<TObject*> parts;
  bool bounded = true;
  if (type != nullptr && type->isArray()) {
    const auto& array = *static_cast<ArrayType*>(type);
    const std::int64_t count = elementCount(array);
    bounded = count >= 0;
    const std::size_t listed = InitialiserList(*init->asIN_compound()).size();
    parts.assign(bounded ? std::min<std::size_t>(static_cast<std::size_t>(count), listed + 1) : listed,
                 array.getElementType());
  } else if (type != nullptr && type->isAggregate()) {
    const auto& aggregate = *static_cast<AggregateType*>(type);
    const std::size_t members = aggregate.getMembers().getDeclarations().size();
    for (std::size_t i = 0; i < members && (i == 0 || !aggregate.isUnion()); ++i) {
      parts.push_back(aggregate.getMemberType(i));
    }
  } else {
    parts.push_back(type);
  }
  std::size_t at = 0;
  for (norba::OwnerTailListIter<norba::Initializer> it(init->asIN_compound()->inits); !it.isDone(); it.adv(), ++at) {
    if (at == parts.size()) {
      ConstructLocation here(it.data()->loc);
      recordUntranslated("initialiser of more values than its object holds", "");
      return false;
    }
    if (!bracesFollow(it.data(), parts[at], true)) return false;
  }
  return true;
}

}  // namespace

bool bracesFollowType(norba::Initializer* init, TObject* type) {
  // A list of zeros sets every part to zero however its braces stand.
  return init == nullptr || isAllZero(init) || bracesFollow(init, type, false);
}

}  // namespace DVIR
