#include <gtest/gtest.h>

#include <string>

#include "host/src/json_document.h"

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

// The document reader gives what the library's own parser gives: the same
// value for a text it accepts, and the parser's message for one it refuses.
TEST(JsonDocument, ReadsAsTheLibraryParserDoes) {
  const std::string cases[] = {
      // Numbers of every kind and at the edges of the integer ranges.
      "[0, -0, 1, -1, 0.0, -0.0, 1.5, 1e3, 1E-3, 2.5e+2, 123456789012345678]",
      "[9223372036854775807, 9223372036854775808, -9223372036854775808, -9223372036854775809]",
      "[18446744073709551615, 18446744073709551616, 1e-400, 0.1, 1.0000000000000002]",
      "[3.14159, -2.5, 0.000123456789012345, 1.00000000000001, 123456789012345.6, 9007199254740993.0, 1.0001]",
      // Texts with escapes, UTF-8 and surrogate pairs.
      R"(["", "a\"b\\c\/d\b\f\n\r\t", "\u0041\u00e9\u20ac\ud83d\ude00\u0000", "caf\u00c3\u00a9"])",
      "[\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\x7f\"]",
      // Structure, blanks and key order.
      " \r\n\t{\"b\": {}, \"a\": [], \"c\": [[1], {\"x\": null, \"y\": true, \"z\": false}]} \n",
      R"({"k17": 17, "k1": 1, "k2": 2, "k3": 3, "k4": 4, "k5": 5, "k6": 6, "k7": 7, "k8": 8, "k9": 9,
          "k10": 10, "k11": 11, "k12": 12, "k13": 13, "k14": 14, "k15": 15, "k16": 16})",
      "\"alone\"", "3", "null",
      // Refused: broken syntax, numbers and texts out of the grammar, bytes
      // that are no UTF-8, lone surrogates, trailing content.
      "", " ", "{", "[1,]", "{\"a\" 1}", "{\"a\": 1,}", "[01]", "[1.]", "[.5]", "[-]", "[1e]", "[+1]",
      "[tru]", "[nul]", "[\"a]", "[\"\\x\"]", "[\"\\u12\"]", "[\"\\ud83d\"]", "[\"\\ude00\"]", "[\"\\ud83d\\u0041\"]",
      "[\"\x01\"]", "[\"a\tb\"]", "[\"a\nb\"]",
      "[\"\xff\"]", "[\"\xc0\xaf\"]", "[\"\xed\xa0\x80\"]", "[\"\xf4\x90\x80\x80\"]", "[\"\xe2\x82\"]",
      "[1] x", "[1] [2]", "[1e400]", "[-1e400]", "\xef\xbb\xbf[1]", std::string("[1]\0x", 5),
      // Accepted by the checking parser only, with values of every kind.
      "\xef\xbb\xbf{\"a\": [\"x\\n\", \"y\", -1, 2, 0.5, true, false, null, {}, []], \"b\": {\"c\": 1}}",
  };
  for (const std::string& text : cases) {
    Json expected;
    std::string expectedError;
    try {
      expected = Json::parse(text);
    } catch (const Json::parse_error& e) {
      expectedError = std::string("not a JSON document (") + e.what() + ")";
    } catch (const std::exception& e) {
      expectedError = e.what();
    }
    std::string error;
    try {
      const Json document = standin::parseJsonDocument(text);
      EXPECT_TRUE(sameDocument(document, expected)) << text;
    } catch (const standin::FormatError& e) {
      error = e.problem();
    } catch (const std::exception& e) {
      error = e.what();
    }
    EXPECT_EQ(error, expectedError) << text;
  }
}

// A key given twice is found in objects of any size, and named with its place.
TEST(JsonDocument, RefusesAKeyGivenTwice) {
  for (const int keys : {2, 40}) {
    std::string text = "{\"a\": [{";
    for (int k = 0; k < keys; ++k) text += "\"k" + std::to_string(k) + "\": 0, ";
    text += "\"k1\": 1}]}";
    try {
      standin::parseJsonDocument(text);
      ADD_FAILURE() << "accepted " << text;
    } catch (const standin::FormatError& e) {
      EXPECT_EQ(e.field(), "a[0].k1") << keys;
      EXPECT_EQ(e.problem(), "the key is given twice") << keys;
    }
  }
}

}  // namespace
