/*
 * Leaves the output to the shared base routine and puts a marker before the base's printed text,
 * so unsupported blocks stand out.
 */
#include "engine/blocks/bz_unsupport.h"

#include <ostream>

#include "engine/ir/expr_leaf.h"
#include "engine/ir/expression_handle.h"
#include "engine/ir/factory.h"

namespace DVIR {

void BZUnsupport::print(std::ostream& out) const {
  out << "UNSUPPORTED: ";
  BZBlock::print(out);
}

void BZUnsupport::buildOutput() { buildUnsupportedOutput(); }

BZUnsupport* Factory::createBZUnsupport(ModelServices* model) { return create<BZUnsupport>(model); }

}  // namespace DVIR
