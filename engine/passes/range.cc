/*
 * Sorts, compares and refines lists of element ranges, and splits an element window over the
 * pieces of a segment list. Refinement goes through a position map: mergeRangeBounds records the
 * start and end of each range with mergeMark, then mergeRanges walks the positions upward and
 * emits the stretches between them. Range bounds are inclusive, so a stretch that follows an end
 * at 5 begins at 6.
 */
#include "engine/passes/range.h"

#include <ostream>
#include <utility>

#include "engine/ir/expr_segment.h"

namespace DVIR {

namespace {

// Moves each range of later in front of the current range of earlier when
// it precedes that range, otherwise advances through earlier; what is left
// of later follows at the end. Later ends up empty.
void mergeRuns(std::list<Range>& earlier, std::list<Range>& later) {
  // Splicing relinks list nodes without copying ranges and leaves cursor on the same element, so
  // several later ranges can land before it in their own order.
  auto cursor = earlier.begin();
  while (cursor != earlier.end() && !later.empty()) {
    if (later.front().precedes(*cursor)) {
      earlier.splice(cursor, later, later.begin());
    } else {
      ++cursor;
    }
  }
  earlier.splice(earlier.end(), later);
}

// The range [first, last].
Range closedRange(std::uint64_t first, std::uint64_t last) { return Range(first, last - first + 1); }

}  // namespace

Range::Range(std::uint64_t start, std::uint64_t length, Object* value)
    : start_(start), length_(length), end_(start + length - 1), value_(value) {}

bool Range::equals(const Range& other) const { return start_ == other.start_ && end_ == other.end_; }

bool Range::precedes(const Range& other) const { return end_ < other.start_; }

void Range::print(std::ostream& out) const { out << "[" << start_ << " : " << end_ << "]"; }

void RangeList::appendAll(const RangeList& other) {
  ranges_.insert(ranges_.end(), other.ranges_.begin(), other.ranges_.end());
}

void RangeList::sort() {
  if (ranges_.size() < 2) return;
  // Bin i holds 2^i ranges or nothing.
  std::vector<Ranges> bins;
  // The bins fill like a binary counter: with bins 0 and 1 occupied, the fourth range merges with
  // bin 0, then with bin 1, and the four ranges settle in bin 2.
  while (!ranges_.empty()) {
    Ranges carry;
    carry.splice(carry.begin(), ranges_, ranges_.begin());
    std::size_t bin = 0;
    for (; bin < bins.size() && !bins[bin].empty(); ++bin) {
      mergeRuns(bins[bin], carry);
      carry.swap(bins[bin]);
    }
    if (bin == bins.size()) bins.emplace_back();
    carry.swap(bins[bin]);
  }
  // A higher bin holds ranges taken from the list earlier, so it is passed as the earlier run; the
  // last bin ends up with everything.
  for (std::size_t bin = 1; bin < bins.size(); ++bin) mergeRuns(bins[bin], bins[bin - 1]);
  ranges_.swap(bins.back());
}

void RangeList::unique() {
  ranges_.unique([](const Range& next, const Range& kept) { return next.equals(kept); });
}

void mergeMark(std::uint64_t position, int mark, MarkMap& marks) {
  auto found = marks.find(position);
  if (found == marks.end()) {
    marks.emplace(position, mark);
  } else if (found->second != mark) {
    found->second = kRangeStartsAndEnds;
  }
}

void mergeRanges(const MarkMap& marks, RangeList& out) {
  // next: the first position not yet covered.
  std::uint64_t next = 0;
  bool first = true;
  // Ranges [0 : 9] and [3 : 5] leave starts at 0 and 3 and ends at 5 and 9; the walk emits [0 :
  // 2], [3 : 5] and [6 : 9].
  for (const auto& [position, mark] : marks) {
    if (first) {
      first = false;
      if (mark == kRangeStartsAndEnds) out.append(closedRange(position, position));
      next = mark == kRangeStarts ? position : position + 1;
      continue;
    }
    switch (mark) {
      case kRangeStarts:
        if (position != next) out.append(closedRange(next, position - 1));
        next = position;
        break;
      case kRangeEnds:
        out.append(closedRange(next, position));
        next = position + 1;
        break;
      default:
        // With [0 : 5] and [5 : 9], position 5 carries both marks: [0 : 4] is closed first, then
        // [5 : 5], and next moves to 6.
        if (position != next) out.append(closedRange(next, position - 1));
        out.append(closedRange(position, position));
        next = position + 1;
        break;
    }
  }
}

void mergeRangeBounds(const RangeList& list, RangeList& bounds) {
  MarkMap marks;
  for (const RangeList* source : {&list, static_cast<const RangeList*>(&bounds)}) {
    for (const Range& range : *source) {
      mergeMark(range.getStart(), kRangeStarts, marks);
      mergeMark(range.getEnd(), kRangeEnds, marks);
    }
  }
  // The marks hold plain positions, so bounds can be emptied once both lists are read, and must be
  // before the result is appended.
  bounds.clear();
  mergeRanges(marks, bounds);
}

bool hasOverlappingRanges(const RangeList& list) {
  for (const Range& r : list) {
    for (const Range& s : list) {
      if (!r.equals(s) && !(s.getEnd() < r.getStart()) && !(r.getEnd() < s.getStart())) return true;
    }
  }
  return false;
}

bool windowParts(const ExprSegImpl& list, std::uint64_t offset, std::uint64_t width,
                 std::vector<PiecePart>& parts) {
  std::vector<ExprSegOpndImpl*> pieces;
  for (ExpressionImpl* operand : list.getOperands()) {
    if (operand == nullptr || operand->getKind() != Kind::SegOpnd) return false;
    pieces.push_back(static_cast<ExprSegOpndImpl*>(operand));
  }
  // The piece holding the window's first element, and the offset inside it.
  std::size_t first = 0;
  // With three pieces of 4 elements, offset 2 and width 9 give 2 elements of the first piece, all
  // 4 of the second and 3 of the third.
  while (first < pieces.size() && offset >= pieces[first]->getCount()) {
    offset -= pieces[first]->getCount();
    ++first;
  }
  if (first == pieces.size()) return false;
  // The piece holding its last element, and how many elements it gives.
  std::uint64_t firstWidth = width;
  std::uint64_t lastWidth = 0;
  std::size_t last = first;
  // The loop above leaves offset below this piece's count, so the subtraction cannot wrap.
  if (pieces[first]->getCount() - offset < width) {
    firstWidth = pieces[first]->getCount() - offset;
    lastWidth = width - firstWidth;
    last = first + 1;
    while (last < pieces.size() && lastWidth > pieces[last]->getCount()) {
      lastWidth -= pieces[last]->getCount();
      ++last;
    }
    if (last == pieces.size()) return false;
  }
  parts.push_back({pieces[first], pieces[first]->getStart() + offset, firstWidth});
  for (std::size_t middle = first + 1; middle < last; ++middle) {
    parts.push_back({pieces[middle], pieces[middle]->getStart(), pieces[middle]->getCount()});
  }
  if (last != first) parts.push_back({pieces[last], pieces[last]->getStart(), lastWidth});
  return true;
}

}  // namespace DVIR
