// The reading and connecting steps of BZBlock (bz_block.h): what every block
// reads of itself from the host when it is created, where each of its inports
// gets its data from, and the input assignments that begin its statements.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>
#include <utility>
#include <vector>

#include "engine/blocks/bz_block.h"
#include "engine/blocks/bz_port.h"
#include "engine/blocks/host_values.h"
#include "engine/blocks/model_services.h"
#include "engine/blocks/property_readers.h"
#include "engine/inspect/errors.h"
#include "engine/ir/block_stack.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/verbose.h"
#include "host/include/kyt.h"
#include "host/include/pn.h"

namespace DVIR {

namespace {

// A count or offset from the host: a double taken as an unsigned integer;
// anything that is not a non-negative number counts as 0.
std::uint64_t toCount(double value) {
  // The finite test comes first because casting infinity or NaN to an integer is undefined. The
  // cast drops the fraction: 2.7 gives 2, while -1 and NaN give 0.
  return std::isfinite(value) && value > 0 ? static_cast<std::uint64_t>(value) : 0;
}

// The answer of a host function asked about one port of the block with the
// handle: (block handle, port index) -> one array. Owned by the holder.
ArrayHolder askAboutPort(const char* function, double handle, std::size_t port) {
  ArrayHolder handleArgument = holdArray(makeScalarArray(handle));
  ArrayHolder index = holdArray(makeScalarArray(static_cast<double>(port)));
  qzArray* inputs[] = {handleArgument.get(), index.get()};
  qzArray* outputs[] = {nullptr};
  kytCallTORVEX(1, outputs, 2, inputs, function);
  return holdArray(outputs[0]);
}

}  // namespace

// The order matters: ports must exist before their types are declared, and widths come last
// because they turn an already declared type into an array type. The results of the steps are
// dropped, so a block whose types could not be read still counts as read.
bool BZBlock::readParameters() {
  readBid();
  parent_ = sharedText(getStringProperty(object_, "Parent"));
  name_ = getStringProperty(object_, "Name");
  ++nameVersion_;
  readKtxName();
  createPorts();
  readPortDataTypes();
  readPortWidths();
  return true;
}

bool BZBlock::readBid() {
  ArrayHolder argument = holdArray(pnxtConvertToTorvex(PNInterfaceType::getType(), object_));
  qzArray* inputs[] = {argument.get()};
  qzArray* outputs[] = {nullptr};
  kytCallTORVEX(1, outputs, 1, inputs, "Brenza.ID.getBID");
  ArrayHolder result = holdArray(outputs[0]);
  bid_.assign(qzArrayToStdString(result.get()));
  return true;
}

// Calls the host with a trap, so an error comes back as a value: the block then keeps its present
// name and registration, and the result is false. When another block already holds the new name,
// insert leaves it there and lookups keep finding that first block.
bool BZBlock::readKtxName() {
  ArrayHolder argument = holdArray(pnxtConvertToTorvex(PNInterfaceType::getType(), object_));
  qzArray* inputs[] = {argument.get()};
  qzArray* outputs[] = {nullptr};
  ArrayHolder error = holdArray(kytCallTORVEXWithTrap(1, outputs, 1, inputs, "dorva.internal.getKTXName"));
  ArrayHolder result = holdArray(outputs[0]);
  if (error != nullptr) return false;
  // The table stores a pointer to the name's characters, not a copy. Before ktxName_ is
  // overwritten, an entry pointing into it is moved to a shared copy; keyedBy compares storage, so
  // an equal name registered by another block is left alone.
  BlockNames& blocks = model_->getBlocksByKtxName();
  // The name this block was registered under must outlive its text here.
  if (!ktxName_.empty() && blocks.keyedBy(ktxName_.view())) blocks.rekey(*sharedText(ktxName_.str()));
  ktxName_.assign(arrayText(result.get()));
  blocks.insert(ktxName_.view(), this);
  return true;
}

// Gives null when the named block has not registered itself yet, so that block must be read first.
BZBlock* BZBlock::readDataStoreKtxName() {
  ArrayHolder argument = holdArray(pnxtConvertToTorvex(PNInterfaceType::getType(), object_));
  qzArray* inputs[] = {argument.get()};
  qzArray* outputs[] = {nullptr};
  kytCallTORVEX(1, outputs, 1, inputs, "dorva.internal.getDataStoreKTXName");
  argument.reset();
  ArrayHolder result = holdArray(outputs[0]);
  return model_->getBlocksByKtxName().find(arrayText(result.get()));
}

bool BZBlock::createPorts() {
  std::vector<std::int32_t> counts;
  counts.reserve(2);
  getPortsProperty(object_, counts);
  createInports(counts[0]);
  createOutports(counts[1]);
  return true;
}

std::vector<BZPort*> BZBlock::makePorts(const char* name, std::int32_t count) {
  std::vector<BZPort*> ports;
  for (std::int32_t i = 0; i < count; ++i) ports.push_back(createPort(name, this, static_cast<std::uint64_t>(i)));
  return ports;
}

void BZBlock::createInports(std::int32_t count) {
  const std::vector<BZPort*> inports = makePorts("inport", count);
  placePorts(PortRange(inports.data(), inports.size()), getOutports());
}

void BZBlock::createOutports(std::int32_t count) {
  const std::vector<BZPort*> outports = makePorts("outport", count);
  placePorts(getInports(), PortRange(outports.data(), outports.size()));
}

// One array holds both groups, inports first: two inports and one outport are stored as in 0, in
// 1, out 0. The group not being changed is passed as a view of the present array, so the copy must
// finish before ports_ is replaced.
void BZBlock::placePorts(PortRange inports, PortRange outports) {
  const std::size_t count = inports.size() + outports.size();
  std::unique_ptr<BZPort*[]> ports(count != 0 ? new BZPort*[count] : nullptr);
  std::copy(inports.begin(), inports.end(), ports.get());
  std::copy(outports.begin(), outports.end(), ports.get() + inports.size());
  ports_ = std::move(ports);
  inportCount_ = static_cast<std::uint32_t>(inports.size());
  outportCount_ = static_cast<std::uint32_t>(outports.size());
}

// Stops at the first port with no type name or with a name the model does not know; the ports
// before it stay declared.
bool BZBlock::declarePortTypes(const qzArray* types, PortRange ports) {
  for (std::size_t i = 0; i < ports.size(); ++i) {
    const qzArray* name = qzGetCell_730(types, i);
    if (name == nullptr) return false;
    TObject* type = model_->typeForName(arrayText(name));
    if (type == nullptr) return false;
    model_->getSymbolTable()->declare(ports[i]->getVariableNameRef(), type);
  }
  return true;
}

bool BZBlock::readPortDataTypes() {
  return useObjectProperty(object_, "CompiledPortDataTypes", [this](const qzArray* types) {
    if (qzGetNumberOfElements(types) == 0) return false;
    return declarePortTypes(qzGetField_730(types, 0, "Inport"), getInports()) &&
           declarePortTypes(qzGetField_730(types, 0, "Outport"), getOutports());
  });
}

void BZBlock::declarePortWidths(const qzArray* widths, PortRange ports) {
  for (std::size_t i = 0; i < ports.size(); ++i) {
    const double width = arrayNumber(widths, i);
    // Written as a negated test so that NaN is skipped too. Width 1 leaves the port a scalar; a
    // port declared with type T and width 3 becomes an array of three T.
    if (!(width > 1)) continue;
    const NameRef variable = ports[i]->getVariableNameRef();
    TObject* type = model_->declaredType(variable);
    if (type != nullptr) model_->getSymbolTable()->redeclare(variable.text(), makeArrayTypeOfSize(type, width));
  }
}

bool BZBlock::readPortWidths() {
  return useObjectProperty(object_, "CompiledPortWidths", [this](const qzArray* widths) {
    if (qzGetNumberOfElements(widths) == 0) return false;
    declarePortWidths(qzGetField_730(widths, 0, "Inport"), getInports());
    declarePortWidths(qzGetField_730(widths, 0, "Outport"), getOutports());
    return true;
  });
}

// Sources are looked up by name in the model, so the source blocks must be registered and have
// their ports before this runs; a row whose source is not found is skipped.
bool BZBlock::resolveActualSources() {
  for (std::size_t i = 0; i < getInports().size(); ++i) {
    ArrayHolder result = askAboutPort("dorva.internal.getActualSrc", handle_, i);

    // N rows of (source KTX name, source port, start, width), column-major.
    const bool isTable = result != nullptr && qzIsCell(result.get()) && result->get_number_of_dimensions() >= 2 &&
                         qzGetNumberOfElements(result.get()) == 4 * result->get_dimensions()[0];
    // An answer of another shape counts as no rows, and the inport is then recorded with an empty
    // list.
    const std::size_t rows = isTable ? result->get_dimensions()[0] : 0;
    std::vector<BZSourceSegment> segments;
    for (std::size_t r = 0; r < rows; ++r) {
      // Column-major example: with 3 rows, row 1 has its name in cell 1, its port in cell 4, its
      // start in cell 7 and its width in cell 10.
      const std::string sourceName = arrayText(qzGetCell_730(result.get(), r));
      const std::uint64_t port = toCount(arrayNumber(qzGetCell_730(result.get(), rows + r), 0));
      const BZBlock* const source = model_->getBlocksByKtxName().find(sourceName);
      if (source == nullptr) {
        if (verboseFlag) std::cout << "unconnected block found" << std::flush;
        continue;
      }
      const PortRange sourcePorts = source->getOutports();
      if (port >= sourcePorts.size()) {
        if (verboseFlag) {
          std::cout << "warning: " << sourceName << " has no outport " << port << ", source of " << ktxName_.view()
                    << " skipped" << std::endl;
        }
        continue;
      }
      // The row order is kept, because buildInputAssignments lays the segments into the inport in
      // this order.
      segments.push_back({sourcePorts[port], toCount(arrayNumber(qzGetCell_730(result.get(), 2 * rows + r), 0)),
                          toCount(arrayNumber(qzGetCell_730(result.get(), 3 * rows + r), 0))});
    }
    model_->getConnectivity().set(getInports()[i], segments);
  }
  return true;
}

std::vector<BZBlock*> BZBlock::readActualDestinations() const {
  std::vector<BZBlock*> destinations;
  for (std::size_t i = 0; i < getOutports().size(); ++i) {
    ArrayHolder result = askAboutPort("dorva.internal.getActualDst", handle_, i);
    if (result == nullptr || !qzIsCell(result.get()) || result->get_number_of_dimensions() < 1) continue;
    // Takes the names from the first column only: a 3 by 2 cell array holds 6 cells but gives 3
    // names. The element count keeps a 3 by 0 array from being read.
    const std::size_t count = std::min(result->get_dimensions()[0], qzGetNumberOfElements(result.get()));
    for (std::size_t d = 0; d < count; ++d) {
      BZBlock* const found = model_->getBlocksByKtxName().find(arrayText(qzGetCell_730(result.get(), d)));
      if (found != nullptr) destinations.push_back(found);
    }
  }
  return destinations;
}

BZBlock* BZBlock::getActualDst() const {
  std::set<const BZBlock*> chain;
  return actualDestination(chain);
}

// The chain holds the hidden blocks already followed, so that hidden blocks
// feeding each other end in the error instead of an endless descent.
BZBlock* BZBlock::actualDestination(std::set<const BZBlock*>& chain) const {
  chain.insert(this);
  const std::vector<BZBlock*> candidates = readActualDestinations();
  // First choice, in the order the host gives: the first hidden block not yet followed settles the
  // search, because its own result or error is passed on at once. A visible block is taken here
  // only if it is a model reference or an S-function.
  for (BZBlock* candidate : candidates) {
    if (isHiddenBlock(candidate)) {
      if (chain.count(candidate) == 0) return candidate->actualDestination(chain);
      continue;
    }
    if (candidate->isModelReference() || candidate->isSFunction()) return candidate;
  }
  // Second choice: a hidden block outside the chain would have ended the search above, so what can
  // be picked here is a visible block of another kind.
  for (BZBlock* candidate : candidates) {
    if (chain.count(candidate) == 0) return candidate;
  }
  throwMessage(Dorva::dorva::ERROR_HIDDENBLOCK(name_));
}

// Appends to the statement block on top of the block stack, so the body to fill must be there
// first. An inport without segments gets no assignment, yet it counts in the result, which is the
// number of inports.
std::size_t BZBlock::buildInputAssignments() {
  const Connectivity& connectivity = model_->getConnectivity();
  for (BZPort* inport : getInports()) {
    std::uint64_t offset = 0;
    for (const BZSourceSegment& segment : connectivity.find(inport)) {
      ExpressionImpl* source = makeRangedVar(model_->sourceSignal(segment.source), segment.start, segment.width);
      ExpressionImpl* destination = makeRangedVar(makeVar(inport->getVariableNameRef()), offset, segment.width);
      StatExprImpl* assignment = makeStatExpr(makeAssign(destination, source));
      blockStackTop()->append(assignment);
      // The signal tag lets verification results name the connection; the
      // block tags given later leave these expressions as they are.
      model_->tagSignalExpressions(assignment, Factory::instance()->createBZSignal(segment.source, inport));
      // Segments fill the inport back to back: widths 2 and 3 are written at offsets 0 and 2,
      // whatever their start within the source signal.
      offset += segment.width;
    }
  }
  return getInports().size();
}

}  // namespace DVIR
