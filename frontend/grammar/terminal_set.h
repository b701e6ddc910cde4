// A set of terminals as a bit vector, the lookahead sets of the LALR(1) construction.
// Used by lalr_lookaheads.h and table_builder.h.
#ifndef NORBA_GRAMMAR_TERMINAL_SET_H
#define NORBA_GRAMMAR_TERMINAL_SET_H

#include <cstdint>
#include <vector>

namespace norba {
namespace grammar {

class TerminalSet {
 public:
  explicit TerminalSet(int numTerminals = 0) : words_((numTerminals + 63) / 64, 0) {}

  void insert(int t) { words_[t / 64] |= uint64_t(1) << (t % 64); }
  bool contains(int t) const { return (words_[t / 64] >> (t % 64)) & 1; }
  void unionWith(const TerminalSet& other) {
    for (size_t i = 0; i < words_.size(); ++i) {
      words_[i] |= other.words_[i];
    }
  }

 private:
  std::vector<uint64_t> words_;
};

}  // namespace grammar
}  // namespace norba

#endif
