/*
 * Covers the path from a nested host cell to a member expression. Cells become a tree of FIELD
 * objects, findField searches one level of such a tree, and an Expression constructor follows a
 * dotted path through the tree and a structure type side by side. The position of a field in its
 * level picks the structure member at that level. The path tests share one small tree, one pair of
 * nested structures and one base variable from their fixture.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/blocks/field.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expression_handle.h"
#include "engine/ir/factory.h"
#include "engine/ir/symbol_table.h"

namespace {

using namespace DVIR;

// A 1 x n host cell of the given elements (taken over).
qzArray* cell(std::initializer_list<qzArray*> elements) {
  qzArray* made = qzCreateCellMatrix(1, elements.size());
  std::size_t i = 0;
  // Elements are set by linear index from 0. An empty list skips the loop and leaves a 1 x 0 cell,
  // which the tree test uses as an empty list of subfields.
  for (qzArray* element : elements) qzSetCell_730(made, i++, element);
  return made;
}
qzArray* text(const char* value) { return qzCreateString(value); }

FIELD* field(const std::string& name, std::vector<FIELD*> subFields = {}) {
  FIELD* made = Factory::instance()->createFIELD();
  made->setName(name);
  made->getSubFields() = std::move(subFields);
  return made;
}

TEST(FieldTrees, NestedCellsBecomeNestedFields) {
  // {a, {b, {x, y}}, {e, {}}}
  qzArray* list = cell({text("a"), cell({text("b"), cell({text("x"), text("y")})}), cell({text("e"), cell({})})});
  std::vector<FIELD*> fields;
  buildFieldTree(list, fields);
  // The cells are gone before the checks run, so the fields must hold their own copies of the
  // names.
  qzDestroyArray(list);
  // A plain text becomes a leaf, and a pair of a name and a cell becomes a field with that cell's
  // entries below it.
  ASSERT_EQ(fields.size(), 3u);
  EXPECT_EQ(fields[0]->getName(), "a");
  EXPECT_TRUE(fields[0]->getSubFields().empty());
  EXPECT_EQ(fields[1]->getName(), "b");
  ASSERT_EQ(fields[1]->getSubFields().size(), 2u);
  EXPECT_EQ(fields[1]->getSubFields()[1]->getName(), "y");
  EXPECT_EQ(fields[2]->getName(), "e");
  EXPECT_TRUE(fields[2]->getSubFields().empty());
}

TEST(FieldTrees, FindFieldAnswersTheFirstOfAName) {
  const std::vector<FIELD*> fields = {field("a"), field("b"), field("b")};
  // The answer pairs the field with its index. A miss gives index 0 as well, which is also a valid
  // position, so only the null pointer tells the two apart.
  EXPECT_EQ(findField(fields, "b"), std::make_pair(fields[1], std::size_t{1}));
  EXPECT_EQ(findField(fields, "B"), std::make_pair(static_cast<FIELD*>(nullptr), std::size_t{0}));
  EXPECT_EQ(findField({}, "a"), std::make_pair(static_cast<FIELD*>(nullptr), std::size_t{0}));
}

// Structure S { m0; inner } with inner of type T { n0; n1 }: the member
// names differ from the bus's signal names, which select by position.
class BusPaths : public testing::Test {
 protected:
  // The order of these declarations is what the tests rely on: it puts m0 and n0 at position 0,
  // inner and n1 at position 1.
  BusPaths() {
    inner_->getMembers().declare("n0", builtInTypeFor(BuiltIn::Double));
    inner_->getMembers().declare("n1", builtInTypeFor(BuiltIn::Int8));
    outer_->getMembers().declare("m0", builtInTypeFor(BuiltIn::Double));
    outer_->getMembers().declare("inner", inner_);
  }

  AggregateType* inner_ = makeAggregateType("T");
  AggregateType* outer_ = makeAggregateType("S");
  const std::vector<FIELD*> bus_ = {field("a"), field("b", {field("x"), field("c")})};
  Expression base_{makeVar("bus")};
};

TEST_F(BusPaths, PiecesSelectMembersByPosition) {
  // Empty pieces and blanks around a piece are dropped, so the three spellings give the same
  // expression.
  for (const char* path : {"b.c", "b..c", " b . c "}) {
    Expression member(base_, outer_, bus_, path);
    // The tree is read from the last member inwards: "c" is at 1 in "b" and gives n1, "b" is at 1
    // in the bus and gives inner, and operand 0 of that is the base node itself.
    auto* last = dynamic_cast<ExprDotImpl*>(member.getNode());
    ASSERT_NE(last, nullptr) << path;
    EXPECT_EQ(last->getFieldName(), "n1") << path;
    auto* first = dynamic_cast<ExprDotImpl*>(last->getOperand(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getFieldName(), "inner");
    EXPECT_EQ(first->getOperand(0), base_.getNode());
  }
  EXPECT_EQ(Expression(base_, outer_, bus_, "").getNode(), base_.getNode());
  EXPECT_EQ(static_cast<ExprDotImpl*>(Expression(base_, outer_, bus_, "zz").getNode())->getFieldName(), "m0")
      << "an unknown last piece selects member 0";
}

TEST_F(BusPaths, PathsLeavingTheTreeOrTheStructuresAreRefused) {
  // A name that is not found is accepted as the last piece only; here another piece follows it and
  // has no level to be looked up in.
  EXPECT_THROW(Expression(base_, outer_, bus_, "zz.c"), std::invalid_argument);
  EXPECT_THROW(Expression(base_, outer_, bus_, "a.q"), std::invalid_argument) << "member 0 is no structure";
  // Three fields against a structure of two members: "c" is found at index 2, past the last
  // member.
  const std::vector<FIELD*> wide = {field("a"), field("b"), field("c")};
  EXPECT_THROW(Expression(base_, outer_, wide, "c"), std::out_of_range);
}

}  // namespace
