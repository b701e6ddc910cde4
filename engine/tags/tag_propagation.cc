/*
 * Looks up the tags of source objects by key, gathers them as parents in a vector, and passes that
 * vector with the stage's id to TagHandler::combineWithParents. The plain copies all go through
 * copyTagsFromList, while copyTagsOfKeptParts first breaks tags into leaves and filters them. Key
 * lookups can make keys, so the order of the lookups shows in the key numbers.
 */
#include "engine/tags/tag_propagation.h"

#include <unordered_set>

#include "engine/ir/language_object.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_key.h"
#include "engine/tags/tag_stages.h"

namespace DVIR {

void copyTagsFromList(LObject* target, TagHandler* handler, const std::string& stageName, LObject* const* sources,
                      std::size_t count) {
  if (target == nullptr || handler == nullptr) return;
  // The sources' keys are made before the target's, as combineTags takes them.
  std::vector<Tag*> parents;
  // One place more than the sources, so that a further parent, such as the target's previous tag,
  // fits into the moved vector without a reallocation.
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

namespace {

// The leaf tags of the object's tag, depth first; none without a tag.
std::vector<Tag*> leafTagsOf(LObject* object, TagHandler* handler) {
  std::vector<Tag*> leaves;
  Tag* tag = object != nullptr ? handler->getTag(keyForObject(object)) : nullptr;
  if (tag == nullptr) return leaves;
  if (tag->kind() == CompositeTagKind) {
    static_cast<const CompositeTag*>(tag)->collectLeafTags(leaves);
  } else {
    // A tag that is not composite counts as its own single leaf.
    leaves.push_back(tag);
  }
  return leaves;
}

}  // namespace

// With source leaves A, B, C, a kept part holding B and a dropped part holding B and C, only C is
// dropped-only, so the parents are A and B. A stays because no dropped part carries it.
void copyTagsOfKeptParts(LObject* target, TagHandler* handler, const std::string& stageName, LObject* source,
                         const std::vector<LObject*>& kept, const std::vector<LObject*>& dropped) {
  if (target == nullptr || handler == nullptr) return;
  std::unordered_set<const Tag*> keptLeaves;
  for (LObject* part : kept) {
    for (Tag* leaf : leafTagsOf(part, handler)) keptLeaves.insert(leaf);
  }
  // Needs keptLeaves complete: a leaf shared with a kept part must not get in here.
  std::unordered_set<const Tag*> droppedOnly;
  for (LObject* part : dropped) {
    for (Tag* leaf : leafTagsOf(part, handler)) {
      if (keptLeaves.count(leaf) == 0) droppedOnly.insert(leaf);
    }
  }
  std::vector<Tag*> parents;
  // The sets serve only for membership tests; walking the source's own leaves keeps their order.
  for (Tag* leaf : leafTagsOf(source, handler)) {
    if (droppedOnly.count(leaf) == 0) parents.push_back(leaf);
  }
  handler->combineWithParents(keyForObject(target), transformStageId(stageName), std::move(parents));
}

void copyTagsIfUntagged(LObject* target, TagHandler* handler, const std::string& stageName, LObject* source) {
  if (target == nullptr || handler == nullptr) return;
  if (handler->hasTagFor(target) || target->getKind() == Kind::Cast) return;
  copyTags(target, handler, stageName, source);
}

}  // namespace DVIR
