// PropConst: constant propagation over one function body. A forward flow
// analysis over a temporary control-flow graph of the body
// (engine/transform/control_flow_graph.h) follows, per access path
// (identifierPathOf), the definition that reaches each statement; every
// read of a path whose reaching definition assigns a constant is replaced by
// a copy of that constant while the analysis visits it. In mode 1 every
// other expression visited is also folded, element-wise over constant
// vectors through a temporary Scalarize (scalarize.h). The constant tests
// are ConstAnalyzer's (const_analyzer.h); what a write may change is
// StorageRef's (storage_ref.h).
#ifndef DORVA_ENGINE_PASSES_PROP_CONST_H
#define DORVA_ENGINE_PASSES_PROP_CONST_H

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ir/language_object.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/ir/statements.h"
#include "engine/passes/const_analyzer.h"
#include "engine/passes/name_keyed_lists.h"
#include "engine/passes/storage_ref.h"
#include "engine/transform/path_keys.h"
#include "engine/transform/transform.h"

namespace DVIR {

class ExpressionImpl;
class IRGraph;
class SymbolTable;

// What reaches a statement for one access path.
enum class DefStatus : std::int32_t {
  Undef = 0,     // "undef": no definition known
  Const = 1,     // "const": the reaching definition assigns a constant
  NotConst = 2,  // "not a const": anything else, or several definitions
};

struct DefState {
  DefStatus state = DefStatus::Undef;
  // Const: the constant the definition assigns (its right-hand side).
  ExpressionImpl* constant = nullptr;
  // Const: the defining assignment.
  ExpressionImpl* definition = nullptr;

  // All three fields, the pointers by identity.
  bool operator==(const DefState& other) const {
    return state == other.state && constant == other.constant && definition == other.definition;
  }
  bool operator!=(const DefState& other) const { return !(*this == other); }
};

// Access path -> state, ordered by the path text. A whole array and its
// elements, a struct and its fields, are entries of their own.
using DefStateMap = std::map<std::string, DefState>;

class PropConst : public Transform {
 public:
  // Folding modes.
  enum Mode : std::int32_t {
    PropagateOnly = 0,  // replace reads of constants only
    PropagateAndFold = 1,  // and fold every other expression visited
  };

  // A pass named "PropConst" over the function body `root`, typing with
  // `table` (neither owned; both outlive the pass).
  PropConst(LObject* root, SymbolTable* table, TagHandler* handler, std::int32_t mode);

  // The root's print ("unknown obj" for none).
  void print(std::ostream& out) const override;
  // Analyses the root and rewrites it in place. Nothing of the analysis
  // outlives the run; the rewrites stay.
  void run() override;
  void releaseRunData() override;

  // Joins a predecessor's map into `in` (not the first predecessor's, which
  // is copied): a path that one side lacks is "not a const", since nothing
  // is known of it along that side.
  static void mergeStates(DefStateMap& in, const DefStateMap& predecessor);
  // Mode 1: the folded form of the expression, or the expression itself.
  ExpressionImpl* foldExpression(ExpressionImpl* expression);
  // Stores the node into the slot, tagged from every node of what it
  // replaces; nothing when the slot holds it already.
  void replaceInSlot(ExpressionImpl** slot, ExpressionImpl* node);

 private:
  // What a "const" entry rests on: the storage its definition wrote, and
  // the variables its constant and its target's indexes read.
  struct Footprint {
    StorageRef storage;
    // The interned entries of those names, each once, sorted by address.
    std::vector<const InternedName*> readNames;
  };

  // The state of one path in a block; a path the block has not met is
  // absent, which reads and joins take as "not a const".
  struct Held {
    DefState def;
    bool present = false;
    bool operator==(const Held& other) const {
      return present == other.present && (!present || def == other.def);
    }
  };
  // Indexed by path number (see paths_); paths beyond the end are absent.
  using States = std::vector<Held>;

  // The number of the lvalue's path, numbering it when new.
  std::int32_t internPath(const ExpressionImpl* lvalue);
  // The number of the assignment's target path, numbering it when new.
  std::int32_t targetPathId(const ExpressionImpl* assignment);
  // The analysis of a body that is one block: its targets are noted
  // statement by statement as the transfer comes to them.
  void runStraightLine(LObject* block);
  // The analysis over the blocks of the graph, to a fixed point.
  void runBlocks(const IRGraph& graph);
  // Numbers the target paths of the assignments under the root and finds
  // the variables whose address is taken there, in one walk.
  void numberTargets();
  // Notes the statements of a straight-line run that are not yet noted.
  void noteUnnotedTargets();
  // The variables whose address is taken anywhere under the root: the
  // unnoted statements are noted first.
  const std::set<std::string>& addressTakenAnywhere();
  // The same for the assignments and addresses taken under one statement
  // (or other node); `pending` is the walk's stack, lent by the caller.
  void noteTargetsOf(LObject* statement, std::vector<ExpressionImpl*>& pending);
  // The number of the lvalue's path, or of the path of that text; -1 when
  // it has none.
  std::int32_t pathIdOf(const ExpressionImpl* lvalue);
  std::int32_t pathIdOf(const std::string& path);
  // Equal when every path is, paths beyond an end being absent.
  static bool sameStates(const States& a, const States& b);
  static std::size_t presentCount(const States& states);
  // mergeStates over numbered paths.
  static void mergeNumbered(States& in, const States& predecessor);

  // -- The steps of the analysis.
  // Runs the block's expression statements in order on `states`: uses see
  // the states as they were before the statement, definitions change them.
  void transferBlock(LObject* block, States& states);
  // Visits the expression in the slot (null does nothing): definitions,
  // then replacement of a constant read, or folding in mode 1.
  void visitSlot(ExpressionImpl** slot, States& states);
  // The state of the path before the current statement; null when absent.
  const Held* readState(std::int32_t id, const States& states) const;
  // The path's state, for writing: what it was before the statement is kept
  // for the reads of the statement.
  Held& writeState(std::int32_t id, States& states);
  // Defines the target of the assignment and forgets what the write may
  // change.
  void defineTarget(ExpressionImpl* assignment, States& states);
  // Every other "const" entry whose storage the written storage may overlap,
  // or that reads the written variable, becomes "not a const".
  void forgetOverlapping(const StorageRef& written, std::int32_t writtenId, States& states);
  // Files the entry under every key a write may reach it by (see
  // ConstIndex); an entry not "const" is left out.
  void indexEntry(std::int32_t id, const States& states);
  // The index of the "const" entries, built on first use in a block.
  void ensureIndexed(const States& states);
  // Files under addressTaken those unaskedRoots entries, still "const",
  // whose root's address is taken anywhere; empties unaskedRoots.
  void fileUnaskedRoots(const States& states);
  // True when the index is built and no entry has been "const" since: a
  // write then has nothing to forget.
  bool knownFreeOfConstants() const { return speedShortcutsOn && index_.built && index_.offered == 0; }
  // The same since before the current statement, whose reads see the states
  // as they were before it: a read then has nothing to be replaced by.
  bool readsFindNoConstants() const { return knownFreeOfConstants() && index_.builtAt != stamp_; }
  // A C function call may write through the arguments it receives as
  // addresses, arrays or pointers.
  void forgetCallArguments(ExpressionImpl* call, States& states);
  void forgetArgument(ExpressionImpl* argument, States& states);
  // What the "const" entry rests on.
  static Footprint footprintFor(const DefState& state);
  // The same, cached for the current round.
  const Footprint& footprintOf(const DefState& state);
  // Empties the cache, and lets the names' entries go.
  void forgetFootprints();
  // The clone of the expression with its operands that subscript a constant
  // vector over its whole length replaced by the bare vector; null when no
  // operand is such, or when the vectors differ in length.
  ExpressionImpl* cloneWithBareVectors(ExpressionImpl* expression);
  // The folded elements of the bare-vector clone: one element alone, else
  // one constant vector subscripted over its length; null when an element
  // does not fold to a constant.
  ExpressionImpl* foldElementWise(ExpressionImpl* expression, ExpressionImpl* bareClone);

  LObject* root_;
  SymbolTable* table_;
  std::int32_t mode_;
  ConstAnalyzer analyzer_;
  // Per run: the variables whose address is taken under the root; in a
  // straight-line run only under the statements noted so far, so it is
  // read through addressTakenAnywhere.
  std::set<std::string> addressTaken_;
  // Per round: footprints by (definition, constant) identifiers.
  std::map<std::pair<std::uint64_t, std::uint64_t>, Footprint> footprints_;
  // Held while footprints_ holds any: their names' entries keep their addresses.
  std::unique_ptr<NameAddressPin> footprintsPin_;
  // Per run: the access paths met, numbered in the order met. Numbering a
  // path must not move the numbering of the objects the pass makes.
  PathKeyTable paths_{PathKeyTable::Identifiers::NotTaken};
  // Per run: the assignments under the root in the order the walk met
  // them, each with its target and, where no rewrite of the run can change
  // the target's path (isVariableOrMemberPath), that path's number (else
  // -1). The analysis meets the assignments of a block in nearly this order,
  // so it finds each a step or two past the last one found instead of
  // looking it up in a table the size of the body.
  struct KnownTarget {
    const ExpressionImpl* assignment;
    const ExpressionImpl* target;
    std::int32_t id;
  };
  std::vector<KnownTarget> knownTargets_;
  // Where the search for the next assignment starts.
  std::size_t nextKnown_ = 0;
  // A straight-line run: its statements, those after the first
  // notedCount_ not yet noted for their targets and taken addresses; null
  // when all are noted.
  const StatementList* unnoted_ = nullptr;
  std::size_t notedCount_ = 0;
  // Per statement: the states its writes replaced, for its reads, valid
  // where stamps_ holds the statement's stamp.
  States before_;
  std::vector<std::uint32_t> stamps_;
  std::uint32_t stamp_ = 0;

  // The "const" entries of the states a block writes, by what a write may
  // forget them for, so that a write tests only the entries it may reach
  // instead of all of them. An entry that has left "const" stays filed and
  // is skipped when looked up.
  struct ConstIndex {
    using Entry = NameKeyedLists::Entry;
    bool built = false;
    // How often an entry was filed as "const", at the build and since,
    // whether or not a list took it: none means no entry is "const".
    std::size_t offered = 0;
    // The stamp of the statement during which it was built.
    std::uint32_t builtAt = 0;
    // Under Read, the variables the constant or the target's indexes read.
    // Under Member, the storage root with the first member when the storage
    // starts with a member and reaches no pointer: another member of that
    // root cannot overlap it; each such entry also under AnyMember. Other
    // storage of the root under Root.
    NameKeyedLists byName;
    // Unknown storage; storage through a pointer; storage whose root's
    // address is taken.
    std::vector<Entry> unknown;
    std::vector<Entry> throughPointer;
    std::vector<Entry> addressTaken;
    // In a straight-line run, entries whose root was not known to have its
    // address taken when they were filed, with that root's interned name
    // (byName, which filed them first, keeps its address), for the noting
    // of the rest of the body to tell (fileUnaskedRoots).
    std::vector<std::pair<Entry, const InternedName*>> unaskedRoots;
  };
  ConstIndex index_;
};

// A new factory-owned pass (null when creation fails).
PropConst* makePropConst(LObject* root, SymbolTable* table, TagHandler* handler, std::int32_t mode);

// A debugging aid: one line per entry in path order, "def: <path>  state: "
// and "undef", "const" or "not a const".
void dumpDefStates(const DefStateMap& states, std::ostream& out);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_PROP_CONST_H
