// Ordering by object identifier without reaching into the objects.
#ifndef DORVA_ENGINE_IR_ID_ORDER_H
#define DORVA_ENGINE_IR_ID_ORDER_H

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace DVIR {

// Sorts (id, position) entries whose positions ascend as given into
// ascending id, equal ids keeping their order: the order of sorting the
// pairs, reached by a radix sort on the ids.
void sortIdPositions(std::vector<std::pair<std::uint64_t, std::size_t>>& entries);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_ID_ORDER_H
