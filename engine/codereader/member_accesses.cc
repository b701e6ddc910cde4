#include "engine/codereader/member_accesses.h"

#include <map>
#include <string>
#include <utility>

#include "engine/codereader/access_types.h"
#include "engine/codereader/untranslated_recorder.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/lvalue_paths.h"

namespace DVIR {
namespace {

// What an access reached a union through: the object's root variable, or
// "*" for an object reached through a pointer, which may be any object of
// its type.
const char* const kThroughPointer = "*";

// The member each object of a union type was first used through.
std::map<const AggregateType*, std::map<std::string, std::string>> unionMembers;

// Whether the access reaches its object through a pointer: an arrow, a
// dereference, or an element of a pointer on the way to the root variable.
bool reachedThroughPointer(ExpressionImpl* access) {
  for (ExpressionImpl* step = access; step != nullptr;) {
    switch (step->getKind()) {
      case Kind::Arrow:
      case Kind::Deref:
        return true;
      case Kind::Subscript: {
        const TObject* base = accessType(step->getOperand(0));
        if (base == nullptr || base->isPointer()) return true;
        step = step->getOperand(0);
        break;
      }
      case Kind::Dot:
        step = step->getOperand(0);
        break;
      default:
        return false;
    }
  }
  return false;
}

// Whether the object, or an object either use may have reached through a
// pointer, was first used through another member of the union type.
bool usedThroughAnotherMember(const AggregateType* aggregate, const std::string& object, const std::string& field) {
  for (const auto& [used, member] : unionMembers[aggregate]) {
    const bool sameObject = used == object || used == kThroughPointer || object == kThroughPointer;
    if (sameObject && member != field) return true;
  }
  return false;
}

}  // namespace

void resetMemberAccesses() { unionMembers.clear(); }

void noteMemberAccess(ExpressionImpl* access, const norba::Expression* source) {
  if (!translatingFunction()) return;
  const AggregateType* aggregate = accessedAggregate(access);
  if (aggregate == nullptr) return;
  const std::string field = static_cast<ExprMemberAccessImpl*>(access)->getFieldName();
  if (aggregate->isBitField(field)) {
    recordUntranslated("bit-field member", sourceText(source));
    return;
  }
  if (!aggregate->isUnion()) return;
  const std::string object = reachedThroughPointer(access) ? kThroughPointer : rootVariableName(access);
  if (usedThroughAnotherMember(aggregate, object, field)) {
    recordUntranslated("union read or written through a second member", sourceText(source));
  }
  unionMembers[aggregate].emplace(object, field);
}

}  // namespace DVIR
