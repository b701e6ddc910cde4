#include "engine/tags/tag_propagation.h"

#include "engine/ir/language_object.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_key.h"
#include "engine/tags/tag_stages.h"

namespace DVIR {

void copyTagsFromList(LObject* target, TagHandler* handler, const std::string& stageName, LObject* const* sources,
                      std::size_t count) {
  if (target == nullptr || handler == nullptr) return;
  // The sources' keys are made before the target's, as combineTags takes them.
  std::vector<Tag*> parents;
  parents.reserve(count + 1);
  for (std::size_t i = 0; i < count; ++i) {
    if (sources[i] == nullptr) continue;
    if (Tag* tag = handler->getTag(keyForObject(sources[i]))) parents.push_back(tag);
  }
  handler->combineWithParents(keyForObject(target), transformStageId(stageName), std::move(parents));
}

void copyTagsFromVector(LObject* target, TagHandler* handler, const std::string& stageName,
                        const std::vector<LObject*>& sources) {
  copyTagsFromList(target, handler, stageName, sources.data(), sources.size());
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
