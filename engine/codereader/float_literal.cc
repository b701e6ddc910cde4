/*
 * Strips the signs from the text, reads the rest through a string stream and applies the sign
 * last.
 */
#include "engine/codereader/float_literal.h"

#include <algorithm>
#include <sstream>

#include <boost/regex.hpp>

namespace DVIR {

bool parseFloatLiteral(const std::string& text, double* value) {
  std::string rest = text;
  rest.erase(std::remove(rest.begin(), rest.end(), '+'), rest.end());
  // Text of minuses alone counts them all and leaves nothing, so the read below fails.
  const std::size_t minuses = rest.find_first_not_of('-') == std::string::npos ? rest.size() : rest.find_first_not_of('-');
  rest.erase(0, minuses);
  std::istringstream in;
  double read = 0.0;
  static const boost::regex hexadecimal("^0x.+");
  if (boost::regex_search(rest, hexadecimal)) {
    // For -0x10 the stream gets 10, read as 16 and negated below.
    in.str(rest.substr(2));
    unsigned long long digits = 0;
    in >> std::hex >> digits;
    read = static_cast<double>(digits);
  } else {
    in.str(rest);
    in >> read;
  }
  if (in.fail()) return false;
  if (minuses % 2 == 1) read = -read;
  if (value != nullptr) *value = read;
  return true;
}

}  // namespace DVIR
