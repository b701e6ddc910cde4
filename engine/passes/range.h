// Element ranges of array values: the range value `Range`, ordered lists of
// ranges with their sort, de-duplication and overlap test, the refinement of
// range bounds through a map of start and end marks, and the mapping of an
// element window onto the pieces of a segment list. ExtractRange
// (extract_range.h) cuts expressions at such ranges; ExpandExpr
// (expand_expr.h) and the dimension analysis build on both.
#ifndef DORVA_ENGINE_PASSES_RANGE_H
#define DORVA_ENGINE_PASSES_RANGE_H

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <vector>

#include "engine/ir/object.h"

namespace DVIR {

class ExprSegImpl;
class ExprSegOpndImpl;

// length elements from position start; end is start + length - 1, so an
// empty range ends just before its start (unsigned wrap-around at 0).
class Range : public Object {
 public:
  // value: what the range stands for (a slice, or null); not owned.
  Range(std::uint64_t start, std::uint64_t length, Object* value = nullptr);

  std::uint64_t getStart() const { return start_; }
  std::uint64_t getLength() const { return length_; }
  std::uint64_t getEnd() const { return end_; }
  Object* getValue() const { return value_; }

  bool isEmpty() const { return length_ == 0; }
  // Same start and end; length and value are not compared.
  bool equals(const Range& other) const;
  // This range ends before the other begins. Ranges sharing a position
  // precede neither each other.
  bool precedes(const Range& other) const;

  // "[<start> : <end>]".
  void print(std::ostream& out) const override;

 private:
  std::uint64_t start_;
  std::uint64_t length_;
  std::uint64_t end_;
  Object* value_;
};

// An ordered list of range copies; the objects the values point to are not
// owned.
class RangeList {
 public:
  using Ranges = std::list<Range>;

  void append(const Range& range) { ranges_.push_back(range); }
  // Copies of the other list's ranges, in its order, at the end.
  void appendAll(const RangeList& other);
  // Bin merge sort by `precedes`: ranges are taken from the front and merged
  // into bins of 1, 2, 4, ... ranges, then the bins from the smallest upward.
  // A merge moves a range of the later run in front of the earlier run's
  // current range only when it precedes it, so overlapping ranges keep their
  // relative order and the result is defined for any input.
  void sort();
  // Drops every range equal to the one kept just before it.
  void unique();
  template <class Predicate>
  void removeIf(Predicate predicate) {
    ranges_.remove_if(predicate);
  }
  void clear() { ranges_.clear(); }

  bool empty() const { return ranges_.empty(); }
  std::size_t size() const { return ranges_.size(); }
  Ranges::const_iterator begin() const { return ranges_.begin(); }
  Ranges::const_iterator end() const { return ranges_.end(); }

 private:
  Ranges ranges_;
};

// Marks of a position in a mark map.
enum RangeMark : int {
  kRangeEnds = 0,          // a range ends here
  kRangeStarts = 1,        // a range starts here
  kRangeStartsAndEnds = 2  // both
};

// Position (ascending) to mark.
using MarkMap = std::map<std::uint64_t, int>;

// Records the mark: a new position takes it, the same mark changes nothing,
// the other mark turns the position into kRangeStartsAndEnds. Independent of
// the order of calls.
void mergeMark(std::uint64_t position, int mark, MarkMap& marks);

// Appends the ranges the marks delimit, covering every position from the
// first mark to the last without gaps; a single-position mark of both kinds
// becomes a range of its own. Values are null.
void mergeRanges(const MarkMap& marks, RangeList& out);

// Replaces bounds by the common refinement of its ranges and those of list.
void mergeRangeBounds(const RangeList& list, RangeList& bounds);

// Whether two ranges of the list share a position without having the same
// bounds.
bool hasOverlappingRanges(const RangeList& list);

// One stretch of an element window inside one segment piece: length
// elements of the piece's source from element start (source numbering).
struct PiecePart {
  ExprSegOpndImpl* piece;
  std::uint64_t start;
  std::uint64_t length;
};

// Maps the window (offset, width), in the list's element numbering, onto
// its pieces in order. False (parts unchanged) when the window runs past
// the last piece or the list holds an operand that is not a piece.
bool windowParts(const ExprSegImpl& list, std::uint64_t offset, std::uint64_t width,
                 std::vector<PiecePart>& parts);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_RANGE_H
