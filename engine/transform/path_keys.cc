#include "engine/transform/path_keys.h"

#include <ostream>

#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/math_mode.h"
#include "engine/ir/object.h"
#include "engine/ir/speed_shortcuts.h"

namespace DVIR {

namespace {

// Step kinds: the variable at the root, a dot, an arrow; a saturated dot or
// arrow adds kSaturated.
constexpr std::uint32_t kVariable = 0;
constexpr std::uint32_t kDot = 1;
constexpr std::uint32_t kArrow = 2;
constexpr std::uint32_t kSaturated = 2;
constexpr std::uintptr_t kKindBits = 7;
static_assert(alignof(std::string) > kKindBits, "a step's kind shares a word with its name's address");

// A slot: the step's index + 1 in the low kIndexBits, hash bits above.
constexpr unsigned kIndexBits = 24;
constexpr std::uint32_t kIndexMask = (std::uint32_t{1} << kIndexBits) - 1;
// Steps beyond these do not fit a slot: the table goes by text instead.
constexpr std::size_t kMostSteps = kIndexMask - 1;

std::uint32_t hashBits(std::size_t hash) { return static_cast<std::uint32_t>(hash >> 56) << kIndexBits; }

// What a new key takes its object identifier with: nothing else is kept of
// it, but the objects made after the key are numbered as if the key were an
// object of its own.
class KeyIdentity final : public Object {
 public:
  void print(std::ostream& out) const override { out << "path key " << id(); }
};

bool isPlainCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The texts of paths whose names are all words (NameRef::isWord: letters,
// digits and underscores, at least one) tell the paths apart: the
// variable's name runs to the first '.' or '-', each step is "." or "->", a
// saturated step's ".sat_on" is the one thing after it to start with '.',
// and the member's name runs to the next step. Whether the text could be
// the text of such a path: nothing but the names' characters and those of
// the steps.
bool couldBeMemberPathText(const std::string& text) {
  for (char c : text) {
    if (!isPlainCharacter(c) && c != '.' && c != '-' && c != '>') return false;
  }
  return true;
}

std::uint32_t stepKind(const ExprMemberAccessImpl* member) {
  return (member->getKind() == Kind::Dot ? kDot : kArrow) + (isSaturationOn(member) ? kSaturated : 0);
}

std::uintptr_t nameAndKind(const std::string* name, std::uint32_t kind) {
  return reinterpret_cast<std::uintptr_t>(name) | kind;
}

std::size_t stepHash(const std::string* name, std::uint32_t parent, std::uint32_t kind) {
  std::uint64_t hash = reinterpret_cast<std::uintptr_t>(name) >> 4;
  hash = (hash ^ (static_cast<std::uint64_t>(parent) << 3 | kind)) * 0x9e3779b97f4a7c15ull;
  return static_cast<std::size_t>(hash ^ (hash >> 29));
}

}  // namespace

PathKeyTable::Key PathKeyTable::keyOf(const ExpressionImpl* lvalue) {
  if (!byText_ && !speedShortcutsOn) switchToText();
  if (!byText_ && isVariableOrMemberPath(lvalue)) {
    const ExprVarImpl* variable = memberChain(lvalue);
    std::uint32_t step = stepOf(variable->getNameRef(), kNone, kVariable);
    for (auto link = chain_.rbegin(); step != kNone && link != chain_.rend(); ++link) {
      const auto* member = static_cast<const ExprMemberAccessImpl*>(*link);
      step = stepOf(member->getFieldNameRef(), step, stepKind(member));
    }
    if (step != kNone) {
      Key& key = steps_[step].key;
      if (key == kNone) key = newKey();
      return key;
    }
    switchToText();
  }
  return keyOfText(identifierPathOf(lvalue));
}

PathKeyTable::Key PathKeyTable::find(const ExpressionImpl* lvalue) {
  if (!byText_ && !speedShortcutsOn) switchToText();
  if (!byText_ && isVariableOrMemberPath(lvalue)) {
    const ExprVarImpl* variable = memberChain(lvalue);
    std::uint32_t step = foundStep(&variable->getName(), kNone, kVariable);
    for (auto link = chain_.rbegin(); step != kNone && link != chain_.rend(); ++link) {
      const auto* member = static_cast<const ExprMemberAccessImpl*>(*link);
      step = foundStep(&member->getFieldName(), step, stepKind(member));
    }
    if (step != kNone) return steps_[step].key;
    // keyOf makes every step of a path of plain names that it keys, and
    // while lookups go by names no text table holds such a path's text: a
    // path of plain names without its steps has no key.
    bool plain = variable->getNameRef().isWord();
    for (auto link = chain_.begin(); plain && link != chain_.end(); ++link) {
      plain = static_cast<const ExprMemberAccessImpl*>(*link)->getFieldNameRef().isWord();
    }
    if (plain) return kAbsent;
  }
  return findText(identifierPathOf(lvalue));
}

PathKeyTable::Key PathKeyTable::findText(const std::string& text) {
  if (!byText_ && !speedShortcutsOn) switchToText();
  if (!byText_ && couldBeMemberPathText(text)) {
    // Only a path of names may have the text, and none has an empty one.
    if (text.empty()) return kAbsent;
    switchToText();
  }
  const auto found = byTextKeys_.find(text);
  return found != byTextKeys_.end() ? found->second : kAbsent;
}

const ExprVarImpl* PathKeyTable::memberChain(const ExpressionImpl* lvalue) {
  chain_.clear();
  const ExpressionImpl* node = lvalue;
  while (node->getKind() != Kind::Var) {
    chain_.push_back(node);
    node = node->getOperand(0);
  }
  return static_cast<const ExprVarImpl*>(node);
}

void PathKeyTable::clear() {
  dropSteps();
  decltype(chain_)().swap(chain_);
  decltype(byTextKeys_)().swap(byTextKeys_);
  count_ = 0;
  byText_ = false;
}

const std::string* PathKeyTable::Step::name() const {
  return reinterpret_cast<const std::string*>(nameAndKind & ~kKindBits);
}

std::uint32_t PathKeyTable::Step::kind() const { return static_cast<std::uint32_t>(nameAndKind & kKindBits); }

std::size_t PathKeyTable::probe(const std::string* name, std::uint32_t parent, std::uint32_t kind) const {
  const std::uintptr_t identity = nameAndKind(name, kind);
  const std::size_t hash = stepHash(name, parent, kind);
  const std::uint32_t bits = hashBits(hash);
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  for (; slots_[at] != 0; at = (at + 1) & mask) {
    if ((slots_[at] & ~kIndexMask) != bits) continue;
    const Step& step = steps_[(slots_[at] & kIndexMask) - 1];
    if (step.nameAndKind == identity && step.parent == parent) break;
  }
  return at;
}

std::uint32_t PathKeyTable::stepOf(const NameRef& name, std::uint32_t parent, std::uint32_t kind) {
  if (2 * (steps_.size() + 1) > slots_.size()) growSlots();
  const std::string* entry = &name.text();
  const std::size_t at = probe(entry, parent, kind);
  if (slots_[at] != 0) return (slots_[at] & kIndexMask) - 1;
  if (!name.isWord() || steps_.size() >= kMostSteps) return kNone;
  // The pin keeps the name's text where it is.
  if (pin_ == nullptr) pin_ = std::make_unique<NameAddressPin>();
  steps_.push_back(Step{nameAndKind(entry, kind), parent, kNone});
  slots_[at] = hashBits(stepHash(entry, parent, kind)) | static_cast<std::uint32_t>(steps_.size());
  return static_cast<std::uint32_t>(steps_.size() - 1);
}

std::uint32_t PathKeyTable::foundStep(const std::string* name, std::uint32_t parent, std::uint32_t kind) const {
  if (slots_.empty()) return kNone;
  const std::size_t at = probe(name, parent, kind);
  return slots_[at] != 0 ? (slots_[at] & kIndexMask) - 1 : kNone;
}

PathKeyTable::Key PathKeyTable::keyOfText(const std::string& text) {
  auto found = byTextKeys_.find(text);
  if (found != byTextKeys_.end()) return found->second;
  if (!byText_ && couldBeMemberPathText(text)) {
    switchToText();
    found = byTextKeys_.find(text);
    if (found != byTextKeys_.end()) return found->second;
  }
  const Key key = newKey();
  byTextKeys_.emplace(text, key);
  return key;
}

PathKeyTable::Key PathKeyTable::newKey() {
  if (takesIdentifiers_) {
    KeyIdentity identity;
  }
  return static_cast<Key>(count_++);
}

std::string PathKeyTable::textOf(std::uint32_t step) const {
  const Step& at = steps_[step];
  if (at.parent == kNone) return *at.name();
  static const std::string dotName = nodeKindName(Kind::Dot);
  static const std::string arrowName = nodeKindName(Kind::Arrow);
  const std::uint32_t kind = at.kind();
  const bool saturated = kind > kArrow;
  std::string text = textOf(at.parent);
  text += (saturated ? kind - kSaturated : kind) == kDot ? dotName : arrowName;
  if (saturated) text += ".sat_on";
  text += *at.name();
  return text;
}

void PathKeyTable::switchToText() {
  byText_ = true;
  for (std::uint32_t step = 0; step < steps_.size(); ++step) {
    if (steps_[step].key != kNone) byTextKeys_.emplace(textOf(step), steps_[step].key);
  }
  dropSteps();
}

void PathKeyTable::dropSteps() {
  decltype(steps_)().swap(steps_);
  decltype(slots_)().swap(slots_);
  pin_.reset();
}

void PathKeyTable::reserve(std::size_t paths) {
  if (byText_ || !speedShortcutsOn) return;
  steps_.reserve(paths);
  std::size_t count = slots_.empty() ? 64 : slots_.size();
  while (count < 2 * (paths + 1)) count *= 2;
  if (count > slots_.size()) resizeSlots(count);
}

void PathKeyTable::growSlots() { resizeSlots(slots_.empty() ? 64 : 2 * slots_.size()); }

void PathKeyTable::resizeSlots(std::size_t count) {
  // Every step has a slot: the steps are placed again in the order made,
  // reading them in order rather than at random through the old slots.
  std::vector<std::uint32_t> grown(count, 0);
  const std::size_t mask = grown.size() - 1;
  for (std::uint32_t index = 0; index < steps_.size(); ++index) {
    const Step& step = steps_[index];
    const std::size_t hash = stepHash(step.name(), step.parent, step.kind());
    std::size_t at = hash & mask;
    while (grown[at] != 0) at = (at + 1) & mask;
    grown[at] = hashBits(hash) | (index + 1);
  }
  slots_.swap(grown);
}

}  // namespace DVIR
