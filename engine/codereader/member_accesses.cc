#include "engine/codereader/member_accesses.h"

#include <map>
#include <string>
#include <utility>

#include "engine/codereader/access_types.h"
#include "engine/codereader/untranslated_recorder.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/inspection_context.h"
#include "engine/ir/lvalue_paths.h"

namespace DVIR {
namespace {

// The member a union object was first used through, by the object's root
// variable and the union type.
struct UnionMembers : InspectionContext::Part {
  std::map<std::pair<std::string, const AggregateType*>, std::string> first;
};

std::map<std::pair<std::string, const AggregateType*>, std::string>& unionMembers() {
  return inspectionContext().part<UnionMembers>().first;
}

}  // namespace

void resetMemberAccesses() { unionMembers().clear(); }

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
  const auto first = unionMembers().emplace(std::make_pair(rootVariableName(access), aggregate), field).first;
  if (first->second != field) recordUntranslated("union read or written through a second member", sourceText(source));
}

}  // namespace DVIR
