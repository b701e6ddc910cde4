// The record of one structural comparison of a model tree with a code tree:
// which model node matched which code nodes (linked), which compared pairs
// did not (unlinked), which linked pairs have incompatible types
// (type-unlinked), and which expressions under a compared root took part in
// no comparison (untouched). Keys are always model-side nodes, values
// code-side nodes; the table never owns them. A value object: copies keep
// the source's identifier. Maps and sets are ordered by object identifier;
// the maps are flat (node_links.h), filled unsorted while a comparison runs
// and sorted when first read; a key's nodes are a PartnerSet
// (partner_set.h), which holds a single one without a node of its own. The
// linked pairs' identifiers are also held in a hash set, which answers
// isLinked while the maps are being filled. The compared nodes are not kept
// apart: they are the nodes of the linked and unlinked pairs. A table can
// also hold linked and unlinked pairs in sets it shares with other tables
// (shared_pairs.h), which merges take over without copying; every read of
// the maps first moves them in.
//
// It sits in the IR library because the IR's structural equivalence
// (ExpressionImpl::matchLinked) and enumeration equality fill it; the
// verification layer builds its definitions from it.
#ifndef DORVA_ENGINE_IR_LINK_TABLE_H
#define DORVA_ENGINE_IR_LINK_TABLE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ir/language_object.h"
#include "engine/ir/node_links.h"
#include "engine/ir/partner_set.h"
#include "engine/ir/shared_pairs.h"

namespace DVIR {

class ExpressionImpl;
class InterfaceDef;
class TempDef;
class TObject;
class ValueRanges;

class LinkTable : public Object {
 public:
  using NodeSet = std::set<LObject*, ObjectIdLess>;
  using NodeLinks = DVIR::NodeLinks;

  // Four empty containers and a new identifier.
  LinkTable();

  // Adds the pair to the linked map when matched, else to the unlinked map;
  // both nodes become compared.
  void addComparison(LObject* model, LObject* code, bool matched);
  void addLinked(LObject* model, LObject* code) { addComparison(model, code, true); }
  void addUnlinked(LObject* model, LObject* code) { addComparison(model, code, false); }
  bool isLinked(LObject* model, LObject* code) const;

  // Adds the other table's linked (unlinked) pairs and marks their nodes
  // compared; nothing else is copied and the other table is unchanged.
  void mergeLinked(const LinkTable& other);
  void mergeUnlinked(const LinkTable& other);
  // mergeLinked for a table that is discarded afterwards: it may be left
  // with any content. Nested matches pass their whole record up this way.
  void absorbLinked(LinkTable& other);
  // Empties all four containers and lets go of the shared pairs.
  void clear();
  // Moves the linked and unlinked pairs into shared sets made in the arena,
  // so that merging this table into others costs only the pairs they do not
  // hold already: for a record that is merged again and again. A table that
  // holds a key without nodes stays as it is.
  void share(const std::shared_ptr<PairArena>& arena);
  // Moves the pairs held in shared sets into this table's own maps (and
  // lets go of the sets' arena); the reads of the maps do it first.
  void settleShared() const {
    if (shared_ != nullptr) settleSharedPairs();
  }

  // Adds every expression under the root (the root included) that took part
  // in no pair to the untouched set. Raises as the tree walk does.
  void collectUntouched(LObject* root);
  // The keys (values) of the linked, unlinked and type-unlinked maps.
  void collectModelNodes(NodeSet& nodes) const;
  void collectCodeNodes(NodeSet& nodes) const;

  // Records in the type-unlinked map every linked pair whose nodes are not
  // both expressions with covered types; true when that map is empty.
  bool checkTypeLinks();

  // Per key: the banner, "Expected: " the model node, then one "Matched: "
  // (linked) or "Unknown: " (unlinked, type-unlinked) line per code node.
  void printStructuralLinks(std::ostream& out) const;
  void printStructuralUnlinks(std::ostream& out) const;
  void printTypeUnlinks(std::ostream& out) const;

  // New factory-owned definitions of this table's pairs for the verified
  // function (engine/verify/base_def.h, temp_analysis.h): the model nodes
  // are the keys of the three maps, the code nodes their values. Null when
  // the factory cannot make one. Defined with the definitions.
  InterfaceDef* makeInterfaceDef(const std::string& functionName) const;
  TempDef* makeTempDef(const std::string& functionName) const;

  const NodeLinks& getLinked() const {
    settleShared();
    return linked_;
  }
  const NodeLinks& getUnlinked() const {
    settleShared();
    return unlinked_;
  }
  const NodeLinks& getTypeUnlinked() const { return typeUnlinked_; }
  const NodeSet& getUntouched() const { return untouched_; }
  // The nodes that took part in a pair: those of the linked and the
  // unlinked pairs (type-unlinked pairs are linked ones).
  NodeSet getCompared() const;

  // Writes nothing.
  void print(std::ostream& out) const override;

 private:
  // A set of identifier pairs, open-addressed: one probe sequence per
  // look-up, in one array. A pair's slot starts from its key's identifier,
  // so that the pairs of nodes made one after another, which a comparison
  // of a long expression records one after another, take neighbouring
  // slots and the probes stay in cached lines; once a probe runs long (keys
  // whose identifiers fall on the same slots) the slots are taken from a
  // mixed hash instead.
  class PairIndex {
   public:
    // True when the pair was not held.
    bool insert(std::uint64_t key, std::uint64_t partner);
    bool contains(std::uint64_t key, std::uint64_t partner) const;
    void insertAll(const PairIndex& other);
    void clear();
    void swap(PairIndex& other) noexcept;

   private:
    using Slot = std::pair<std::uint64_t, std::uint64_t>;
    // Marks a free slot: no identifier comes near it.
    static constexpr std::uint64_t kFree = ~std::uint64_t{0};
    // Probes past a free slot's first candidate that make the slots mixed.
    static constexpr std::size_t kLongRun = 32;
    std::size_t hash(std::uint64_t key, std::uint64_t partner) const;
    // Places the pairs anew in `size` slots (at least 8).
    void grow(std::size_t size);
    // A power of two long, at most half full; empty until the first pair.
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    bool mixed_ = false;
  };

  // The linked and unlinked pairs held in shared sets. Never changed once
  // made: copies of the table share it, and a change makes a new one.
  struct SharedPart {
    SharedPairSet linked;
    SharedPairSet unlinked;
  };

  void settleSharedPairs() const;
  // The linked, unlinked and type-unlinked maps, the shared pairs moved in.
  std::array<const NodeLinks*, 3> threeMaps() const;
  // Adds the other table's shared linked (unlinked) pairs.
  void mergeSharedLinked(const LinkTable& other);
  void mergeSharedUnlinked(const LinkTable& other);
  void setShared(SharedPairSet linked, SharedPairSet unlinked);

  // Mutable: the shared pairs are moved in on a read.
  mutable NodeLinks linked_;
  mutable NodeLinks unlinked_;
  NodeLinks typeUnlinked_;
  NodeSet untouched_;
  // The identifiers of the linked pairs held in linked_.
  mutable PairIndex linkedIds_;
  // Null while no pairs are held in shared sets.
  mutable std::shared_ptr<const SharedPart> shared_;
};

// Whether a code type may stand for a model type: equal types; a wider
// floating type; an integer type of higher rank with the same signedness
// (or signed for unsigned); anything for a boolean model type; a floating
// code type for an integer model type; pointers by their pointees.
bool typesCompatible(const TObject* model, const TObject* code);

// The conversions a node's value goes through that can change it: of the
// cast targets folded into its type list (entries 1 on, cast collapsing),
// those that do not keep every value the node can hold at that point (for
// a constant its one value, for an integer operation the values its
// operands give, value_ranges.h). A widening that keeps every value drops
// out; an integer narrowing followed by one no wider counts as the second.
std::vector<const TObject*> valueChangingConversions(const ExpressionImpl* node, ValueRanges& ranges);

// Whether the code node's types may stand for the model node's: its type
// (entry 0) is compatible; where the node is an arithmetic operation, equal
// (one carried out in another type computes another value) unless neither
// side's result can leave its exact value; and both nodes go through the
// same value-changing conversions in the same order. An empty code list is
// covered; an empty model list covers only an empty code list. The ranges
// are those of one check, kept across its pairs.
bool typesCovered(const ExpressionImpl* model, const ExpressionImpl* code, ValueRanges& ranges);
bool typesCovered(const ExpressionImpl* model, const ExpressionImpl* code);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_LINK_TABLE_H
