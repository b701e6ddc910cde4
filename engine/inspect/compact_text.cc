#include "engine/inspect/compact_text.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_set>

namespace DVIR {

const std::string* sharedText(const std::string& text) {
  // Most calls ask for the text their thread asked for last (the file of
  // consecutive code locations, the parent of sibling blocks): that one is
  // answered without the lock. Nodes of an unordered set never move and none
  // is erased, so the pointers stay valid.
  thread_local const std::string* last = nullptr;
  if (last != nullptr && *last == text) return last;
  static std::mutex guard;
  static std::unordered_set<std::string> texts;
  const std::lock_guard<std::mutex> lock(guard);
  last = &*texts.insert(text).first;
  return last;
}

void CompactText::assign(std::string_view text) {
  if (text.empty()) {
    text_.reset();
    return;
  }
  const auto length = static_cast<std::uint32_t>(text.size());
  std::unique_ptr<char[]> copy(new char[sizeof length + text.size()]);
  std::memcpy(copy.get(), &length, sizeof length);
  std::memcpy(copy.get() + sizeof length, text.data(), text.size());
  text_ = std::move(copy);
}

std::string_view CompactText::view() const {
  if (!text_) return std::string_view();
  std::uint32_t length = 0;
  std::memcpy(&length, text_.get(), sizeof length);
  return std::string_view(text_.get() + sizeof length, length);
}

}  // namespace DVIR
