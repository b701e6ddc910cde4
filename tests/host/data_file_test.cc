/*
 * Checks that host arrays written to a data file come back unchanged, that the different ways of
 * writing a variable give the same bytes, and that failures are reported and leave no file behind.
 * A test opens a file with tvfOpen, stores variables with one of the put calls and looks at the
 * file only after tvfClose, because some errors first show in the result of the close. Expected
 * bytes come from the JSON library or from the same value stored as one whole array with
 * tvfPutVariable. The last tests before the cell and table ones call the JSON decoder directly,
 * without a file. Fresh temporary folders let a test count what is left after a close.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/include/tvf.h"
#include "host/src/array_json.h"
#include "tests/support/temp_files.h"

namespace {

using Array = std::unique_ptr<qzArray, void (*)(qzArray*)>;
// Ties an array to qzDestroyArray, so it is freed on each way out of a test, an early return by an
// ASSERT included. A null array may be held too: unique_ptr does not call its deleter for null.
Array hold(qzArray* array) { return Array(array, qzDestroyArray); }

// Reads the whole file through its stream buffer. A file that cannot be opened gives an empty
// text, the same as an empty file, so a comparison with a nonempty expected text still fails.
std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes the array into a data file, reads it back and compares the encodings
// and the class of every level.
void expectRoundTrip(const qzArray& array) {
  testsupport::TempFolder folder;
  const std::string path = folder.file("data.tvf");
  TVFile* out = tvfOpen(path.c_str(), "w");
  ASSERT_NE(out, nullptr);
  // The ASSERT macros return from the function they stand in, which is why this helper returns
  // void. After a failed step the later ones, which need its result, are not run.
  ASSERT_EQ(tvfPutVariable(out, "v", &array), 0);
  ASSERT_EQ(tvfClose(out), 0);
  // The file is laid out as the JSON library lays out the same value.
  standin::Json expected = standin::Json::object();
  expected["v"] = standin::arrayToJson(array);
  // dump(1) indents by one space per level, and the file has one more newline after the closing
  // brace.
  EXPECT_EQ(fileText(path), expected.dump(1) + "\n");
  TVFile* in = tvfOpen(path.c_str(), "r");
  ASSERT_NE(in, nullptr);
  auto back = hold(tvfGetVariable(in, "v"));
  // The reader is closed before the array is looked at, so the array has to stay usable without
  // the file it came from.
  EXPECT_EQ(tvfClose(in), 0);
  ASSERT_NE(back.get(), nullptr);
  // Comparing the encodings as text covers nested elements in one step and also works for the NaN
  // cases, since a NaN is not equal to itself when compared as a number.
  EXPECT_EQ(standin::arrayToJson(*back).dump(), standin::arrayToJson(array).dump());
  // These look at the outermost array itself and would catch a difference that both encodings
  // happened to express alike. Nested arrays are compared through the encoding above.
  EXPECT_EQ(back->classID, array.classID);
  EXPECT_EQ(back->dims, array.dims);
  EXPECT_EQ(back->className(), array.className());
  EXPECT_EQ(back->complex, array.complex);
}

struct Case {
  // Becomes the last part of the test's name, so it has to be unique among the cases and made of
  // letters, digits and underscores only.
  const char* name;
  // Builds the array when the test runs, not when the cases are registered. The caller takes over
  // the result and has to destroy it.
  std::function<qzArray*()> make;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Case. Without it
// a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Copies the values in storage order into a new real matrix. There must be no more than m * n of
// them, since std::copy does not check the room: the 2 by 3 case passes exactly 6.
qzArray* doubles(std::size_t m, std::size_t n, std::vector<double> values) {
  qzArray* array = qzCreateDoubleMatrix_730(m, n, qzREAL);
  std::copy(values.begin(), values.end(), qzGetPr(array));
  return array;
}

class RoundTrip : public testing::TestWithParam<Case> {};

TEST_P(RoundTrip, EveryClassSurvivesADataFile) {
  auto array = hold(GetParam().make());
  expectRoundTrip(*array);
}

// These constants are at namespace scope, so the case lambdas can use them without a capture.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Classes, RoundTrip,
    testing::Values(
        Case{"char_row", [] { return qzCreateString("hello"); }},
        Case{"char_empty_row", [] { return qzCreateString(""); }},
        Case{"char_escapes_and_utf8", [] { return qzCreateString("q\" b\\ t\t n\n c\x01 d\x7f \xc3\xa9"); }},
        Case{"char_escapes_around_eight_byte_runs", [] {
               // Texts are scanned eight bytes at a time: escapes just before,
               // on and after such a boundary, and at the very end.
               const char* texts[] = {"1234567\"", "12345678\\", "abcdefgh\n", "\"abcdefgh", "abcdefghijklmnop",
                                      "abcdefghijklmno\x1f", "abcdefghijklmnopq", "ab\tcdefghijklmn\"o", "abc\x7f"};
               // In the first text the quote is byte 7, the last of the first run of eight; in the
               // second the backslash is byte 8, the first of the next run. The sixth text has its
               // control character at byte 15, the end of the second run.
               qzArray* a = qzCreateCellMatrix(1, std::size(texts));
               for (std::size_t i = 0; i < std::size(texts); ++i) qzSetCell_730(a, i, qzCreateString(texts[i]));
               return a;
             }},
        Case{"char_matrix", [] {
               qzArray* a = qzCreateCharMatrix(2, 2);
               // Copies exactly the four characters of the 2 by 2 matrix and leaves out the
               // literal's closing zero byte, for which the matrix has no room.
               std::memcpy(qzGetChars(a), "acbd", 4);
               return a;
             }},
        Case{"double_scalar", [] { return qzCreateDoubleScalar(2.5); }},
        Case{"double_special", [] { return doubles(1, 3, {kNaN, kInf, -kInf}); }},
        Case{"double_nan_scalar", [] { return doubles(1, 1, {kNaN}); }},
        Case{"double_matrix", [] { return doubles(2, 3, {1, 2, 3, 4, 5, 6}); }},
        Case{"double_empty", [] { return qzCreateDoubleMatrix_730(0, 0, qzREAL); }},
        Case{"double_complex", [] {
               qzArray* a = qzCreateDoubleMatrix_730(1, 1, qzCOMPLEX);
               qzGetPr(a)[0] = 1;
               // The imaginary part is kept apart from the real one, so the value 1 - 2i takes one
               // write through each pointer.
               qzGetPi(a)[0] = -2;
               return a;
             }},
        Case{"logical_scalar", [] { return qzCreateLogicalScalar(true); }},
        Case{"logical_row", [] {
               qzArray* a = qzCreateLogicalMatrix(1, 2);
               qzGetLogicals(a)[1] = 1;
               return a;
             }},
        Case{"int32", [] {
               qzArray* a = qzCreateInt32Matrix(1, 2);
               qzGetInt32s(a)[0] = -7;
               // The largest 32-bit signed integer: one more would no longer fit the class.
               qzGetInt32s(a)[1] = 2147483647;
               return a;
             }},
        Case{"cell_nested", [] {
               qzArray* a = qzCreateCellMatrix(2, 1);
               qzSetCell_730(a, 0, qzCreateString("x"));
               qzArray* inner = qzCreateCellMatrix(1, 1);
               qzSetCell_730(inner, 0, qzCreateDoubleScalar(3));
               qzSetCell_730(a, 1, inner);
               return a;
             }},
        Case{"struct_scalar", [] {
               // The names are not in alphabetical order, and only "b" gets a value, so the case
               // covers a field order that is not sorted and a field left empty.
               const char* f[] = {"b", "a"};
               const std::size_t d[] = {1, 1};
               qzArray* a = qzCreateStructArray_730(2, d, 2, f);
               qzSetField_730(a, 0, "b", qzCreateString("first"));
               return a;
             }},
        Case{"struct_with_class_field", [] {
               // The encoding itself uses a "class" key to tell what an array is. A struct with a
               // field of that name, holding the name of a real class, must not be read back as a
               // cell array.
               const char* f[] = {"class"};
               const std::size_t d[] = {1, 1};
               qzArray* a = qzCreateStructArray_730(2, d, 1, f);
               qzSetField_730(a, 0, "class", qzCreateString("cell"));
               return a;
             }},
        Case{"struct_array_with_empty_member", [] {
               const char* f[] = {"ID", "BID"};
               const std::size_t d[] = {1, 2};
               qzArray* a = qzCreateStructArray_730(2, d, 2, f);
               // Each of the two elements gets only one of the two fields, so a different member
               // is empty in each.
               qzSetField_730(a, 0, "ID", qzCreateString("1"));
               qzSetField_730(a, 1, "BID", qzCreateString("m:2"));
               return a;
             }},
        Case{"struct_rows_of_long_texts", [] {
               // Texts longer than the writer's block, escapes on both sides of its edges.
               const char* f[] = {"ID", "FILE_NAME"};
               const std::size_t d[] = {1, 3};
               qzArray* a = qzCreateStructArray_730(2, d, 2, f);
               for (std::size_t r = 0; r < 3; ++r) {
                 // The row number moves the escapes along by one byte per row: the quote is at
                 // byte 4090 in row 0 and at 4092 in row 2. The whole text is 9094 + r bytes long.
                 const std::string text = std::string(4090 + r, 'x') + "\"\t\\" + std::string(5000, 'y') + "\n";
                 qzSetField_730(a, r, "ID", qzCreateString(std::to_string(r).c_str()));
                 qzSetField_730(a, r, "FILE_NAME", qzCreateString(text.c_str()));
               }
               return a;
             }},
        Case{"struct_empty_with_fields", [] {
               const char* f[] = {"NAME"};
               // One row and zero columns: there is no element, yet the array still has a field
               // name and dimensions.
               const std::size_t d[] = {1, 0};
               return qzCreateStructArray_730(2, d, 1, f);
             }},
        Case{"object_array", [] {
               const char* f[] = {"Name"};
               const std::size_t d[] = {1, 2};
               qzArray* a = qzCreateObjectArray("Argument", 2, d, 1, f);
               qzArray* name = qzCreateString("u");
               qzSetProperty_730(a, 1, "Name", name);
               // The property value is destroyed here after it was set, unlike the values given to
               // qzSetField_730 and qzSetCell_730, which these tests hand over and do not destroy.
               qzDestroyArray(name);
               return a;
             }}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(DataFile, AFailedWriteLeavesNoFile) {
  testsupport::TempFolder folder;
  // The parent folders do not exist and tvfOpen does not make them, so the failure already shows
  // at the open.
  const std::string missingFolder = folder.file("no/such/folder/out.tvf");
  EXPECT_EQ(tvfOpen(missingFolder.c_str(), "w"), nullptr);

  const std::string path = folder.file("out.tvf");
  TVFile* file = tvfOpen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  // A refused put marks the whole file as failed: the close then gives 1 as well, and nothing
  // appears at the path.
  EXPECT_EQ(tvfPutVariable(file, "v", nullptr), 1);
  EXPECT_EQ(tvfClose(file), 1);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

  // A text that is no UTF-8 cannot be written as JSON.
  file = tvfOpen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  // The byte 0xE9 would begin a three-byte sequence in UTF-8, but the text ends there. The put
  // still gives 0 and only the close reports the error, so a caller has to check both results.
  auto latin1 = hold(qzCreateString("caf\xe9"));
  EXPECT_EQ(tvfPutVariable(file, "v", latin1.get()), 0);
  EXPECT_EQ(tvfClose(file), 1);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST(DataFile, AVariableStoredAgainKeepsItsPlace) {
  testsupport::TempFolder folder;
  const std::string path = folder.file("out.tvf");
  TVFile* file = tvfOpen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  auto one = hold(qzCreateString("one"));
  auto two = hold(qzCreateString("two"));
  EXPECT_EQ(tvfPutVariable(file, "a", one.get()), 0);
  EXPECT_EQ(tvfPutVariable(file, "b", one.get()), 0);
  // "a" was stored first, so its new value "two" goes where the old one was, ahead of "b".
  EXPECT_EQ(tvfPutVariable(file, "a", two.get()), 0);
  ASSERT_EQ(tvfClose(file), 0);
  EXPECT_EQ(fileText(path), "{\n \"a\": \"two\",\n \"b\": \"one\"\n}\n");
}

TEST(DataFile, UnreadableFilesAndMissingVariablesGiveNull) {
  testsupport::TempFolder folder;
  testsupport::writeText(folder.file("bad.tvf"), "{ not json");
  testsupport::writeText(folder.file("list.tvf"), "[1, 2]");
  testsupport::writeText(folder.file("good.tvf"), R"({"x": {"class": "int32", "dims": [1, 1], "data": [1.5]}})");
  // In order: a text that is not JSON, valid JSON whose top level is a list and not an object, a
  // file that does not exist, and a mode other than "r" and "w".
  EXPECT_EQ(tvfOpen(folder.file("bad.tvf").c_str(), "r"), nullptr);
  EXPECT_EQ(tvfOpen(folder.file("list.tvf").c_str(), "r"), nullptr);
  EXPECT_EQ(tvfOpen(folder.file("absent.tvf").c_str(), "r"), nullptr);
  EXPECT_EQ(tvfOpen(folder.file("good.tvf").c_str(), "x"), nullptr);
  TVFile* file = tvfOpen(folder.file("good.tvf").c_str(), "r");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(tvfGetVariable(file, "missing"), nullptr);
  EXPECT_EQ(tvfGetVariable(file, "x"), nullptr);  // not a 32-bit integer
  // Failed reads do not count against the file: its close still succeeds, unlike the close after a
  // failed write.
  EXPECT_EQ(tvfClose(file), 0);
}

TEST(ArrayJson, MalformedEncodingsNameTheField) {
  // Each field is the path to the faulty place, beginning with the name "v" that is passed to the
  // decoder. The logical value 3 sits in the first element of the cell's first element, which
  // gives v.data[0].data[0].
  const struct {
    const char* json;
    const char* field;
  } cases[] = {
      {R"({"class": "double", "dims": [1, 2], "data": [1]})", "v.data"},
      {R"({"class": "quaternion", "dims": [1, 1], "data": []})", "v.class"},
      {R"({"class": "cell", "dims": [1], "data": []})", "v.dims"},
      {R"({"class": "cell", "dims": [1, 1], "data": [{"class": "logical", "dims": [1, 1], "data": [3]}]})",
       "v.data[0].data[0]"},
      {R"({"class": "struct", "dims": [1, 1], "fields": ["a"], "data": [{"b": 1}]})", "v.data[0].b"},
      {R"({"class": "object", "dims": [1, 1], "fields": [], "data": [{}]})", "v.className"},
  };
  for (const auto& c : cases) {
    try {
      standin::arrayFromJson(standin::Json::parse(c.json), {}, "v");
      // Reached only if the decoder did not throw. The failure is not fatal, so the remaining
      // cases still run.
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const standin::FormatError& e) {
      EXPECT_EQ(e.field(), c.field) << c.json;
    }
  }
}

TEST(ArrayJson, PlainFormsReadAsTheirArrays) {
  auto row = standin::arrayFromJson(standin::Json::parse("[1, 2]"));
  EXPECT_TRUE(qzIsDouble(row.get()));
  EXPECT_EQ(qzGetN(row.get()), 2u);
  auto texts = standin::arrayFromJson(standin::Json::parse(R"(["a", "b"])"));
  EXPECT_TRUE(qzIsCell(texts.get()));
  // The two objects share no key, so the result has the fields of both: 2 elements and 2 fields.
  // The second argument asks for an object array of class Thing.
  auto objects = standin::arrayFromJson(standin::Json::parse(R"([{"a": 1}, {"b": true}])"),
                                        {qzOBJECT_CLASS, "Thing"});
  EXPECT_TRUE(qzIsObject(objects.get()));
  EXPECT_EQ(qzGetNumberOfElements(objects.get()), 2u);
  EXPECT_EQ(qzGetNumberOfFields(objects.get()), 2);
}


// The elements of a cell array made one at a time: a copy of each element of
// `whole` (null stays null).
qzArray* copyOfElement(std::size_t index, void* whole) {
  const qzArray* element = qzGetCell_730(static_cast<const qzArray*>(whole), index);
  // Null is passed on as the sign of an empty element and must not reach the copy call.
  return element != nullptr ? qzCreateSharedDataCopy(element) : nullptr;
}

TEST(DataFile, ACellVariableMadeElementByElementIsWrittenAsTheWholeArray) {
  // Texts, an empty element, a struct array of texts, a number, nested cells
  // and texts written through the JSON value; then no element.
  auto mixed = hold(qzCreateCellMatrix(1, 6));
  // Index 1 is never set, which makes it the empty element of the six.
  qzSetCell_730(mixed.get(), 0, qzCreateString("PROFILER"));
  const char* fields[] = {"ID", "BID"};
  const std::size_t dims[] = {1, 2};
  qzArray* rows = qzCreateStructArray_730(2, dims, 2, fields);
  qzSetField_730(rows, 0, "ID", qzCreateString("3"));
  qzSetField_730(rows, 1, "BID", qzCreateString("m:\"1\"\n"));
  qzSetCell_730(mixed.get(), 2, rows);
  qzSetCell_730(mixed.get(), 3, qzCreateDoubleScalar(2.5));
  qzArray* nested = qzCreateCellMatrix(1, 1);
  qzSetCell_730(nested, 0, qzCreateString("caf\xc3\xa9"));
  qzSetCell_730(mixed.get(), 4, nested);
  // A long text whose one byte outside ASCII comes last: much of it, more
  // than the writer buffers, is written before the writer learns that it
  // goes through the JSON value.
  qzSetCell_730(mixed.get(), 5, qzCreateString((std::string(100000, 'x') + "\xc3\xa9").c_str()));
  // The 1 by 0 array is released from its holder at once, so the loop body has to destroy it at
  // its end. The mixed array stays with its holder, and the pointer comparison there keeps it from
  // being freed twice.
  for (qzArray* whole : {mixed.get(), hold(qzCreateCellMatrix(1, 0)).release()}) {
    testsupport::TempFolder folder;
    const std::string byWhole = folder.file("whole.tvf");
    const std::string byElement = folder.file("elements.tvf");
    TVFile* file = tvfOpen(byWhole.c_str(), "w");
    ASSERT_EQ(tvfPutVariable(file, "v", whole), 0);
    ASSERT_EQ(tvfClose(file), 0);
    file = tvfOpen(byElement.c_str(), "w");
    // The same array serves as the callback's context, so both files are made from identical
    // elements and have to match byte for byte.
    ASSERT_EQ(tvfPutCellVariable(file, "v", qzGetNumberOfElements(whole), copyOfElement, whole), 0);
    ASSERT_EQ(tvfClose(file), 0);
    EXPECT_EQ(fileText(byElement), fileText(byWhole));
    // Only the two files are left: the element texts written apart are gone.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
    if (whole != mixed.get()) qzDestroyArray(whole);
  }
}

TEST(DataFile, ACellVariableWithATextThatIsNoUtf8FailsAtItsClose) {
  testsupport::TempFolder folder;
  const std::string path = folder.file("out.tvf");
  auto cells = hold(qzCreateCellMatrix(1, 2));
  qzSetCell_730(cells.get(), 0, qzCreateString("fine"));
  qzSetCell_730(cells.get(), 1, qzCreateString("caf\xe9"));
  TVFile* file = tvfOpen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  // The faulty text is the second element, yet the put accepts both. Only the close gives 1, and
  // neither the data file nor a helper file may remain.
  EXPECT_EQ(tvfPutCellVariable(file, "v", 2, copyOfElement, cells.get()), 0);
  EXPECT_EQ(tvfClose(file), 1);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// Tables of texts as the rows source of tvfPutTextTablesVariable sees them:
// per table its name, columns and rows (a null text for an empty element).
struct TextTables {
  // Columns and rows hold bare pointers, so the texts have to outlive the table. Each row needs as
  // many entries as there are columns.
  struct Table {
    std::string name;
    std::vector<const char*> columns;
    std::vector<std::vector<const char*>> rows;
  };
  std::vector<Table> tables;
  // Counts the tables described so far, so while rows are being read the current table is at table
  // - 1. It has to be set back to 0 before the same source is read again.
  std::size_t table = 0;
  std::size_t row = 0;

  // Hands out one row per call and moves on. It relies on describe having been called first, which
  // selects the table and sets the row back to 0, and on room in texts for one pointer per column.
  static void nextRow(void* context, const char** texts) {
    auto& source = *static_cast<TextTables*>(context);
    const std::vector<const char*>& row = source.tables[source.table - 1].rows[source.row++];
    std::copy(row.begin(), row.end(), texts);
  }
  // The description points into this source's own tables, so they must not change while it is in
  // use. An EXPECT is used for the order because an ASSERT cannot return from a function that
  // gives a bool.
  static bool describe(std::size_t index, void* context, tvfTextTable* described) {
    auto& source = *static_cast<TextTables*>(context);
    EXPECT_EQ(index, source.table) << "tables are described in order";
    // For index 0 this takes tables[0] and leaves the counter at 1, so nextRow then reads
    // tables[0] as well.
    const Table& table = source.tables[source.table++];
    source.row = 0;
    *described = {table.name.c_str(), table.columns.size(), table.columns.data(), table.rows.size(), nextRow, context};
    return true;
  }

  // The same tables as host arrays: per table a struct {name, data}.
  Array whole() const {
    Array cells = hold(qzCreateCellMatrix(1, tables.size()));
    for (std::size_t t = 0; t < tables.size(); ++t) {
      const Table& table = tables[t];
      const char* fields[] = {"name", "data"};
      const std::size_t one[] = {1, 1};
      qzArray* entry = qzCreateStructArray_730(2, one, 2, fields);
      qzSetField_730(entry, 0, "name", qzCreateString(table.name.c_str()));
      const std::size_t dims[] = {1, table.rows.size()};
      // The copy is not const, so its data() gives a const char** and not a pointer to const
      // pointers, as table.columns would here.
      std::vector<const char*> columns = table.columns;
      qzArray* data = qzCreateStructArray_730(2, dims, static_cast<int>(columns.size()), columns.data());
      for (std::size_t r = 0; r < table.rows.size(); ++r) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
          // A null text leaves the field unset, while "" stores an empty string. The two are
          // different values and both occur in the cases.
          if (table.rows[r][c] != nullptr) qzSetField_730(data, r, columns[c], qzCreateString(table.rows[r][c]));
        }
      }
      qzSetField_730(entry, 0, "data", data);
      qzSetCell_730(cells.get(), t, entry);
    }
    return cells;
  }
};

TEST(DataFile, TextTablesHandedOverRowByRowAreWrittenAsTheirHostArrays) {
  // The long texts are named variables because the rows keep only pointers into them.
  const std::string longText = std::string(5000, 'y') + "\xc3\xa9";
  // Texts and rows beyond the writer's buffer: a plain text and one written
  // through the JSON value, each longer than it, among rows that fill it
  // many times over.
  const std::string longerPlain(100000, 'p');
  const std::string longerOutsideAscii = std::string(100000, 'q') + "\xc3\xa9";
  std::vector<std::vector<const char*>> manyRows(20000, {"12345", "a row of a long table"});
  manyRows[7000] = {longerPlain.c_str(), "x"};
  manyRows[15000] = {"y", longerOutsideAscii.c_str()};
  const std::vector<std::pair<const char*, std::vector<TextTables::Table>>> cases = {
      {"no table", {}},
      {"one row: a plain struct",
       {{"BLOCK_DESC", {"ID", "BID"}, {{"12", "m:3"}}}}},
      {"several tables and rows, escapes and empty texts",
       {{"A", {"ID1", "ID2"}, {{"1", "2"}, {"3", ""}, {"tab\there", "quote\"back\\slash\n"}}},
        {"B", {"X"}, {{"\x01"}, {"x"}}}}},
      {"texts outside ASCII, a long one among them",
       {{"caf\xc3\xa9", {"NAME", "\xc3\xa9t\xc3\xa9"}, {{"\xe2\x82\xac", longText.c_str()}, {"a", "b"}}}}},
      {"one row with a column named class: the general form",
       {{"T", {"class", "Y"}, {{"c", "y"}}}}},
      {"values missing from a row: empty elements",
       {{"T", {"A", "B", "C"}, {{"1", nullptr, nullptr}, {nullptr, "2", "3"}}}}},
      {"no row", {{"EMPTY", {"A"}, {}}}},
      {"no column", {{"NONE", {}, {{}, {}}}}},
      {"rows and texts beyond the writer's buffer", {{"LONG", {"ID", "TEXT"}, manyRows}}},
  };
  for (const auto& [what, tables] : cases) {
    // Each case gets its own source with both counters at 0. Building the whole array does not
    // move them, so the put by rows still starts at the first table.
    TextTables source{tables};
    testsupport::TempFolder folder;
    const std::string byWhole = folder.file("whole.tvf");
    const std::string byRows = folder.file("rows.tvf");
    TVFile* file = tvfOpen(byWhole.c_str(), "w");
    // The temporary array lives until the end of the full expression, which is long enough for the
    // put.
    ASSERT_EQ(tvfPutVariable(file, "v", source.whole().get()), 0) << what;
    ASSERT_EQ(tvfClose(file), 0) << what;
    file = tvfOpen(byRows.c_str(), "w");
    ASSERT_EQ(tvfPutTextTablesVariable(file, "v", tables.size(), TextTables::describe, &source), 0) << what;
    ASSERT_EQ(tvfClose(file), 0) << what;
    EXPECT_EQ(fileText(byRows), fileText(byWhole)) << what;
    // A default-made directory iterator marks the end, so the distance is the number of entries:
    // the two data files and no helper file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2) << what;
  }
}

TEST(DataFile, TextTablesThatCannotBeWrittenFailTheFile) {
  struct Case {
    const char* what;
    TextTables::Table table;
    int put;  // what tvfPutTextTablesVariable gives; the close fails either way
  };
  const Case cases[] = {
      {"a text that is no UTF-8", {"T", {"A"}, {{"fine"}, {"caf\xe9"}}}, 0},
      {"a table name that is no UTF-8", {"caf\xe9", {"A"}, {{"x"}}}, 0},
      {"columns that repeat", {"T", {"A", "A"}, {{"x", "y"}}}, 1},
  };
  for (const Case& c : cases) {
    TextTables source{{c.table}};
    testsupport::TempFolder folder;
    const std::string path = folder.file("out.tvf");
    TVFile* file = tvfOpen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    // Texts that are not UTF-8 pass the put and fail only at the close, while a repeated column
    // name is already refused by the put.
    EXPECT_EQ(tvfPutTextTablesVariable(file, "v", 1, TextTables::describe, &source), c.put) << c.what;
    EXPECT_EQ(tvfClose(file), 1) << c.what;
    EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << c.what;
  }
}

// The first variable's text file becomes the data file; a first variable
// stored again, by text or by text file, keeps its place and its new value.
TEST(DataFile, VariablesWrittenToFilesOfTheirOwnKeepTheirPlaces) {
  // The two sources differ in table name, column and text, so the written file shows which of them
  // was stored last.
  TextTables first{{{"T", {"A"}, {{"x"}}}}};
  TextTables second{{{"U", {"B"}, {{"y"}}}}};
  auto plain = hold(qzCreateString("plain"));
  const auto tables = [](TVFile* file, const char* name, TextTables& source) {
    source.table = 0;  // each put reads the tables from the first
    return tvfPutTextTablesVariable(file, name, 1, TextTables::describe, &source);
  };
  const auto text = [&plain](TVFile* file, const char* name) { return tvfPutVariable(file, name, plain.get()); };
  // The functions refer to the sources and helpers above and run later, in the loop. In the third
  // case "a" is stored, then "b", then "a" from the second source, so "a" must hold table U and
  // still come before "b".
  const std::vector<std::pair<const char*, std::function<void(TVFile*)>>> cases = {
      {"tables first, then a text", [&](TVFile* f) { tables(f, "a", first); text(f, "b"); }},
      {"a text first, then tables", [&](TVFile* f) { text(f, "a"); tables(f, "b", first); }},
      {"the first tables stored again", [&](TVFile* f) { tables(f, "a", first); tables(f, "b", first); tables(f, "a", second); }},
      {"the first tables replaced by a text", [&](TVFile* f) { tables(f, "a", first); tables(f, "b", second); text(f, "a"); }},
      {"a first text replaced by tables", [&](TVFile* f) { text(f, "a"); text(f, "b"); tables(f, "a", second); }},
  };
  for (const auto& [what, store] : cases) {
    testsupport::TempFolder folder;
    const std::string byFiles = folder.file("files.tvf");
    const std::string byWhole = folder.file("whole.tvf");
    TVFile* file = tvfOpen(byFiles.c_str(), "w");
    ASSERT_NE(file, nullptr) << what;
    // The results of the puts are not looked at here; a put that fails also makes the close below
    // fail.
    store(file);
    ASSERT_EQ(tvfClose(file), 0) << what;
    // The same variables, each stored once with its last value as a whole array.
    const std::string written = fileText(byFiles);
    TVFile* reading = tvfOpen(byFiles.c_str(), "r");
    ASSERT_NE(reading, nullptr) << what;
    file = tvfOpen(byWhole.c_str(), "w");
    // The order of the names sets the order in the second file, so the comparison also requires
    // "a" before "b" in the first.
    for (const char* name : {"a", "b"}) {
      auto value = hold(tvfGetVariable(reading, name));
      ASSERT_NE(value, nullptr) << what << " " << name;
      ASSERT_EQ(tvfPutVariable(file, name, value.get()), 0) << what;
    }
    tvfClose(reading);
    ASSERT_EQ(tvfClose(file), 0) << what;
    EXPECT_EQ(written, fileText(byWhole)) << what;
    // The file begins with a brace, a newline and one space, which puts the quote of the first key
    // at offset 3.
    EXPECT_EQ(written.find("\"a\""), 3u) << what;  // "a" stays first
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2) << what;
  }
}

// A variable's text is written to a file of its own and copied into the data file at its
// close: a text file gone by then fails the close and leaves nothing behind.
TEST(DataFile, ATextFileGoneBeforeTheCloseFailsTheFile) {
  TextTables source{{{"T", {"A"}, {{"x"}, {"y"}}}}};
  testsupport::TempFolder folder;
  const std::string path = folder.file("out.tvf");
  TVFile* file = tvfOpen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(tvfPutTextTablesVariable(file, "v", 1, TextTables::describe, &source), 0);
  int removed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    // Picks out the text file of the first variable by its ending. The length check comes first
    // because size() - 2 would wrap around for a shorter name.
    if (name.size() > 2 && name.compare(name.size() - 2, 2, ".0") == 0) removed += std::filesystem::remove(entry.path());
  }
  // Makes sure that exactly one file was taken away, so that the failing close below is due to
  // that file.
  ASSERT_EQ(removed, 1);
  EXPECT_EQ(tvfClose(file), 1);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
