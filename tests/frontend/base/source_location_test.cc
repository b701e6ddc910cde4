/*
 * Checks how a single integer stands for a file, line and column, and how it is turned back into
 * them. Files written to a temporary folder receive consecutive ranges of positive numbers, while
 * predefined places use a separate static range. Decoding passes through the file's line table and
 * then, if enabled, through its line directives, which replace file and line but not the column.
 * Expected numbers are counted by hand for small files and by a direct scan for a large random
 * one. The order of files matters, since each range starts behind the previous one.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/assertion_capture.h"
#include "frontend/base/line_directive_map.h"
#include "frontend/base/source_location.h"

namespace norba {
namespace {

// A fresh manager per test (not the global one), over files in a temporary
// folder, so that the first file starts at location 1.
class SourceLocTest : public testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + "norba_srcloc_" + name;
    // Binary mode keeps a newline at one byte on each platform, so offsets match the text; the
    // temporary stream closes the file before the path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
  }

  std::string decode(SourceLocation loc) { return manager.fileLineColText(loc).c_str(); }
  std::string lineCol(SourceLocation loc) { return manager.lineColText(loc).c_str(); }

  SourceLocManager manager;
};

TEST_F(SourceLocTest, StaticLocations) {
  EXPECT_EQ(decode(LOC_UNKNOWN), "<noloc>:1:1");
  EXPECT_EQ(decode(LOC_INIT), "<init>:1:1");
  EXPECT_TRUE(SourceLocManager::isStatic(LOC_UNKNOWN));
  EXPECT_EQ(failedCondition([&] { decode(-5); }), "invalid source location");
  // No file has been added yet, so even the first positive number belongs to nothing.
  EXPECT_EQ(failedCondition([&] { decode(1); }), "invalid source location");

  const SourceLocation builtin = manager.encodeStatic("<builtin>", 7, 3, 4);
  // Static locations made here are negative and cannot collide with file positions, which start at
  // 1.
  EXPECT_EQ(builtin, -2);
  EXPECT_EQ(decode(builtin), "<builtin>:3:4");
  EXPECT_EQ(manager.getOffset(builtin), 7);

  // The 101st static location warns and is still made.
  for (int i = manager.numStatics(); i < 100; i++) manager.encodeStatic("s", 0, 1, 1);
  testing::internal::CaptureStderr();
  manager.encodeStatic("one too many", 0, 1, 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("You've created 100 static locations"),
            std::string::npos);
  EXPECT_EQ(manager.numStatics(), 101);
}

TEST(GlobalSourceLocManager, DecodesUnknownEvenWithoutAManager) {
  EXPECT_STREQ(locationText(LOC_INIT).c_str(), "<init>:1:1");
  SourceLocManager* saved = sourceLocManager;
  // The global is taken away for the next checks and put back at the end, as other tests share it.
  sourceLocManager = nullptr;
  EXPECT_STREQ(locationText(LOC_UNKNOWN).c_str(), "<noloc>:1:1");
  EXPECT_EQ(failedCondition([] { locationText(5); }),
            "you have to create a SourceLocManager in your main() function");
  sourceLocManager = saved;
}

TEST_F(SourceLocTest, OffsetsOfTwoFiles) {
  const std::string first = write("two_a.c", "ab\ncd\n");
  const std::string second = write("two_b.c", "xy");
  EXPECT_EQ(manager.encodeBegin(first.c_str()), 1);
  struct Case {
    SourceLocation loc;
    const char* lineCol;
  };
  // The six characters take locations 1 to 6 and the end position takes 7. Location 4 is offset 3,
  // the 'c', and 6 is the second newline, at column 3.
  const Case cases[] = {{1, "1:1"}, {4, "2:1"}, {6, "2:3"}, {7, "3:1"}};
  for (const Case& c : cases) EXPECT_EQ(lineCol(c.loc), c.lineCol) << c.loc;

  // 1 + 6 characters + 1 end position = 8.
  EXPECT_EQ(manager.encodeBegin(second.c_str()), 8);
  EXPECT_EQ(decode(9), second + ":1:2");
  EXPECT_EQ(decode(10), second + ":1:1");  // the end of a file without newline
  EXPECT_EQ(decode(2), first + ":1:2");     // back to the first file
  // An offset equal to the length of 2 is the end position and is valid; 3 is refused.
  EXPECT_EQ(manager.encodeOffset(second.c_str(), 2), 10);
  EXPECT_EQ(failedCondition([&] { manager.encodeOffset(second.c_str(), 3); }),
            "charOffset <= f->numChars");
  // Location 5 lies in the first file, which starts at 1, so its offset is 5 - 1 = 4.
  EXPECT_EQ(manager.getOffset(5), 4);
}

TEST_F(SourceLocTest, LongLinesUseContinuationBytes) {
  const std::string path = write("long.c", std::string(300, 'x') + "\n" + "hello");
  SourceLocManager::File* f = manager.getInternalFile(path.c_str());
  ASSERT_EQ(f->lineLengthsCount(), 3);
  // 255 stands for 254 characters of a line that goes on; 46 more make 300. The last entry counts
  // "hello", which has no newline.
  EXPECT_EQ(f->lineLengthTable()[0], 255);
  EXPECT_EQ(f->lineLengthTable()[1], 46);
  EXPECT_EQ(f->lineLengthTable()[2], 5);
  EXPECT_EQ(lineCol(f->startLoc + 299), "1:300");
  EXPECT_EQ(lineCol(f->startLoc + 301), "2:1");
  EXPECT_EQ(f->lineColToChar(1, 256), 255);
  EXPECT_EQ(f->lineColToChar(1, 400), 300);  // past the end: the newline

  const std::string shortLines = write("short.c", "abc\ndef\n");
  // Column 9 is beyond "abc", so the result is the newline at offset 3.
  EXPECT_EQ(manager.getInternalFile(shortLines.c_str())->lineColToChar(1, 9), 3);
}

// Decodes every offset of a file with short, empty and very long lines, in a
// shuffled order, against a direct count, and encodes each back.
TEST_F(SourceLocTest, DecodingMatchesADirectCountInAnyOrder) {
  std::string text;
  // A fixed seed makes a failure repeatable.
  std::mt19937 random(7);
  // Lengths sit around the limits of a table entry: 254 characters for one continuation byte and
  // 508 for two.
  const int lengths[] = {0, 1, 40, 253, 254, 255, 508, 509, 1200};
  for (int line = 0; line < 450; line++) {
    text += std::string(lengths[random() % 9], 'a' + line % 26);
    text += '\n';
  }
  text += "tail";
  const std::string path = write("oracle.c", text);
  SourceLocManager::File* f = manager.getInternalFile(path.c_str());
  EXPECT_EQ(f->indexCount(), 5);  // lines 1, 101, 201, 301, 401

  // One more than the text, since the end position can be decoded too.
  std::vector<int> lineOf(text.size() + 1), colOf(text.size() + 1);
  int line = 1, col = 1;
  for (std::size_t i = 0; i <= text.size(); i++) {
    lineOf[i] = line;
    colOf[i] = col;
    if (i < text.size() && text[i] == '\n') {
      line++;
      col = 1;
    } else {
      col++;
    }
  }
  lineOf[text.size()] = f->numLines + 1;  // the end position is a line's start
  colOf[text.size()] = 1;

  std::vector<int> offsets(text.size() + 1);
  for (std::size_t i = 0; i < offsets.size(); i++) offsets[i] = static_cast<int>(i);
  // Shuffling makes decoding jump back and forth, so a result cannot depend on the previous query
  // being nearby.
  std::shuffle(offsets.begin(), offsets.end(), random);
  for (int offset : offsets) {
    int l = 0, c = 0;
    f->charToLineCol(offset, l, c);
    ASSERT_EQ(l, lineOf[offset]) << offset;
    ASSERT_EQ(c, colOf[offset]) << offset;
    // The end position is decoded but not encoded back, as no character stands there.
    if (offset < static_cast<int>(text.size())) {
      ASSERT_EQ(f->lineColToChar(l, c), offset) << offset << " line " << l << " col " << c;
    }
  }
}

TEST_F(SourceLocTest, LineDirectivesMapLinesAndFiles) {
  std::string text;
  for (int i = 1; i <= 8; i++) text += "line" + std::to_string(i) + "\n";
  const std::string path = write("pp.i", text);
  SourceLocManager::File* f = manager.getInternalFile(path.c_str());
  f->addHashLine(3, 10, "a.c");
  f->addHashLine(6, 1, "b.h");
  f->doneAdding();

  auto lineStart = [&](int line) { return f->startLoc + f->lineToChar(line); };
  struct Case {
    int ppLine;
    std::string mapped;
  };
  const Case cases[] = {
      {2, path + ":2:1"}, {4, "a.c:10:1"}, {5, "a.c:11:1"}, {7, "b.h:1:1"}, {8, "b.h:2:1"}};
  for (const Case& c : cases) EXPECT_EQ(decode(lineStart(c.ppLine)), c.mapped) << c.ppLine;
  EXPECT_EQ(decode(lineStart(5) + 2), "a.c:11:3");  // the column is never mapped

  // With the switch off, the same location shows the real file and line.
  manager.useHashLines = false;
  EXPECT_EQ(decode(lineStart(7)), path + ":7:1");
  manager.useHashLines = true;

  // Recording the same directives again (the file lexed once more) is
  // harmless; a different one out of order still fails.
  f->addHashLine(3, 10, "a.c");
  f->addHashLine(6, 1, "b.h");
  EXPECT_EQ(f->lineMap()->numDirectives(), 2);
  EXPECT_EQ(failedCondition([&] { f->addHashLine(5, 1, "c.h"); }), "ppLine > prev_ppLine");
}

TEST(LineDirectiveMapTest, LinesPastTheLargestLineNumberStayThere) {
  LineDirectiveMap map("big.i");
  map.addHashLine(2, INT_MAX, "a.c");
  EXPECT_EQ(map.mapLine(3), INT_MAX);
  EXPECT_EQ(map.mapLine(12), INT_MAX);
  EXPECT_STREQ(map.mapFile(12), "a.c");
}

TEST_F(SourceLocTest, RewrittenFileDecodesAgainstItsNewText) {
  const std::string path = write("rewritten.i", "int a;\nint b;\n");
  const SourceLocation oldStart = manager.encodeBegin(path.c_str());
  SourceLocManager::File* oldFile = manager.getInternalFile(path.c_str());
  oldFile->addHashLine(1, 40, "model.c");
  const SourceLocation oldB = oldStart + 7;

  write("rewritten.i", "/* longer first line */\n\n\nint c;\n");
  const SourceLocation newStart = manager.encodeBegin(path.c_str());
  EXPECT_NE(newStart, oldStart);
  SourceLocManager::File* newFile = manager.getInternalFile(path.c_str());
  EXPECT_NE(newFile, oldFile);
  EXPECT_FALSE(newFile->hasHashLines());
  newFile->addHashLine(2, 1, "model.c");  // not above the old record's directives: fine

  EXPECT_EQ(decode(newStart + 26), "model.c:2:1");
  EXPECT_EQ(decode(oldB), "model.c:40:1");  // locations made earlier keep their text
  EXPECT_EQ(manager.encodeBegin(path.c_str()), newStart);  // unchanged since: same record
  EXPECT_EQ(manager.numFiles(), 2);
}

TEST_F(SourceLocTest, MissingFileAddsNoRecord) {
  // The open fails before a record is made, so no range of locations is used up.
  EXPECT_THROW(manager.getInternalFile("/nonexistent/file.i"), XOpenEx);
  EXPECT_EQ(manager.numFiles(), 0);
}

}  // namespace
}  // namespace norba
