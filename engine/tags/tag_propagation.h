// Tag propagation: what every pass calls when it builds a node from existing
// ones. The new node (target) gets, in its handler, a composite tag stamped
// with the pass's stage whose parents are the tags of the sources that have
// one, in source order, then the target's previous tag unless already among
// them (TagHandler::combineTags, tag_handler.h). Only object keys are written.
#ifndef DORVA_ENGINE_TAGS_TAG_PROPAGATION_H
#define DORVA_ENGINE_TAGS_TAG_PROPAGATION_H

#include <cstddef>
#include <string>
#include <vector>

namespace DVIR {

class LObject;
class TagHandler;

// Nothing for a null target; null sources contribute no tag.
void copyTagsFromVector(LObject* target, TagHandler* handler, const std::string& stageName,
                        const std::vector<LObject*>& sources);

// The same over `count` sources from `sources` on.
void copyTagsFromList(LObject* target, TagHandler* handler, const std::string& stageName, LObject* const* sources,
                      std::size_t count);

// The sources in argument order.
template <class... Sources>
void copyTagsFromMany(LObject* target, TagHandler* handler, const std::string& stageName, Sources*... sources) {
  LObject* const list[] = {static_cast<LObject*>(sources)...};
  copyTagsFromList(target, handler, stageName, list, sizeof...(Sources));
}

void copyTags(LObject* target, TagHandler* handler, const std::string& stageName, LObject* source);

// The part of a whole that a rewrite keeps (a window of a segment list)
// takes the whole's origins but those that only the dropped parts carry:
// the target gets a composite of the leaf tags of the source's tag, in
// order, less each leaf that a dropped object's tag holds and no kept
// object's tag does. Nothing when no leaf remains.
void copyTagsOfKeptParts(LObject* target, TagHandler* handler, const std::string& stageName, LObject* source,
                         const std::vector<LObject*>& kept, const std::vector<LObject*>& dropped);

// copyTags only when the target has no tag and is not a cast.
void copyTagsIfUntagged(LObject* target, TagHandler* handler, const std::string& stageName, LObject* source);

}  // namespace DVIR

#endif  // DORVA_ENGINE_TAGS_TAG_PROPAGATION_H
