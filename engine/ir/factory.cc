#include "engine/ir/factory.h"

#include <new>

namespace DVIR {

namespace {
Factory* factoryInstance = nullptr;
FactoryCloser factoryCloser;
}  // namespace

Factory* Factory::instance() {
  if (factoryInstance == nullptr) {
    factoryInstance = new (std::nothrow) Factory();
    factoryCloser.factory = factoryInstance;
  }
  return factoryInstance;
}

Factory::~Factory() {
  for (Object* object : objects_) delete object;
  objects_.clear();
}

FactoryCloser::~FactoryCloser() {
  delete factory;
  factory = nullptr;
  factoryInstance = nullptr;
}

}  // namespace DVIR
