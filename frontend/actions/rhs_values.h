// Typed access to the semantic values of a production's right-hand side and
// the packing of an action's result, for every group of actions. A value is a node
// pointer, a list head, an interned text, a code, a bit set or a flag
// (grammar_actions.h); nodes stay owned as the syntax tree says.
#ifndef NORBA_FRONTEND_ACTIONS_RHS_VALUES_H
#define NORBA_FRONTEND_ACTIONS_RHS_VALUES_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frontend/actions/declarator_rules.h"
#include "frontend/base/fe_string.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/parser/user_actions.h"

namespace norba {

// The values of one reduction; $k is at(k), counting from 1. Holds the
// parser's array, which must outlive it.
class RhsValues {
 public:
  explicit RhsValues(SemanticValue const* values) : values(values) {}

  SemanticValue at(int k) const { return values[k - 1]; }
  template <class Node>
  Node* node(int k) const {
    return reinterpret_cast<Node*>(at(k));
  }
  StringRef text(int k) const { return reinterpret_cast<StringRef>(at(k)); }
  std::uint32_t bits(int k) const { return static_cast<std::uint32_t>(at(k)); }
  int code(int k) const { return static_cast<int>(at(k)); }
  bool flag(int k) const { return at(k) != 0; }

 protected:
  SemanticValue const* values;
};

// The value that carries a node pointer or an interned text.
inline SemanticValue pointerValue(const void* pointer) {
  return reinterpret_cast<SemanticValue>(pointer);
}

// The value that carries a code, a bit set or a flag.
inline SemanticValue scalarValue(std::uint32_t scalar) {
  return static_cast<SemanticValue>(scalar);
}

// A table of entries that carry a `production` field, indexed by production
// number: an action asks for every reduction of its group, so the lookup
// is one range check and one read.
template <class Entry>
class ProductionIndex {
 public:
  template <std::size_t N>
  explicit ProductionIndex(const Entry (&table)[N]) {
    first_ = table[0].production;
    int last = first_;
    for (const Entry& entry : table) {
      first_ = std::min(first_, entry.production);
      last = std::max(last, entry.production);
    }
    entries_.assign(static_cast<std::size_t>(last - first_ + 1), nullptr);
    // The first entry of a production counts, as a search from the start would find it.
    for (const Entry& entry : table) {
      const Entry*& slot = entries_[static_cast<std::size_t>(entry.production - first_)];
      if (slot == nullptr) slot = &entry;
    }
  }

  // The entry of `production`, or null.
  const Entry* find(int production) const {
    const auto offset = static_cast<std::size_t>(production - first_);
    return production >= first_ && offset < entries_.size() ? entries_[offset] : nullptr;
  }

 private:
  int first_ = 0;
  std::vector<const Entry*> entries_;
};

// The parser gives a value that actions change in place (a declaration
// specifier, a member list, a translation unit) to one parse only; another
// parse over it receives null. True for such a null `value`, after tracing
// that the reduction is cancelled ("<what> already taken by another parse").
inline bool takenByAnotherParse(SourceLocation loc, SemanticValue value, const char* what) {
  if (value != 0) return false;
  traceCancel(loc, (FeString(what) + " already taken by another parse").c_str());
  return true;
}

// A production that yields its k-th right-hand-side value unchanged.
struct PassedValue {
  int production;
  int k;
};

}  // namespace norba

#endif  // NORBA_FRONTEND_ACTIONS_RHS_VALUES_H
