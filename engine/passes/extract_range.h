// ExtractRange: the expression that computes one window of elements of
// another, by cloning every node it visits and cutting segment lists and
// subscripts down to the window (range.h maps windows onto segment pieces).
// The segment expansion (expand_seg_expr.h) and the dimension analysis make
// one on the spot for each extraction.
#ifndef DORVA_ENGINE_PASSES_EXTRACT_RANGE_H
#define DORVA_ENGINE_PASSES_EXTRACT_RANGE_H

#include <cstdint>
#include <string>

#include "engine/ir/object.h"

namespace DVIR {

class ExpressionImpl;
class TagHandler;

class ExtractRange : public Object {
 public:
  // What an extraction gives: ok is false when the window does not fit the
  // expression, which then comes back cloned but uncut.
  struct Result {
    bool ok;
    ExpressionImpl* expression;
  };

  // Every node the extraction makes is tagged in the handler (not owned)
  // under the stage "ExtractRange".
  explicit ExtractRange(TagHandler* handler);
  ExtractRange(const ExtractRange&) = delete;
  ExtractRange& operator=(const ExtractRange&) = delete;

  // The window (start, length) of the expression, as a new tree over the
  // input's leaves; the input is not changed. A C function call is taken
  // whole and returned itself; a null expression gives (true, null). All
  // new nodes belong to the factory.
  Result extract(ExpressionImpl* expression, std::uint64_t start, std::uint64_t length);
  // Narrows the index of a subscript clone to the window: false when the
  // index is not constant (a constant or a stride-1 triple) or the window
  // runs past it. A triple index is replaced by a new one.
  bool extractSubscript(ExpressionImpl* subscript, std::uint64_t start, std::uint64_t length);

  const std::string& getName() const { return name_; }
  // Writes nothing.
  void print(std::ostream& out) const override;

 private:
  // The segment-list rule on the list's clone, which takes the list's tags
  // but those that only the pieces outside the window carry.
  Result extractSegments(ExpressionImpl* list, ExpressionImpl* clone, std::uint64_t start, std::uint64_t length);
  // The rule for every other node: each operand extracted in place.
  Result extractOperands(ExpressionImpl* clone, std::uint64_t start, std::uint64_t length);

  std::string name_;
  TagHandler* handler_;
};

// A new factory-owned extractor (null when creation fails).
ExtractRange* makeExtractRange(TagHandler* handler);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_EXTRACT_RANGE_H
