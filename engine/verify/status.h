// Per-object verdicts: the status table that the linked definitions
// (linked_def.h) and the unlinked ones (unlinked_def.h) keep for model
// blocks, signals and code lines. It maps each object named by a tag source
// of a TagInfo (tag_info.h) to its final nodes, and collects the status codes
// (engine/inspect/verification_status.h) of those nodes; the reported status
// of an object is the largest code. All maps are ordered by identifier.
#ifndef DORVA_ENGINE_VERIFY_STATUS_H
#define DORVA_ENGINE_VERIFY_STATUS_H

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

using StatusCodes = std::set<int>;

// The largest code of the set; only asked for a set with a code.
int worstStatus(const StatusCodes& codes);

// The object of T that a tag source names: the block of a block tag, the
// signal of a signal tag, the line of a code-line tag (the inspection's
// placeholder for a line-less one). False, and `object` untouched, for a
// tag of any other kind.
bool tagObjectOf(const Tag* tag, BZBlock*& object);
bool tagObjectOf(const Tag* tag, BZSignal*& object);
bool tagObjectOf(const Tag* tag, BZCode*& object);

// T is BZBlock*, BZSignal* or BZCode*.
template <class T>
class Status {
 public:
  // Object -> its final nodes, and node -> its objects: entries in
  // ascending id of the key, each list in ascending id without repeats.
  using ObjectNodes = std::vector<std::pair<T, TagInfo::NodeList>>;
  using NodeObjects = std::vector<std::pair<LObject*, std::vector<T>>>;
  using ObjectStatuses = std::map<T, StatusCodes, ObjectIdLess>;

  // Fills the node maps: from the filtered sources, and from both source
  // maps for the "all" pair. For every source naming an object o, each final
  // node n of the source joins o's list and o joins n's list. Reads the
  // node sources of the filtered information.
  void prepare(const TagInfo& info);
  // For every source naming an object (filtered or eliminated) and every
  // final node n of it, adds to the object's codes: 0 when n is linked, 2
  // when unlinked, 1 when untouched, 5 when none of these. Reads the node
  // sources of the filtered information.
  void computeFromLinks(const TagInfo& info, const NodeLinks& linked, const NodeLinks& unlinked,
                        const NodeSet& untouched);
  // Adds the code to the object's set (the unlinked definitions' verdict).
  void addStatus(T object, int code) { statuses_[object].insert(code); }

  // One row per object: its id, the word of its worst code, the slice name
  // and the function name ("ID", "STATUS", "SLICE_OP", "FUNC").
  void exportRows(const std::string& table, const std::string& sliceName, const std::string& functionName) const;
  // Per object in columns of 50: the object (a block by its path, a line by
  // its print) and the word of each of its codes. Signals print nothing.
  void print(std::ostream& out) const;

  const ObjectNodes& objectNodes() const { return objectNodes_; }
  const NodeObjects& nodeObjects() const { return nodeObjects_; }
  // Grouped from allNodeObjects on request.
  ObjectNodes allObjectNodes() const;
  const NodeObjects& allNodeObjects() const { return allNodeObjects_; }
  // The objects of the node in nodeObjects, else in allNodeObjects; null
  // when it has none.
  const std::vector<T>* objectsOf(const LObject* node) const;
  const ObjectStatuses& statuses() const { return statuses_; }

 private:
  ObjectNodes objectNodes_;
  NodeObjects nodeObjects_;
  ObjectStatuses statuses_;
  NodeObjects allNodeObjects_;
};

using BlockStatus = Status<BZBlock*>;
using SignalStatus = Status<BZSignal*>;
using CodeStatus = Status<BZCode*>;

extern template class Status<BZBlock*>;
extern template class Status<BZSignal*>;
extern template class Status<BZCode*>;

}  // namespace DVIR

#endif  // DORVA_ENGINE_VERIFY_STATUS_H
