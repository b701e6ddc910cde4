/*
 * Checks the store that collects result rows by table name and the writer that turns them into one
 * file. A table is declared with its columns, rows are appended, and writeResultTables writes the
 * tables that have rows and returns 0, or 1 on failure. Rows can wait in memory or in a spool
 * file, which must make no difference to the output. The store is one object for the process, so
 * the tests share it and clear it around each run.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "engine/inspect/result_tables.h"
#include "tests/support/result_file.h"
#include "tests/support/temp_files.h"

namespace {

// Clears the store on both sides of a test, so neither earlier tests nor a failed one can leave
// rows behind. Each test also gets its own folder for the written file.
class ResultTables : public testing::Test {
 protected:
  void SetUp() override { DVIR::ResultTableStore::instance().clear(); }
  void TearDown() override { DVIR::ResultTableStore::instance().clear(); }
  testsupport::TempFolder folder_;
};

TEST_F(ResultTables, TablesWithRowsAreWrittenInNameOrderWithTheirTexts) {
  DVIR::declareStandardResultTables();
  // This table is declared but gets no row, so it must not be among the three tables read back.
  DVIR::declareFailureTable("INSPECTION_FAILURES");
  DVIR::appendResultRow("PROFILER", "INIT_POINT", "0", "12");
  DVIR::appendResultRow("CODE_DESC", "7", "-1", "-1", "");
  DVIR::appendResultRow("BLOCK_DESC", "3", "m:1");
  DVIR::appendResultRow("BLOCK_DESC", "4", "line\nend");
  const std::string path = folder_.file("r.tvf");
  ASSERT_EQ(DVIR::writeResultTables(path, "verification_data"), 0);

  const auto tables = testsupport::readResultTables(path);
  ASSERT_EQ(tables.size(), 3u);
  EXPECT_EQ(tables[0].name, "BLOCK_DESC");
  EXPECT_EQ(tables[1].name, "CODE_DESC");
  EXPECT_EQ(tables[2].name, "PROFILER");
  EXPECT_EQ(tables[0].columns, (std::vector<std::string>{"ID", "BID"}));
  EXPECT_EQ(tables[0].rows[1], (std::vector<std::string>{"4", "line\nend"}));
  EXPECT_EQ(tables[1].rows[0][3], "");
  EXPECT_EQ(tables[2].columns, (std::vector<std::string>{"NAME", "TIME", "OBJECT"}));
}

// The size of the open spool file of the store, or -1 when it has none; the
// file has left its folder, so it is found among the process's descriptors.
long long spoolFileSize() {
  // The folder lists the open descriptors of this process on Linux, each as a link to its file.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // Entries can vanish while the folder is walked, so a failed read is skipped instead of
    // thrown. For a removed file the link text carries an added ending, hence the search within
    // the text.
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    if (error || target.find("/result_rows.") == std::string::npos) continue;
    struct stat status {};
    // Following the descriptor's entry reaches the open file even though its name is gone.
    if (stat(entry.path().c_str(), &status) == 0) return status.st_size;
  }
  return -1;
}

TEST_F(ResultTables, RowsKeepEveryTextThroughThePackingAndTheSpool) {
  // Many rows, so that rows and numbers run across the store's blocks, two
  // tables whose blocks alternate in the spool, and a value longer than a
  // block. The file is the same whether the rows waited in memory, in the
  // spool, or in memory since the spool's folder is missing.
  const std::string longText(200000, 'x');
  std::vector<std::vector<std::string>> expectedT, expectedU;
  for (int i = 0; i < 30000; ++i) {
    // Text lengths run from 0 to 299 for T and, below, from 0 to 499 for U. With the numbers and
    // the long text that is about 4.8 and 2.5 million characters, enough to pass the 5000000 bytes
    // asked of the spool.
    expectedT.push_back({std::to_string(i), i == 20000 ? longText : std::string(static_cast<std::size_t>(i % 300), 'a')});
    if (i % 3 == 0) expectedU.push_back({std::string(static_cast<std::size_t>(i % 500), 'b')});
  }
  const testsupport::TempFolder spoolFolder;
  const struct {
    const char* name;
    std::string folder;
    bool spooled;
  } cases[] = {
      {"in memory", "", false},
      {"spooled", spoolFolder.path().string() + "/", true},
      {"spool folder missing", spoolFolder.path().string() + "/missing/", false},
  };
  std::string firstText;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& store = DVIR::ResultTableStore::instance();
    store.clear();
    // The folder is chosen after clearing and before the first row, so all rows of this case take
    // the same path.
    store.spoolTo(c.folder);
    DVIR::declareResultTable("T", {"A", "B"});
    DVIR::declareResultTable("U", {"C"});
    for (std::size_t i = 0, u = 0; i < expectedT.size(); ++i) {
      DVIR::appendResultRow("T", expectedT[i]);
      // Every third row of T is followed by one of U, which mixes the two tables in the order of
      // arrival.
      if (i % 3 == 0) DVIR::appendResultRow("U", expectedU[u++]);
    }
    // The spool holds every full block; nothing is left in its folder.
    EXPECT_EQ(spoolFileSize() > 5000000, c.spooled) << spoolFileSize();
    EXPECT_TRUE(std::filesystem::is_empty(spoolFolder.path()));
    // The rows are read back before the file is written, and reading them must not use them up.
    EXPECT_EQ(store.rows("T"), expectedT);
    EXPECT_EQ(store.rows("U"), expectedU);
    const std::string path = folder_.file("r.tvf");
    ASSERT_EQ(DVIR::writeResultTables(path, "verification_data"), 0);
    const auto tables = testsupport::readResultTables(path);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].rows, expectedT);
    EXPECT_EQ(tables[1].rows, expectedU);
    const std::string text = testsupport::readText(path);
    // The first case, in memory, sets the text that the other two must match byte for byte.
    if (firstText.empty()) firstText = text;
    // A plain truth check keeps a mismatch from printing megabytes of text.
    EXPECT_TRUE(text == firstText);
  }
  DVIR::ResultTableStore::instance().clear();
  // Clearing the store must also close the spool, or its descriptor would still be found.
  EXPECT_EQ(spoolFileSize(), -1);
}

TEST_F(ResultTables, RowsThatCannotBeReadBackLeaveNoFile) {
  const testsupport::TempFolder spoolFolder;
  DVIR::ResultTableStore::instance().spoolTo(spoolFolder.path().string() + "/");
  DVIR::declareResultTable("T", {"A"});
  // Rows reach the spool only in full blocks, so there must be enough of them to fill at least
  // one.
  for (int i = 0; i < 20000; ++i) DVIR::appendResultRow("T", "row " + std::to_string(i));
  ASSERT_GT(spoolFileSize(), 0);
  // Cut the spool short behind the store's back.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error).string().find("/result_rows.") != std::string::npos) {
      // The spool has no name left in its folder, so it is cut through its descriptor entry. The
      // store still expects the blocks it wrote there.
      std::filesystem::resize_file(entry.path(), 100);
      break;
    }
  }
  const std::string path = folder_.file("r.tvf");
  testing::internal::CaptureStdout();
  // Output is captured only to keep the message out of the test log; the result 1 is what counts.
  EXPECT_EQ(DVIR::writeResultTables(path, "verification_data"), 1);
  testing::internal::GetCapturedStdout();
  // A file begun before the rows turned out to be unreadable must be gone as well.
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
}

TEST_F(ResultTables, NoRowsGiveAnEmptyCell) {
  DVIR::declareStandardResultTables();
  const std::string path = folder_.file("r.tvf");
  ASSERT_EQ(DVIR::writeResultTables(path, "verification_data"), 0);
  // Having nothing to write is a success: the file is made and holds no tables.
  EXPECT_TRUE(testsupport::readResultTables(path).empty());
}

TEST_F(ResultTables, ATableIsWrittenWithItsCurrentColumns) {
  DVIR::declareResultTable("T", {"A", "B"});
  DVIR::appendResultRow("T", "1", "2");
  // Declaring a table again replaces its column names but keeps its rows, so the row added under A
  // and B is written under C and D.
  DVIR::declareResultTable("T", {"C", "D"});
  DVIR::appendResultRow("T", "3", "4");
  const std::string path = folder_.file("r.tvf");
  ASSERT_EQ(DVIR::writeResultTables(path, "verification_data"), 0);
  const auto tables = testsupport::readResultTables(path);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].columns, (std::vector<std::string>{"C", "D"}));
  EXPECT_EQ(tables[0].rows, (std::vector<std::vector<std::string>>{{"1", "2"}, {"3", "4"}}));
}

TEST_F(ResultTables, RowsForUndeclaredTablesOrOfTheWrongLengthAreRefused) {
  DVIR::declareResultTable("T", {"A", "B"});
  EXPECT_THROW(DVIR::appendResultRow("U", "1"), std::invalid_argument);
  EXPECT_THROW(DVIR::appendResultRow("T", "1"), std::invalid_argument);
  // T is declared, yet it is not listed: neither refused call left a row behind, not even a
  // partial one.
  EXPECT_TRUE(DVIR::ResultTableStore::instance().tables().empty());
}

TEST_F(ResultTables, AnUnwritableFileIsReportedAndLeftAlone) {
  DVIR::declareResultTable("T", {"A"});
  DVIR::appendResultRow("T", "1");
  // The parent folder does not exist, and the writer must not create it.
  const std::string path = folder_.file("missing/r.tvf");
  testing::internal::CaptureStdout();
  EXPECT_EQ(DVIR::writeResultTables(path, "verification_data"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Error creating file " + path + "\n(Do you have write permission in this directory?)\n");
  EXPECT_TRUE(std::filesystem::is_empty(folder_.path()));
}

TEST_F(ResultTables, ErrorMessagesBecomeRowsOuterFirst) {
  // The cause hangs below the outer error, so the rows must follow the chain from the outside in.
  const auto cause = std::make_shared<Quillon::TException::TException>("id:cause", "the cause");
  const Quillon::TException::TException error("id:outer", "the outer message", {cause});
  DVIR::writeErrorMessages(error, "ERRORS");
  const auto rows = DVIR::ResultTableStore::instance().rows("ERRORS");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], std::vector<std::string>{"the outer message"});
  EXPECT_EQ(rows[1], std::vector<std::string>{"the cause"});
  // The test never declares ERRORS; writeErrorMessages does so itself, with a single column.
  EXPECT_EQ(DVIR::ResultTableStore::instance().declared().at("ERRORS")->columns(),
            std::vector<std::string>{"ERROR_MESSAGE"});
}

}  // namespace
