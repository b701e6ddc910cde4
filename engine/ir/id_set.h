// A set of object identifiers, made at once and then asked whether it holds
// one: as bits over the identifiers' span where those take no more room
// than a list of the identifiers (an identifier counts the objects made
// before it, so the nodes of one function lie close together), else as a
// list in ascending order, searched. Neither way reads an object.
#ifndef DORVA_ENGINE_IR_ID_SET_H
#define DORVA_ENGINE_IR_ID_SET_H

#include <cstdint>
#include <vector>

namespace DVIR {

class IdSet {
 public:
  IdSet() = default;
  // The identifiers in any order, repeats allowed.
  explicit IdSet(std::vector<std::uint64_t> ids);

  bool contains(std::uint64_t id) const;

 private:
  std::uint64_t smallest_ = 0;
  // Bit i of the words stands for smallest_ + i; empty when the list holds
  // the identifiers instead.
  std::vector<std::uint64_t> bits_;
  std::vector<std::uint64_t> ids_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_ID_SET_H
