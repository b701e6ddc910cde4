#include "engine/verify/unlinked_def.h"

#include <utility>

namespace DVIR {

UnLinkedDef::UnLinkedDef(Slice* slice, std::int32_t status, std::string name, TagHandler* handler)
    : slice_(slice), status_(status), name_(std::move(name)), tagInfo_(slice, handler, true) {}

}  // namespace DVIR
