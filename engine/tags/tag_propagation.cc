#include "engine/tags/tag_propagation.h"

#include "engine/ir/language_object.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_key.h"
#include "engine/tags/tag_stages.h"

namespace DVIR {

void copyTagsFromVector(LObject* target, TagHandler* handler, const std::string& stageName,
                        const std::vector<LObject*>& sources) {
  if (target == nullptr || handler == nullptr) return;
  std::vector<KeyObject*> sourceKeys;
  sourceKeys.reserve(sources.size());
  for (LObject* source : sources) {
    if (source != nullptr) sourceKeys.push_back(keyForObject(source));
  }
  handler->combineTags(keyForObject(target), transformStageId(stageName), std::move(sourceKeys));
}

void copyTags(LObject* target, TagHandler* handler, const std::string& stageName, LObject* source) {
  copyTagsFromMany(target, handler, stageName, source);
}

void copyTagsIfUntagged(LObject* target, TagHandler* handler, const std::string& stageName, LObject* source) {
  if (target == nullptr || handler == nullptr) return;
  if (handler->hasTagFor(target) || target->getKind() == Kind::Cast) return;
  copyTags(target, handler, stageName, source);
}

}  // namespace DVIR
