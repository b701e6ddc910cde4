// What the model host's functions answer for one model (model_host.h), kept
// apart from the model description it is made from: the block lists, and
// per block its BID, names, sources, destinations and listed parameter
// values. A large model has many blocks, so they are packed: one record per
// block, every text in one buffer (once, however many blocks name it) and
// named by its position there, the
// sources, destinations and values of all blocks in one list each, and the
// blocks found by handle and by BID through two tables of positions.
#ifndef DORVA_HOST_SRC_SERVED_MODEL_H
#define DORVA_HOST_SRC_SERVED_MODEL_H

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/include/qz_array.h"
#include "host/src/model_file.h"

namespace standin {

class ServedModel {
 public:
  // Elements of one of the lists.
  template <class T>
  struct Range {
    const T* first;
    const T* last;
    const T* begin() const { return first; }
    const T* end() const { return last; }
    std::size_t size() const { return static_cast<std::size_t>(last - first); }
  };
  // A text of the buffer, or none: where its length stands, the text
  // following it.
  struct Text {
    std::uint32_t offset = kNone;
    bool present() const { return offset != kNone; }
  };
  struct Segment {
    Text block;  // generated-code name of the source block
    std::uint32_t port;
    std::uint32_t start;
    std::uint32_t width;
  };
  struct Value {
    Text text;                // the parameter text
    std::uint32_t numbers;    // position of the real parts in the numbers, the imaginary ones behind them
    std::uint32_t count;
    bool complex;
  };
  struct Block {
    double handle;
    Text bid;
    Text ktxName;
    Text dataStoreName;
    // Positions of its first inport, outport and value in those lists; the
    // next block's give their ends.
    std::uint32_t inports;
    std::uint32_t outports;
    std::uint32_t values;
  };

  // Made block by block: every block added in file order, then finished
  // with the rest of the description (whose block list is not read).
  ServedModel() = default;
  void addBlock(const BlockDescription& block);
  void finish(const ModelDescription& model);
  ServedModel(const ServedModel&) = delete;
  ServedModel& operator=(const ServedModel&) = delete;

  const std::string& model() const { return model_; }
  const std::vector<double>& rootInports() const { return rootInports_; }
  const std::vector<double>& sortedBlocks() const { return sortedBlocks_; }
  // Legacy-code prototypes by function name, code information by model name,
  // code folders by referenced model: as the description has them.
  const std::map<std::string, std::string>& legacyPrototypes() const { return legacyPrototypes_; }
  const std::map<std::string, std::shared_ptr<const qzArray>>& codeInfo() const { return codeInfo_; }
  const std::map<std::string, std::string>& referencedCodeFolders() const { return referencedCodeFolders_; }

  // The first block with the handle or BID; null when none has it.
  const Block* findBlock(double handle) const;
  const Block* findBlockByBid(std::string_view bid) const;

  // The text (empty when absent), and the same as a zero-terminated string.
  std::string_view text(Text text) const;
  const char* c_str(Text text) const;

  // The source segments of the block's inport, the destination names of its
  // outport; none beyond its ports.
  Range<Segment> sources(const Block& block, std::size_t inport) const;
  Range<Text> destinations(const Block& block, std::size_t outport) const;
  // The value listed for the parameter text; null when the block lists none.
  const Value* findValue(const Block& block, std::string_view text) const;
  const double* numbers(const Value& value) const { return numbers_.data() + value.numbers; }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  // Block positions by a key: open addressing, each cell a position + 1 or
  // 0 for none, the probe starting at the key's hash.
  class Positions {
   public:
    void reserve(std::size_t count);
    // Enters the position unless a position for which same holds is in.
    template <class Same>
    void add(std::size_t hash, std::uint32_t position, Same same);
    // The position for which same holds; kNone when none.
    template <class Same>
    std::uint32_t find(std::size_t hash, Same same) const;

   private:
    std::vector<std::uint32_t> cells_;
  };

  Text addText(const std::string& text);
  // The text added by addShared before that reads the same, else the text
  // added.
  Text addShared(const std::string& text);
  // The block after this one, whose positions end this one's ranges.
  static const Block& next(const Block& block) { return *(&block + 1); }

  std::string model_;
  std::vector<double> rootInports_;
  std::vector<double> sortedBlocks_;
  std::map<std::string, std::string> legacyPrototypes_;
  std::map<std::string, std::shared_ptr<const qzArray>> codeInfo_;
  std::map<std::string, std::string> referencedCodeFolders_;

  std::string texts_;              // each text once: its length in four bytes, the text, a zero
  std::vector<Block> blocks_;      // in file order, and one behind the last holding the ends
  std::vector<std::uint32_t> inports_;   // per inport: the position of its first segment; one more at the end
  std::vector<Segment> segments_;
  std::vector<std::uint32_t> outports_;  // per outport: the position of its first destination; one more
  std::vector<Text> destinations_;
  std::vector<Value> values_;
  std::vector<double> numbers_;
  Positions byHandle_;
  Positions byBid_;
  // Whether no two blocks share a BID, and the position of the block that
  // findBlockByBid found last (kNone before the first); the same for
  // handles and findBlock.
  bool bidsDistinct_ = false;
  mutable std::atomic<std::uint32_t> lastByBid_{kNone};
  bool handlesDistinct_ = false;
  mutable std::atomic<std::uint32_t> lastByHandle_{kNone};
  // While blocks are added: the texts added by addShared, found by their
  // hash (open addressing, each cell a text's offset + 1 or 0 for none, at
  // most half full).
  std::vector<std::uint32_t> shared_;
  std::size_t sharedCount_ = 0;
};

}  // namespace standin

#endif  // DORVA_HOST_SRC_SERVED_MODEL_H
