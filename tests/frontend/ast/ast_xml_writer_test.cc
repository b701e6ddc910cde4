// The XML-like writer of syntax trees: element structure, indentation by
// depth, boolean attributes, and the check against visiting a node twice.
#include "frontend/ast/ast_xml_writer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/support/assertion_capture.h"
#include "syntax_tree_test_support.h"

namespace norba {
namespace {

using testing_support::destroyTree;

// Each call makes its own writer with the uniqueness check on, so depth and visited nodes start
// afresh. That lets a test write the same tree twice, once indented and once flat.
template <class Node>
std::string written(Node* node, bool indent) {
  std::ostringstream out;
  AstXmlWriter writer(out, indent, true);
  node->walk(writer);
  return out.str();
}

TEST(AstXmlWriter, NestsOneElementPerNodeIndentedByDepth) {
  Declaration* decl =
      new Declaration(DF_NONE, new TS_simple(LOC_UNKNOWN, ST_INT), nullptr);
  TranslationUnit unit(
      testing_support::heapList<TopForm>({new TF_decl(LOC_UNKNOWN, decl)}));
  EXPECT_EQ(written(&unit, true),
            "<TranslationUnit\n"
            ">\n"
            " <TF_decl\n"
            " >\n"
            "  <Declaration\n"
            "  >\n"
            "   <TS_simple\n"
            "   >\n"
            "   </TS_simple>\n"
            "  </Declaration>\n"
            " </TF_decl>\n"
            "</TranslationUnit>\n");
  const std::string flat = written(&unit, false);
  // A line break followed by a blank could only come from indentation, so finding none shows that
  // every line starts in the first column.
  EXPECT_EQ(flat.find("\n "), std::string::npos) << flat;
  EXPECT_NE(flat.find("<TS_simple\n>\n</TS_simple>\n"), std::string::npos) << flat;
}

TEST(AstXmlWriter, WritesTheBooleanAttributesOfANode) {
  struct Case {
    const char* what;
    Expression* expr;
    const char* expected;
  };
  // Attributes are indented one blank deeper than their tag, hence the blank before colonColon
  // even at depth 0. Null children write nothing, so each node is a single element.
  const Case cases[] = {
      {"delete", new E_delete(true, false, nullptr),
       "<E_delete\n colonColon=true\n array=false\n>\n</E_delete>\n"},
      {"bool literal", new E_boolLit(false), "<E_boolLit\n b=false\n>\n</E_boolLit>\n"},
      {"new", new E_new(false, nullptr, nullptr, nullptr),
       "<E_new\n colonColon=false\n>\n</E_new>\n"},
      {"no attributes", new E_this(), "<E_this\n>\n</E_this>\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(written(c.expr, true), c.expected) << c.what;
    destroyTree(c.expr);
  }
  ON_newDel op(true, true);
  std::ostringstream out;
  AstXmlWriter writer(out, false, false);
  // Calling the visit directly, without a walk, means that no postvisit follows: the expected text
  // ends after the opening tag.
  writer.visitOperatorName(&op);
  EXPECT_EQ(out.str(), "<ON_newDel\nisNew=true\nisArray=true\n>\n");
}

TEST(AstXmlWriter, ANodeReachedTwiceFailsWhenVisitsMustBeUnique) {
  E_this* shared = new E_this();
  E_binary twice(shared, BIN_PLUS, shared);
  std::ostringstream out;
  AstXmlWriter lenient(out, false, false);
  twice.walk(lenient);
  AstXmlWriter strict(out, false, true);
  EXPECT_EQ(failedCondition([&] { twice.walk(strict); }), "!wasVisitedAST(obj)");
  // The binary node lives on the stack and is destroyed when the test ends. Clearing one operand
  // first leaves a single link to the shared node, so it can't be freed twice.
  twice.e2 = nullptr;
}

}  // namespace
}  // namespace norba
