/*
 * Reads a bus's signal hierarchy from host cell arrays into FIELD trees, and turns a dotted signal
 * path into nested structure member accesses. Names are matched only against the FIELD tree; the
 * structure type is then addressed by position, so both must list their members in the same order.
 */
#include "engine/blocks/field.h"

#include <stdexcept>

#include "engine/blocks/host_values.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expression_handle.h"
#include "engine/ir/factory.h"
#include "engine/ir/utilities.h"

namespace DVIR {

namespace {

// The member positions that the path's pieces select, level by level. A
// piece that names no FIELD selects position 0 when it is the last one;
// before the last it leaves no level to go on with and is refused.
std::vector<std::size_t> memberPositions(const std::vector<FIELD*>& fields, const std::string& path) {
  std::vector<std::string> pieces;
  splitTokens(path, ".", pieces);
  std::vector<std::size_t> positions;
  const std::vector<FIELD*>* level = &fields;
  // With the signals a and b, where b holds c and d, the path "b.d" gives the positions 1 and 1.
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto found = findField(*level, pieces[i]);
    positions.push_back(found.second);
    if (found.first != nullptr) {
      level = &found.first->getSubFields();
    } else if (i + 1 < pieces.size()) {
      throw std::invalid_argument("bus signal '" + pieces[i] + "' of the path '" + path + "' not found");
    }
  }
  return positions;
}

ExpressionImpl* busMember(const Expression& base, TObject* type, const std::vector<FIELD*>& fields,
                          const std::string& path) {
  ExpressionImpl* node = base.getNode();
  // The whole path is resolved before the first member access is made. Node and type then move
  // down together, so each position is applied to the structure the previous step reached.
  for (const std::size_t position : memberPositions(fields, path)) {
    const auto* aggregate = dynamic_cast<const AggregateType*>(type);
    if (aggregate == nullptr) throw std::invalid_argument("the bus path '" + path + "' selects a member of a non-structure");
    node = makeDot(node, aggregate->getMemberName(position));
    type = aggregate->getMemberType(position);
  }
  return node;
}

}  // namespace

FIELD* Factory::createFIELD() { return create<FIELD>(); }

void buildFieldTree(const qzArray* list, std::vector<FIELD*>& out) {
  if (list == nullptr || !qzIsCell(list)) return;
  const std::size_t count = qzGetNumberOfElements(list);
  for (std::size_t i = 0; i < count; ++i) {
    FIELD* field = Factory::instance()->createFIELD();
    if (field == nullptr) continue;
    // Appended before it is read, so an element without a usable name still takes up a position.
    out.push_back(field);
    const qzArray* element = qzGetCell_730(list, i);
    if (element != nullptr && qzIsCell(element)) {
      const std::size_t parts = qzGetNumberOfElements(element);
      if (parts > 0) field->setName(arrayText(qzGetCell_730(element, 0)));
      // The recursion ends by itself: a second part that is not a cell adds nothing.
      if (parts > 1) buildFieldTree(qzGetCell_730(element, 1), field->getSubFields());
    } else {
      field->setName(arrayText(element));
    }
  }
}

std::pair<FIELD*, std::size_t> findField(const std::vector<FIELD*>& fields, const std::string& name) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i] != nullptr && fields[i]->getName() == name) return {fields[i], i};
  }
  // Position 0 is also a real match, so only the null pointer tells a miss.
  return {nullptr, 0};
}

Expression::Expression(const Expression& base, TObject* type, const std::vector<FIELD*>& fields,
                       const std::string& path)
    : Expression(busMember(base, type, fields, path)) {}

}  // namespace DVIR
