// Indentation and the one-text and text-list printers beside the dump.
#include "frontend/ast/dump_printers.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace norba {
namespace {

// Zero is included to show that no blank is written then. Writing "x" to the result also shows
// that the stream is returned for chaining.
TEST(DumpPrinters, WriteIndentWritesExactlyNBlanks) {
  for (int n : {0, 1, 5}) {
    std::ostringstream out;
    writeIndent(out, n) << "x";
    EXPECT_EQ(out.str(), std::string(n, ' ') + "x");
  }
}

TEST(DumpPrinters, TextsAreQuotedAndEscapedInBothForms) {
  std::ostringstream debug;
  debugPrintStr("a\"b", "s", debug, 2);
  EXPECT_EQ(debug.str(), "  s = \"a\\\"b\"\n");

  std::ostringstream xml;
  // The value line is indented two blanks deeper than its member, so an indent of 1 gives 3. The
  // text brings its own quotes into the quoted attribute, hence the doubled ones.
  xmlPrintStr("t\n", "s", xml, 1);
  EXPECT_EQ(xml.str(),
            " <member type=string name = \"s\">\n"
            "   <value type=string val=\"\"t\\n\"\" />\n"
            " </member>\n");
}

TEST(DumpPrinters, StringListsOfTextsAndLocatedTexts) {
  OwnerTailList<FeString> texts;
  texts.append(new FeString("a"));
  texts.append(new FeString("b"));
  OwnerTailList<LocString> located;
  located.append(new LocString(LOC_UNKNOWN, "c"));
  OwnerTailList<FeString> none;

  // Located texts print like plain ones, without their location. An empty list still writes its
  // label, colon and blank, giving "n: " and a line break.
  std::ostringstream out;
  debugPrintStringList(texts, "l", out, 1);
  debugPrintStringList(located, "m", out, 0);
  debugPrintStringList(none, "n", out, 0);
  EXPECT_EQ(out.str(), " l: \"a\", \"b\"\nm: \"c\"\nn: \n");

  std::ostringstream xml;
  xmlPrintStringList(texts, "l", xml, 0);
  EXPECT_EQ(xml.str(),
            "<member type=stringList name = \"l\">\n"
            "  <object type=string val=\"\"a\"\" />\n"
            "  <object type=string val=\"\"b\"\" />\n"
            "</member>\n");
  std::ostringstream xmlLocated;
  xmlPrintStringList(located, "m", xmlLocated, 0);
  // Just the end of the element is compared, which leaves its type name open.
  EXPECT_NE(xmlLocated.str().find("val=\"\"c\"\" />"), std::string::npos);
}

}  // namespace
}  // namespace norba
