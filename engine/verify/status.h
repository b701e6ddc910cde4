// Per-object verdicts: the status table that the linked definitions
// (linked_def.h) and the unlinked ones (unlinked_def.h) keep for model
// blocks, signals and code lines. It maps each object named by a tag source
// of a TagInfo (tag_info.h) to its final nodes, and collects the status codes
// (engine/inspect/verification_status.h) of those nodes; the reported status
// of an object is the largest code. All maps are ordered by identifier.
#ifndef DORVA_ENGINE_VERIFY_STATUS_H
#define DORVA_ENGINE_VERIFY_STATUS_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ir/object.h"
#include "engine/verify/tag_info.h"

namespace DVIR {

class BZBlock;
class BZCode;
class BZSignal;

// A set of status codes, bit c standing for code c.
using StatusCodes = unsigned;

// The largest code of the set; only asked for a set with a code.
int worstStatus(StatusCodes codes);

// The object of T that a tag source names: the block of a block tag, the
// signal of a signal tag, the line of a code-line tag (the inspection's
// placeholder for a line-less one). False, and `object` untouched, for a
// tag of any other kind.
bool tagObjectOf(const Tag* tag, BZBlock*& object);
bool tagObjectOf(const Tag* tag, BZSignal*& object);
bool tagObjectOf(const Tag* tag, BZCode*& object);

// A run of objects in a status table's one list of them (Status::objects
// gives them). Lists of equal objects may share one run.
struct ObjectRun {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

// The objects that a node's filtered sources name, by the part each played
// in the node, each a run in ascending id without repeats but the origins,
// which keep their order. Traceability pairs the objects of two linked nodes
// part by part: the objects that made them, those that stored them, and
// their origins; every filtered object with every other for a constant,
// which the statements that use it place.
struct TraceRoles {
  // A source made for a node of the node's own kind: the computation the
  // node is a copy of.
  ObjectRun own;
  // An assignment that writes the value through storage: a member, an
  // element or a pointer.
  ObjectRun store;
  // The first filtered source of the node's tag: where the value was made
  // or first assigned. A root inport has no statement in the code, which
  // reads the argument where it is used: after one, the next source is an
  // origin too. Later sources are the copies that carried the value on,
  // which trace to no line or block of the other side.
  ObjectRun origin;
  // Every filtered object; all of them pair when either node is a constant.
  ObjectRun filtered;
  bool constant = false;
};

// T is BZBlock*, BZSignal* or BZCode*.
template <class T>
class Status {
 public:
  // Object -> its final nodes, and node -> its objects: entries in
  // ascending id of the key, each list in ascending id without repeats.
  using ObjectNodes = std::vector<std::pair<T, TagInfo::NodeList>>;
  using NodeObjects = std::vector<std::pair<LObject*, std::vector<T>>>;
  // Object -> its codes, in ascending object id.
  using ObjectStatuses = std::vector<std::pair<T, StatusCodes>>;

  // Fills the node maps: from the filtered sources, and from both source
  // maps for the "all" pair. For every source naming an object o, each final
  // node n of the source joins o's list and o joins n's list. Reads the
  // node sources of the filtered information.
  void prepare(const TagInfo& info);
  // For every source naming an object (filtered or eliminated) and every
  // final node n of it, adds to the object's codes: 0 when n is linked, 2
  // when unlinked, 1 when untouched, 5 when none of these. Reads the node
  // sources of the filtered information.
  // The untouched nodes are in ascending id.
  void computeFromLinks(const TagInfo& info, const LinkPairs& linked, const LinkPairs& unlinked,
                        const std::vector<LObject*>& untouched);
  // prepare and computeFromLinks in one: the walk that fills the node maps
  // hands each node's codes to the objects it gathered, so that the tags of
  // the sources are read once for both.
  void prepareFromLinks(const TagInfo& info, const LinkPairs& linked, const LinkPairs& unlinked,
                        const std::vector<LObject*>& untouched);
  // Adds the code to the set of each object (the unlinked definitions'
  // verdict); the objects come in any order, repeats allowed.
  void addStatus(std::vector<T> objects, int code);

  // One row per object: its id, the word of its worst code, the slice name
  // and the function name ("ID", "STATUS", "SLICE_OP", "FUNC").
  void exportRows(const std::string& table, const std::string& sliceName, const std::string& functionName) const;
  // Per object in columns of 50: the object (a block by its path, a line by
  // its print) and the word of each of its codes. Signals print nothing.
  void print(std::ostream& out) const;

  // Made on request from the trace roles (their filtered objects) and the
  // node runs of all sources, which hold the same lists: the computation
  // reads those.
  ObjectNodes objectNodes() const;
  NodeObjects nodeObjects() const;
  ObjectNodes allObjectNodes() const;
  NodeObjects allNodeObjects() const;
  // The node's objects from all its sources; empty when it has none.
  ObjectSpan<T> allObjectsOf(const LObject* node) const;
  // Per node with filtered objects, in ascending node id: their parts.
  const std::vector<std::pair<LObject*, TraceRoles>>& traceRoles() const { return traceRoles_; }
  // The node's entry of traceRoles; null when it has none.
  const TraceRoles* traceRolesOf(const LObject* node) const;
  // The objects of a run of this table's trace roles.
  ObjectSpan<T> objects(ObjectRun run) const { return ObjectSpan<T>(objects_.data() + run.first, run.count); }
  const ObjectStatuses& statuses() const { return statuses_; }
  // Gives back the node maps and trace roles, which only the computation of
  // statuses and traceability reads; the statuses stay.
  void releaseNodeMaps();

 private:
  // Fills the node maps (prepare), calling visit(i, objects) for node i of
  // the information with the objects of all its sources, ascending, once
  // per node with any.
  template <class Visit>
  void fill(const TagInfo& info, Visit visit);
  // Adds the codes (objects in any order, repeats allowed) to those held.
  void mergeStatuses(std::vector<std::pair<T, StatusCodes>>& added);
  // Appends the objects as a run of objects_.
  ObjectRun appendRun(const std::vector<T>& run);

  ObjectStatuses statuses_;
  // Every run's objects, one after the other: one list instead of a few
  // small ones per node, sized when it is filled.
  std::vector<T> objects_;
  // Per node with any object, in ascending node id: the objects of all its
  // sources.
  std::vector<std::pair<LObject*, ObjectRun>> allNodeObjects_;
  std::vector<std::pair<LObject*, TraceRoles>> traceRoles_;
};

using BlockStatus = Status<BZBlock*>;
using SignalStatus = Status<BZSignal*>;
using CodeStatus = Status<BZCode*>;

extern template class Status<BZBlock*>;
extern template class Status<BZSignal*>;
extern template class Status<BZCode*>;

}  // namespace DVIR

#endif  // DORVA_ENGINE_VERIFY_STATUS_H
