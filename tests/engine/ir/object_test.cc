#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "engine/ir/factory.h"

namespace {

class Probe : public DVIR::Object {
 public:
  void print(std::ostream& out) const override { out << "probe"; }
};

class Refuses : public DVIR::Object {
 public:
  Refuses() { throw std::runtime_error("cannot build"); }
  void print(std::ostream&) const override {}
};

TEST(ObjectIdentity, ConstructionsTakeConsecutiveIdentifiersAndCopiesKeepThem) {
  Probe first;
  Probe second;
  EXPECT_EQ(second.id(), first.id() + 1);
  Probe copy(first);
  EXPECT_EQ(copy.id(), first.id());
  Probe assigned;
  const auto own = assigned.id();
  assigned = first;
  EXPECT_EQ(assigned.id(), own);
}

TEST(ObjectIdentity, ScopedObjectBetweenCreationsConsumesAnIdentifier) {
  auto* factory = DVIR::Factory::instance();
  Probe* a = factory->create<Probe>();
  { Probe scoped; }
  Probe* b = factory->create<Probe>();
  EXPECT_EQ(b->id(), a->id() + 2);
}

TEST(Factory, FailedCreationPrintsTheTextAndKeepsNothing) {
  auto* factory = DVIR::Factory::instance();
  const auto before = factory->objectCount();
  testing::internal::CaptureStdout();
  Refuses* made = factory->create<Refuses>();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "cannot build\n");
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(factory->objectCount(), before);
}

TEST(PrintObject, NullPrintsUnknownObjAndOthersTheirPrint) {
  std::ostringstream out;
  const DVIR::Object* none = nullptr;
  Probe probe;
  out << none << "|" << static_cast<const DVIR::Object*>(&probe);
  EXPECT_EQ(out.str(), "unknown obj|probe");
}

}  // namespace
