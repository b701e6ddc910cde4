#include "engine/ir/interned_name.h"

#include <functional>
#include <vector>

namespace DVIR {

// The entries by text: open addressing with linear probing over a
// power-of-two count of slots, at most half used; a removed entry's run is
// shifted back, so no slot is ever marked deleted.
class InternedNameTable {
 public:
  InternedName* acquire(const std::string& text) {
    const std::size_t hash = std::hash<std::string>()(text);
    if (slots_.empty() || 2 * (count_ + 1) > slots_.size()) grow();
    std::size_t at = hash & mask();
    for (; slots_[at] != nullptr; at = (at + 1) & mask()) {
      InternedName* held = slots_[at];
      if (held->hash_ == hash && held->text_ == text) {
        ++held->references_;
        return held;
      }
    }
    auto* made = new InternedName(text, hash);
    made->references_ = 1;
    slots_[at] = made;
    ++count_;
    return made;
  }

  void remove(InternedName* entry) {
    std::size_t at = entry->hash_ & mask();
    while (slots_[at] != entry) at = (at + 1) & mask();
    // Backward shift: each later entry of the run that may stand in the
    // freed slot moves into it.
    std::size_t hole = at;
    for (std::size_t next = (hole + 1) & mask(); slots_[next] != nullptr; next = (next + 1) & mask()) {
      const std::size_t home = slots_[next]->hash_ & mask();
      // The entry may move when its home does not lie in (hole, next].
      const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
      if (!stays) {
        slots_[hole] = slots_[next];
        hole = next;
      }
    }
    slots_[hole] = nullptr;
    --count_;
    delete entry;
  }

  std::size_t count() const { return count_; }

 private:
  std::size_t mask() const { return slots_.size() - 1; }

  void grow() {
    std::vector<InternedName*> old(slots_.empty() ? 64 : 2 * slots_.size(), nullptr);
    old.swap(slots_);
    for (InternedName* entry : old) {
      if (entry == nullptr) continue;
      std::size_t at = entry->hash_ & mask();
      while (slots_[at] != nullptr) at = (at + 1) & mask();
      slots_[at] = entry;
    }
  }

  std::vector<InternedName*> slots_;
  std::size_t count_ = 0;
};

namespace {

// The table outlives the static objects that are destroyed at unload: nodes
// that the factory destroys then still let go of their names. It is freed
// once unloading has begun and its last name is gone, whichever comes last.
// Both members are plain, so they stay readable while statics are destroyed.
struct TableState {
  InternedNameTable* table;
  bool unloading;
};
TableState state{nullptr, false};

InternedNameTable& table() {
  if (state.table == nullptr) state.table = new InternedNameTable();
  return *state.table;
}

void freeTableWhenDone() {
  if (state.unloading && state.table != nullptr && state.table->count() == 0) {
    delete state.table;
    state.table = nullptr;
  }
}

void release(InternedName* entry) {
  table().remove(entry);
  freeTableWhenDone();
}

struct UnloadWatch {
  ~UnloadWatch() {
    state.unloading = true;
    freeTableWhenDone();
  }
} unloadWatch;

}  // namespace

NameRef::NameRef(const std::string& text) : entry_(table().acquire(text)) {}

NameRef& NameRef::operator=(const NameRef& other) {
  if (entry_ != other.entry_) {
    ++other.entry_->references_;
    if (--entry_->references_ == 0) release(entry_);
    entry_ = other.entry_;
  }
  return *this;
}

NameRef::~NameRef() {
  if (--entry_->references_ == 0) release(entry_);
}

std::size_t internedNameCount() { return table().count(); }

}  // namespace DVIR
