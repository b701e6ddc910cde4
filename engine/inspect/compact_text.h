// Texts held by objects that a large model makes by the thousand (code
// locations, blocks, slices): sharedText keeps one copy of a text that many
// objects repeat (file names, block types, parent paths); CompactText holds
// a text of one object in a pointer's width.
#ifndef DORVA_ENGINE_INSPECT_COMPACT_TEXT_H
#define DORVA_ENGINE_INSPECT_COMPACT_TEXT_H

#include <memory>
#include <string>
#include <string_view>

namespace DVIR {

// The one copy, kept for the process, of a text equal to `text`. Safe to
// call from several threads.
const std::string* sharedText(const std::string& text);

// An owned text in one heap block of its exact size, its length in front
// (no block for the empty text): a pointer wide where a string takes four
// words, and no larger a block for the texts too long to fit inside a
// string. Texts of 4 GB or more are not held.
class CompactText {
 public:
  CompactText() = default;
  explicit CompactText(std::string_view text) { assign(text); }
  CompactText(const CompactText&) = delete;
  CompactText& operator=(const CompactText&) = delete;
  CompactText(CompactText&&) = default;
  CompactText& operator=(CompactText&&) = default;

  void assign(std::string_view text);
  std::string_view view() const;
  std::string str() const { return std::string(view()); }
  bool empty() const { return text_ == nullptr; }

 private:
  std::unique_ptr<char[]> text_;  // four bytes of length, then the text; null for the empty text
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_INSPECT_COMPACT_TEXT_H
