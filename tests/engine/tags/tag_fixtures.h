// Small IR and model objects for the tag tests: a fresh handler per test, a
// stand-in interface, and a block whose functions and data store the test
// chooses.
#ifndef DORVA_TESTS_ENGINE_TAGS_TAG_FIXTURES_H
#define DORVA_TESTS_ENGINE_TAGS_TAG_FIXTURES_H

#include <sstream>
#include <string>

#include "engine/blocks/bz_block.h"
#include "engine/blocks/bz_interface.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_key.h"

namespace tagfixtures {

// An interface that is never built from a source.
class NamedInterface : public DVIR::BZInterface {
 public:
  NamedInterface() : DVIR::BZInterface(0, nullptr) {}
  bool build() override { return true; }
};

// A block with an output and a start body, optionally a data store reader.
class TestBlock : public DVIR::BZBlock {
 public:
  explicit TestBlock(bool dataStoreRead = false) : DVIR::BZBlock(nullptr), dataStoreRead_(dataStoreRead) {
    createFunctionBodies();
  }
  bool hasOutputFunction() const override { return true; }
  bool hasStartFunction() const override { return true; }
  bool isDataStoreRead() const override { return dataStoreRead_; }
  void addDWork(DVIR::ExpressionImpl* dwork) { dworks().push_back(dwork); }

 private:
  bool dataStoreRead_;
};

// A new code-line tag of a new location on line `line` for the object.
inline DVIR::Tag* lineTag(DVIR::LObject* object, int line) {
  return DVIR::Factory::instance()->createCodeLineTag(DVIR::Factory::instance()->createBZCode(line, 1, "m.c"),
                                                      DVIR::keyForObject(object), 0);
}

template <class Printable>
std::string printed(const Printable& print) {
  std::ostringstream out;
  print(out);
  return out.str();
}

}  // namespace tagfixtures

#endif  // DORVA_TESTS_ENGINE_TAGS_TAG_FIXTURES_H
