#include "host/src/served_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "host/src/handle_hash.h"

namespace standin {

namespace {

std::size_t hashOf(double handle) { return handleHash(handle); }
std::size_t hashOf(std::string_view text) { return nameHash(text); }

}  // namespace

void ServedModel::Positions::reserve(std::size_t count) {
  // At most half full, so that probes stay short.
  std::size_t cells = 8;
  while (cells < 2 * count) cells *= 2;
  cells_.assign(cells, 0);
}

template <class Same>
void ServedModel::Positions::add(std::size_t hash, std::uint32_t position, Same same) {
  const std::size_t mask = cells_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    if (cells_[i] == 0) {
      cells_[i] = position + 1;
      return;
    }
    if (same(cells_[i] - 1)) return;
  }
}

template <class Same>
std::uint32_t ServedModel::Positions::find(std::size_t hash, Same same) const {
  const std::size_t mask = cells_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    if (cells_[i] == 0) return kNone;
    if (same(cells_[i] - 1)) return cells_[i] - 1;
  }
}

// The texts come from the model file, whose parser takes no document of 4
// GB or more, and each takes no more room here (its length, the text and a
// zero) than in the file (its key, quotes and a separator): offsets and
// counts fit in 32 bits.
// Sources and destinations name blocks by generated-code name, so most of
// their texts are a block's name added before: names are added once. BIDs and
// parameter texts are added as they come.
void ServedModel::addBlock(const BlockDescription& described) {
  Block block{};
  block.handle = described.handle;
  block.bid = addText(described.bid);
  if (described.ktxName) block.ktxName = addShared(*described.ktxName);
  if (described.dataStoreName) block.dataStoreName = addShared(*described.dataStoreName);
  block.inports = static_cast<std::uint32_t>(inports_.size());
  for (const std::vector<SourceSegment>& port : described.sources) {
    inports_.push_back(static_cast<std::uint32_t>(segments_.size()));
    for (const SourceSegment& segment : port) {
      // Whole numbers within 32 bits, as the reader checks them.
      segments_.push_back(Segment{addShared(segment.block), static_cast<std::uint32_t>(segment.port),
                                  static_cast<std::uint32_t>(segment.start),
                                  static_cast<std::uint32_t>(segment.width)});
    }
  }
  block.outports = static_cast<std::uint32_t>(outports_.size());
  for (const std::vector<std::string>& port : described.destinations) {
    outports_.push_back(static_cast<std::uint32_t>(destinations_.size()));
    for (const std::string& name : port) destinations_.push_back(addShared(name));
  }
  block.values = static_cast<std::uint32_t>(values_.size());
  for (const auto& [text, value] : described.values) {
    const bool complex = !value.imag.empty();
    values_.push_back(Value{addText(text), static_cast<std::uint32_t>(numbers_.size()),
                            static_cast<std::uint32_t>(value.real.size()), complex});
    numbers_.insert(numbers_.end(), value.real.begin(), value.real.end());
    if (complex) numbers_.insert(numbers_.end(), value.imag.begin(), value.imag.end());
  }
  blocks_.push_back(block);
}

void ServedModel::finish(const ModelDescription& model) {
  model_ = model.model;
  rootInports_ = model.rootInports;
  sortedBlocks_ = model.sortedBlocks;
  legacyPrototypes_ = model.legacyPrototypes;
  codeInfo_ = model.codeInfo;
  referencedCodeFolders_ = model.referencedCodeFolders;
  shared_ = std::vector<std::uint32_t>();
  sharedCount_ = 0;
  texts_.shrink_to_fit();
  Block end{};
  end.handle = std::numeric_limits<double>::quiet_NaN();
  end.inports = static_cast<std::uint32_t>(inports_.size());
  end.outports = static_cast<std::uint32_t>(outports_.size());
  end.values = static_cast<std::uint32_t>(values_.size());
  blocks_.push_back(end);
  inports_.push_back(static_cast<std::uint32_t>(segments_.size()));
  outports_.push_back(static_cast<std::uint32_t>(destinations_.size()));
  blocks_.shrink_to_fit();
  inports_.shrink_to_fit();
  segments_.shrink_to_fit();
  outports_.shrink_to_fit();
  destinations_.shrink_to_fit();
  values_.shrink_to_fit();
  numbers_.shrink_to_fit();

  const std::size_t count = blocks_.size() - 1;
  byHandle_.reserve(count);
  byBid_.reserve(count);
  bidsDistinct_ = true;
  handlesDistinct_ = true;
  for (std::uint32_t b = 0; b < count; ++b) {
    const double handle = blocks_[b].handle;
    byHandle_.add(hashOf(handle), b, [&](std::uint32_t other) {
      const bool same = blocks_[other].handle == handle;
      if (same) handlesDistinct_ = false;
      return same;
    });
    const std::string_view bid = text(blocks_[b].bid);
    byBid_.add(hashOf(bid), b, [&](std::uint32_t other) {
      const bool same = text(blocks_[other].bid) == bid;
      if (same) bidsDistinct_ = false;
      return same;
    });
  }
}

ServedModel::Text ServedModel::addShared(const std::string& text) {
  if (2 * (sharedCount_ + 1) > shared_.size()) {
    std::vector<std::uint32_t> old(std::max<std::size_t>(64, 2 * shared_.size()));
    old.swap(shared_);
    const std::size_t mask = shared_.size() - 1;
    for (const std::uint32_t cell : old) {
      if (cell == 0) continue;
      std::size_t i = hashOf(this->text(Text{cell - 1})) & mask;
      while (shared_[i] != 0) i = (i + 1) & mask;
      shared_[i] = cell;
    }
  }
  const std::size_t mask = shared_.size() - 1;
  std::size_t i = hashOf(std::string_view(text)) & mask;
  for (; shared_[i] != 0; i = (i + 1) & mask) {
    if (this->text(Text{shared_[i] - 1}) == text) return Text{shared_[i] - 1};
  }
  const Text made = addText(text);
  shared_[i] = made.offset + 1;
  ++sharedCount_;
  return made;
}

ServedModel::Text ServedModel::addText(const std::string& text) {
  const Text added{static_cast<std::uint32_t>(texts_.size())};
  const auto length = static_cast<std::uint32_t>(text.size());
  char bytes[sizeof length];
  std::memcpy(bytes, &length, sizeof length);
  texts_.append(bytes, sizeof length).append(text).push_back('\0');
  return added;
}

const ServedModel::Block* ServedModel::findBlock(double handle) const {
  // The engine asks about a block several times in a row, and about the
  // blocks mostly in file order: as for BIDs, the block found last and the
  // one after it are tried before the table.
  const std::size_t count = blocks_.size() - 1;
  if (handlesDistinct_) {
    const std::uint32_t last = lastByHandle_.load(std::memory_order_relaxed);
    for (const std::uint32_t b : {last, last + 1}) {
      if (b < count && blocks_[b].handle == handle) {
        lastByHandle_.store(b, std::memory_order_relaxed);
        return &blocks_[b];
      }
    }
  }
  const std::uint32_t found =
      byHandle_.find(hashOf(handle), [&](std::uint32_t b) { return blocks_[b].handle == handle; });
  if (found == kNone) return nullptr;
  lastByHandle_.store(found, std::memory_order_relaxed);
  return &blocks_[found];
}

const ServedModel::Block* ServedModel::findBlockByBid(std::string_view bid) const {
  // The engine asks for the blocks' BIDs mostly in file order, a block's
  // several times in a row: the block found last and the one after it are
  // tried before the table, whose cells lie at random. A block found so is
  // the first of its BID only when no two blocks share one.
  const std::size_t count = blocks_.size() - 1;
  if (bidsDistinct_) {
    const std::uint32_t last = lastByBid_.load(std::memory_order_relaxed);
    for (const std::uint32_t b : {last, last + 1}) {
      if (b < count && text(blocks_[b].bid) == bid) {
        lastByBid_.store(b, std::memory_order_relaxed);
        return &blocks_[b];
      }
    }
  }
  const std::uint32_t found = byBid_.find(hashOf(bid), [&](std::uint32_t b) { return text(blocks_[b].bid) == bid; });
  if (found == kNone) return nullptr;
  lastByBid_.store(found, std::memory_order_relaxed);
  return &blocks_[found];
}

std::string_view ServedModel::text(Text text) const {
  if (!text.present()) return std::string_view();
  std::uint32_t length = 0;
  std::memcpy(&length, texts_.data() + text.offset, sizeof length);
  return std::string_view(texts_.data() + text.offset + sizeof length, length);
}

const char* ServedModel::c_str(Text text) const {
  return text.present() ? texts_.c_str() + text.offset + sizeof(std::uint32_t) : "";
}

ServedModel::Range<ServedModel::Segment> ServedModel::sources(const Block& block, std::size_t inport) const {
  const std::size_t port = block.inports + inport;
  if (inport >= next(block).inports - block.inports) return {nullptr, nullptr};
  return {segments_.data() + inports_[port], segments_.data() + inports_[port + 1]};
}

ServedModel::Range<ServedModel::Text> ServedModel::destinations(const Block& block, std::size_t outport) const {
  const std::size_t port = block.outports + outport;
  if (outport >= next(block).outports - block.outports) return {nullptr, nullptr};
  return {destinations_.data() + outports_[port], destinations_.data() + outports_[port + 1]};
}

const ServedModel::Value* ServedModel::findValue(const Block& block, std::string_view text) const {
  for (std::uint32_t v = block.values; v < next(block).values; ++v) {
    if (this->text(values_[v].text) == text) return &values_[v];
  }
  return nullptr;
}

}  // namespace standin
