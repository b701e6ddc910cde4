// Access path keys (SSA renames by them, constant propagation numbers its
// states by them): a dense number per access path, two lvalues having the
// same key exactly when identifierPathOf (lvalue_paths.h) gives them the
// same text. A variable or a chain of dots and arrows over one, the usual
// lvalue, is found through the interned names along it without building its
// text; any other path is keyed by its text.
#ifndef DORVA_ENGINE_TRANSFORM_PATH_KEYS_H
#define DORVA_ENGINE_TRANSFORM_PATH_KEYS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ir/interned_name.h"

namespace DVIR {

class ExpressionImpl;
class ExprVarImpl;

class PathKeyTable {
 public:
  using Key = std::uint32_t;
  // What find gives for a path that has no key.
  static constexpr Key kAbsent = UINT32_MAX;

  // A table whose new keys take no object identifier, for users whose keys
  // must not move the numbering of the objects made after them.
  enum class Identifiers { Taken, NotTaken };
  explicit PathKeyTable(Identifiers identifiers = Identifiers::Taken)
      : takesIdentifiers_(identifiers == Identifiers::Taken) {}
  PathKeyTable(const PathKeyTable&) = delete;
  PathKeyTable& operator=(const PathKeyTable&) = delete;

  // The key of the lvalue's path. A path met for the first time gets the
  // next number (0, 1, ...) and, unless the table takes none, one object
  // identifier (object.h), so keys number in the order their paths were
  // first met, as their identifiers do.
  Key keyOf(const ExpressionImpl* lvalue);
  // The key of the lvalue's path, or of a path of that text; kAbsent when
  // it has none. Gives no key.
  Key find(const ExpressionImpl* lvalue);
  Key findText(const std::string& text);
  // How many keys were given.
  std::size_t size() const { return count_; }
  // Room for about that many paths of names without growing.
  void reserve(std::size_t paths);
  // Forgets every key and gives the memory back; numbering starts again.
  void clear();

  // Whether every lookup now goes by text. It does from the first path that
  // the names alone cannot tell apart from others: a name that holds more
  // than letters, digits and underscores, or another path whose text could
  // be a variable's or member's. With the speed shortcuts off it always
  // does.
  bool keyedByText() const { return byText_; }

 private:
  static constexpr std::uint32_t kNone = kAbsent;

  // One step of a variable-or-member path: the variable at its root (no
  // parent) or a dot or arrow, with or without saturation, over the path of
  // the parent step. A step gets a key only when its own path is looked up.
  struct Step {
    // The text of an interned name (interned_name.h): one text per name, so
    // its address tells the name while the table pins the names' addresses.
    // The step's kind is kept in the low bits that the text's alignment
    // leaves free.
    std::uintptr_t nameAndKind;
    std::uint32_t parent;
    Key key;

    const std::string* name() const;
    std::uint32_t kind() const;
  };

  // The step, made when absent; kNone when its name is not a word, so that
  // only text can key it, or when no slot can hold another step.
  std::uint32_t stepOf(const NameRef& name, std::uint32_t parent, std::uint32_t kind);
  // The step; kNone when absent.
  std::uint32_t foundStep(const std::string* name, std::uint32_t parent, std::uint32_t kind) const;
  // The slot holding the step, or the free slot where it would go.
  std::size_t probe(const std::string* name, std::uint32_t parent, std::uint32_t kind) const;
  Key keyOfText(const std::string& text);
  // The variable under the lvalue's dots and arrows, which chain_ receives.
  const ExprVarImpl* memberChain(const ExpressionImpl* lvalue);
  Key newKey();
  // The path text of a step, as identifierPathOf writes it.
  std::string textOf(std::uint32_t step) const;
  // From now on every lookup goes by text: the texts of the keys given to
  // steps join the text table first.
  void switchToText();
  void growSlots();
  void resizeSlots(std::size_t count);
  // Drops the steps and their pin.
  void dropSteps();

  std::vector<Step> steps_;
  // Open addressing over steps_, at most half full: a slot holds the step's
  // index + 1 (0 is free) in its low bits and bits of the step's hash above
  // them, so that a probe passes a slot of another hash without reading its
  // step, which lies anywhere in steps_.
  std::vector<std::uint32_t> slots_;
  // Held while there are steps: the names they point at keep their
  // addresses and texts without a handle per step.
  std::unique_ptr<NameAddressPin> pin_;
  // The dots and arrows of the lvalue being looked up, outermost first.
  std::vector<const ExpressionImpl*> chain_;
  std::unordered_map<std::string, Key> byTextKeys_;
  std::size_t count_ = 0;
  bool byText_ = false;
  bool takesIdentifiers_;
};

// For lists of lvalues keyed by a walk and met again later in nearly the
// same order: the entry that `matches` accepts among the few after `next`,
// which then moves past it; null when none of them is.
template <class Entry, class Match>
const Entry* findNearAhead(const std::vector<Entry>& entries, std::size_t& next, Match matches) {
  constexpr std::size_t kLookAhead = 4;
  const std::size_t end = std::min(entries.size(), next + kLookAhead);
  for (std::size_t at = next; at < end; ++at) {
    if (!matches(entries[at])) continue;
    next = at + 1;
    return &entries[at];
  }
  return nullptr;
}

}  // namespace DVIR

#endif  // DORVA_ENGINE_TRANSFORM_PATH_KEYS_H
