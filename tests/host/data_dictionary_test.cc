#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/include/host_exceptions.h"
#include "host/include/pn.h"

namespace {

// The stored value of the named property, as getE lends it.
const void* valueOf(const PNInterface& object, const char* name) {
  PNErrorStatus status;
  PNProperty* property = object.getProperty(name, false);
  const void* value = object.getE(PNDatabaseClient::getInternalClient(), property->getPropInfo(), status);
  EXPECT_FALSE(status.isError()) << name;
  return value;
}

std::string textOf(const PNInterface& object, const char* name) {
  const auto* text = static_cast<const char*>(valueOf(object, name));
  return text != nullptr ? text : "(null)";
}

std::string typeTextOf(const PNInterface& object, const char* name) {
  PNProperty* property = object.getProperty(name, false);
  return property->getPropInfo()->getDataType(property)->valueToText(valueOf(object, name));
}

class DataDictionary : public testing::Test {
 protected:
  void TearDown() override { standin::clearDataDictionary(); }
};

// Objects share what their properties have in common; each still reads its
// own value, whatever the objects before it held.
TEST_F(DataDictionary, EachObjectReadsItsOwnValues) {
  const struct {
    const char* text;  // null: a null text
    std::vector<std::int32_t> ports;
    std::vector<std::string> modes;
    std::int32_t mode;
    bool flag;
  } objects[] = {{"Gain", {1, 1}, {"Floor", "Zero"}, 1, true},
                 {"Gain", {1, 1}, {"Floor", "Zero"}, 1, false},
                 {"Sum", {1, 1, 0}, {"Zero", "Floor"}, 1, true},
                 {nullptr, {1, 1}, {"Floor", "Zero"}, 0, true},
                 {"Gain", {2, 1}, {"Floor"}, 0, false},
                 {"", {1}, {"Floor", "Zero"}, 1, true}};
  std::vector<PNInterface*> made;
  double handle = 0;
  for (const auto& o : objects) {
    PNInterface* object = standin::addDataDictionaryObject(++handle);
    object->addString("BlockType", o.text);
    object->addInt32Vector("Ports", o.ports);
    object->addEnumeration("RndMeth", o.modes, o.mode);
    object->addBoolean("Flag", o.flag);
    made.push_back(object);
  }
  for (std::size_t i = 0; i < made.size(); ++i) {
    const auto& o = objects[i];
    const PNInterface& object = *standin::findDataDictionaryObject(static_cast<double>(i + 1));
    EXPECT_EQ(&object, made[i]);
    EXPECT_EQ(textOf(object, "BlockType"), o.text != nullptr ? o.text : "(null)") << i;
    const auto* ports = static_cast<const std::int32_t*>(valueOf(object, "Ports"));
    EXPECT_EQ(std::vector<std::int32_t>(ports, ports + o.ports.size()), o.ports) << i;
    EXPECT_EQ(typeTextOf(object, "RndMeth"), o.modes[static_cast<std::size_t>(o.mode)]) << i;
    EXPECT_EQ(*static_cast<const unsigned char*>(valueOf(object, "Flag")), o.flag ? 1 : 0) << i;
  }
}

// A name given with two kinds is two properties: each object reads its
// value with its own kind, and a property object of one object finds the
// same name's value in another.
TEST_F(DataDictionary, KindsAndPropertyObjectsFollowTheObject) {
  PNInterface* a = standin::addDataDictionaryObject(1);
  a->addInt32("Gain", 7);
  a->addString("Name", "A");
  PNInterface* b = standin::addDataDictionaryObject(2);
  b->addString("Name", "B");
  b->addString("Gain", "2.5");
  EXPECT_EQ(typeTextOf(*a, "Gain"), "7");
  EXPECT_EQ(textOf(*b, "Gain"), "2.5");

  PNErrorStatus status;
  PNPropInfo* fromA = a->getProperty("Name", false)->getPropInfo();
  EXPECT_STREQ(static_cast<const char*>(b->getE(PNDatabaseClient::getInternalClient(), fromA, status)), "B");
  std::vector<std::string> names;
  for (PNBreadthOnlyIterator walk(b->getClassDescription(), false); walk.hasMoreElements();) {
    names.push_back(walk.nextElement()->getPropInfo()->getName());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Gain"}));
  EXPECT_THROW(b->getProperty("Colour", false), zb::except::IUserException);
}

// Objects that begin alike and then give a name another kind read their
// values with their own kind; those that go on alike share the description.
TEST_F(DataDictionary, ANameAfterAnEqualBeginningKeepsItsKind) {
  PNInterface* a = standin::addDataDictionaryObject(1);
  a->addString("Name", "A");
  a->addInt32("Gain", 7);
  PNInterface* b = standin::addDataDictionaryObject(2);
  b->addString("Name", "B");
  b->addString("Gain", "2.5");
  PNInterface* c = standin::addDataDictionaryObject(3);
  c->addString("Name", "C");
  c->addInt32("Gain", 8);
  const auto kindOf = [](const PNInterface& object) {
    PNProperty* property = object.getProperty("Gain", false);
    return property->getPropInfo()->getDataType(property)->getKindCode();
  };
  EXPECT_EQ(kindOf(*a), PN_KIND_INT32);
  EXPECT_EQ(kindOf(*b), PN_KIND_STRING);
  EXPECT_EQ(kindOf(*c), PN_KIND_INT32);
  EXPECT_EQ(typeTextOf(*a, "Gain"), "7");
  EXPECT_EQ(textOf(*b, "Gain"), "2.5");
  EXPECT_EQ(typeTextOf(*c, "Gain"), "8");
  EXPECT_EQ(a->getClassDescription(), c->getClassDescription());
  EXPECT_NE(a->getClassDescription(), b->getClassDescription());
}

std::vector<std::string> propertyNames(const PNInterface& object) {
  std::vector<std::string> names;
  for (PNBreadthOnlyIterator walk(object.getClassDescription(), false); walk.hasMoreElements();) {
    names.push_back(walk.nextElement()->getPropInfo()->getName());
  }
  return names;
}

// Objects that add the same properties in the same order share one class
// description; one that branches off a shared beginning, or goes on past
// another's end, lists its own properties and leaves the others' as they
// were. Values added beyond the room reserved keep what was added before.
TEST_F(DataDictionary, ClassDescriptionsAreSharedAlongEqualBeginnings) {
  const std::vector<std::vector<std::string>> orders = {
      {"Name", "Gain"}, {"Name", "Gain"}, {"Name", "Type"}, {"Name", "Gain", "Extra"}, {"Name"},
      {"Name", "Type", "A", "B", "C", "D", "E", "F", "G"}};
  std::vector<PNInterface*> made;
  for (const auto& order : orders) {
    const std::size_t number = made.size() + 1;
    PNInterface* object = standin::addDataDictionaryObject(static_cast<double>(number));
    for (const std::string& name : order) object->addString(name, (name + std::to_string(number)).c_str());
    made.push_back(object);
  }
  for (std::size_t o = 0; o < orders.size(); ++o) {
    EXPECT_EQ(propertyNames(*made[o]), orders[o]) << o;
    EXPECT_EQ(made[o]->propertyCount(), orders[o].size()) << o;
    for (const std::string& name : orders[o]) {
      EXPECT_EQ(textOf(*made[o], name.c_str()), name + std::to_string(o + 1)) << o;
    }
  }
  EXPECT_EQ(made[0]->getClassDescription(), made[1]->getClassDescription());
  EXPECT_NE(made[0]->getClassDescription(), made[3]->getClassDescription());
}

// An object made apart from the dictionary keeps its values when the
// dictionary is cleared; a new object of a handle replaces the old one.
TEST_F(DataDictionary, ValuesLiveAsLongAsTheirObject) {
  PNInterface apart(0);
  apart.addString("Name", "kept");
  apart.setDisplayName("apart");
  standin::addDataDictionaryObject(1)->addString("Name", "first");
  standin::clearDataDictionary();
  EXPECT_EQ(standin::findDataDictionaryObject(1), nullptr);
  standin::addDataDictionaryObject(1)->addString("Name", "second");
  standin::addDataDictionaryObject(1)->addString("Name", "third");
  EXPECT_EQ(textOf(apart, "Name"), "kept");
  EXPECT_EQ(apart.displayName(), "apart");
  EXPECT_EQ(textOf(*standin::findDataDictionaryObject(1), "Name"), "third");

  // A text too long for the store's blocks gets room of its own, and what
  // follows it goes elsewhere.
  standin::clearDataDictionary();
  const std::string longText(40000, 'x');
  PNInterface* object = standin::addDataDictionaryObject(2);
  object->addString("Long", longText.c_str());
  object->addString("Short", "y");
  object->addInt32Vector("Ports", {1, 2});
  EXPECT_EQ(textOf(*object, "Long"), longText);
  EXPECT_EQ(textOf(*object, "Short"), "y");
}

// Objects are found by their handle, however many there are and whatever
// their handles (0 and -0 are one handle; runs of whole numbers, strides of
// powers of two, fractions, numbers beyond 2^53); a new object of a handle
// takes the old one's place and leaves the others as they were.
TEST_F(DataDictionary, ObjectsAreFoundByTheirHandle) {
  // Whole handles past 2^64 and multiples of 2^40 share their low bits.
  std::vector<double> handles = {0, -0.5, 1, 1e12, -7, 2.25, 9007199254740993.0 * 4, 1e300,
                                 1e20, 18446744073709551616.0, 4294967297.0};
  for (int i = 2; i < 300; ++i) handles.push_back(i * 16.0);
  for (int i = 0; i < 300; ++i) handles.push_back(100000.0 + i);
  for (int i = 1; i < 300; ++i) handles.push_back(i * 1048576.0 + 0.5);
  for (int i = 1; i < 300; ++i) handles.push_back(i * 4194304.0);
  for (int i = 1; i < 40; ++i) handles.push_back(i * 1099511627776.0);
  std::vector<PNInterface*> made;
  for (const double handle : handles) {
    made.push_back(standin::addDataDictionaryObject(handle));
    made.back()->addDouble("Handle", handle);
  }
  PNInterface* again = standin::addDataDictionaryObject(1);
  again->addString("Name", "again");
  for (std::size_t i = 0; i < handles.size(); ++i) {
    PNInterface* found = standin::findDataDictionaryObject(handles[i]);
    ASSERT_EQ(found, handles[i] == 1 ? again : made[i]) << handles[i];
    if (handles[i] == 1) {
      EXPECT_EQ(propertyNames(*found), std::vector<std::string>{"Name"});
      continue;
    }
    EXPECT_EQ(*static_cast<const double*>(valueOf(*found, "Handle")), handles[i]);
  }
  EXPECT_EQ(standin::findDataDictionaryObject(-0.0), made[0]);
  for (const double absent : {3.0, 0.5, -1e12, 300 * 16.0, 100300.0, 300 * 4194304.0, 1048576.0, 1e21}) {
    EXPECT_EQ(standin::findDataDictionaryObject(absent), nullptr) << absent;
  }
}

}  // namespace
