// The transform stages that stamp tags: every tag records the id of the stage
// that made it (tag.h). Stage 0 is the building of the IR by the readers; the
// others are the passes, named as the passes name themselves.
#ifndef DORVA_ENGINE_TAGS_TAG_STAGES_H
#define DORVA_ENGINE_TAGS_TAG_STAGES_H

#include <cstdint>
#include <string>

namespace DVIR {

// The stage of the IR readers and interface checks.
constexpr std::int32_t kIRConstructionStage = 0;
// One past the last stage: the id of a name outside the table.
constexpr std::int32_t kUnknownTagStage = 33;

// The stage's name, or "unknown tag stage" for an id outside the table.
std::string transformStageName(std::int32_t id);

// The id of the name compared exactly, or kUnknownTagStage.
std::int32_t transformStageId(const std::string& name);

}  // namespace DVIR

#endif  // DORVA_ENGINE_TAGS_TAG_STAGES_H
