/*
 * Checks who owns a qzArray's parts, and how arrays are copied, shaped and read as text. Setting a
 * cell element or struct field hands the value over and reading it lends a pointer, whereas
 * properties are copied both ways. Arrays that a test owns are wrapped in hold; lent pointers must
 * not be, or they would be destroyed twice.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "host/include/qz_array.h"

namespace {

using Array = std::unique_ptr<qzArray, void (*)(qzArray*)>;
Array hold(qzArray* array) { return Array(array, qzDestroyArray); }

TEST(QzArray, TextConversionsStopAtTheBufferAndAtZeroBytes) {
  auto text = hold(qzCreateString("abcdef"));
  char small[4];
  // The size includes the terminating zero: 4 bytes hold \"abc\" and the 1 reports the cut, while
  // 7 bytes take the six characters whole and give 0.
  EXPECT_EQ(qzGetString_730(text.get(), small, sizeof small), 1);
  EXPECT_STREQ(small, "abc");
  char fits[7];
  EXPECT_EQ(qzGetString_730(text.get(), fits, sizeof fits), 0);
  EXPECT_STREQ(fits, "abcdef");

  char* copy = qzArrayToString(text.get());
  EXPECT_STREQ(copy, "abcdef");
  // The copy belongs to the caller. For an array that is not text there is no copy, only null.
  qzFree(copy);
  EXPECT_EQ(qzArrayToString(hold(qzCreateDoubleScalar(1)).get()), nullptr);
  EXPECT_EQ(qzArrayToStdString(nullptr), "");

  auto empty = hold(qzCreateString(""));
  EXPECT_EQ(qzGetNumberOfElements(empty.get()), 0u);
  char one[1];
  EXPECT_EQ(qzGetString_730(empty.get(), one, 1), 0);
  EXPECT_STREQ(one, "");
}

TEST(QzArray, StructFieldsAreLentAndPropertiesAreCopied) {
  const char* names[] = {"a"};
  const std::size_t dims[] = {1, 2};
  auto records = hold(qzCreateStructArray_730(2, dims, 1, names));
  qzSetField_730(records.get(), 1, "a", qzCreateDoubleScalar(7));
  // Field b was not declared at creation; setting it adds it to the struct array. Field a of
  // record 0 was never set and reads as null, as does an index past the end.
  qzSetField_730(records.get(), 0, "b", qzCreateString("added"));
  EXPECT_EQ(qzGetNumberOfFields(records.get()), 2);
  EXPECT_EQ(qzGetPr(qzGetField_730(records.get(), 1, "a"))[0], 7);
  EXPECT_EQ(qzGetField_730(records.get(), 0, "a"), nullptr);
  EXPECT_EQ(qzArrayToStdString(qzGetField_730(records.get(), 0, "b")), "added");
  EXPECT_EQ(qzGetField_730(records.get(), 5, "a"), nullptr);

  const std::size_t one[] = {1, 1};
  auto object = hold(qzCreateObjectArray("Thing", 2, one, 0, nullptr));
  auto value = hold(qzCreateString("v"));
  // value stays with the test and is destroyed before object, so the object has to keep its own
  // copy.
  qzSetProperty_730(object.get(), 0, "p", value.get());
  auto copy = hold(qzGetProperty_730(object.get(), 0, "p"));
  ASSERT_NE(copy.get(), nullptr);
  EXPECT_NE(copy.get(), value.get());
  EXPECT_EQ(qzArrayToStdString(copy.get()), "v");
  EXPECT_EQ(qzGetProperty_730(object.get(), 0, "missing"), nullptr);
  EXPECT_STREQ(qzGetClassName(object.get()), "Thing");
}

TEST(QzArray, CellsOwnTheirElementsAndCopiesAreDeep) {
  auto cell = hold(qzCreateCellMatrix(2, 3));
  EXPECT_EQ(qzGetM(cell.get()), 2u);
  EXPECT_EQ(qzGetN(cell.get()), 3u);
  EXPECT_EQ(cell->get_dimensions()[0], 2u);
  qzSetCell_730(cell.get(), 5, qzCreateString("last"));
  auto copy = hold(qzCreateSharedDataCopy(cell.get()));
  // Replaces the element in the original only; the earlier copy must still hold \"last\". Index 6
  // is one past the 2 * 3 elements and gives null.
  qzSetCell_730(cell.get(), 5, qzCreateString("changed"));
  EXPECT_EQ(qzArrayToStdString(qzGetCell_730(copy.get(), 5)), "last");
  EXPECT_EQ(qzGetCell_730(copy.get(), 0), nullptr);
  EXPECT_EQ(qzGetCell_730(copy.get(), 6), nullptr);
}

TEST(QzArray, ShapesOfAnyRankSurviveCopies) {
  struct Shape {
    std::vector<std::size_t> given;
    std::vector<std::size_t> kept;
    std::size_t n;
  };
  // At least two dimensions are kept: none becomes 0 by 0, and {5} becomes 5 by 1. n is the
  // product of the dimensions after the first, so {2, 3, 4} gives 12 and 2 * 12 = 24 elements.
  const Shape shapes[] = {{{}, {0, 0}, 0}, {{5}, {5, 1}, 1}, {{2, 3}, {2, 3}, 3}, {{2, 3, 4}, {2, 3, 4}, 12}};
  for (const Shape& shape : shapes) {
    auto cell = hold(qzCreateCellArray_730(shape.given.size(), shape.given.data()));
    auto copy = hold(qzCreateSharedDataCopy(cell.get()));
    for (const qzArray* array : {cell.get(), copy.get()}) {
      const std::vector<std::size_t> kept(array->get_dimensions(),
                                          array->get_dimensions() + array->get_number_of_dimensions());
      EXPECT_EQ(kept, shape.kept);
      EXPECT_EQ(qzGetN(array), shape.n);
      EXPECT_EQ(qzGetNumberOfElements(array), shape.kept[0] * shape.n);
    }
    EXPECT_TRUE(copy->dims == cell->dims);
  }
}

TEST(QzArray, DataAccessFollowsTheClass) {
  auto complex = hold(qzCreateDoubleMatrix_730(1, 2, qzCOMPLEX));
  EXPECT_TRUE(qzIsComplex(complex.get()));
  EXPECT_NE(qzGetPi(complex.get()), nullptr);
  auto real = hold(qzCreateDoubleMatrix_730(1, 2, qzREAL));
  EXPECT_FALSE(qzIsComplex(real.get()));
  EXPECT_EQ(qzGetPi(real.get()), nullptr);
  auto flag = hold(qzCreateLogicalScalar(true));
  // A logical is stored as one byte and read through qzGetData; qzGetPr gives null for it.
  EXPECT_EQ(*static_cast<const unsigned char*>(qzGetData(flag.get())), 1);
  EXPECT_EQ(qzGetPr(flag.get()), nullptr);
}

}  // namespace
