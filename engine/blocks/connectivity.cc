#include "engine/blocks/connectivity.h"

#include <algorithm>
#include <stdexcept>

namespace DVIR {

std::vector<Connectivity::Slot>::const_iterator Connectivity::lowerBound(const BZPort* inport) const {
  const ObjectIdLess less;
  // The blocks resolve their sources in the order their ports were made, so
  // most ports go behind the last.
  if (entries_.empty() || less(entries_.back().port, inport)) return entries_.end();
  // The blocks read their inputs in the same order: the slot found last, or
  // the one after it, mostly holds the port. A port has one slot, so the
  // same pointer is the same port; only a miss searches, whose probes each
  // read a port of another block.
  for (const std::size_t near : {lastFound_, lastFound_ + 1}) {
    if (inport != nullptr && near < entries_.size() && entries_[near].port == inport) {
      lastFound_ = near;
      return entries_.begin() + static_cast<std::ptrdiff_t>(near);
    }
  }
  const auto found = std::lower_bound(entries_.begin(), entries_.end(), inport,
                                      [&less](const Slot& slot, const BZPort* port) { return less(slot.port, port); });
  lastFound_ = static_cast<std::size_t>(found - entries_.begin());
  return found;
}

void Connectivity::set(BZPort* inport, const std::vector<BZSourceSegment>& segments) {
  const auto at = lowerBound(inport);
  const bool present = at != entries_.end() && !ObjectIdLess()(inport, at->port);
  if (present && segments.size() <= at->count) {
    // In place; the segments it had beyond the new ones stay unused.
    Slot& slot = entries_[static_cast<std::size_t>(at - entries_.begin())];
    std::copy(segments.begin(), segments.end(), segments_.begin() + slot.first);
    slot.count = static_cast<std::uint32_t>(segments.size());
    return;
  }
  const Slot made{inport, static_cast<std::uint32_t>(segments_.size()), static_cast<std::uint32_t>(segments.size())};
  segments_.insert(segments_.end(), segments.begin(), segments.end());
  if (present) {
    entries_[static_cast<std::size_t>(at - entries_.begin())] = made;
  } else {
    entries_.insert(at, made);
  }
}

bool Connectivity::contains(const BZPort* inport) const {
  const auto at = lowerBound(inport);
  return at != entries_.end() && !ObjectIdLess()(inport, at->port);
}

Connectivity::Segments Connectivity::find(const BZPort* inport) const {
  const auto at = lowerBound(inport);
  if (at == entries_.end() || ObjectIdLess()(inport, at->port)) return Segments(nullptr, 0);
  return Segments(segments_.data() + at->first, at->count);
}

Connectivity::Segments Connectivity::at(const BZPort* inport) const {
  if (!contains(inport)) throw std::out_of_range("Connectivity::at: the inport has no entry");
  return find(inport);
}

Connectivity::Entry Connectivity::entry(std::size_t i) const {
  const Slot& slot = entries_.at(i);
  return Entry{slot.port, Segments(segments_.data() + slot.first, slot.count)};
}

void Connectivity::shrinkToFit() {
  entries_.shrink_to_fit();
  segments_.shrink_to_fit();
}

}  // namespace DVIR
