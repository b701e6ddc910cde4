#include "engine/ir/factory.h"

#include <new>

namespace DVIR {

namespace {
FactoryCloser factoryCloser;
}  // namespace

Factory* Factory::current_ = nullptr;

Factory* Factory::makeInstance() {
  current_ = new (std::nothrow) Factory();
  factoryCloser.factory = current_;
  return current_;
}

void Factory::addBlock() {
  // Left uninitialised: each place is written before it is read.
  blocks_.push_back(std::unique_ptr<Object*[]>(new Object*[kBlockObjects]));
  next_ = blocks_.back().get();
  blockEnd_ = next_ + kBlockObjects;
}

Factory::~Factory() {
  for (const std::unique_ptr<Object*[]>& block : blocks_) {
    Object** const end = block.get() == blocks_.back().get() ? next_ : block.get() + kBlockObjects;
    for (Object** object = block.get(); object != end; ++object) delete *object;
  }
  blocks_.clear();
  next_ = blockEnd_ = nullptr;
}

FactoryCloser::~FactoryCloser() {
  delete factory;
  factory = nullptr;
  Factory::current_ = nullptr;
}

}  // namespace DVIR
