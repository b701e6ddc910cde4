// The pass base class. Every normalisation, lowering and analysis step is a
// Transform with a printable name, a tag handler and a run operation that
// rewrites or inspects the IR in place. A TransformDriver runs passes in
// order; pass_adapters.h turns a one-slot rewrite (a functor) into a pass.
#ifndef DORVA_ENGINE_TRANSFORM_TRANSFORM_H
#define DORVA_ENGINE_TRANSFORM_TRANSFORM_H

#include <iosfwd>
#include <string>
#include <vector>

#include "engine/ir/object.h"

namespace DVIR {

class LObject;
class TagHandler;

class Transform : public Object {
 public:
  // The handler is not owned and must outlive the pass. Passes are made
  // through the factory and belong to it; a driver only refers to them.
  Transform(std::string name, TagHandler* handler);
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;
  ~Transform() override;

  void print(std::ostream& out) const override = 0;
  // Written after the root's print in the step's dump file: by default the
  // handler's tag report of every node under root.
  virtual void dump(LObject* root, std::ostream& out) const;
  // Performs the pass.
  virtual void run() = 0;
  // Gives back what run() kept for its own use only: a driver calls it once
  // the step has run and been dumped, and runs the pass no more.
  virtual void releaseRunData() {}
  // Gives back what the pass left for the later passes of its driver's list
  // (SSA: the blocks' statement lists and the dominator tree): a driver
  // calls it on every pass of its list once the whole list has run.
  virtual void releaseListData() {}

  // The printable name: driver step names and dump files are built from
  // it, and passes that tag new nodes under their own name use it as stage.
  std::string getName() const { return name_; }
  TagHandler* getTagHandler() const { return handler_; }

 private:
  // Kept for passes that record objects of their own; the base never uses it.
  std::vector<Object*> objects_;
  std::string name_;
  TagHandler* handler_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_TRANSFORM_TRANSFORM_H
