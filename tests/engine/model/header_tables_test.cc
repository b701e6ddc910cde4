/*
 * Checks how BZModel turns the structures of a generated header into tables from block path to
 * member names. Reading takes two steps on one stream: skipToMatchingLine moves past the line that
 * announces a structure, and parseStructMembers then reads up to the brace that closes it. The
 * table readers apply this to the header named after the model in the given folder, for signals,
 * states or both. Their result tells whether the header could be opened, not whether it held a
 * structure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "engine/ir/verbose.h"
#include "engine/model/bz_model.h"
#include "tests/support/installed_model.h"
#include "tests/support/temp_files.h"

namespace {

using DVIR::BZModel;
using DVIR::HeaderTable;

// A generated header: the states structure comes first; the signals
// structure nests a structure and holds odd lines.
const char* const kHeader = R"(/* m.h */
typedef struct {
  real_T NotAMember;                   /* 'm/Before' */
} Other_T;

/* Block states (auto storage) for system '<Root>' */
typedef struct {
  real_T UnitDelay_DSTATE;             /* 'm/Unit Delay' */
} DW_m_T;

/* Block signals (auto storage) */
  real_T Early;                        /* 'm/Early' */
typedef struct {
  real_T Gain[3];                      /* 'm/Gain' */
  real_T Sum;                          /* 'm/Gain' */
  real_T *Ptr;                         /* 'm/Sub/Ptr' */
  int32_T NoComment;
  real_T NoQuotes;                     /* m/Plain */
  struct {
    uint8_T Inner;                     /* 'm/Inner' */
  } Nested;
  boolean_T After;                     /* 'm/After' */	
} B_m_T;
  real_T Outside;                      /* 'm/Outside' */
)";

TEST(HeaderTables, MembersAreEnteredUnderTheBlockPathsOfTheirComments) {
  std::istringstream header(kHeader);
  ASSERT_TRUE(BZModel::skipToMatchingLine(R"(/\* Block .*signals \(auto storage\))", header));
  HeaderTable table;
  BZModel::parseStructMembers(header, table);
  // Early is missing because it precedes the opening brace, NoComment and NoQuotes because they
  // have no quoted path. Gain and Sum name the same path and share one entry in file order. The
  // array size is cut from Gain[3], but the star of *Ptr stays. Closing the nested structure does
  // not end the reading, so After is still entered.
  const HeaderTable expected = {{"m/Gain", {"Gain", "Sum"}},
                                {"m/Sub/Ptr", {"*Ptr"}},
                                {"m/Inner", {"Inner"}},
                                {"m/After", {"After"}}};
  EXPECT_EQ(table, expected);
  std::string next;
  std::getline(header, next);
  EXPECT_NE(next.find("Outside"), std::string::npos) << "reading stops after the closing brace";
}

TEST(HeaderTables, EdgesOfTheStructureText) {
  // In the first case the depth goes to 1 at the opening brace and to 2 at the line with the
  // nested struct, whose closing brace is not counted. B is therefore still inside, both of the
  // following closing lines are needed to get back to 0, and C is never reached.
  const struct {
    const char* text;
    HeaderTable expected;
  } cases[] = {
      // A line with both braces counts as an opening one.
      {"{\n  real_T A; /* 'p/A' */\n  struct { int x; } s;\n  real_T B; /* 'p/B' */\n}\n}\n  real_T C; /* 'p/C' */\n",
       {{"p/A", {"A"}}, {"p/B", {"B"}}}},
      // The file ends inside the structure: the members read so far stay.
      {"{\n  real_T A; /* 'p/A' */", {{"p/A", {"A"}}}},
      // Lines before the opening brace are skipped.
      {"  real_T A; /* 'p/A' */\n{\n}\n", {}},
      // Carriage returns and spaces around the comment.
      {"{\r\n\treal_T  **A[2]  ;   /*   'p/A b'   */  \r\n}\r\n", {{"p/A b", {"**A"}}}},
  };
  for (const auto& c : cases) {
    std::istringstream stream(c.text);
    HeaderTable table;
    BZModel::parseStructMembers(stream, table);
    EXPECT_EQ(table, c.expected) << c.text;
  }
  std::istringstream none("no start here\n");
  EXPECT_FALSE(BZModel::skipToMatchingLine("begin", none));
}

TEST(HeaderTables, EachTableReadsTheHeaderFromItsStart) {
  testsupport::TempFolder folder;
  testsupport::writeText(folder.file("m.h"), kHeader);
  BZModel model("m", folder.path().string() + "/", "", "generic", false);
  EXPECT_TRUE(model.readBlockSignalsTable());
  // In this header the states come before the signals, so reading them second works only if the
  // header is read from its beginning again.
  EXPECT_TRUE(model.readBlockStatesTable());
  // Counts paths, not members: the five members fall under four paths, as Gain and Sum share one.
  EXPECT_EQ(model.getSignalsTable().size(), 4u);
  EXPECT_EQ(model.getStatesTable(), (HeaderTable{{"m/Unit Delay", {"UnitDelay_DSTATE"}}}));

  testsupport::writeText(folder.file("n.h"), "/* no structures */\n");
  BZModel plain("n", folder.path().string() + "/", "", "generic", false);
  EXPECT_TRUE(plain.readBlockSignalsTable());
  EXPECT_TRUE(plain.getSignalsTable().empty());

  // A folder in the header's place reads as a header without structures.
  std::filesystem::create_directory(folder.file("d.h"));
  BZModel folderHeader("d", folder.path().string() + "/", "", "generic", false);
  EXPECT_TRUE(folderHeader.readBlockSignalsTable());
  EXPECT_TRUE(folderHeader.getSignalsTable().empty());

  BZModel missing("absent", folder.path().string() + "/", "", "generic", false);
  EXPECT_FALSE(missing.readBlockSignalsTable());
  EXPECT_FALSE(missing.readBlockStatesTable());
  EXPECT_FALSE(missing.readHeaderTables());
}

// One reading of the header fills both tables as the two readings do.
TEST(HeaderTables, BothTablesFromOneReading) {
  testsupport::TempFolder folder;
  testsupport::writeText(folder.file("m.h"), kHeader);
  BZModel apart("m", folder.path().string() + "/", "", "generic", false);
  ASSERT_TRUE(apart.readBlockSignalsTable());
  ASSERT_TRUE(apart.readBlockStatesTable());
  // A single pass meets the states first and the signals after them, and must fill each table
  // without losing the other's start line.
  BZModel together("m", folder.path().string() + "/", "", "generic", false);
  ASSERT_TRUE(together.readHeaderTables());
  EXPECT_EQ(together.getSignalsTable(), apart.getSignalsTable());
  EXPECT_EQ(together.getStatesTable(), apart.getStatesTable());
  EXPECT_EQ(together.getSignalsTable().size(), 4u);
  BZModel missing("absent", folder.path().string() + "/", "", "generic", false);
  EXPECT_FALSE(missing.readHeaderTables());
  EXPECT_TRUE(missing.getSignalsTable().empty());
}

TEST(HeaderTables, TheStartLineMayOpenOrEndTheHeader) {
  // The start text may follow other text on its line, as in the second case. In the third it is
  // the last line, without a newline, and the structure above it must not be taken for the
  // signals.
  const struct {
    const char* text;
    HeaderTable expected;
  } cases[] = {
      {"/* Block signals (auto storage) */\n{\n  real_T A; /* 'p/A' */\n}\n", {{"p/A", {"A"}}}},
      {"/* Block states */ /* Block signals (auto storage) */\n{\n  real_T A; /* 'p/A' */\n}\n", {{"p/A", {"A"}}}},
      {"{\n  real_T A; /* 'p/A' */\n}\n/* Block signals (auto storage) */", {}},
  };
  testsupport::TempFolder folder;
  for (const auto& c : cases) {
    testsupport::writeText(folder.file("h.h"), c.text);
    // The same file is overwritten for each case, and a new model keeps entries of the previous
    // case out of the table.
    BZModel model("h", folder.path().string() + "/", "", "generic", false);
    EXPECT_TRUE(model.readBlockSignalsTable());
    EXPECT_EQ(model.getSignalsTable(), c.expected) << c.text;
  }
}

}  // namespace
