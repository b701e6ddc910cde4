// The record of one function kind's generated code that feeds no compared
// output: once every definition of the inspection is known, the code lines
// that only code outside the compared and unlinked code slices was made
// from are reported as unexpected. The report data
// (engine/report/report_data.h) computes it after every other status, from
// the code tags that the linked and code-side unlinked definitions use, and
// exports it after them. Factory-owned.
#ifndef DORVA_ENGINE_VERIFY_UNEXPECTED_OBJECTS_H
#define DORVA_ENGINE_VERIFY_UNEXPECTED_OBJECTS_H

#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "engine/ir/object.h"
#include "engine/tags/tag_handler.h"
#include "engine/verify/tag_info.h"

namespace DVIR {

class BZCode;
class LObject;

class UnexpectedObjects : public Object {
 public:
  // The code tags that the compared and unlinked code slices use, each
  // once: marked by their place in the tag arena, so that whether a tag is
  // among them is told without a search.
  class UsedTags {
   public:
    void add(Tag* tag) {
      if (marks_.mark(tag)) tags_.push_back(tag);
    }
    bool contains(const Tag* tag) const { return marks_.marked(tag); }
    // In the order added.
    const std::vector<Tag*>& tags() const { return tags_; }

   private:
    TagMarks marks_;
    std::vector<Tag*> tags_;
  };

  // The root is the code function's body after the code pipeline (not
  // owned); the sources of its tags are collected now from the handler,
  // signal tags left out.
  UnexpectedObjects(std::string functionName, LObject* root, TagHandler* handler);
  UnexpectedObjects(const UnexpectedObjects&) = delete;
  UnexpectedObjects& operator=(const UnexpectedObjects&) = delete;

  // The function's code tag sources outside the used set, and the lines
  // that only such sources name. A source without a line always counts as
  // a line of its own: an origin that is unknown is never covered. Sources
  // reached only through the recorded values of globals that the pipeline
  // put in front of the function are defined elsewhere and left out.
  void computeUnused(const UsedTags& usedCodeTags);
  // One "CODE_VERIFICATION_STATUS" row per unused line ("UNEXPECTED",
  // "NOT_AN_OUTPUT"), then, when there was any, one "CODE_SLICE" row and one
  // "CODE_DESC" row of a fresh placeholder line.
  void exportResults() const;
  // The function, the unused tags in detail and the unused lines.
  void print(std::ostream& out) const override;

  const std::string& getName() const { return name_; }
  LObject* getRoot() const { return root_; }
  const TagSet& getUnusedTags() const { return unusedTags_; }
  const std::set<BZCode*, ObjectIdLess>& getUnusedLines() const { return unusedLines_; }

 private:
  std::string name_;
  LObject* root_;
  // The function's own sources (see computeUnused), until it has run.
  std::vector<Tag*> ownSources_;
  TagSet unusedTags_;
  std::set<BZCode*, ObjectIdLess> unusedLines_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_VERIFY_UNEXPECTED_OBJECTS_H
