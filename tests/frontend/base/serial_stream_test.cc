/*
 * Writes strings, located names and a bit matrix to a stream in memory, reads them back and
 * compares. The same xfer call serves both directions, and the stream's reading state decides
 * which one happens, so objects must be read in the order in which they were written. Names also
 * need the global intern table, which the test sets before use and clears afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/assertion_capture.h"
#include "frontend/base/bit_matrix.h"
#include "frontend/base/loc_string.h"
#include "frontend/base/serial_stream.h"

namespace norba {
namespace {

// Writes into a byte vector, then reads back from its start.
class MemoryStream : public SerialStream {
 public:
  bool reading() const override { return isReading; }
  // Reading copies from the current position and moves it on; writing adds to the end. No lengths
  // or types are recorded here, so both passes must ask for the same sizes.
  void xferBytes(void* data, int length) override {
    if (isReading) {
      std::memcpy(data, bytes.data() + position, length);
      position += length;
    } else {
      const char* p = static_cast<const char*>(data);
      bytes.insert(bytes.end(), p, p + length);
    }
  }
  // Switches to reading for good; the bytes written so far are kept.
  void rewind() {
    isReading = true;
    position = 0;
  }

 private:
  std::vector<char> bytes;
  std::size_t position = 0;
  bool isReading = false;
};

TEST(SerialStream, StringsNamesAndMatricesRoundTrip) {
  StringInternTable table;
  // LocString needs this table to turn the text it reads into an interned pointer.
  flattenStrTable = &table;

  FeString text("some text");
  FeString empty;
  LocString name(17, table.internString("ident"));
  LocString anonymous;
  BitMatrix bits(BitPoint{10, 2});
  bits.setall(false);
  bits.set(BitPoint{9, 1});

  MemoryStream stream;
  text.xfer(stream);
  empty.xfer(stream);
  name.xfer(stream);
  anonymous.xfer(stream);
  bits.xfer(stream);

  stream.rewind();
  // Some targets start with other contents, to show that reading replaces them, even with an empty
  // string or a null name.
  FeString textBack, emptyBack("x");
  LocString nameBack, anonymousBack(3, table.internString("y"));
  BitMatrix bitsBack;
  textBack.xfer(stream);
  emptyBack.xfer(stream);
  nameBack.xfer(stream);
  anonymousBack.xfer(stream);
  bitsBack.xfer(stream);

  EXPECT_EQ(textBack, text);
  EXPECT_TRUE(emptyBack.isEmpty());
  EXPECT_EQ(nameBack.loc, 17);
  EXPECT_EQ(nameBack.str, name.str);  // interned again: the same pointer
  EXPECT_TRUE(anonymousBack.isNull());
  EXPECT_TRUE(anonymousBack.equals(nullptr));
  EXPECT_TRUE(bitsBack == bits);

  // Clearing the pointer provokes the check and also keeps the global from pointing to the local
  // table after the test.
  flattenStrTable = nullptr;
  EXPECT_EQ(failedCondition([&] { name.xfer(stream); }), "flattenStrTable");
}

TEST(LocString, EqualsAndTakeOver) {
  StringInternTable table;
  LocString a(5, table.internString("n"));
  EXPECT_TRUE(a.equals("n"));
  EXPECT_FALSE(a.equals(nullptr));
  EXPECT_FALSE(LocString().equals("n"));
  // The constructor takes over the heap copy made by clone, so the test does not delete it.
  LocString taken(a.clone());
  EXPECT_EQ(taken.loc, 5);
  EXPECT_STREQ(taken.toFeString().c_str(), "n");
}

}  // namespace
}  // namespace norba
