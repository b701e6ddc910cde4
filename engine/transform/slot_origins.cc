#include "engine/transform/slot_origins.h"

#include <utility>

namespace DVIR {

std::size_t SlotOrigins::entryOf(ExpressionImpl** slot) const {
  const std::size_t mask = entries_.size() - 1;
  std::size_t at = home(slot);
  while (entries_[at].slot != nullptr && entries_[at].slot != slot) at = (at + 1) & mask;
  return at;
}

void SlotOrigins::record(ExpressionImpl** slot, ExpressionImpl* origin) {
  if (slot == nullptr) return;
  if (2 * (count_ + 1) > entries_.size()) grow();
  Entry& entry = entries_[entryOf(slot)];
  if (entry.slot != nullptr) return;
  entry = Entry{slot, origin};
  ++count_;
}

ExpressionImpl* SlotOrigins::find(ExpressionImpl** slot) const {
  if (count_ == 0 || slot == nullptr) return nullptr;
  return entries_[entryOf(slot)].origin;
}

void SlotOrigins::grow() {
  std::vector<Entry> old;
  old.swap(entries_);
  const unsigned bits = old.empty() ? kFirstBits : 65 - shift_;
  entries_.assign(std::size_t{1} << bits, Entry{nullptr, nullptr});
  shift_ = 64 - bits;
  for (const Entry& entry : old) {
    if (entry.slot != nullptr) entries_[entryOf(entry.slot)] = entry;
  }
}

void SlotOrigins::release() {
  std::vector<Entry>().swap(entries_);
  shift_ = 64;
  count_ = 0;
}

}  // namespace DVIR
