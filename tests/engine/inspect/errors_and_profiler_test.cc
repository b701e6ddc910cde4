/*
 * Checks two reporting paths of an inspection. throwMessage turns a catalog message into a host
 * user exception, and a Profiler object adds a named, timed row to the PROFILER table. That table
 * belongs to a store shared by the whole process, so it is cleared and declared before the first
 * mark and cleared again afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/inspect/errors.h"
#include "engine/inspect/profiler.h"
#include "engine/inspect/result_tables.h"

namespace {

TEST(ThrowMessage, RaisesAHostUserExceptionWithTheCatalogText) {
  try {
    DVIR::throwMessage(Dorva::dorva::ERROR_SORTED_LIST("gain"));
    FAIL() << "no exception";
  } catch (const zb::except::IUserException& e) {
    EXPECT_EQ(e.GetMessageID(), "Dorva:dorva:ERROR_SORTED_LIST");
    EXPECT_EQ(e.GetMessageTxt(), "Cannot read the sorted block list of model gain");
    // An exception without causes must give exactly one message, its own text.
    const Quillon::TException::TExceptionEnvelope envelope(e, nullptr, false);
    std::vector<std::string> messages;
    DVIR::collectExceptionMessages(envelope, messages);
    EXPECT_EQ(messages, std::vector<std::string>{e.GetMessageTxt()});
  }
  EXPECT_THROW(DVIR::throwMessage(Dorva::dorva::ERROR_UNSUPPORTED_SWITCH("model.c:12")), zb::except::IUserException);
}

TEST(ThrowMessage, IsNoStandardException) {
  // Standard-exception handlers (the factory's creation rule) must let it pass.
  bool passed = false;
  // The inner handler would take a standard exception; only the outer one may see this one.
  try {
    try {
      DVIR::throwMessage(Dorva::dorva::ERROR_NORBA("x.c"));
    } catch (const std::exception&) {
      FAIL() << "caught as a standard exception";
    }
  } catch (const zb::except::IUserException&) {
    passed = true;
  }
  EXPECT_TRUE(passed);
}

TEST(Profiler, EachMarkAppendsItsRow) {
  DVIR::ResultTableStore::instance().clear();
  DVIR::declareStandardResultTables();
  { DVIR::Profiler mark("END_OF_VERIFICAION"); }
  { DVIR::Profiler mark("NEXT"); }
  const auto rows = DVIR::ResultTableStore::instance().rows("PROFILER");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "END_OF_VERIFICAION");
  // Rows are kept by the store, not as objects: no object is made between
  // the two counts.
  EXPECT_EQ(std::stoul(rows[1][2]), std::stoul(rows[0][2]));
  // Equal times are allowed, as two marks can follow each other closely.
  EXPECT_LE(std::stoll(rows[0][1]), std::stoll(rows[1][1]));
  DVIR::ResultTableStore::instance().clear();
}

TEST(Profiler, TimeDoesNotOverflowOnLongRuns) {
  // That is 259200000000 microseconds, far beyond 32 bits. The result, 259200000, also exceeds
  // 2147483, the most a 32-bit microsecond count could give after division by 1000.
  const std::int64_t threeDaysOfMicroseconds = 3LL * 24 * 3600 * 1000000;
  EXPECT_EQ(DVIR::profilerTime(threeDaysOfMicroseconds), threeDaysOfMicroseconds / 1000);
  EXPECT_GT(DVIR::profilerTime(threeDaysOfMicroseconds), std::numeric_limits<std::int32_t>::max() / 1000);
  EXPECT_EQ(DVIR::profilerTime(999), 0);
}

}  // namespace
