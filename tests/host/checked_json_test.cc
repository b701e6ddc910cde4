#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/src/checked_json.h"
#include "host/src/model_document.h"

namespace {

using standin::Json;

// Same value, and every number of the same kind (unsigned, signed or
// double), which the plain comparison of values does not tell apart.
::testing::AssertionResult sameDocument(const Json& a, const Json& b) {
  if (a.type() != b.type()) return ::testing::AssertionFailure() << a.dump() << " vs " << b.dump();
  if (a.is_structured()) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << a.dump() << " vs " << b.dump();
    auto x = a.begin();
    for (auto y = b.begin(); y != b.end(); ++x, ++y) {
      if (a.is_object() && x.key() != y.key()) return ::testing::AssertionFailure() << x.key() << " vs " << y.key();
      if (const auto inner = sameDocument(*x, *y); !inner) return inner;
    }
    return ::testing::AssertionSuccess();
  }
  if (a != b) return ::testing::AssertionFailure() << a.dump() << " vs " << b.dump();
  return ::testing::AssertionSuccess();
}

// The document, or the message it is refused with.
template <class Read>
std::string outcome(const Read& read, Json& document) {
  try {
    document = read();
    return "";
  } catch (const standin::FormatError& e) {
    return e.what();
  }
}

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The model file's parser (simdjson) and the data files' checking parser
// accept the same texts and read them alike, and refuse the others with the
// same message, naming the line and column or the field; the model file's
// parser reads a text in place or from a copy alike.
TEST(CheckedJson, TheModelDocumentReadsAsTheCheckingParser) {
  std::vector<std::string> cases = {
      // Numbers of every kind and at the edges of the integer ranges.
      // (-0 is left out: a whole 0 to both, which the checking parser alone calls signed.)
      "[0, 1, -1, 0.0, -0.0, 1.5, 1e3, 1E-3, 2.5e+2, 123456789012345678]",
      "[9223372036854775807, 9223372036854775808, -9223372036854775808, 18446744073709551615]",
      "[1e-400, 0.1, 1.0000000000000002, 4.9e-324, 1e308, 123456789012345678901234567890.0]",
      "[3.14159, -2.5, 0.000123456789012345, 1.00000000000001, 123456789012345.6, 9007199254740993.0, 1.0001]",
      // Texts with escapes, UTF-8 and surrogate pairs.
      R"(["", "a\"b\\c\/d\b\f\n\r\t", "\u0041\u00e9\u20ac\ud83d\ude00\u0000", "caf\u00c3\u00a9"])",
      "[\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\x7f\"]",
      // Structure, blanks, key order and a byte order mark.
      " \r\n\t{\"b\": {}, \"a\": [], \"c\": [[1], {\"x\": null, \"y\": true, \"z\": false}]} \n",
      "\xef\xbb\xbf{\"a\": [\"x\\n\", -1, 2, 0.5, true, null, {}, []]}",
      "\"alone\"", "3", "null", nested(128),
      // Refused: broken syntax, numbers and texts out of the grammar, bytes
      // that are no UTF-8, lone surrogates, trailing content.
      "", " ", "{", "[1,]", "{\"a\" 1}", "{\"a\": 1,}", "[01]", "[1.]", "[.5]", "[-]", "[1e]", "[+1]",
      "[tru]", "[nul]", "[\"a]", "[\"\\x\"]", "[\"\\u12\"]", "[\"\\ud83d\"]", "[\"\\ude00\"]", "[\"\\ud83d\\u0041\"]",
      "[\"\x01\"]", "[\"a\tb\"]", "[\"a\nb\"]", "[\"\xff\"]", "[\"\xc0\xaf\"]", "[\"\xed\xa0\x80\"]",
      "[\"\xf4\x90\x80\x80\"]", "[\"\xe2\x82\"]", "[1] x", "[1] [2]", "[1e400]", "[-1e400]",
      // Refused with the place: whole numbers beyond 64 bits, nesting, keys given twice.
      "{\"a\": [1, 18446744073709551616]}", "{\"a\": {\"b\": -9223372036854775809}}", nested(129), nested(100000),
      "{\"a\": [{\"k\": 0, \"k\": 1}], \"b\": [" + nested(200) + "]}",
      // Refused naming the line and column: NUL bytes after, between and within values.
      std::string("[1]\0x", 5), std::string("{\"a\":\n [1,\0 2]}", 14), std::string("[\"a\0b\"]", 7),
  };
  for (const std::string& text : cases) {
    Json expected;
    const std::string expectedError = outcome([&text] { return standin::parseJsonDocument(text); }, expected);
    std::string padded = text;
    padded.reserve(text.size() + standin::ModelDocument::kPadding);
    const std::string* const texts[] = {&text, &padded};
    for (const std::string* given : texts) {
      Json document;
      const std::string error =
          outcome([given] { return standin::toJson(standin::ModelDocument(*given).root()); }, document);
      EXPECT_EQ(error, expectedError) << text.substr(0, 100);
      if (error.empty() && expectedError.empty()) {
        EXPECT_TRUE(sameDocument(document, expected)) << text;
      }
    }
  }
}

// The problem the model file's parser (model) or the checking parser finds
// in the text; none when it accepts the text.
std::optional<standin::FormatError> refusalOf(const std::string& text, bool model) {
  try {
    if (model) {
      const standin::ModelDocument document(text);
    } else {
      standin::parseJsonDocument(text);
    }
  } catch (const standin::FormatError& e) {
    return e;
  }
  return std::nullopt;
}

std::string repeated(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// The refusals that name a place or a position, as both parsers give them.
TEST(CheckedJson, RefusalsNameTheFieldOrThePosition) {
  const struct {
    std::string text;
    std::string message;  // its beginning
  } cases[] = {
      {std::string("{\"a\":\n [1,\0 2]}", 14), "not a JSON document (a NUL byte at line 2, column 5)"},
      {"{\"a\": [1, 18446744073709551616]}", "field 'a[1]': a whole number beyond 64 bits"},
      {"{\"p\": [" + nested(200) + "]}", "field 'p" + repeated("[0]", 127) + "': nested deeper than 128 levels"},
      {"{\"a\": [1", "not a JSON document ([json.exception.parse_error.101] parse error at line 1, column 9"},
  };
  for (const auto& c : cases) {
    for (const bool model : {false, true}) {
      const std::optional<standin::FormatError> refusal = refusalOf(c.text, model);
      ASSERT_TRUE(refusal) << c.text.substr(0, 60);
      EXPECT_EQ(std::string(refusal->what()).substr(0, c.message.size()), c.message) << model;
    }
  }
}

// A key given twice is found in objects of any size, and named with its place.
TEST(CheckedJson, RefusesAKeyGivenTwice) {
  for (const int keys : {2, 40}) {
    std::string text = "{\"a\": [{";
    for (int k = 0; k < keys; ++k) text += "\"k" + std::to_string(k) + "\": 0, ";
    text += "\"k1\": 1}]}";
    for (const bool model : {false, true}) {
      const std::optional<standin::FormatError> refusal = refusalOf(text, model);
      ASSERT_TRUE(refusal) << text;
      EXPECT_EQ(refusal->field(), "a[0].k1") << keys << model;
      EXPECT_EQ(refusal->problem(), "the key is given twice") << keys << model;
    }
  }
}

}  // namespace
