// Hidden blocks in the report: each is described by the first block
// downstream of it that is not hidden.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/blocks/bz_block.h"
#include "engine/blocks/interface_registry.h"
#include "engine/inspect/result_tables.h"
#include "engine/ir/symbol_table.h"
#include "engine/model/bz_model.h"
#include "engine/report/report_data.h"
#include "host/include/host_exceptions.h"
#include "tests/engine/blocks/block_fixtures.h"
#include "tests/support/installed_model.h"

namespace {

using Strings = std::vector<std::string>;

// In1 -> H1 -> H2 -> Out1, H1 and H2 hidden; each block's destinations are
// given as the JSON list of its outport's generated-code names.
std::string chain(const std::string& fromH2) {
  auto block = [](const char* handle, const char* bid, const char* type, const char* name, const char* in,
                  const char* out, const std::string& destinations) {
    const std::string extra = destinations.empty() ? "" : R"(, "destinations": [ [)" + destinations + "] ]";
    return std::string("\"") + handle + "\": " + blockfixtures::Block{bid, type, name, in, out, "", "", extra}.json();
  };
  const std::string blocks = block("1", "m:1", "Inport", "In1", "", R"("double")", R"("m/H1")") + ", " +
                             block("2", "m:2:0", "Foo", "H1", R"("double")", R"("double")", R"("m/H2")") + ", " +
                             block("3", "m:3:0", "Foo", "H2", R"("double")", R"("double")", fromH2) + ", " +
                             block("4", "m:4", "Outport", "Out1", R"("double")", "", "");
  return blockfixtures::model("1", "2, 3, 4", blocks);
}

class HiddenBlocks : public testing::Test {
 protected:
  HiddenBlocks() {
    DVIR::ResultTableStore::instance().clear();
    DVIR::declareStandardResultTables();
    DVIR::ReportData::instance()->reset();
    DVIR::resetInterfaceRegistry();
  }
  ~HiddenBlocks() override { DVIR::resetInterfaceRegistry(); }

  // Builds the model and writes its block rows; the error text, "" when none.
  std::string report(const std::string& file) {
    testsupport::InstalledModel installed(file);
    DVIR::BZModel model("m", installed.folder(), installed.folder(), "generic", false);
    model.attachSymbolTable(DVIR::makeSymbolTable());
    model.buildModel();
    try {
      DVIR::ReportData::instance()->prepare(model);
      return "";
    } catch (const zb::except::IUserException& e) {
      return e.GetMessageID() + ": " + e.GetMessageTxt();
    }
  }

  static Strings rows(const std::string& table) {
    Strings out;
    for (const auto& values : DVIR::ResultTableStore::instance().rows(table)) {
      std::string text;
      for (std::size_t i = 1; i < values.size(); ++i) text += (i > 1 ? " " : "") + values[i];
      out.push_back(text);
    }
    return out;
  }
};

TEST_F(HiddenBlocks, AHiddenBlockIsDescribedByTheFirstVisibleBlockItFeeds) {
  // H2's first destination is not a block of the model and is skipped.
  EXPECT_EQ(report(chain(R"("m/Elsewhere", "m/Out1")")), "");
  EXPECT_EQ(rows("HIDDEN_BLOCK_DESC"), (Strings{"H1 Foo m:2:0 m:4", "H2 Foo m:3:0 m:4"}));
  EXPECT_EQ(rows("BLOCK_DESC"), (Strings{"m:1", "m:4"}));
}

TEST_F(HiddenBlocks, AChainThatEndsNowhereNamesItsLastHiddenBlock) {
  const std::string error = report(chain(""));
  EXPECT_EQ(error.rfind("Dorva:dorva:ERROR_HIDDENBLOCK: ", 0), 0u) << error;
  EXPECT_NE(error.find("H2"), std::string::npos) << error;
}

TEST_F(HiddenBlocks, HiddenBlocksFeedingEachOtherEndInTheErrorNotADescent) {
  const std::string error = report(chain(R"("m/H1")"));
  EXPECT_EQ(error.rfind("Dorva:dorva:ERROR_HIDDENBLOCK: ", 0), 0u) << error;
}

}  // namespace
