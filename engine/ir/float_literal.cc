/*
 * Turns signed decimal or hexadecimal literal text into a double or a 64-bit integer through one
 * template, with overloads supplying the type-specific hexadecimal read.
 */
#include "engine/ir/float_literal.h"

#include <algorithm>
#include <sstream>

#include <boost/regex.hpp>

namespace DVIR {
namespace {

bool readHexadecimal(std::istream& in, double& value) {
  // Goes through an integer because std::hex has no effect on extracting a double.
  unsigned long long digits = 0;
  in >> std::hex >> digits;
  value = static_cast<double>(digits);
  return !in.fail();
}

bool readHexadecimal(std::istream& in, std::int64_t& value) {
  in >> std::hex >> value;
  return !in.fail();
}

// The shared steps of both readers; Number is double or std::int64_t.
template <class Number>
bool parseLiteral(const std::string& text, Number* value) {
  std::string rest = text;
  rest.erase(std::remove(rest.begin(), rest.end(), '+'), rest.end());
  // Text of minuses only gives npos, capped here to the size, so all is erased and the read fails.
  const std::size_t minuses = std::min(rest.find_first_not_of('-'), rest.size());
  rest.erase(0, minuses);
  static const boost::regex hexadecimal("^0x.+");
  std::istringstream in;
  Number read = 0;
  bool ok = false;
  if (boost::regex_search(rest, hexadecimal)) {
    in.str(rest.substr(2));
    ok = readHexadecimal(in, read);
  } else {
    in.str(rest);
    in >> read;
    // Reading stops at the first unfitting character, so "10U" gives 10.
    ok = !in.fail();
  }
  if (!ok) return false;
  // "--5" stays 5, "---5" gives -5.
  if (minuses % 2 == 1) read = -read;
  // A null target only tests the text; failure leaves the target untouched.
  if (value != nullptr) *value = read;
  return true;
}

}  // namespace

bool parseFloatLiteral(const std::string& text, double* value) { return parseLiteral(text, value); }

bool parseIntLiteral(const std::string& text, std::int64_t* value) { return parseLiteral(text, value); }

}  // namespace DVIR
