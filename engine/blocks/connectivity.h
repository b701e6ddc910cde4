// The model root's connectivity table (model_services.h): each inport's
// actual source segments in host order, as BZBlock::resolveActualSources
// records them and the input assignments read them. A model has an entry per
// inport of every block, so the table keeps all segments in one list and
// per inport a position in it, ordered by the ports' identifiers so that two
// runs list it alike.
#ifndef DORVA_ENGINE_BLOCKS_CONNECTIVITY_H
#define DORVA_ENGINE_BLOCKS_CONNECTIVITY_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/blocks/bz_port.h"

namespace DVIR {

class Connectivity {
 public:
  // The segments of one inport, lent: valid until the table changes.
  class Segments {
   public:
    Segments(const BZSourceSegment* first, std::size_t count) : first_(first), count_(count) {}
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const BZSourceSegment& operator[](std::size_t i) const { return first_[i]; }
    const BZSourceSegment* begin() const { return first_; }
    const BZSourceSegment* end() const { return first_ + count_; }

   private:
    const BZSourceSegment* first_;
    std::size_t count_;
  };

  // One inport's entry: the port (not owned) and its segments.
  struct Entry {
    BZPort* port;
    Segments segments;
  };

  // Records the inport's segments, in place of those it had.
  void set(BZPort* inport, const std::vector<BZSourceSegment>& segments);
  // Whether the inport has an entry (empty or not).
  bool contains(const BZPort* inport) const;
  // The inport's segments; none for an inport without an entry.
  Segments find(const BZPort* inport) const;
  // std::out_of_range for an inport without an entry.
  Segments at(const BZPort* inport) const;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // The entry at a position, in the order of the ports' identifiers.
  Entry entry(std::size_t i) const;
  // Gives back the room the lists grew beyond their content.
  void shrinkToFit();

 private:
  struct Slot {
    BZPort* port;
    std::uint32_t first;  // in segments_
    std::uint32_t count;
  };
  // The slot of the port, or where it belongs.
  std::vector<Slot>::const_iterator lowerBound(const BZPort* inport) const;

  std::vector<Slot> entries_;  // by the ports' identifiers
  // The position lowerBound found last: where the next search looks first.
  mutable std::size_t lastFound_ = 0;
  std::vector<BZSourceSegment> segments_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_CONNECTIVITY_H
