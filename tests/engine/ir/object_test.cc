#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/ir/factory.h"
#include "engine/ir/object_id_table.h"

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

// The identifiers of the sized objects destroyed, in order.
std::vector<std::uint64_t>& destroyed() {
  static std::vector<std::uint64_t> ids;
  return ids;
}

// An object of a chosen size that notes its destruction.
template <std::size_t Bytes>
class Sized : public DVIR::Object {
 public:
  ~Sized() override { destroyed().push_back(id()); }
  void print(std::ostream& out) const override { out << "sized"; }

 private:
  char payload_[Bytes] = {};
};

// As large as Sized<8>; makes one while it is built, then fails.
class FailsAfterMaking : public DVIR::Object {
 public:
  FailsAfterMaking() {
    DVIR::Factory::instance()->create<Sized<8>>();
    throw std::runtime_error("late");
  }
  void print(std::ostream&) const override {}

 private:
  char payload_[8] = {};
};

// Objects of several sizes (one too large to be built in place), many of
// one size, and failed creations before and after others: the factory's
// end destroys each kept object once, first created first. Run apart, as
// it ends the process's factory.
TEST(FactoryDeathTest, DestroysEveryObjectOnceFirstCreatedFirst) {
  EXPECT_EXIT(
      {
        auto* factory = DVIR::Factory::instance();
        std::vector<std::uint64_t> made;
        for (int round = 0; round < 40; ++round) {
          made.push_back(factory->create<Sized<8>>()->id());
          if (round % 8 == 0) made.push_back(factory->create<Sized<600>>()->id());
          if (round % 3 == 0) made.push_back(factory->create<Sized<40>>()->id());
          if (round == 20) {
            const std::size_t count = factory->objectCount();
            const std::uint64_t failing = DVIR::objectIdCounter + 1;
            if (factory->create<FailsAfterMaking>() != nullptr) _exit(2);
            made.push_back(failing + 1);
            if (factory->objectCount() != count + 1) _exit(3);
          }
        }
        if (factory->create<Refuses>() != nullptr) _exit(4);
        made.push_back(factory->create<Sized<8>>()->id());
        {
          DVIR::FactoryCloser closer;
          closer.factory = factory;
        }
        // Ends before the library's own closer would end the factory again.
        _exit(destroyed() == made ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// A page is made on the first write into its range: every other cell of it,
// and every cell of a page never made, reads as the absent value, whatever
// its type.
TEST(ObjectIdTable, CellsNeverSetReadAsTheAbsentValue) {
  std::vector<Probe> probes(5000);
  DVIR::ObjectIdTable<std::uint8_t> bytes(7);
  DVIR::ObjectIdTable<std::int64_t> words(-3);
  bytes.set(&probes[0], 1);
  words.set(&probes[0], 1);
  for (const Probe& probe : probes) {
    const bool first = &probe == &probes[0];
    EXPECT_EQ(bytes.get(&probe), first ? 1 : 7);
    EXPECT_EQ(words.at(&probe), first ? 1 : -3);
  }
}

TEST(PrintObject, NullPrintsUnknownObjAndOthersTheirPrint) {
  std::ostringstream out;
  const DVIR::Object* none = nullptr;
  Probe probe;
  out << none << "|" << static_cast<const DVIR::Object*>(&probe);
  EXPECT_EQ(out.str(), "unknown obj|probe");
}

}  // namespace
