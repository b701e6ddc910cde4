// The node generator's reading of a catalogue description: what it makes of
// a well-formed one, and the line and reason it reports for a bad one.
#include "frontend/ast/nodegen/catalogue_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace norba {
namespace nodegen {
namespace {

// The name given here is the prefix of every reported error, as in "test.nodes:2: ...".
Catalogue read(const std::string& text) {
  std::istringstream in(text);
  return readCatalogue(in, "test.nodes");
}

// The catalogue itself is dropped; only the exception's text matters. A description that is
// accepted by mistake yields "<no error>", which then shows up as a plain mismatch in the table.
std::string errorOf(const std::string& text) {
  try {
    read(text);
  } catch (const CatalogueError& error) {
    return error.what();
  }
  return "<no error>";
}

// Unit uses Form before Form is described, so a class may be named ahead of its entry. The "#"
// note stands in front of the documentation comment to show that only the "//" line is kept as
// documentation.
const char* const kSample =
    "include \"frontend/ast/cc_flags.h\"\n"
    "forward Variable\n"
    "# a note\n"
    "// The root.\n"
    "class Unit\n"
    "  owninglist Form forms\n"
    "family Form\n"
    "  loc loc\n"
    "  chainnext Form next last\n"
    "  ambiguity Form ambiguity uncopyable\n"
    "  annot int size = -1 carried\n"
    "  leafmember void shown() const override;\n"
    "leaf F_one\n"
    "  // The operand.\n"
    "  child Form operand\n"
    "  scalar const Variable* var\n"
    "  annot bool flag\n"
    "  member void extra();\n";

TEST(CatalogueReader, ReadsClassesFieldsAndOptions) {
  const Catalogue catalogue = read(kSample);
  ASSERT_EQ(catalogue.classes.size(), 3u);
  // The quotes stay part of the stored include, while the forward entry is reduced to the bare
  // name.
  EXPECT_EQ(catalogue.includes[0], "\"frontend/ast/cc_flags.h\"");
  EXPECT_EQ(catalogue.forwards[0], "Variable");
  const NodeClass& unit = catalogue.classes[0];
  EXPECT_EQ(unit.role, ClassRole::Plain);
  EXPECT_EQ(unit.doc[0], "The root.");
  const NodeClass& family = catalogue.classes[1];
  EXPECT_EQ(family.role, ClassRole::Family);
  // Leaves are held as indices into the catalogue's classes: 2 is F_one, the third class
  // described.
  EXPECT_EQ(family.leaves, std::vector<int>{2});
  EXPECT_TRUE(family.fields[1].last);
  EXPECT_TRUE(family.fields[2].uncopyable);
  // The initial value stops before the option that follows it: "= -1 carried" gives "-1" here and
  // sets the carried flag checked below.
  EXPECT_EQ(family.fields[3].initial, "-1");
  EXPECT_EQ(family.leafMembers[0].declaration, "void shown() const override;");
  EXPECT_TRUE(family.fields[3].carried);
  const NodeClass& leaf = catalogue.classes[2];
  EXPECT_EQ(leaf.kindEnumerator(), "F_ONE");
  EXPECT_EQ(leaf.fields[0].doc[0], "The operand.");
  // The last word is the name and everything before it the type, so "const Variable* var" keeps
  // its const and its star.
  EXPECT_EQ(leaf.fields[1].type, "const Variable*");
  // The sample gives flag no value, so initialValue() has to supply one that suits a bool.
  EXPECT_EQ(leaf.fields[2].initialValue(), "false");
  EXPECT_EQ(leaf.members[0].declaration, "void extra();");

  // A leaf's constructor: the family's parameters, its own, then the
  // family's `last` ones.
  std::string order;
  // The family gives loc first, the leaf adds operand and var, and next comes at the end because
  // it is marked `last`. The ambiguity link and the annotations size and flag don't become
  // parameters.
  for (const Field* field : catalogue.parameters(leaf)) order += field->name + " ";
  EXPECT_EQ(order, "loc operand var next ");
}

// Line numbers start at 1 and point at the entry at fault, not at the place where reading stopped.
// A missing leaf is reported at the family's own line, a dangling comment at the comment's line.
TEST(CatalogueReader, ReportsTheLineAndReasonOfAnError) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"class A\n  frobnicate int x\n", "test.nodes:2: unknown entry 'frobnicate'"},
      {"  child A a\n", "test.nodes:1: a field or member before any class"},
      {"leaf A\n", "test.nodes:1: leaf A does not follow a family"},
      {"class A\nclass A\n", "test.nodes:2: class A is described twice"},
      {"class A\n  child B b\n", "test.nodes:2: unknown class B"},
      {"class A\n  scalar int x\n  scalar int x\n", "test.nodes:3: field x is described twice"},
      {"class A\n  child A\n", "test.nodes:2: field without type and name"},
      {"class A\n  loc a b\n", "test.nodes:2: 'loc' takes only a name"},
      {"class A\n  scalar int x carried\n", "test.nodes:2: only an annotation can be carried"},
      {"class A\n  chainnext A next\n", "test.nodes:2: a chain link belongs to a family"},
      {"class A\n  annot int x =\n", "test.nodes:2: '=' without an initial value"},
      {"class A\n  list A items\n", "test.nodes:2: elements of class A have no `next` link"},
      {"family F\n", "test.nodes:1: family F has no leaves"},
      {"family F\n  loc loc\nleaf L\n  loc loc\n",
       "test.nodes:4: field loc hides a field of its family"},
      {"class A\n  copy deep\n", "test.nodes:2: unknown copy rule 'deep'"},
      {"class A\n  leafmember void f();\n", "test.nodes:2: a leaf member belongs to a family"},
      {"include frontend/x.h\n", "test.nodes:1: an include names a quoted header"},
      {"class A\n// dangling\n", "test.nodes:2: documentation comment without an entry"},
      {"dump A: x\n", "test.nodes:1: unknown class A"},
      {"class A\n  loc loc\ndump A: where\n", "test.nodes:3: A has no field where"},
      {"class A\n  link A next\ndump A: next\n",
       "test.nodes:3: field next cannot be dumped in this form"},
      {"class A\n  scalar int code\ndump A: code\n",
       "test.nodes:3: field code cannot be dumped in this form"},
      {"class A\n  child A a\ndump A: a someText\n",
       "test.nodes:3: field a cannot be dumped in this form"},
      {"class A\ndump A x\n", "test.nodes:2: a dump entry is '<Class>: items'"},
      {"class A\ndump A: extras f\n", "test.nodes:2: 'extras' takes no function"},
      {"class A\ndumplabel A L\n", "test.nodes:2: A has no ambiguity link to label"},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.text), c.error) << c.text;
}

TEST(CatalogueReader, ReadsDumpEntriesOfFamiliesAndLeavesInOrder) {
  // The entries are appended to the sample, so the classes they name are already described. F_one
  // gets two dump entries, whose items must be joined in the order written.
  const Catalogue catalogue = read(std::string(kSample) +
                                   "dump Form: loc\n"
                                   "dump F_one: extras, operand, var varText\n"
                                   "dump F_one: flag, next\n"
                                   "dumplabel Form Other\n");
  const NodeClass& family = catalogue.classes[1];
  // The family keeps only its own item, and loc does not turn up among the leaf's items below. A
  // leaf may still name a field of its family, as it does with next.
  ASSERT_EQ(family.dumpItems.size(), 1u);
  EXPECT_EQ(family.dumpItems[0].field, "loc");
  EXPECT_EQ(family.ambiguityLabel, "Other");
  std::string items;
  // The items are flattened into one string so that a single comparison covers order, count and
  // kind: "<extras>" marks the annotation block, and a colon joins a field to the function that
  // prints it.
  for (const DumpItem& item : catalogue.classes[2].dumpItems) {
    items += (item.isAnnotationBlock() ? "<extras>" : item.field) +
             (item.function.empty() ? "" : ":" + item.function) + " ";
  }
  EXPECT_EQ(items, "<extras> operand var:varText flag next ");
}

}  // namespace
}  // namespace nodegen
}  // namespace norba
