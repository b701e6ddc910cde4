// The signal hierarchy of a bus as a bus block lists it: one FIELD per signal,
// with the signals inside it when it is itself a bus. The bus-path
// constructor of DVIR::Expression (engine/ir/expression_handle.h), defined
// in field.cc, walks such a tree to reach the structure member that a
// dotted signal path selects.
#ifndef DORVA_ENGINE_BLOCKS_FIELD_H
#define DORVA_ENGINE_BLOCKS_FIELD_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/ir/object.h"
#include "host/include/qz_array.h"

namespace DVIR {

class FIELD : public Object {
 public:
  FIELD() = default;
  FIELD(const FIELD&) = delete;
  FIELD& operator=(const FIELD&) = delete;

  const std::string& getName() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  // The signals inside this one (factory-owned, not owned here); empty for a
  // plain signal.
  std::vector<FIELD*>& getSubFields() { return subFields_; }
  const std::vector<FIELD*>& getSubFields() const { return subFields_; }

  // Writes nothing.
  void print(std::ostream&) const override {}

 private:
  std::string name_;
  std::vector<FIELD*> subFields_;
};

// Appends one factory-owned FIELD per element of the host cell array: a text
// element is a plain signal of that name; a cell element {name, {sub, ...}}
// is a bus whose sub-entries are read the same way. An element of neither
// form gives a FIELD without name.
void buildFieldTree(const qzArray* list, std::vector<FIELD*>& out);

// The first FIELD of exactly that name and its position; (null, 0) when none.
std::pair<FIELD*, std::size_t> findField(const std::vector<FIELD*>& fields, const std::string& name);

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_FIELD_H
