/*
 * Checks the functions that read typed values from a block's property object. One object holding a
 * property of each kind is built for every test; the tests read it with matching readers, then
 * with readers of the wrong kind, which must throw.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/blocks/property_readers.h"
#include "host/include/host_exceptions.h"
#include "host/include/pn.h"

namespace {

using namespace DVIR;

class PropertyReaders : public testing::Test {
 protected:
  PropertyReaders() : object_(7) {
    object_.addString("Name", "Gain 1");
    // A null string is a valid value and reads back as empty text, unlike a missing property,
    // which is an error.
    object_.addString("Empty", nullptr);
    object_.addInt32("Count", -3);
    // The index counts from 0, so 1 selects "Zero".
    object_.addEnumeration("Mode", {"Floor", "Zero"}, 1);
    object_.addBoolean("On", true);
    object_.addBoolean("Off", false);
    object_.addDouble("Step", 0.5);
    // The port reader takes 2 and 1 from this vector and leaves the zeros out.
    object_.addInt32Vector("Ports", {2, 1, 0, 0});
    std::unique_ptr<qzArray> array(qzCreateString("abc"));
    object_.addArray("Signals", std::move(array));
  }

  PNInterface object_;
};

TEST_F(PropertyReaders, TextsComeFromStringsTheirTextFormsOrNothing) {
  const struct {
    const char* property;
    std::string text;
  } cases[] = {{"Name", "Gain 1"}, {"Empty", ""}, {"Count", "-3"}, {"Mode", "Zero"}};
  for (const auto& item : cases) EXPECT_EQ(getStringProperty(&object_, item.property), item.text) << item.property;
}

TEST_F(PropertyReaders, LogicalsArraysAndPortCounts) {
  EXPECT_TRUE(getBoolProperty(&object_, "On"));
  EXPECT_FALSE(getBoolProperty(&object_, "Off"));

  qzArray* copy = getObjectProperty(&object_, "Signals");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(qzArrayToStdString(copy), "abc") << "the copy outlives the released value";
  // The reader hands out a copy that the caller owns and must destroy.
  qzDestroyArray(copy);

  std::vector<std::int32_t> counts;
  getPortsProperty(&object_, counts);
  // The second call shows that counts are appended and not replaced: {2, 1} becomes {2, 1, 2, 1}.
  getPortsProperty(&object_, counts);
  EXPECT_EQ(counts, (std::vector<std::int32_t>{2, 1, 2, 1}));
}

// Integers and enumerations have a text form, but doubles, logicals and arrays do not, so reading
// "Step" as text fails while "Count" gives "-3".
TEST_F(PropertyReaders, AMissingPropertyOrAValueOfAnotherKindIsAnError) {
  EXPECT_THROW(getStringProperty(&object_, "NoSuch"), zb::except::IUserException);
  const struct {
    const char* property;
    int reader;  // 0 text, 1 logical, 2 array
  } wrong[] = {{"Step", 0}, {"On", 0}, {"Signals", 0}, {"Name", 1}, {"Count", 1}, {"Name", 2}, {"Ports", 2}};
  for (const auto& item : wrong) {
    try {
      switch (item.reader) {
        case 0: getStringProperty(&object_, item.property); break;
        case 1: getBoolProperty(&object_, item.property); break;
        // Destroys the array should the read succeed, so that a failing test does not leak it.
        default: qzDestroyArray(getObjectProperty(&object_, item.property)); break;
      }
      ADD_FAILURE() << item.property << " read by reader " << item.reader;
    } catch (const zb::except::IUserException& e) {
      EXPECT_EQ(e.GetMessageID(), "Dorva:dorva:ERROR_INTERNAL") << item.property;
    }
  }
  PNInterface noPorts(8);
  noPorts.addString("Ports", "1 1");
  std::vector<std::int32_t> counts;
  EXPECT_THROW(getPortsProperty(&noPorts, counts), zb::except::IUserException);
  // The failed read must leave the caller's vector as it was.
  EXPECT_TRUE(counts.empty());
}

}  // namespace
