/*
 * Holds a pass's name and borrowed tag handler, and supplies a default dump that writes nothing
 * without a handler.
 */
#include "engine/transform/transform.h"

#include <utility>

#include "engine/tags/tag_handler.h"

namespace DVIR {

Transform::Transform(std::string name, TagHandler* handler)
    : name_(std::move(name)), handler_(handler) {}

Transform::~Transform() = default;

void Transform::dump(LObject* root, std::ostream& out) const {
  if (handler_) handler_->dumpAllTags(root, out);
}

}  // namespace DVIR
